// Terminal input to DOS keys. One state machine over single bytes, so a
// sequence may arrive split over reads and nothing that follows a broken
// or unknown sequence is lost.
#include "platform/terminal/terminput.h"

#include <cstring>
#include <optional>

#include "platform/codepage.h"
#include "platform/display/pckeys.h"
#include "platform/keys.h"

namespace {

using State = InputParser::State;

// The numbers of "ESC [ n ~" (VT220, xterm, rxvt, Linux console).
struct TildeKey {
    int number;
    PcKey key;
};

// clang-format off
constexpr TildeKey tildeKeys[] = {
    {1, PcKey::home}, {2, PcKey::insert}, {3, PcKey::del}, {4, PcKey::end}, {5, PcKey::pageUp},
    {6, PcKey::pageDown}, {7, PcKey::home}, {8, PcKey::end}, {11, PcKey::f1}, {12, PcKey::f2},
    {13, PcKey::f3}, {14, PcKey::f4}, {15, PcKey::f5}, {17, PcKey::f6}, {18, PcKey::f7},
    {19, PcKey::f8}, {20, PcKey::f9}, {21, PcKey::f10}, {23, PcKey::f11}, {24, PcKey::f12},
};
// clang-format on

// The letters that end cursor-key and F1-F4 sequences after CSI or SS3.
struct LetterKey {
    char letter;
    PcKey key;
};

// clang-format off
constexpr LetterKey letterKeys[] = {
    {'A', PcKey::up}, {'B', PcKey::down}, {'C', PcKey::right}, {'D', PcKey::left}, {'H', PcKey::home},
    {'F', PcKey::end}, {'P', PcKey::f1}, {'Q', PcKey::f2}, {'R', PcKey::f3}, {'S', PcKey::f4},
};
// clang-format on

// The keypad in application mode (SS3 and a letter) sends characters.
struct KeypadKey {
    char letter;
    int code;
};

// clang-format off
constexpr KeypadKey keypadKeys[] = {
    {'M', keyEnter}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'}, {'x', '8'}, {'y', '9'}, {'X', '='},
};
// clang-format on

// Meta, beside xterm's Shift, Alt and Ctrl, counts as Alt: the PC has none.
constexpr int modifierMeta = 8;

// An xterm modifier parameter is 1 plus the bit set of the keys held. No
// key: a sequence the tables do not hold, which gives nothing.
void pushKey(std::optional<PcKey> key, int modifiers, std::vector<InputEvent>& out) {
    if (!key) return;
    if (modifiers & modifierMeta) modifiers |= modifierAlt;
    out.push_back(pcKeyEvent(*key, modifiers));
}

std::optional<PcKey> letterKey(char letter) {
    for (const LetterKey& k : letterKeys)
        if (k.letter == letter) return k.key;
    return std::nullopt;
}

std::optional<PcKey> tildeKey(int number) {
    for (const TildeKey& k : tildeKeys)
        if (k.number == number) return k.key;
    return std::nullopt;
}

// Parameters as numbers, saturated so a long run of digits cannot overflow.
// A leading private marker (< = > ?) is returned apart.
int readNumbers(const InputParser& parser, int numbers[], int room, char& marker) {
    int count = 0;
    int i = 0;
    marker = 0;
    if (parser.parameterLength > 0 && std::strchr("<=>?", parser.parameters[0])) marker = parser.parameters[i++];
    if (i >= parser.parameterLength) return 0;
    int value = 0;
    bool any = false;
    for (; i <= parser.parameterLength; i++) {
        char c = i < parser.parameterLength ? parser.parameters[i] : ';';
        if (c >= '0' && c <= '9') {
            if (value < 100000) value = value * 10 + (c - '0');
            any = true;
        } else if (c == ';' || c == ':') {
            if (count < room) numbers[count++] = any ? value : -1;
            value = 0;
            any = false;
        } else {
            return -1;
        }
    }
    return count;
}

void pushMouse(InputParser& parser, int column, int row, std::vector<InputEvent>& out) {
    InputEvent change = mouseEventAtCell(column, row, parser.buttons);
    if (change.x == parser.lastX && change.y == parser.lastY && parser.buttons == parser.lastButtons) return;
    parser.lastX = change.x;
    parser.lastY = change.y;
    parser.lastButtons = parser.buttons;
    out.push_back(change);
}

int buttonBit(int code) {
    switch (code & 3) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 2;
    }
    return 7;  // "released" without saying which: all of them
}

// One mouse report: the button code as xterm encodes it, 1-based cell.
void mouseReport(InputParser& parser, int code, int column, int row, bool press, std::vector<InputEvent>& out) {
    if (code & 64) return;  // the wheel: no PC mouse has one
    if (!(code & 32)) {
        int bit = buttonBit(code);
        if (press && bit != 7) parser.buttons |= bit;
        else parser.buttons &= ~bit;
    }
    pushMouse(parser, column, row, out);
}

void csiDispatch(InputParser& parser, char final, std::vector<InputEvent>& out) {
    // A terminal's attributes, however long the list it answers with.
    if (final == 'c' && parser.parameterLength > 0 && parser.parameters[0] == '?') {
        parser.attributeReplies++;
        return;
    }
    if (parser.tooLong) return;
    int numbers[4] = {-1, -1, -1, -1};
    char marker;
    int count = readNumbers(parser, numbers, 4, marker);
    if (count < 0) return;
    int modifiers = numbers[1] > 1 ? numbers[1] - 1 : 0;
    if (marker == '<') {
        if ((final == 'M' || final == 'm') && count == 3 && numbers[0] >= 0 && numbers[1] >= 0 && numbers[2] >= 0)
            mouseReport(parser, numbers[0], numbers[1], numbers[2], final == 'M', out);
        return;
    }
    if (marker) return;  // answers to queries we never make
    switch (final) {
    case '~': pushKey(tildeKey(numbers[0]), modifiers, out); return;
    case '$': pushKey(tildeKey(numbers[0]), modifierShift, out); return;
    case '^':
    case '@': pushKey(tildeKey(numbers[0]), modifierCtrl, out); return;
    case 'Z': {
        InputEvent backTab;
        if (pcCharacterEvent(keyTab, modifierShift, &backTab)) out.push_back(backTab);
        return;
    }
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift and a cursor key
        pushKey(letterKey(static_cast<char>(final - 'a' + 'A')), modifierShift, out);
        return;
    }
    pushKey(letterKey(final), modifiers, out);
}

void ss3Dispatch(InputParser& parser, char final, std::vector<InputEvent>& out) {
    for (const KeypadKey& k : keypadKeys)
        if (k.letter == final) {
            out.push_back(keyEvent(k.code));
            return;
        }
    if (final >= 'a' && final <= 'd') {  // rxvt: Ctrl and a cursor key
        pushKey(letterKey(static_cast<char>(final - 'a' + 'A')), modifierCtrl, out);
        return;
    }
    int numbers[2] = {-1, -1};
    char marker;
    int count = readNumbers(parser, numbers, 2, marker);
    if (count < 0 || marker || parser.tooLong) return;
    pushKey(letterKey(final), numbers[0] > 1 ? numbers[0] - 1 : 0, out);
}

// ESC and a character: that character with Alt; DEL is Backspace there too.
void altKey(uint8_t byte, std::vector<InputEvent>& out) {
    InputEvent event;
    if (pcCharacterEvent(byte == 0x7F ? keyBackspace : byte, modifierAlt, &event)) out.push_back(event);
}

void groundByte(InputParser& parser, uint8_t byte, std::vector<InputEvent>& out) {
    if (byte == 0x1B) {
        parser.state = State::escape;
    } else if (byte == '\r' || byte == '\n') {
        out.push_back(keyEvent(keyEnter));
    } else if (byte == 0x7F || byte == 0x08) {
        out.push_back(keyEvent(keyBackspace));
    } else if (byte == 0) {
        // Ctrl+Space: no ordinary key is code 0.
    } else if (byte < 0x80) {
        out.push_back(keyEvent(byte));
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        parser.state = State::utf8;
        parser.utf8Length = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        parser.continuationsLeft = parser.utf8Length - 1;
        parser.codePoint = byte & (byte < 0xE0 ? 0x1F : byte < 0xF0 ? 0x0F : 0x07);
    }
    // Other bytes of the upper half are not UTF-8 and are dropped.
}

void beginSequence(InputParser& parser, State state) {
    parser.state = state;
    parser.parameterLength = 0;
    parser.tooLong = false;
}

void collect(InputParser& parser, uint8_t byte) {
    if (parser.parameterLength < static_cast<int>(sizeof parser.parameters))
        parser.parameters[parser.parameterLength++] = static_cast<char>(byte);
    else parser.tooLong = true;
}

void oscDispatch(InputParser& parser) {
    parser.state = State::ground;
    if (!parser.tooLong && parser.replies.size() < maxReplies)
        parser.replies.emplace_back(parser.parameters, static_cast<size_t>(parser.parameterLength));
}

void oscByte(InputParser& parser, uint8_t byte, std::vector<InputEvent>& out) {
    // Answers begin with a number; ESC ] and anything else is Alt+].
    if (parser.parameterLength == 0 && !parser.tooLong && (byte < '0' || byte > '9')) {
        parser.state = State::ground;
        altKey(']', out);
        groundByte(parser, byte, out);
        return;
    }
    if (byte == 0x07) {
        oscDispatch(parser);
    } else if (byte == 0x1B) {
        parser.state = State::oscEnd;
    } else if (byte >= 0x20 && byte <= 0x7E) {
        collect(parser, byte);
    } else if (byte >= 0x80) {
        parser.tooLong = true;  // a title in UTF-8, not an answer
    } else if (byte == 0x18 || byte == 0x1A) {
        parser.state = State::ground;  // cancelled
    } else {
        parser.state = State::ground;
        groundByte(parser, byte, out);
    }
}

void utf8Byte(InputParser& parser, uint8_t byte, std::vector<InputEvent>& out) {
    parser.codePoint = (parser.codePoint << 6) | (byte & 0x3F);
    if (--parser.continuationsLeft > 0) return;
    parser.state = State::ground;
    static constexpr uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (parser.codePoint < smallest[parser.utf8Length]) return;  // overlong form
    int code = unicodeToCp437(parser.codePoint);
    if (code > 0) out.push_back(keyEvent(code));
}

void feedByte(InputParser& parser, uint8_t byte, std::vector<InputEvent>& out) {
    switch (parser.state) {
    case State::ground: groundByte(parser, byte, out); return;

    case State::escape:
        if (byte == '[') {
            beginSequence(parser, State::csi);
        } else if (byte == ']') {
            beginSequence(parser, State::osc);
        } else if (byte == 'O') {
            beginSequence(parser, State::ss3);
        } else if (byte == 0x1B) {
            out.push_back(keyEvent(keyEscape));  // the first ESC stood alone
        } else if (byte >= 0x20 && byte <= 0x7F) {
            parser.state = State::ground;
            altKey(byte, out);
        } else {
            out.push_back(keyEvent(keyEscape));
            parser.state = State::ground;
            groundByte(parser, byte, out);
        }
        return;

    case State::csi:
        if (byte >= 0x30 && byte <= 0x3F) {
            collect(parser, byte);
        } else if (byte == '[' && parser.parameterLength == 0) {
            parser.state = State::linuxFunction;
        } else if (byte == 'M' && parser.parameterLength == 0) {
            parser.state = State::x10Mouse;
            parser.x10Count = 0;
        } else if (byte == '$' || (byte >= 0x40 && byte <= 0x7E)) {
            // rxvt ends its shifted keys with '$', which is otherwise an
            // intermediate byte; no other intermediate is sent for a key.
            parser.state = State::ground;
            csiDispatch(parser, static_cast<char>(byte), out);
        } else if (byte >= 0x20 && byte <= 0x2F) {
            parser.tooLong = true;
        } else {
            // A control or upper-half byte cannot be part of the sequence:
            // the sequence is dropped and the byte read on its own.
            parser.state = State::ground;
            groundByte(parser, byte, out);
        }
        return;

    case State::ss3:
        if (byte >= '0' && byte <= '9') {
            collect(parser, byte);
        } else if (byte >= 0x40 && byte <= 0x7E) {
            parser.state = State::ground;
            ss3Dispatch(parser, static_cast<char>(byte), out);
        } else {
            parser.state = State::ground;
            groundByte(parser, byte, out);
        }
        return;

    case State::linuxFunction:
        parser.state = State::ground;
        if (byte >= 'A' && byte <= 'E') pushKey(functionKey(byte - 'A' + 1), 0, out);
        else if (byte < 0x20 || byte >= 0x80) groundByte(parser, byte, out);
        return;

    case State::x10Mouse:
        parser.x10Bytes[parser.x10Count++] = byte;
        if (parser.x10Count == 3) {
            parser.state = State::ground;
            int code = parser.x10Bytes[0] - 32;
            if (code >= 0) {
                bool release = (code & 3) == 3 && !(code & 32);
                mouseReport(parser, code, parser.x10Bytes[1] - 32, parser.x10Bytes[2] - 32, !release, out);
            }
        }
        return;

    case State::osc: oscByte(parser, byte, out); return;

    case State::oscEnd:
        if (byte == '\\') {
            oscDispatch(parser);
        } else {
            // No string end: the string is dropped and the ESC begins anew.
            parser.state = State::escape;
            feedByte(parser, byte, out);
        }
        return;

    case State::utf8:
        if (byte >= 0x80 && byte <= 0xBF) {
            utf8Byte(parser, byte, out);
        } else {
            parser.state = State::ground;
            groundByte(parser, byte, out);
        }
        return;
    }
}

}  // namespace

void parserStart(InputParser& parser) {
    parser = InputParser{};
    parser.state = State::ground;
    parser.lastX = -1;
    parser.lastY = -1;
}

void parserFeed(InputParser& parser, const uint8_t* bytes, size_t count, std::vector<InputEvent>& out) {
    for (size_t i = 0; i < count; i++) feedByte(parser, bytes[i], out);
}

void parserTimeout(InputParser& parser, std::vector<InputEvent>& out) {
    switch (parser.state) {
    case State::escape: out.push_back(keyEvent(keyEscape)); break;
    case State::ss3:
        if (parser.parameterLength == 0) altKey('o', out);
        break;
    case State::csi:
        if (parser.parameterLength == 0) altKey('[', out);
        break;
    case State::osc:
        if (parser.parameterLength == 0 && !parser.tooLong) altKey(']', out);
        break;
    default: break;
    }
    parser.state = State::ground;
}

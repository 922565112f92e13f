#include "platform/window/consoletext.h"

#include <algorithm>
#include <string_view>

#include "platform/codepage.h"

namespace {

constexpr uint8_t escape = 0x1B, bell = 0x07;

// The length of a UTF-8 character from its first byte; 0 for a byte that
// starts none.
int utf8Length(uint8_t first) {
    if (first >= 0xC2 && first <= 0xDF) return 2;
    if (first >= 0xE0 && first <= 0xEF) return 3;
    if (first >= 0xF0 && first <= 0xF4) return 4;
    return 0;
}

// Whether a continuation byte may follow the bytes so far (no overlong
// form, no surrogate, nothing beyond U+10FFFF).
bool continues(const uint8_t* start, int have, uint8_t next) {
    if ((next & 0xC0) != 0x80) return false;
    if (have == 1) {
        if (start[0] == 0xE0) return next >= 0xA0;
        if (start[0] == 0xED) return next <= 0x9F;
        if (start[0] == 0xF0) return next >= 0x90;
        if (start[0] == 0xF4) return next <= 0x8F;
    }
    return true;
}

uint32_t codePointOf(const uint8_t* bytes, int length) {
    uint32_t value = bytes[0] & (0x7F >> length);
    for (int i = 1; i < length; i++) value = value << 6 | (bytes[i] & 0x3F);
    return value;
}

void putText(std::string& out, uint8_t c) {
    // Only the controls a DOS console acts on; the rest are not meant to be
    // seen as the PC's glyphs for them.
    if (c == '\n' || c == '\r' || c == '\t' || c == '\b' || (c >= 0x20 && c != 0x7F)) out += static_cast<char>(c);
}

// A UTF-8 character cut short: its bytes are code page 437 after all.
void flushPending(ConsoleTextDecoder& d, std::string& out) {
    for (int i = 0; i < d.pendingLength; i++) out += static_cast<char>(d.pending[i]);
    d.pendingLength = 0;
}

// ESC [ ? n ; m h (set) or l (reset): only the cursor keys' mode (1)
// changes what the keys send.
void followPrivateModes(ConsoleTextDecoder& d, bool set) {
    if (d.parameterLength < 1 || d.parameterLength > static_cast<int>(sizeof d.parameters) || d.parameters[0] != '?')
        return;
    std::string_view modes(d.parameters + 1, static_cast<size_t>(d.parameterLength - 1));
    while (!modes.empty()) {
        size_t end = std::min(modes.find(';'), modes.size());
        if (modes.substr(0, end) == "1") d.applicationCursorKeys = set;
        modes.remove_prefix(std::min(end + 1, modes.size()));
    }
}

}  // namespace

std::string consoleTextOf(ConsoleTextDecoder& d, const char* bytes, size_t length) {
    using State = ConsoleTextDecoder::State;
    std::string out;
    for (size_t i = 0; i < length; i++) {
        uint8_t c = static_cast<uint8_t>(bytes[i]);
        switch (d.state) {
        case State::escape:
            if (c == 'c') d.applicationCursorKeys = false;  // the terminal reset
            if (c == '[') {
                d.state = State::csi;
                d.parameterLength = 0;
            } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') d.state = State::stringBody;
            else if (c >= 0x20 && c <= 0x2F) d.state = State::charset;
            else d.state = State::text;
            continue;
        case State::csi:
            // Parameters and intermediates until the final byte; anything
            // else ends it too.
            if (c == escape) d.state = State::escape;
            else if (c < 0x20 || c > 0x3F) {
                if (c == 'h' || c == 'l') followPrivateModes(d, c == 'h');
                d.state = State::text;
            } else if (d.parameterLength < static_cast<int>(sizeof d.parameters))
                d.parameters[d.parameterLength++] = static_cast<char>(c);
            else d.parameterLength = sizeof d.parameters + 1;  // too long to be one that counts
            continue;
        case State::stringBody:
            if (c == bell) d.state = State::text;
            else if (c == escape) d.state = State::stringEscape;
            continue;
        case State::stringEscape: d.state = c == '\\' ? State::text : State::stringBody; continue;
        case State::charset:
            if (c < 0x20 || c > 0x2F) d.state = State::text;
            continue;
        case State::text: break;
        }
        if (d.pendingLength > 0) {
            if (continues(d.pending, d.pendingLength, c)) {
                d.pending[d.pendingLength++] = c;
                if (d.pendingLength == utf8Length(d.pending[0])) {
                    int glyph = unicodeToCp437(codePointOf(d.pending, d.pendingLength));
                    out += glyph < 0 ? '?' : static_cast<char>(glyph);
                    d.pendingLength = 0;
                }
                continue;
            }
            flushPending(d, out);
        }
        if (c == escape) d.state = State::escape;
        else if (utf8Length(c)) d.pending[d.pendingLength++] = c;
        else if (c >= 0x80) out += static_cast<char>(c);
        else putText(out, c);
    }
    return out;
}

std::string consoleTextEnd(ConsoleTextDecoder& d) {
    std::string out;
    flushPending(d, out);
    d.state = ConsoleTextDecoder::State::text;
    return out;
}

std::string consoleInputOf(const InputEvent& key) {
    if (key.kind != InputEvent::key || key.code <= 0 || key.code > 255) return "";
    if (key.code == '\b') return "\x7F";
    if (key.code < 0x80) return std::string(1, static_cast<char>(key.code));
    return cp437Glyph(static_cast<uint8_t>(key.code));
}

namespace {

// How xterm sends each extended key without modifiers: CSI or, in the
// application mode, SS3 and a letter (the cursor keys, Home, End); SS3 and
// a letter (F1 to F4); CSI, a number and "~" (the rest).
enum class Form { cursor, ss3, tilde };

struct KeySequence {
    PcKey key;
    Form form;
    int code;  // the letter, or the number before "~"
};

// clang-format off
constexpr KeySequence keySequences[] = {
    {PcKey::up, Form::cursor, 'A'},     {PcKey::down, Form::cursor, 'B'},     {PcKey::right, Form::cursor, 'C'},
    {PcKey::left, Form::cursor, 'D'},   {PcKey::home, Form::cursor, 'H'},     {PcKey::end, Form::cursor, 'F'},
    {PcKey::insert, Form::tilde, 2},    {PcKey::del, Form::tilde, 3},         {PcKey::pageUp, Form::tilde, 5},
    {PcKey::pageDown, Form::tilde, 6},  {PcKey::f1, Form::ss3, 'P'},          {PcKey::f2, Form::ss3, 'Q'},
    {PcKey::f3, Form::ss3, 'R'},        {PcKey::f4, Form::ss3, 'S'},          {PcKey::f5, Form::tilde, 15},
    {PcKey::f6, Form::tilde, 17},       {PcKey::f7, Form::tilde, 18},         {PcKey::f8, Form::tilde, 19},
    {PcKey::f9, Form::tilde, 20},       {PcKey::f10, Form::tilde, 21},        {PcKey::f11, Form::tilde, 23},
    {PcKey::f12, Form::tilde, 24},
};
// clang-format on

}  // namespace

std::string consoleKeySequence(PcKey key, int modifiers, bool applicationCursorKeys) {
    for (const KeySequence& k : keySequences) {
        if (k.key != key) continue;
        // With modifiers every key is CSI, its parameter 1 + their bits.
        std::string modifier = modifiers ? ";" + std::to_string(1 + modifiers) : "";
        if (k.form == Form::tilde) return "\x1b[" + std::to_string(k.code) + modifier + "~";
        if (modifiers) return "\x1b[1" + modifier + static_cast<char>(k.code);
        bool ss3 = k.form == Form::ss3 || applicationCursorKeys;
        return std::string(ss3 ? "\x1bO" : "\x1b[") + static_cast<char>(k.code);
    }
    return "";
}

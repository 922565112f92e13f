#include "platform/window/consoletext.h"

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

}  // namespace

std::string consoleTextOf(ConsoleTextDecoder& d, const char* bytes, size_t length) {
    using State = ConsoleTextDecoder::State;
    std::string out;
    for (size_t i = 0; i < length; i++) {
        uint8_t c = static_cast<uint8_t>(bytes[i]);
        switch (d.state) {
        case State::escape:
            if (c == '[') d.state = State::csi;
            else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') d.state = State::stringBody;
            else if (c >= 0x20 && c <= 0x2F) d.state = State::charset;
            else d.state = State::text;
            continue;
        case State::csi:
            // Parameters and intermediates until the final byte; anything
            // else ends it too.
            if (c == escape) d.state = State::escape;
            else if (c < 0x20 || c > 0x3F) d.state = State::text;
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

// Code page 437, the character set of the PC's text mode, and Unicode.
#pragma once
#include <cstdint>

// The glyph of a character as UTF-8 (one to three bytes, null-terminated).
// Codes 1-31 and 127 are the PC's glyphs, not controls; 0 and 255 show as a
// space.
const char* cp437Glyph(uint8_t code);

// The Unicode code point of a character's glyph.
uint32_t cp437ToUnicode(uint8_t code);

// The character whose glyph is this code point, or -1 when code page 437
// has none. Printable ASCII maps to itself.
int unicodeToCp437(uint32_t codePoint);

// Characters drawn without any foreground pixel, and with no background
// pixel, so a renderer can ignore the colour that cannot be seen.
inline bool cp437IsBlank(uint8_t code) { return code == 0 || code == 0x20 || code == 0xFF; }
inline bool cp437IsFullBlock(uint8_t code) { return code == 0xDB; }

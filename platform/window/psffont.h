// Linux console fonts (PSF version 1 and 2, plain or gzip-compressed as
// Debian ships them) and the VGA character set taken from one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The font as its file holds it: glyph bitmaps, one row after another, each
// row padded to whole bytes with the leftmost pixel in the top bit; and the
// Unicode table, when the file has one.
struct PsfFont {
    int width = 0, height = 0;
    int glyphCount = 0;
    int bytesPerRow = 0;
    std::vector<uint8_t> bitmaps;         // glyphCount * height * bytesPerRow
    std::map<uint32_t, int> glyphOfCode;  // code point -> glyph (first one wins)
    bool hasUnicodeTable = false;
};

// Reads a font from its bytes. False, with a short reason, for anything
// that is not a whole PSF font.
bool parsePsfFont(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error);

// The largest font file taken, and the most its gzip data may unpack to:
// far beyond any console font (a 512-glyph 32x32 one is 64 KB).
inline constexpr std::size_t psfFileLimit = 1 << 20;
inline constexpr std::size_t psfFontLimit = 4 << 20;

// Reads a font from a file's bytes, gzip-compressed or not.
bool readPsfBytes(const std::string& fileBytes, PsfFont& font, std::string& error);

// Reads a font file, gzip-compressed or not: a regular file only.
bool readPsfFile(const std::string& path, PsfFont& font, std::string& error);

// The 256 characters of code page 437 in 8x16 pixels: row r of character c
// is rows[c][r], the leftmost pixel in bit 7.
struct VgaGlyphs {
    uint8_t rows[256][16];
};

// Picks each code page 437 character's glyph through the font's Unicode
// table (a font without one is taken to be in code page 437 order). A
// character the table does not cover gets the font's replacement glyph
// (U+FFFD), else the glyph of its own number. False for a font that is not
// 8x16.
bool vgaGlyphsFromFont(const PsfFont& font, VgaGlyphs& glyphs, std::string& error);

// Where Debian's console-data package puts the VGA font.
inline constexpr const char* defaultConsoleFont = "/usr/share/consolefonts/default8x16.psf.gz";

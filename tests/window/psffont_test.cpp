// Console fonts: PSF1 and PSF2 files made by the test, plain and gzipped,
// and the VGA font that Debian ships.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/window/psffont.h"
#include "tests/fuzz/fuzz_seed.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Glyph g of a test font has every row equal to g's low byte, so a glyph
// read back tells which one it was.
uint8_t rowOfGlyph(int glyph) { return static_cast<uint8_t>(glyph); }

void put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putUtf8(Bytes& b, uint32_t c) {
    if (c < 0x80) {
        b.push_back(static_cast<uint8_t>(c));
    } else if (c < 0x800) {
        b.push_back(static_cast<uint8_t>(0xC0 | c >> 6));
        b.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else {
        b.push_back(static_cast<uint8_t>(0xE0 | c >> 12));
        b.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        b.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    }
}

// The code points each glyph stands for; glyphs past the list have none.
using Table = std::vector<std::vector<uint32_t>>;

Bytes psf1(int height, const Table* table, int glyphs = 256) {
    Bytes b = {0x36, 0x04, static_cast<uint8_t>((glyphs == 512 ? 1 : 0) | (table ? 2 : 0)),
               static_cast<uint8_t>(height)};
    for (int g = 0; g < glyphs; g++)
        for (int r = 0; r < height; r++) b.push_back(rowOfGlyph(g));
    if (table)
        for (int g = 0; g < glyphs; g++) {
            if (g < static_cast<int>(table->size()))
                for (uint32_t c : (*table)[g]) put16(b, static_cast<uint16_t>(c));
            put16(b, 0xFFFF);
        }
    return b;
}

Bytes psf2(int width, int height, const Table* table, int glyphs = 256) {
    int rowBytes = (width + 7) / 8;
    Bytes b = {0x72, 0xB5, 0x4A, 0x86};
    put32(b, 0);
    put32(b, 32);
    put32(b, table ? 1 : 0);
    put32(b, static_cast<uint32_t>(glyphs));
    put32(b, static_cast<uint32_t>(height * rowBytes));
    put32(b, static_cast<uint32_t>(height));
    put32(b, static_cast<uint32_t>(width));
    for (int g = 0; g < glyphs; g++)
        for (int i = 0; i < height * rowBytes; i++) b.push_back(rowOfGlyph(g));
    if (table)
        for (int g = 0; g < glyphs; g++) {
            if (g < static_cast<int>(table->size()))
                for (uint32_t c : (*table)[g]) {
                    if (c == 0xFE) b.push_back(0xFE);  // the sequence mark, as the file writes it
                    else putUtf8(b, c);
                }
            b.push_back(0xFF);
        }
    return b;
}

// A font that draws the double-line top-left corner (U+2554, code 0xC9)
// with glyph 7 and the letter A with glyph 200, and that has a replacement
// glyph (9) for what it does not cover.
Table cornerTable() {
    Table t(256);
    t[7] = {0x2554};
    t[200] = {'A'};
    t[9] = {0xFFFD};
    return t;
}

int glyphShown(const VgaGlyphs& glyphs, int code) { return glyphs.rows[code][0]; }

std::string scratchFile(const std::string& name) {
    char pattern[] = "/tmp/kelv-font-XXXXXX";
    std::string dir = mkdtemp(pattern);
    return dir + "/" + name;
}

void writePlain(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void writeGzip(const std::string& path, const Bytes& bytes) {
    gzFile f = gzopen(path.c_str(), "wb9");
    gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(f);
}

struct MappingCase {
    const char* name;
    Bytes file;
};

// Both versions of the format, each with its own way of writing the table.
std::vector<MappingCase> mappingCases() {
    Table t = cornerTable();
    // A sequence (after its start mark) names a combination, not a glyph
    // of its own: the A it holds must not take the letter.
    Table v1 = t;
    v1[3] = {0xFFFE, 'A', 0x0301};
    Table v2 = t;
    v2[3] = {0xFE, 'A', 0x0301};
    return {{"psf1", psf1(16, &v1)}, {"psf2", psf2(8, 16, &v2)}, {"psf1With512Glyphs", psf1(16, &v1, 512)}};
}

class FontMapping : public ::testing::TestWithParam<MappingCase> {};

void saveSeed(const std::string& name, const Bytes& bytes) {
    saveFuzzSeed("fuzz_psffont", name, std::string(bytes.begin(), bytes.end()));
}

TEST_P(FontMapping, EachCharacterTakesTheGlyphItsTableNames) {
    saveSeed(GetParam().name, GetParam().file);
    PsfFont font;
    std::string error;
    ASSERT_TRUE(parsePsfFont(GetParam().file, font, error)) << error;
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, 16);
    VgaGlyphs glyphs;
    ASSERT_TRUE(vgaGlyphsFromFont(font, glyphs, error)) << error;
    EXPECT_EQ(glyphShown(glyphs, 0xC9), 7);
    EXPECT_EQ(glyphShown(glyphs, 'A'), 200);
    // Not in the table: the replacement glyph, not the glyph of its number.
    EXPECT_EQ(glyphShown(glyphs, 'B'), 9);
    EXPECT_EQ(glyphShown(glyphs, 0xC8), 9);
}

INSTANTIATE_TEST_SUITE_P(Formats, FontMapping, ::testing::ValuesIn(mappingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Font, WithoutReplacementGlyphAnUncoveredCharacterKeepsItsNumber) {
    Table t(256);
    t[7] = {0x2554};
    PsfFont font;
    std::string error;
    ASSERT_TRUE(parsePsfFont(psf1(16, &t), font, error)) << error;
    VgaGlyphs glyphs;
    ASSERT_TRUE(vgaGlyphsFromFont(font, glyphs, error));
    EXPECT_EQ(glyphShown(glyphs, 0xC9), 7);
    EXPECT_EQ(glyphShown(glyphs, 'B'), 'B');
}

TEST(Font, WithoutTableIsInCodePageOrder) {
    PsfFont font;
    std::string error;
    ASSERT_TRUE(parsePsfFont(psf2(8, 16, nullptr), font, error)) << error;
    VgaGlyphs glyphs;
    ASSERT_TRUE(vgaGlyphsFromFont(font, glyphs, error));
    for (int code : {0, int{'A'}, 0xC9, 0xFF}) EXPECT_EQ(glyphShown(glyphs, code), code);
}

TEST(Font, GzippedAndPlainFilesReadAlike) {
    Table t = cornerTable();
    Bytes bytes = psf1(16, &t);
    std::string gz = scratchFile("font.psf.gz"), plain = gz.substr(0, gz.size() - 3);
    writeGzip(gz, bytes);
    writePlain(plain, bytes);
    PsfFont fromGz, fromPlain;
    std::string error;
    ASSERT_TRUE(readPsfFile(gz, fromGz, error)) << error;
    ASSERT_TRUE(readPsfFile(plain, fromPlain, error)) << error;
    EXPECT_EQ(fromGz.bitmaps, fromPlain.bitmaps);
    EXPECT_EQ(fromGz.glyphOfCode, fromPlain.glyphOfCode);
    EXPECT_EQ(fromGz.glyphOfCode.at(0x2554), 7);
    std::remove(gz.c_str());
    std::remove(plain.c_str());
    rmdir(gz.substr(0, gz.rfind('/')).c_str());
}

struct BadFontCase {
    const char* name;
    Bytes file;
    const char* error;
};

Bytes cut(Bytes b, size_t length) {
    b.resize(length);
    return b;
}

std::vector<BadFontCase> badFontCases() {
    Table t = cornerTable();
    Bytes v1 = psf1(16, &t), v2 = psf2(8, 16, &t);
    Bytes badSize = v2;
    badSize[20] = 15;  // bytes a glyph: not 16 lines of one byte
    Bytes badUtf8 = psf2(8, 16, nullptr);
    badUtf8[12] = 1;  // says it has a table, which holds a broken character
    badUtf8.push_back(0xE2);
    badUtf8.push_back(0x41);
    return {
        {"empty", {}, "not a PSF font"},
        {"otherFormat", {'B', 'M', 0, 0, 0, 0}, "not a PSF font"},
        {"psf1HeaderCut", {0x36, 0x04, 0x02}, "the PSF1 header is cut short"},
        {"psf1GlyphsCut", cut(v1, 4 + 256 * 16 - 1), "the glyphs are cut short"},
        {"psf1TableCut", cut(v1, v1.size() - 1), "the Unicode table is cut short"},
        {"psf2HeaderCut", cut(v2, 31), "the PSF2 header is cut short"},
        {"psf2GlyphSizeWrong", badSize, "the PSF2 header is not a font's"},
        {"psf2GlyphsCut", cut(v2, 32 + 256 * 16 - 1), "the glyphs are cut short"},
        {"psf2TableCut", cut(v2, v2.size() - 1), "the Unicode table is damaged or cut short"},
        {"psf2TableBrokenUtf8", badUtf8, "the Unicode table is damaged or cut short"},
    };
}

class BadFont : public ::testing::TestWithParam<BadFontCase> {};

TEST_P(BadFont, IsRefusedWithItsReason) {
    saveSeed(GetParam().name, GetParam().file);
    PsfFont font;
    std::string error;
    EXPECT_FALSE(parsePsfFont(GetParam().file, font, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFont, ::testing::ValuesIn(badFontCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Font, OtherSizesAreNotTheVgaFont) {
    struct Case {
        Bytes file;
        const char* error;
    } cases[] = {
        {psf1(8, nullptr), "the font is 8x8, not the VGA's 8x16"},
        {psf2(9, 16, nullptr), "the font is 9x16, not the VGA's 8x16"},
    };
    for (const Case& c : cases) {
        PsfFont font;
        std::string error;
        ASSERT_TRUE(parsePsfFont(c.file, font, error)) << error;
        VgaGlyphs glyphs;
        EXPECT_FALSE(vgaGlyphsFromFont(font, glyphs, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(Font, FileErrorsSayWhat) {
    PsfFont font;
    std::string error;
    EXPECT_FALSE(readPsfFile("/nonexistent/kelv/font.psf.gz", font, error));
    EXPECT_EQ(error, "No such file or directory");

    // A gzip header followed by damage.
    std::string path = scratchFile("broken.psf.gz");
    writePlain(path, {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_FALSE(readPsfFile(path, font, error));
    EXPECT_FALSE(error.empty());
    std::remove(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
}

// The VGA font of console-data: its table covers every character of code
// page 437, and the glyphs are the VGA's.
TEST(DebianFont, CoversCodePage437WithTheVgaGlyphs) {
    PsfFont font;
    std::string error;
    if (access(defaultConsoleFont, R_OK) != 0) GTEST_SKIP() << "console-data is not installed";
    ASSERT_TRUE(readPsfFile(defaultConsoleFont, font, error)) << error;
    ASSERT_TRUE(font.hasUnicodeTable);
    for (int code = 0; code < 256; code++)
        EXPECT_TRUE(font.glyphOfCode.count(cp437ToUnicode(static_cast<uint8_t>(code)))) << code;

    VgaGlyphs glyphs;
    ASSERT_TRUE(vgaGlyphsFromFont(font, glyphs, error)) << error;
    const uint8_t letterA[16] = {0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0};
    for (int r = 0; r < 16; r++) {
        EXPECT_EQ(glyphs.rows[int{'A'}][r], letterA[r]) << "row " << r;
        EXPECT_EQ(glyphs.rows[0xDB][r], 0xFF) << "full block row " << r;
        EXPECT_EQ(glyphs.rows[0][r], 0) << "code 0 row " << r;
        EXPECT_EQ(glyphs.rows[0xFF][r], 0) << "code 255 row " << r;
    }
    // The double horizontal line reaches the cell's right edge, where the
    // ninth column carries it on.
    bool reachesEdge = false;
    for (int r = 0; r < 16; r++) reachesEdge |= (glyphs.rows[0xCD][r] & 1) != 0;
    EXPECT_TRUE(reachesEdge);
}

}  // namespace

// Text cells to pixels: the ninth column, the attribute's colours, the
// cursor's shapes and its blinking.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/window/cellraster.h"
#include "platform/window/cursorblink.h"

namespace {

constexpr Pixel fg = 0xFFFFFF, bg = 0x0000AA;

// Every glyph of this set has its rightmost font column lit on all rows and
// nothing else, so the ninth column shows whether it copies the eighth.
VgaGlyphs rightEdgeGlyphs() {
    VgaGlyphs glyphs;
    std::memset(glyphs.rows, 0x01, sizeof glyphs.rows);
    return glyphs;
}

struct NinthCase {
    const char* name;
    uint8_t character;
    bool ninthLit;
};

// clang-format off
const NinthCase ninthCases[] = {
    {"belowTheLineCharacters", 0xBF, false}, {"firstLineCharacter", 0xC0, true},
    {"horizontalLine", 0xC4, true},          {"lastLineCharacter", 0xDF, true},
    {"aboveTheLineCharacters", 0xE0, false}, {"letter", 'A', false},
};
// clang-format on

class NinthColumn : public ::testing::TestWithParam<NinthCase> {};

TEST_P(NinthColumn, CopiesTheEighthOnlyForLineCharacters) {
    VgaGlyphs glyphs = rightEdgeGlyphs();
    Pixel cell[cellHeight][cellWidth];
    rasterCell(glyphs, GetParam().character, fg, bg, &cell[0][0], cellWidth);
    for (int y = 0; y < cellHeight; y++) {
        EXPECT_EQ(cell[y][6], bg) << y;
        EXPECT_EQ(cell[y][7], fg) << y;
        EXPECT_EQ(cell[y][8], GetParam().ninthLit ? fg : bg) << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, NinthColumn, ::testing::ValuesIn(ninthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Raster, GlyphBitsAreLeftmostFirst) {
    VgaGlyphs glyphs{};
    glyphs.rows[int{'x'}][3] = 0x81;  // the first and last font columns
    Pixel cell[cellHeight][cellWidth];
    rasterCell(glyphs, 'x', fg, bg, &cell[0][0], cellWidth);
    for (int x = 0; x < cellWidth; x++) EXPECT_EQ(cell[3][x], x == 0 || x == 7 ? fg : bg) << x;
    for (int x = 0; x < cellWidth; x++) EXPECT_EQ(cell[4][x], bg) << x;
}

// The screen takes the foreground from bits 0-3 and the background from
// bits 4-6; bit 7 (blink on a VGA, which the program never sets) is not
// a colour.
TEST(Raster, ScreenCellsTakeTheirAttributesColours) {
    VgaGlyphs glyphs;
    std::memset(glyphs.rows, 0, sizeof glyphs.rows);
    std::memset(glyphs.rows[0xDB], 0xFF, 16);
    Pixel colours[16];
    for (int c = 0; c < 16; c++) colours[c] = 0x010101u * static_cast<Pixel>(c + 1);
    uint8_t cells[screenRows][screenColumns][2] = {};
    cells[0][0][0] = 0xDB;
    cells[0][0][1] = 0x1E;  // 14 on 1
    cells[24][79][0] = ' ';
    cells[24][79][1] = 0xCF;  // 15 on 4, blink bit set
    std::vector<Pixel> picture(screenWidth * screenHeight);
    rasterScreen(glyphs, cells, colours, picture.data());
    EXPECT_EQ(cellPixels(picture.data(), 1, 1)[0], colours[14]);
    EXPECT_EQ(cellPixels(picture.data(), 1, 1)[8], colours[14]);  // 0xDB is a line character
    EXPECT_EQ(cellPixels(picture.data(), 80, 25)[0], colours[4]);
    EXPECT_EQ(picture.back(), colours[4]);
    EXPECT_EQ(cellPixels(picture.data(), 2, 1)[0], colours[0]);
}

struct CursorCase {
    const char* name;
    CursorShape shape;
    int first, last;  // lit rows; first > last: none
};

const CursorCase cursorCases[] = {
    {"hidden", CursorShape::hidden, 0, -1},
    {"underline", CursorShape::normal, 13, 14},
    {"block", CursorShape::solid, 0, 15},
};

class Cursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(Cursor, LightsItsRowsAcrossTheCell) {
    Pixel cell[cellHeight][cellWidth];
    for (auto& line : cell)
        for (Pixel& p : line) p = bg;
    rasterCursor(GetParam().shape, fg, &cell[0][0], cellWidth);
    for (int y = 0; y < cellHeight; y++)
        for (int x = 0; x < cellWidth; x++) {
            bool lit = y >= GetParam().first && y <= GetParam().last;
            EXPECT_EQ(cell[y][x], lit ? fg : bg) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Cursor, ::testing::ValuesIn(cursorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 8 frames lit and 8 dark at 70 frames a second: a phase lasts 114.3 ms.
TEST(CursorBlink, FollowsTheVgaFrameCounter) {
    struct Case {
        int64_t ms;
        bool lit;
        int64_t next;
        // clang-format off
    } cases[] = {
        {0, true, 115},    {114, true, 115},   {115, false, 229}, {228, false, 229},
        {229, true, 343},  {1000, true, 1029}, {1029, false, 1143},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(cursorLitAt(c.ms), c.lit) << c.ms;
        EXPECT_EQ(nextCursorBlinkAt(c.ms), c.next) << c.ms;
        EXPECT_NE(cursorLitAt(c.next), c.lit) << c.ms;
        EXPECT_EQ(cursorLitAt(c.next - 1), c.lit) << c.ms;
    }
}

}  // namespace

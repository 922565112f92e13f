// The code page 437 table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/codepage.h"

namespace {

struct GlyphCase {
    const char* name;
    uint8_t code;
    const char* utf8;
};

// clang-format off
const GlyphCase glyphCases[] = {
    {"nullIsBlank", 0, " "},       {"smiley", 1, "\u263A"},       {"bullet", 7, "\u2022"},
    {"note", 13, "\u266A"},        {"upTriangle", 30, "\u25B2"},  {"downTriangle", 31, "\u25BC"},
    {"space", 32, " "},            {"letter", 'A', "A"},          {"tilde", '~', "~"},
    {"house", 127, "\u2302"},      {"cedilla", 0x80, "\u00C7"},   {"peseta", 0x9E, "\u20A7"},
    {"lightShade", 0xB0, "\u2591"}, {"doubleTopLeft", 0xC9, "\u2554"}, {"doubleHorizontal", 0xCD, "\u2550"},
    {"fullBlock", 0xDB, "\u2588"}, {"alpha", 0xE0, "\u03B1"},     {"square", 0xFE, "\u25A0"},
    {"nbspAsSpace", 0xFF, " "},
};
// clang-format on

class Glyph : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Glyph, IsUtf8OfTheGlyph) { EXPECT_STREQ(cp437Glyph(GetParam().code), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(Table, Glyph, ::testing::ValuesIn(glyphCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every code but the blanks has a glyph of its own, and a typed glyph of
// the upper half comes back as its code.
TEST(Cp437, GlyphsAreDistinctAndReverse) {
    std::set<uint32_t> seen;
    for (int code = 1; code < 255; code++) {
        if (code == 32) continue;
        EXPECT_TRUE(seen.insert(cp437ToUnicode(static_cast<uint8_t>(code))).second) << code;
        if (code >= 0x80) {
            EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(code))), code);
        }
    }
}

TEST(Cp437, TypedControlGlyphsAreNotControls) {
    EXPECT_EQ(unicodeToCp437(0x2665), -1);  // the heart of code 3 (Ctrl+C)
    EXPECT_EQ(unicodeToCp437(0x20AC), -1);  // the euro sign is not in the code page
    EXPECT_EQ(unicodeToCp437('q'), 'q');
}

}  // namespace

// DAC colours to terminal colours.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/colourmap.h"
#include "platform/terminal/termsettings.h"

namespace {

// Takes components as the DAC holds them, 0 to 63, and packs them into the three bytes, red first,
// that dacToRgb reads.
Rgb rgb6(int r, int g, int b) {
    uint8_t reg[3] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    return dacToRgb(reg);
}

// Full scale must reach 255, where multiplying by four would stop at 252; likewise 42 gives 42 *
// 255 / 63 = 170, not 168.
TEST(ColourMap, SixBitsWidenToFullRange) {
    Rgb c = rgb6(0, 63, 42);
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 255);
    EXPECT_EQ(c.blue, 170);
}

// One colour with its expected number in both palettes. The numbers follow the terminal's order,
// in which red is 1 and blue is 4; the palette column holds only numbers from 16 up.
struct NearestCase {
    const char* name;
    int red, green, blue;  // 6-bit
    int standard;          // nearest16
    int palette;           // nearest256
};

// The text colours of the PC's power-on palette land on their standard
// colours; those of the menu palette keep their hue.
// clang-format off
const NearestCase nearestCases[] = {
    {"black", 0, 0, 0, 0, 16},
    {"blue", 0, 0, 42, 4, 19},
    {"green", 0, 42, 0, 2, 34},
    {"cyan", 0, 42, 42, 6, 37},
    {"red", 42, 0, 0, 1, 124},
    {"magenta", 42, 0, 42, 5, 127},
    {"darkYellow", 42, 42, 0, 3, 142},
    {"brown", 42, 21, 0, 3, 130},
    {"lightGrey", 42, 42, 42, 7, 248},
    {"darkGrey", 21, 21, 21, 8, 240},
    {"lightBlue", 21, 21, 63, 12, 63},
    {"lightGreen", 21, 63, 21, 10, 83},
    {"lightCyan", 21, 63, 63, 14, 87},
    {"lightRed", 63, 21, 21, 9, 203},
    {"lightMagenta", 63, 21, 63, 13, 207},
    {"yellow", 63, 63, 21, 11, 227},
    {"white", 63, 63, 63, 15, 231},
    {"menuDarkBlue", 0, 0, 20, 4, 17},
    {"menuAmber", 53, 43, 0, 11, 178},
    {"menuGrey", 40, 40, 40, 7, 247},
    {"almostBlack", 5, 5, 5, 0, 233},
};
// clang-format on

class Nearest : public ::testing::TestWithParam<NearestCase> {};

// Dark colours must not all collapse to black: a blue of 20 still gives 4, while a grey of 5 gives
// 0.
TEST_P(Nearest, Standard16) {
    const NearestCase& c = GetParam();
    EXPECT_EQ(nearest16(rgb6(c.red, c.green, c.blue)), c.standard);
}

// The colour cube and the grey ramp compete: lightGrey widens to 170, and ramp entry 248 at 168 is
// nearer than the cube's 175.
TEST_P(Nearest, Palette256) {
    const NearestCase& c = GetParam();
    EXPECT_EQ(nearest256(rgb6(c.red, c.green, c.blue)), c.palette);
}

// The name becomes part of the test's name, so each case needs a different one, made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Colours, Nearest, ::testing::ValuesIn(nearestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Red lands in the top byte of the 24 bits and blue in the lowest: 255, 0 and 170 make FF00AA.
TEST(ColourMap, TrueColourKeepsEveryBit) {
    EXPECT_EQ(terminalColour(rgb6(63, 0, 42), ColourDepth::trueColour), 0xFF00AAu);
}

// The three inputs are null where a variable is not set.
struct ModeCase {
    const char* name;
    const char *setting, *colorterm, *term;
    ColourDepth depth;
    PaletteUse palette;
};

// A recognised setting outranks the other two; an unknown or empty one is passed over, so "lots"
// leaves the choice to the terminal's name. "linux" must match whole: "linux-16color" gets the
// standard colours.
const ModeCase modeCases[] = {
    {"truecolorTerminal", nullptr, "truecolor", "xterm-256color", ColourDepth::trueColour, PaletteUse::never},
    {"24bitTerminal", nullptr, "24bit", "xterm", ColourDepth::trueColour, PaletteUse::never},
    {"term256", nullptr, nullptr, "xterm-256color", ColourDepth::palette256, PaletteUse::ifAnswered},
    {"tmux256", nullptr, "", "tmux-256color", ColourDepth::palette256, PaletteUse::ifAnswered},
    {"plainXterm", nullptr, nullptr, "xterm", ColourDepth::standard16, PaletteUse::ifAnswered},
    {"linuxConsole", nullptr, nullptr, "linux", ColourDepth::terminalPalette, PaletteUse::always},
    {"linuxNamePrefixOnly", nullptr, nullptr, "linux-16color", ColourDepth::standard16, PaletteUse::ifAnswered},
    {"nothingSet", nullptr, nullptr, nullptr, ColourDepth::standard16, PaletteUse::ifAnswered},
    {"forced16", "16", "truecolor", "xterm-256color", ColourDepth::standard16, PaletteUse::never},
    {"forced16OnTheConsole", "16", nullptr, "linux", ColourDepth::standard16, PaletteUse::never},
    {"forced256", "256", nullptr, "xterm", ColourDepth::palette256, PaletteUse::never},
    {"forced24bit", "24bit", nullptr, "vt100", ColourDepth::trueColour, PaletteUse::never},
    {"forcedTruecolor", "truecolor", nullptr, "vt100", ColourDepth::trueColour, PaletteUse::never},
    {"forcedPalette", "palette", "truecolor", "xterm-256color", ColourDepth::terminalPalette, PaletteUse::always},
    {"forcedNonsenseIgnored", "lots", nullptr, "xterm-256color", ColourDepth::palette256, PaletteUse::ifAnswered},
    {"emptyIgnored", "", "truecolor", "xterm", ColourDepth::trueColour, PaletteUse::never},
};

class Mode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Mode, FromEnvironment) {
    const ModeCase& c = GetParam();
    ColourMode mode = colourModeFrom(c.setting, c.colorterm, c.term);
    EXPECT_EQ(mode.depth, c.depth);
    EXPECT_EQ(mode.palette, c.palette);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Mode, ::testing::ValuesIn(modeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Matching is exact in case, blanks and length. A refused text must leave choice alone, so it is
// first set to palette, which differs from its starting value, and checked after each.
TEST(ColourChoice, OnlyTheNamedValuesParse) {
    ColourChoice choice = ColourChoice::found;
    EXPECT_TRUE(parseColourChoice("palette", choice));
    EXPECT_EQ(choice, ColourChoice::palette);
    // The cast gives the list one element type, which the loop needs to deduce it.
    for (const char* bad : {"Palette", "palette ", "24", "", "1", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(parseColourChoice(bad, choice)) << (bad ? bad : "null");
        EXPECT_EQ(choice, ColourChoice::palette) << "changed by " << (bad ? bad : "null");
    }
}

// Null arguments give the defaults, 30 ms and the mouse on. The fourth is the delay, where text
// that is no number, or a negative one, falls back to 30. The fifth turns the mouse off with "off"
// or "0".
TEST(TerminalSettings, EscapeDelayAndMouse) {
    TerminalSettings plain = terminalSettingsFrom(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(plain.escapeDelayMs, 30);
    EXPECT_TRUE(plain.mouse);
    EXPECT_EQ(terminalSettingsFrom(nullptr, nullptr, nullptr, "100", nullptr).escapeDelayMs, 100);
    EXPECT_EQ(terminalSettingsFrom(nullptr, nullptr, nullptr, "soon", nullptr).escapeDelayMs, 30);
    EXPECT_EQ(terminalSettingsFrom(nullptr, nullptr, nullptr, "-5", nullptr).escapeDelayMs, 30);
    EXPECT_FALSE(terminalSettingsFrom(nullptr, nullptr, nullptr, nullptr, "off").mouse);
    EXPECT_FALSE(terminalSettingsFrom(nullptr, nullptr, nullptr, nullptr, "0").mouse);
    EXPECT_TRUE(terminalSettingsFrom(nullptr, nullptr, nullptr, nullptr, "on").mouse);
}

}  // namespace

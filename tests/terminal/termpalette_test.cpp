// The palette entries set to the DAC's colours, the terminal's answers
// read, and its own colours given back.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/termpalette.h"

namespace {

// Bit n stands for entry n, so 16 set bits mark each entry as shown by some cell.
constexpr uint16_t allEntries = 0xFFFF;

// The PC's power-on colours of the 16 text colours, as 8-bit RGB.
void powerOnColours(Rgb colours[16]) {
    for (int c = 0; c < 16; c++) {
        // Bit 3 lifts both levels, and bits 2, 1 and 0 choose red, green and blue: colour 12 (8 +
        // 4) becomes ff/55/55 and colour 1 becomes 00/00/aa.
        uint8_t low = c & 8 ? 0x55 : 0, high = c & 8 ? 0xFF : 0xAA;
        colours[c] = {c & 4 ? high : low, c & 2 ? high : low, c & 1 ? high : low};
    }
    // The rule gives colour 6 as aa/aa/00, a dark yellow; halving green makes it aa/55/00.
    colours[6].green = 0x55;  // brown
}

struct RenderCase {
    const char* name;
    PaletteStyle style;
    const char* firstEntries;  // entries 0 and 1 as the whole first render begins
    const char* menuBlue;      // then only entry 1 changes to the menu's navy
};

// The xterm form packs the entries into one sequence ended by ESC and a backslash. The console
// form takes a sequence for each entry, with one hex digit for the number, six for the colour and
// no terminator.
const RenderCase renderCases[] = {
    {"xterm", PaletteStyle::xterm, "\x1b]4;0;rgb:00/00/00;1;rgb:00/00/aa;", "\x1b]4;1;rgb:00/00/51\x1b\\"},
    {"linuxConsole", PaletteStyle::linuxConsole, "\x1b]P0000000\x1b]P10000aa", "\x1b]P1000051"},
};

class PaletteRender : public ::testing::TestWithParam<RenderCase> {};

// One palette state passes through four renders: unknown, unchanged, one entry changed, and
// forgotten. Each result depends on what the earlier renders recorded, so their order matters.
TEST_P(PaletteRender, SetsOnlyTheEntriesThatChanged) {
    const RenderCase& c = GetParam();
    TerminalPalette palette;
    paletteStart(palette, c.style);
    Rgb colours[16];
    powerOnColours(colours);
    std::string out;
    renderPalette(palette, colours, allEntries, out);
    EXPECT_EQ(out.substr(0, std::string(c.firstEntries).size()), c.firstEntries);
    const char* lastEntry = c.style == PaletteStyle::xterm ? "15;rgb:ff/ff/ff\x1b\\" : "\x1b]Pfffffff";
    EXPECT_EQ(out.substr(out.size() - std::string(lastEntry).size()), lastEntry);

    out.clear();
    renderPalette(palette, colours, allEntries, out);
    EXPECT_EQ(out, "") << "nothing changed";

    colours[1] = {0, 0, 0x51};
    renderPalette(palette, colours, allEntries, out);
    EXPECT_EQ(out, c.menuBlue);

    // Not known any more (the terminal was given back): all 16 again.
    out.clear();
    paletteForget(palette);
    renderPalette(palette, colours, allEntries, out);
    // Four characters reach the entry number for the console (P0) but only the start of the
    // command for xterm. Finding entry 15 next shows that the render ran to the last entry.
    EXPECT_EQ(out.substr(0, 4), std::string(c.firstEntries).substr(0, 4));
    EXPECT_NE(out.find(c.style == PaletteStyle::xterm ? "15;rgb:ff/ff/ff" : "Pfffffff"), std::string::npos);
}

// An entry no cell shows is left as it is until a cell shows it.
TEST(PaletteRenderUsed, EntriesNoCellShowsWait) {
    TerminalPalette palette;
    paletteStart(palette, PaletteStyle::xterm);
    Rgb colours[16];
    powerOnColours(colours);
    std::string out;
    // Only bit 7 is set, so entry 7 goes out alone although the other 15 have never been sent.
    renderPalette(palette, colours, 1u << 7, out);
    EXPECT_EQ(out, "\x1b]4;7;rgb:aa/aa/aa\x1b\\");
    colours[7] = {0xa6, 0xa6, 0xa6};
    colours[1] = {0, 0, 0x51};
    out.clear();
    renderPalette(palette, colours, 1u << 7, out);
    EXPECT_EQ(out, "\x1b]4;7;rgb:a6/a6/a6\x1b\\");
    out.clear();
    // Entry 1 changed before the last render but was not in its mask. Now it is sent with its
    // current colour, while entry 7 is already up to date.
    renderPalette(palette, colours, (1u << 7) | (1u << 1), out);
    EXPECT_EQ(out, "\x1b]4;1;rgb:00/00/51\x1b\\");
}

INSTANTIATE_TEST_SUITE_P(Styles, PaletteRender, ::testing::ValuesIn(renderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries left out of answered are null, which means the terminal gave no answer for them.
struct GiveBackCase {
    const char* name;
    PaletteStyle style;
    const char* answered[16];
    const char* expected;
};

// clang-format off
const GiveBackCase giveBackCases[] = {
    {"everyEntryAnswered", PaletteStyle::xterm,
     {"rgb:0000/0000/0000", "rgb:cdcd/0000/0000", "rgb:0/cd/0", "rgb:c/c/0", "rgb:0000/0000/eeee", "rgb:1/2/3",
      "rgb:4/5/6", "rgb:7/8/9", "rgb:a/b/c", "rgb:d/e/f", "rgb:10/20/30", "rgb:40/50/60", "rgb:70/80/90",
      "rgb:a0/b0/c0", "rgb:d0/e0/f0", "rgb:ffff/ffff/ffff"},
     "\x1b]4;0;rgb:0000/0000/0000;1;rgb:cdcd/0000/0000;2;rgb:0/cd/0;3;rgb:c/c/0;4;rgb:0000/0000/eeee;"
     "5;rgb:1/2/3;6;rgb:4/5/6;7;rgb:7/8/9;8;rgb:a/b/c;9;rgb:d/e/f;10;rgb:10/20/30;11;rgb:40/50/60;"
     "12;rgb:70/80/90;13;rgb:a0/b0/c0;14;rgb:d0/e0/f0;15;rgb:ffff/ffff/ffff\x1b\\"},
    {"nothingAnswered", PaletteStyle::xterm, {}, "\x1b]104\x1b\\"},
    {"someAnswered", PaletteStyle::xterm, {"rgb:00/00/00", nullptr, "rgb:00/cd/00"},
     "\x1b]4;0;rgb:00/00/00;2;rgb:00/cd/00\x1b\\\x1b]104;1;3;4;5;6;7;8;9;10;11;12;13;14;15\x1b\\"},
    {"linuxConsole", PaletteStyle::linuxConsole, {}, "\x1b]R"},
};
// clang-format on

class PaletteGiveBack : public ::testing::TestWithParam<GiveBackCase> {};

// Answered entries go back in the terminal's own words; the others are reset by number with 104,
// or by a bare 104 if none answered. In someAnswered, 0 and 2 are set and the other 14 reset.
TEST_P(PaletteGiveBack, PutsTheTerminalsOwnColoursBack) {
    const GiveBackCase& c = GetParam();
    TerminalPalette palette;
    paletteStart(palette, c.style);
    for (int n = 0; n < 16; n++) {
        if (c.answered[n]) {
            ASSERT_TRUE(takePaletteAnswer(palette, "4;" + std::to_string(n) + ";" + c.answered[n]));
        }
    }
    EXPECT_EQ(paletteGiveBack(palette), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, PaletteGiveBack, ::testing::ValuesIn(giveBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What comes back is the terminal's, and only a colour in the answer form
// is ever sent back to it.
TEST(PaletteAnswer, OnlyWellFormedAnswersAreTaken) {
    // clang-format off
    const char* const refused[] = {
        "4;16;rgb:0000/0000/0000", "4;-1;rgb:0/0/0",      "4;1;rgb:00/00",      "4;1;rgb:00000/0/0",
        "4;1;rgb:0/0/0;2;rgb:1/1/1", "4;1;rgb:0/0/0\x1b[2J", "4;1;#000000",        "4;1;?",
        "4;1;rgb:g/0/0",           "4;1;rgb:/0/0",        "4;1;rgb:0/0/0/",     "4;100;rgb:0/0/0",
        "10;rgb:0/0/0",            "4;;rgb:0/0/0",        "4;1",                "",
    };
    // clang-format on
    for (const char* answer : refused) {
        // A new palette for each text, so that paletteAnswered speaks for this answer alone.
        TerminalPalette palette;
        paletteStart(palette, PaletteStyle::xterm);
        EXPECT_FALSE(takePaletteAnswer(palette, answer)) << answer;
        EXPECT_FALSE(paletteAnswered(palette)) << answer;
    }
    TerminalPalette palette;
    paletteStart(palette, PaletteStyle::xterm);
    // A leading zero in the number and hex digits of either case are accepted, and the colour text
    // is kept exactly as received.
    EXPECT_TRUE(takePaletteAnswer(palette, "4;07;rgb:E5E5/e5e5/E5E5"));
    EXPECT_EQ(palette.own[7], "rgb:E5E5/e5e5/E5E5");
}

}  // namespace

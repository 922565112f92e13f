// The real program in terminals that take a palette: a model of an xterm
// that answers the palette query (and of one that does not), and the Linux
// console byte for byte, on a pseudo-terminal of 80x25.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>
#include <array>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "ptyprogram.h"

namespace {

// The terminal's own colours as xterm answers them.
const char* const ownColours[16] = {
    "rgb:1c1c/1c1c/1c1c", "rgb:cdcd/0000/0000", "rgb:0000/cdcd/0000", "rgb:cdcd/cdcd/0000",
    "rgb:0000/0000/eeee", "rgb:cdcd/0000/cdcd", "rgb:0000/cdcd/cdcd", "rgb:e5e5/e5e5/e5e5",
    "rgb:7f7f/7f7f/7f7f", "rgb:ffff/0000/0000", "rgb:0000/ffff/0000", "rgb:ffff/ffff/0000",
    "rgb:5c5c/5c5c/ffff", "rgb:ffff/0000/ffff", "rgb:0000/ffff/ffff", "rgb:f0f0/f0f0/f0f0",
};

// The menu's 16 colours as the DAC holds them (6-bit).
// clang-format off
const int menuColours[16][3] = {
    {0, 0, 0},   {0, 0, 20},  {0, 50, 0},   {50, 50, 0}, {50, 0, 0},  {50, 0, 50},  {63, 63, 0},  {40, 40, 40},
    {30, 30, 30}, {0, 0, 63}, {53, 43, 0}, {0, 63, 63}, {63, 0, 0}, {63, 0, 63}, {63, 63, 0}, {63, 63, 63},
};
// clang-format on

int widen(int sixBits) { return (sixBits * 255 + 31) / 63; }

// What a terminal is sent, read as xterm reads it: OSC strings, CSI
// sequences and text.
struct Piece {
    enum Kind { osc, csi, text, other } kind;
    std::string body;  // the OSC string or the CSI parameters and final
    size_t at;
    bool ended;  // an OSC string with its end
};

std::vector<Piece> piecesOf(const std::string& out, size_t from = 0) {
    std::vector<Piece> pieces;
    size_t i = from;
    while (i < out.size()) {
        if (out[i] != '\x1b') {
            size_t j = out.find('\x1b', i);
            if (j == std::string::npos) j = out.size();
            pieces.push_back({Piece::text, out.substr(i, j - i), i, true});
            i = j;
        } else if (i + 1 < out.size() && out[i + 1] == ']') {
            size_t j = i + 2;
            while (j < out.size() && out[j] != '\x07' && out[j] != '\x1b') j++;
            bool ended = j < out.size() && (out[j] == '\x07' || (j + 1 < out.size() && out[j + 1] == '\\'));
            pieces.push_back({Piece::osc, out.substr(i + 2, j - i - 2), i, ended});
            i = j + (j < out.size() && out[j] == '\x07' ? 1 : 2);
        } else if (i + 1 < out.size() && out[i + 1] == '[') {
            size_t j = i + 2;
            while (j < out.size() && (static_cast<unsigned char>(out[j]) < 0x40 || out[j] > 0x7e)) j++;
            pieces.push_back({Piece::csi, out.substr(i + 2, j + 1 - i - 2), i, true});
            i = j + 1;
        } else {
            pieces.push_back({Piece::other, out.substr(i, 2), i, true});
            i += 2;
        }
    }
    return pieces;
}

// An X colour value as 8-bit RGB.
std::array<int, 3> rgbOf(const std::string& colourValue) {
    std::array<int, 3> rgb{-1, -1, -1};
    unsigned parts[3];
    int digits[3];
    char a[5], b[5], c[5];
    if (std::sscanf(colourValue.c_str(), "rgb:%4[0-9a-fA-F]/%4[0-9a-fA-F]/%4[0-9a-fA-F]", a, b, c) != 3) return rgb;
    const char* texts[3] = {a, b, c};
    for (int k = 0; k < 3; k++) {
        digits[k] = static_cast<int>(std::string(texts[k]).size());
        parts[k] = static_cast<unsigned>(std::stoul(texts[k], nullptr, 16));
        rgb[k] = static_cast<int>((parts[k] * 255 + ((1u << (4 * digits[k])) - 1) / 2) / ((1u << (4 * digits[k])) - 1));
    }
    return rgb;
}

// The terminal's 16 entries, as the OSC strings it was sent leave them.
struct PaletteModel {
    std::array<std::string, 16> entries;
    std::vector<std::array<std::string, 16>> history;  // after each string that set entries
    int queries = 0, resets = 0;

    PaletteModel() {
        for (int n = 0; n < 16; n++) entries[n] = ownColours[n];
    }

    void take(const Piece& piece) {
        const std::string& s = piece.body;
        if (s == "104" || s.rfind("104;", 0) == 0) {
            resets++;
            return;
        }
        if (s.rfind("4;", 0) != 0) return;
        std::vector<std::string> fields;
        size_t start = 2;
        for (size_t i = 2; i <= s.size(); i++)
            if (i == s.size() || s[i] == ';') {
                fields.push_back(s.substr(start, i - start));
                start = i + 1;
            }
        bool set = false;
        for (size_t k = 0; k + 1 < fields.size(); k += 2) {
            int n = std::stoi(fields[k]);
            if (fields[k + 1] == "?") queries++;
            else if (n >= 0 && n < 16) {
                entries[n] = fields[k + 1];
                set = true;
            }
        }
        if (set) history.push_back(entries);
    }
};

// A terminal that answers the palette query with its own colours and the
// attributes request as xterm does; `extra` is typed with the answers.
struct XtermAnswers {
    bool palette = true, attributes = true;
    std::string extra;
    size_t scanned = 0;

    std::string operator()(const std::string& out) {
        std::string reply;
        for (;;) {
            size_t at = out.find('\x1b', scanned);
            if (at == std::string::npos || at + 2 >= out.size()) break;
            if (out.compare(at, 3, "\x1b[c") == 0) {
                if (attributes) reply += "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c" + extra;
                scanned = at + 3;
                continue;
            }
            if (out.compare(at, 4, "\x1b]4;") == 0) {
                size_t end = out.find("\x1b\\", at);
                if (end == std::string::npos) break;  // the rest is still to come
                int n = -1;
                if (palette && std::sscanf(out.c_str() + at + 4, "%d;?", &n) == 1 && n >= 0 && n < 16 &&
                    out.compare(end - 1, 1, "?") == 0)
                    reply += "\x1b]4;" + std::to_string(n) + ";" + ownColours[n] + "\x1b\\";
                scanned = end + 2;
                continue;
            }
            scanned = at + 1;
        }
        return reply;
    }
};

const std::vector<std::pair<std::string, std::string>> plainXterm = {{"TERM", "xterm"}};

// SGR parameters that are not the 16 standard colours (or a reset).
std::string nonStandardColours(const std::vector<Piece>& pieces) {
    std::string found;
    for (const Piece& p : pieces) {
        if (p.kind != Piece::csi || p.body.empty() || p.body.back() != 'm') continue;
        std::string parameters = p.body.substr(0, p.body.size() - 1);
        size_t start = 0;
        for (size_t i = 0; i <= parameters.size(); i++)
            if (i == parameters.size() || parameters[i] == ';') {
                int v = i > start ? std::stoi(parameters.substr(start, i - start)) : 0;
                if (!(v == 0 || (v >= 30 && v <= 37) || (v >= 40 && v <= 47) || (v >= 90 && v <= 97)))
                    found += "SGR " + std::to_string(v) + " ";
                start = i + 1;
            }
    }
    return found;
}

// SGR parameters for bright colours (90-97, 100-107).
std::string brightColours(const std::vector<Piece>& pieces) {
    std::string found;
    for (const Piece& p : pieces) {
        if (p.kind != Piece::csi || p.body.empty() || p.body.back() != 'm') continue;
        size_t start = 0;
        for (size_t i = 0; i < p.body.size(); i++)
            if (p.body[i] == ';' || p.body[i] == 'm') {
                int v = i > start ? std::stoi(p.body.substr(start, i - start)) : 0;
                if (v >= 90) found += "SGR " + std::to_string(v) + " ";
                start = i + 1;
            }
    }
    return found;
}

// The entries that cells of pieces [from, to) are drawn in.
uint16_t entriesShown(const std::vector<Piece>& pieces, size_t from, size_t to) {
    uint32_t shown = 0;
    for (size_t k = from; k < to && k < pieces.size(); k++) {
        const Piece& p = pieces[k];
        if (p.kind != Piece::csi || p.body.empty() || p.body.back() != 'm') continue;
        size_t start = 0;
        for (size_t i = 0; i < p.body.size(); i++)
            if (p.body[i] == ';' || p.body[i] == 'm') {
                int v = i > start ? std::stoi(p.body.substr(start, i - start)) : 0;
                if (v >= 30 && v <= 37) shown |= 1u << (v - 30);
                if (v >= 40 && v <= 47) shown |= 1u << (v - 40);
                if (v >= 90 && v <= 97) shown |= 1u << (v - 90 + 8);
                start = i + 1;
            }
    }
    return static_cast<uint16_t>(shown);
}

// The shown entries that do not hold the menu's colour, exactly.
std::string notMenuColours(const std::array<std::string, 16>& entries, uint16_t shown) {
    std::string wrong;
    for (int n = 0; n < 16; n++)
        if ((shown >> n & 1) &&
            rgbOf(entries[n]) !=
                std::array<int, 3>{widen(menuColours[n][0]), widen(menuColours[n][1]), widen(menuColours[n][2])})
            wrong += std::to_string(n) + ": " + entries[n] + " ";
    return wrong;
}

std::string menuBlueSet() { return "1;rgb:00/00/51"; }

struct WayOut {
    const char* name;
    int signal;  // 0: the key that closes the exit screen
};

const WayOut waysOut[] = {{"normalEnd", 0}, {"terminated", SIGTERM}, {"hungUp", SIGHUP}};

// Q, then the exit screen's key or the signal; the program's exit status.
int quit(PtyProgram& kelv, const WayOut& way) {
    size_t from = kelv.output.size();
    if (!kelv.type("q") || !kelv.readUntil("(key for DOS)", from)) return -1;
    if (way.signal) kill(kelv.pid, way.signal);
    else kelv.type("x");
    if (!kelv.readToTheEnd()) return -1;
    return kelv.waitForExit();
}

bool endedAs(int status, const WayOut& way) {
    return way.signal ? WIFSIGNALED(status) && WTERMSIG(status) == way.signal
                      : WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class AnsweringXterm : public ::testing::TestWithParam<WayOut> {};

TEST_P(AnsweringXterm, MenuFadeAndExitInThePalette) {
    PtyProgram kelv(plainXterm, XtermAnswers{});
    ASSERT_GT(kelv.pid, 0);
    ASSERT_TRUE(kelv.readUntil(menuBlueSet())) << kelv.output;
    ASSERT_TRUE(kelv.readUntil("Morvane 2 for DOOM 2")) << kelv.output;
    int status = quit(kelv, GetParam());
    ASSERT_TRUE(endedAs(status, GetParam())) << status;

    std::vector<Piece> pieces = piecesOf(kelv.output);
    EXPECT_EQ(nonStandardColours(pieces), "") << "cells use the 16 entries only";
    // The pieces that set entries; the menu's first sets entry 1, which
    // the start-up lines do not show.
    PaletteModel model;
    std::vector<size_t> sets;
    size_t menu = 0;
    for (size_t i = 0; i < pieces.size(); i++) {
        if (pieces[i].kind != Piece::osc) continue;
        EXPECT_TRUE(pieces[i].ended) << pieces[i].body;
        size_t before = model.history.size();
        model.take(pieces[i]);
        if (model.history.size() == before) continue;
        sets.push_back(i);
        if (!menu && model.history.back()[1] != ownColours[1]) menu = sets.size() - 1;
    }
    EXPECT_EQ(model.queries, 16);
    EXPECT_EQ(model.resets, 0) << "every entry was answered";
    ASSERT_GE(menu, 6u) << "the fade shows as steps";
    ASSERT_GE(sets.size(), menu + 2) << "no menu and way out";

    // The fade: the entries it shows only ever darker, in DAC levels, down
    // to black in the last frame before the menu.
    for (size_t k = 1; k < menu; k++)
        for (int n = 0; n < 16; n++) {
            if (model.history[k][n] == ownColours[n]) continue;
            std::array<int, 3> before = rgbOf(model.history[k - 1][n]), after = rgbOf(model.history[k][n]);
            for (int c = 0; c < 3; c++) {
                if (model.history[k - 1][n] != ownColours[n]) {
                    EXPECT_LE(after[c], before[c]) << "step " << k;
                }
                EXPECT_EQ(widen((after[c] * 63 + 127) / 255), after[c]) << "not a DAC level";
            }
        }
    for (int n = 0; n < 16; n++)
        for (int c = 0; c < 3 && model.history[menu - 1][n] != ownColours[n]; c++)
            EXPECT_EQ(rgbOf(model.history[menu - 1][n])[c], 0) << "entry " << n;
    // Each step after the first frame is a palette change and nothing
    // else: no cell is sent again.
    for (size_t i = sets[1]; i <= sets[menu - 1]; i++)
        EXPECT_EQ(pieces[i].kind, Piece::osc) << "repainted during the fade: " << pieces[i].body;

    // The menu and the exit screen: every entry a cell shows is the DAC's
    // colour exactly; the navy is 0,0,81.
    const auto& menuEntries = model.history[sets.size() - 2];
    EXPECT_EQ(notMenuColours(menuEntries, entriesShown(pieces, sets[menu], sets.back())), "");
    EXPECT_EQ(rgbOf(menuEntries[1]), (std::array<int, 3>{0, 0, 0x51}));

    // At the end every entry holds what the terminal answered, exactly.
    for (int n = 0; n < 16; n++) EXPECT_EQ(model.entries[n], ownColours[n]) << "entry " << n;
}

INSTANTIATE_TEST_SUITE_P(WaysOut, AnsweringXterm, ::testing::ValuesIn(waysOut),
                         [](const auto& info) { return std::string(info.param.name); });

// A game runs in the terminal's own colours; after it the menu's are set
// again.
TEST(AnsweringXtermGame, GameGetsTheTerminalsOwnColours) {
    PtyProgram kelv({{"TERM", "xterm"}, {"COMSPEC", "/bin/true"}}, XtermAnswers{});
    ASSERT_TRUE(kelv.readUntil("Morvane 2 for DOOM 2")) << kelv.output;
    size_t beforeGame = kelv.output.size();
    ASSERT_TRUE(kelv.type("\x1bOP"));  // F1
    ASSERT_TRUE(kelv.readUntil("any other key to return", beforeGame)) << kelv.output;
    PaletteModel model;
    for (const Piece& p : piecesOf(kelv.output))
        if (p.kind == Piece::osc) model.take(p);
    for (int n = 0; n < 16; n++) EXPECT_EQ(model.entries[n], ownColours[n]) << "entry " << n << " in the game";

    size_t afterGame = kelv.output.size();
    ASSERT_TRUE(kelv.type(" "));
    ASSERT_TRUE(kelv.readUntil(menuBlueSet(), afterGame)) << kelv.output.substr(afterGame);
    ASSERT_TRUE(kelv.readUntil("Morvane 2 for DOOM 2", afterGame));
    ASSERT_TRUE(endedAs(quit(kelv, waysOut[0]), waysOut[0]));
    std::vector<Piece> after = piecesOf(kelv.output, afterGame);
    size_t giveBack = after.size();
    for (size_t i = 0; i < after.size(); i++)
        if (after[i].kind == Piece::osc) {
            model.take(after[i]);
            if (after[i].body.rfind("4;", 0) == 0) giveBack = i;
        }
    ASSERT_GE(model.history.size(), 2u);
    EXPECT_EQ(notMenuColours(model.history[model.history.size() - 2], entriesShown(after, 0, giveBack)), "")
        << "the menu's colours not set again";
    for (int n = 0; n < 16; n++) EXPECT_EQ(model.entries[n], ownColours[n]) << "entry " << n << " at the end";
}

// Stopped (SIGTSTP), the program leaves the terminal its own colours;
// continued, it sets the menu's again before it draws the menu.
TEST(AnsweringXtermGame, StoppedLeavesTheTerminalsOwnColours) {
    PtyProgram kelv(plainXterm, XtermAnswers{});
    ASSERT_TRUE(kelv.readUntil("Morvane 2 for DOOM 2")) << kelv.output;
    const size_t beforeStop = kelv.output.size();
    ASSERT_EQ(kill(kelv.pid, SIGTSTP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(kelv.pid, &status, WUNTRACED), kelv.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    // What it wrote before it stopped ends with the alternate screen left
    // and the cursor's shape given back.
    ASSERT_TRUE(kelv.readUntil("\x1b[?1049l\x1b[0 q", beforeStop)) << kelv.output.substr(beforeStop);
    PaletteModel model;
    for (const Piece& p : piecesOf(kelv.output))
        if (p.kind == Piece::osc) model.take(p);
    for (int n = 0; n < 16; n++) EXPECT_EQ(model.entries[n], ownColours[n]) << "entry " << n << " while stopped";

    const size_t afterStop = kelv.output.size();
    ASSERT_EQ(kill(kelv.pid, SIGCONT), 0);
    ASSERT_TRUE(kelv.readUntil(menuBlueSet(), afterStop)) << kelv.output.substr(afterStop);
    ASSERT_TRUE(kelv.readUntil("Morvane 2 for DOOM 2", afterStop)) << kelv.output.substr(afterStop);
    const std::vector<Piece> continued = piecesOf(kelv.output, afterStop);
    for (const Piece& p : continued)
        if (p.kind == Piece::osc) model.take(p);
    EXPECT_EQ(notMenuColours(model.entries, entriesShown(continued, 0, continued.size())), "")
        << "the menu's colours not set again";
    ASSERT_TRUE(endedAs(quit(kelv, waysOut[0]), waysOut[0]));
}

// Keys typed while the program waits for the answers are the user's.
TEST(AnsweringXtermGame, KeysTypedWithTheAnswersAreKept) {
    XtermAnswers answers;
    answers.extra = "q";
    PtyProgram kelv(plainXterm, answers);
    ASSERT_TRUE(kelv.readUntil("(key for DOS)")) << kelv.output;
    EXPECT_TRUE(kelv.type("x"));
    EXPECT_TRUE(kelv.readToTheEnd());
    int status = kelv.waitForExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The terminal closed under the program: it is hung up, and ends the way a
// hang-up does, after giving back what it can.
TEST(AnsweringXtermGame, ClosedTerminalEndsTheProgram) {
    PtyProgram kelv(plainXterm, XtermAnswers{});
    ASSERT_TRUE(kelv.readUntil("Morvane 2 for DOOM 2")) << kelv.output;
    close(kelv.master);
    kelv.master = -1;
    int status = kelv.waitForExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
}

struct SilentCase {
    const char* name;
    bool attributes;  // answers the attributes request, not the palette
};

const SilentCase silentCases[] = {{"answersNothing", false}, {"answersAttributesOnly", true}};

class NotAnsweringXterm : public ::testing::TestWithParam<SilentCase> {};

// Today's 16 colours, and nothing but the query that it could show.
TEST_P(NotAnsweringXterm, SixteenColoursAndNoPaletteChange) {
    XtermAnswers answers;
    answers.palette = false;
    answers.attributes = GetParam().attributes;
    PtyProgram kelv(plainXterm, answers);
    ASSERT_TRUE(kelv.readUntil("Morvane 2 for DOOM 2")) << kelv.output;
    ASSERT_TRUE(endedAs(quit(kelv, waysOut[0]), waysOut[0]));
    std::vector<Piece> pieces = piecesOf(kelv.output);
    EXPECT_EQ(nonStandardColours(pieces), "");
    PaletteModel model;
    for (const Piece& p : pieces) {
        if (p.kind == Piece::osc) {
            EXPECT_TRUE(p.ended) << p.body;
            model.take(p);
        }
        EXPECT_NE(p.kind, Piece::other) << p.body;
    }
    EXPECT_EQ(model.queries, 16);
    EXPECT_TRUE(model.history.empty()) << "an entry was set";
    EXPECT_EQ(model.resets, 0);
}

// Told to use the palette where nothing answers: the entries are set, and
// reset (OSC 104) on the way out, since their own colours are not known.
TEST(ForcedPalette, ResetWhereNothingAnswered) {
    XtermAnswers answers;
    answers.palette = false;
    PtyProgram kelv({{"TERM", "xterm"}, {"KELV_COLOURS", "palette"}}, answers);
    ASSERT_TRUE(kelv.readUntil(menuBlueSet())) << kelv.output;
    ASSERT_TRUE(kelv.readUntil("Morvane 2 for DOOM 2")) << kelv.output;
    size_t exitScreen = kelv.output.size();
    ASSERT_TRUE(endedAs(quit(kelv, waysOut[1]), waysOut[1]));
    size_t back = kelv.output.find("\x1b]104", exitScreen);
    ASSERT_NE(back, std::string::npos) << kelv.output.substr(exitScreen);
    const std::string resetThenLeave = "\x1b]104\x1b\\\x1b[?1006l\x1b[?1003l";
    EXPECT_EQ(kelv.output.substr(back, resetThenLeave.size()), resetThenLeave);
}

INSTANTIATE_TEST_SUITE_P(Terminals, NotAnsweringXterm, ::testing::ValuesIn(silentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Linux console's sequence for the menu's colour of entry n.
std::string linuxMenuEntry(int n) {
    char entry[16];
    std::snprintf(entry, sizeof entry, "\x1b]P%x%02x%02x%02x", n, widen(menuColours[n][0]), widen(menuColours[n][1]),
                  widen(menuColours[n][2]));
    return entry;
}

// The palette sequences in [from, to) that are not the menu's, byte for byte.
std::string notLinuxMenuEntries(const std::string& out, size_t from, size_t to) {
    std::string wrong;
    for (size_t at = out.find("\x1b]P", from); at < to; at = out.find("\x1b]P", at + 1)) {
        int n = std::stoi(out.substr(at + 3, 1), nullptr, 16);
        if (out.compare(at, 10, linuxMenuEntry(n)) != 0) wrong += out.substr(at + 1, 9) + " ";
    }
    return wrong;
}

// Its palette reset, then what leaves console mode there.
const std::string linuxGiveBack = "\x1b]R\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l\x1b[?0c";

class LinuxConsole : public ::testing::TestWithParam<WayOut> {};

// Start, the menu, a game and back, and the way out, on TERM=linux.
TEST_P(LinuxConsole, ByteForByte) {
    PtyProgram kelv({{"TERM", "linux"}, {"COMSPEC", "/bin/true"}});
    ASSERT_TRUE(kelv.readUntil("Morvane 2 for DOOM 2")) << kelv.output;
    // After the fade the menu's colours, the navy among them; the cells in
    // bold for bright, as the console takes them.
    size_t menu = kelv.output.find(linuxMenuEntry(1));
    ASSERT_NE(menu, std::string::npos) << kelv.output;
    EXPECT_EQ(kelv.output.find("\x1b]4"), std::string::npos) << "a query the console would show";
    EXPECT_EQ(kelv.output.find("\x1b[c"), std::string::npos);
    EXPECT_EQ(brightColours(piecesOf(kelv.output)), "") << "90-97 are bold for good on the console";

    size_t beforeGame = kelv.output.size();
    EXPECT_EQ(notLinuxMenuEntries(kelv.output, menu, beforeGame), "");
    ASSERT_TRUE(kelv.type("\x1b[[A"));  // F1
    ASSERT_TRUE(kelv.readUntil("any other key to return", beforeGame)) << kelv.output;
    size_t left = kelv.output.find("\x1b[?1006l", beforeGame);
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(kelv.output.substr(left - 3, linuxGiveBack.size()), linuxGiveBack);
    EXPECT_EQ(kelv.output.find("\x1b]P", left), std::string::npos) << "the palette set during the game";

    size_t afterGame = kelv.output.size();
    ASSERT_TRUE(kelv.type(" "));
    ASSERT_TRUE(kelv.readUntil("Morvane 2 for DOOM 2", afterGame));
    // Console mode again, whole: the screen cleared, then the entries its
    // cells show.
    size_t cleared = kelv.output.find("\x1b[2J", afterGame);
    ASSERT_NE(cleared, std::string::npos);
    EXPECT_EQ(kelv.output.compare(cleared + 4, 3, "\x1b]P"), 0) << kelv.output.substr(cleared);
    EXPECT_NE(kelv.output.find(linuxMenuEntry(1), cleared), std::string::npos);

    size_t exitScreen = kelv.output.size();
    EXPECT_EQ(notLinuxMenuEntries(kelv.output, afterGame, exitScreen), "");
    ASSERT_TRUE(endedAs(quit(kelv, GetParam()), GetParam()));
    size_t back = kelv.output.find("\x1b]R", exitScreen);
    ASSERT_NE(back, std::string::npos) << "nothing given back";
    // The prompt after the game left a line open, which the end closes.
    EXPECT_EQ(kelv.output.substr(back), linuxGiveBack + (GetParam().signal ? "" : "\r\r\n"));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, LinuxConsole, ::testing::ValuesIn(waysOut),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

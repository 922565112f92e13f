// A game's output as the window's console shows it, and the keys typed to
// it as the game reads them.
#include "platform/window/consoletext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The output in pieces, as separate reads give it, then its end.
std::string shown(const std::vector<std::string>& pieces) {
    ConsoleTextDecoder decoder;
    std::string text;
    for (const std::string& piece : pieces) text += consoleTextOf(decoder, piece.data(), piece.size());
    return text + consoleTextEnd(decoder);
}

TEST(ConsoleText, OutputAsDosText) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string text;  // code page 437
        // clang-format off
    } cases[] = {
        {"controlsOfTheConsole", {"a\tb\r\nc\bd"}, "a\tb\r\nc\bd"},
        {"otherControlsLeftOut", {std::string("a\a\x01\x7F\0b", 6)}, "ab"},
        {"colourSequence", {"\x1b[1;31mred\x1b[0m"}, "red"},
        {"privateSequence", {"\x1b[?25lx\x1b[?1049h"}, "x"},
        {"titleEndedByBell", {"\x1b]0;title\ax"}, "x"},
        {"titleEndedByStringTerminator", {"\x1b]2;t\x1b\\x"}, "x"},
        {"deviceString", {"\x1bPq#0;1\x1b\\x"}, "x"},
        {"charsetChoice", {"\x1b(Bx\x1b)0y"}, "xy"},
        {"twoByteSequence", {"\x1b=x\x1b" "7y"}, "xy"},
        {"utf8AsItsGlyph", {"caf\xC3\xA9 \xE2\x94\x80 \xE2\x96\x88"}, "caf\x82 \xC4 \xDB"},
        {"utf8WithoutAGlyph", {"\xF0\x9F\x98\x80!"}, "?!"},
        {"latin1AsCodePage437", {"\xE9t\xE9"}, "\xE9t\xE9"},
        {"overlongIsNoUtf8", {"\xC0\x80"}, "\xC0\x80"},
        {"surrogateIsNoUtf8", {"\xED\xA0\x80"}, "\xED\xA0\x80"},
        {"cutShortByText", {"\xC3" "a"}, "\xC3" "a"},
        {"cutShortByAnEscape", {"\xE2\x94\x1b[mx"}, "\xE2\x94x"},
        {"characterOverTwoReads", {"\xE2\x94", "\x80"}, "\xC4"},
        {"sequenceOverTwoReads", {"a\x1b[1;", "31mb"}, "ab"},
        {"outputEndsInsideACharacter", {"x\xE2\x94"}, "x\xE2\x94"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(shown(c.pieces), c.text) << c.name;
}

TEST(ConsoleText, KeysAsATerminalSendsThem) {
    struct Case {
        const char* name;
        InputEvent key;
        std::string bytes;
    } cases[] = {
        {"letter", keyEvent('a'), "a"},
        {"enter", keyEvent(13), "\r"},
        {"backspace", keyEvent(8), "\x7F"},
        {"escape", keyEvent(27), "\x1b"},
        {"ctrlC", keyEvent(3), "\x03"},
        {"codePage437Letter", keyEvent(0x82), "\xC3\xA9"},
        {"extendedKey", extendedKeyEvent(0x48), ""},
        {"mouse", mouseEvent(1, 2, 1), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(consoleInputOf(c.key), c.bytes) << c.name;
}

// Each extended key as xterm sends it (its terminfo entry's strings), with
// modifiers and in the cursor keys' application mode.
TEST(ConsoleText, ExtendedKeysAsXtermSendsThem) {
    struct Case {
        PcKey key;
        int modifiers;
        bool application;
        std::string bytes;
        // clang-format off
    } cases[] = {
        {PcKey::up, 0, false, "\x1b[A"},        {PcKey::down, 0, false, "\x1b[B"},
        {PcKey::right, 0, false, "\x1b[C"},     {PcKey::left, 0, false, "\x1b[D"},
        {PcKey::home, 0, false, "\x1b[H"},      {PcKey::end, 0, false, "\x1b[F"},
        {PcKey::up, 0, true, "\x1bOA"},         {PcKey::left, 0, true, "\x1bOD"},
        {PcKey::home, 0, true, "\x1bOH"},       {PcKey::end, 0, true, "\x1bOF"},
        {PcKey::insert, 0, false, "\x1b[2~"},   {PcKey::del, 0, true, "\x1b[3~"},
        {PcKey::pageUp, 0, false, "\x1b[5~"},   {PcKey::pageDown, 0, false, "\x1b[6~"},
        {PcKey::f1, 0, false, "\x1bOP"},        {PcKey::f4, 0, true, "\x1bOS"},
        {PcKey::f5, 0, false, "\x1b[15~"},      {PcKey::f6, 0, false, "\x1b[17~"},
        {PcKey::f10, 0, false, "\x1b[21~"},     {PcKey::f11, 0, false, "\x1b[23~"},
        {PcKey::f12, 0, false, "\x1b[24~"},
        {PcKey::up, modifierShift, false, "\x1b[1;2A"},
        {PcKey::left, modifierCtrl, true, "\x1b[1;5D"},
        {PcKey::end, modifierAlt, false, "\x1b[1;3F"},
        {PcKey::f1, modifierShift, false, "\x1b[1;2P"},
        {PcKey::del, modifierCtrl | modifierShift, false, "\x1b[3;6~"},
        {PcKey::f12, modifierCtrl, false, "\x1b[24;5~"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(consoleKeySequence(c.key, c.modifiers, c.application), c.bytes)
            << static_cast<int>(c.key) << " modifiers " << c.modifiers << (c.application ? " application" : "");
}

// The program's output switches the cursor keys' mode as a terminal's
// would: the last ESC [ ? 1 h or l wins (also in a list of modes, also
// split over reads), ESC c resets it, and other modes leave it.
TEST(ConsoleText, CursorKeysModeFollowsTheOutput) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        bool application;
        // clang-format off
    } cases[] = {
        {"none", {"text"}, false},
        {"set", {"\x1b[?1h"}, true},
        {"setThenReset", {"\x1b[?1h\x1b[?1l"}, false},
        {"inAList", {"\x1b[?1049;1h"}, true},
        {"overTwoReads", {"\x1b[?", "1h"}, true},
        {"terminalReset", {"\x1b[?1h\x1b" "c"}, false},
        {"otherPrivateMode", {"\x1b[?12h\x1b[?1049h"}, false},
        {"notPrivate", {"\x1b[1h"}, false},
        {"tooLongToCount", {"\x1b[?1;1;1;1;1;1;1;1;1h"}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        ConsoleTextDecoder decoder;
        for (const std::string& piece : c.pieces) consoleTextOf(decoder, piece.data(), piece.size());
        EXPECT_EQ(decoder.applicationCursorKeys, c.application) << c.name;
    }
}

}  // namespace

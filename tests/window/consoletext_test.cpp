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

}  // namespace

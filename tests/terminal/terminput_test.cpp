// Terminal bytes to DOS keys and mouse changes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/terminal/terminput.h"

namespace {

// Events as text: "13" an ordinary key, "0:72" an extended key, "m(x,y,b)"
// a mouse change.
std::string describe(const std::vector<InputEvent>& events) {
    // No events give an empty string, which is what the cases for dropped input expect. Otherwise
    // single spaces separate the events, so their order and number are compared too.
    std::string text;
    for (const InputEvent& e : events) {
        if (!text.empty()) text += ' ';
        // The kind is looked at first, and a mouse event's code and scan are not printed. Buttons
        // are a sum of 1 for left, 2 for right and 4 for middle, so left and right held together
        // print as 3.
        if (e.kind == InputEvent::mouse)
            text += "m(" + std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.buttons) + ")";
        else if (e.code == 0) text += "0:" + std::to_string(e.scan);
        else text += std::to_string(e.code);
    }
    return text;
}

// Every call starts a fresh parser, so nothing carries over from one case to the next. oneByOne
// makes each byte a read of its own, the finest split possible. thenTimeout plays the silence
// after the last byte; without it a sequence still open at the end gives no event.
std::string parse(const std::string& bytes, bool oneByOne = false, bool thenTimeout = true) {
    InputParser parser;
    parserStart(parser);
    // The feeds and the timeout all append to this one list, so keys from earlier bytes stay in
    // front.
    std::vector<InputEvent> events;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (oneByOne) {
        for (size_t i = 0; i < bytes.size(); i++) parserFeed(parser, data + i, 1, events);
    } else {
        parserFeed(parser, data, bytes.size(), events);
    }
    // What a timeout gives depends on what is pending: a lone ESC becomes 27, ESC [ becomes Alt
    // with the bracket, 0:26, and an unfinished colour answer or UTF-8 character gives nothing.
    if (thenTimeout && parserWaiting(parser)) parserTimeout(parser, events);
    return describe(events);
}

// One row of the table, run both whole and byte by byte. In the literals a hex escape takes in
// every hex digit after it, so a following a to f or digit needs a string of its own, as in "\x1b"
// "a".
struct Case {
    const char* name;
    // A std::string, since the input may hold a zero byte; such a row must give its length, as
    // ctrlSpaceDropped does with 2.
    std::string bytes;
    // In the form describe gives.
    const char* events;
};

// clang-format off
const Case cases[] = {
    {"xtermUp", "\x1b[A", "0:72"},
    {"xtermDown", "\x1b[B", "0:80"},
    {"xtermRight", "\x1b[C", "0:77"},
    {"xtermLeft", "\x1b[D", "0:75"},
    {"applicationArrows", "\x1bOA\x1bOB\x1bOC\x1bOD", "0:72 0:80 0:77 0:75"},
    {"xtermHomeEnd", "\x1b[H\x1b[F\x1bOH\x1bOF", "0:71 0:79 0:71 0:79"},
    {"vt220HomeInsDelEnd", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~", "0:71 0:82 0:83 0:79"},
    {"rxvtHomeEnd", "\x1b[7~\x1b[8~", "0:71 0:79"},
    {"pageUpDown", "\x1b[5~\x1b[6~", "0:73 0:81"},
    {"xtermF1toF4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "0:59 0:60 0:61 0:62"},
    {"vt220F1toF4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "0:59 0:60 0:61 0:62"},
    {"linuxF1toF5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "0:59 0:60 0:61 0:62 0:63"},
    {"F5toF10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "0:63 0:64 0:65 0:66 0:67 0:68"},
    {"F11F12", "\x1b[23~\x1b[24~", "0:133 0:134"},
    {"ctrlUp", "\x1b[1;5A", "0:141"},
    {"altRight", "\x1b[1;3C", "0:157"},
    {"shiftF1", "\x1b[1;2P", "0:84"},
    {"ctrlF5", "\x1b[15;5~", "0:98"},
    {"altF10", "\x1b[21;3~", "0:113"},
    {"ss3WithModifier", "\x1bO5P", "0:94"},
    {"rxvtShiftInsert", "\x1b[2$", "0:82"},
    {"rxvtCtrlF1", "\x1b[11^", "0:94"},
    {"rxvtCtrlUp", "\x1bOa", "0:141"},
    {"rxvtShiftUp", "\x1b[a", "0:72"},
    {"shiftTab", "\x1b[Z", "0:15"},
    {"altDigits", "\x1b" "1\x1b" "2\x1b" "3\x1b" "4\x1b" "9\x1b" "0", "0:120 0:121 0:122 0:123 0:128 0:129"},
    {"altLetters", "\x1bq\x1bw\x1b" "a\x1bM\x1bm", "0:16 0:17 0:30 0:50 0:50"},
    {"enterAsCrOrLf", "\r\n", "13 13"},
    {"backspaceBothForms", "\x7f\x08", "8 8"},
    {"tab", "\t", "9"},
    {"printable", "aZ ~", "97 90 32 126"},
    {"ctrlLetter", "\x03", "3"},
    {"ctrlSpaceDropped", std::string("\0a", 2), "97"},
    {"keypadApplication", "\x1bOM\x1bOp\x1bOy\x1bOk", "13 48 57 43"},
    {"latin1InCodePage", "\xc3\xa9\xc3\xbc\xc3\xb1", "130 129 164"},
    {"boxDrawingInCodePage", "\xe2\x95\x90", "205"},
    {"noCodePageGlyph", "\xe2\x82\xac" "a", "97"},
    {"loneEscape", "\x1b", "27"},
    {"escapeEscape", "\x1b\x1b", "27 27"},
    {"escapeThenControl", "\x1b\x01", "27 1"},
    {"escapeBracketTimesOut", "\x1b[", "0:26"},
    {"escapeOTimesOut", "\x1bO", "0:24"},
    {"sgrLeftPressRelease", "\x1b[<0;1;1M\x1b[<0;1;1m", "m(0,0,1) m(0,0,0)"},
    {"sgrRightAtCell", "\x1b[<2;10;5M", "m(72,32,2)"},
    {"sgrMiddle", "\x1b[<1;2;2M", "m(8,8,4)"},
    {"sgrTwoButtons", "\x1b[<0;3;3M\x1b[<2;3;3M\x1b[<0;3;3m", "m(16,16,1) m(16,16,3) m(16,16,2)"},
    {"sgrMotionMovesOnly", "\x1b[<35;20;10M", "m(152,72,0)"},
    {"sgrDragKeepsButton", "\x1b[<0;1;1M\x1b[<32;4;2M", "m(0,0,1) m(24,8,1)"},
    {"sgrSameCellTwice", "\x1b[<35;5;5M\x1b[<35;5;5M", "m(32,32,0)"},
    {"sgrWheelIgnored", "\x1b[<64;5;5M\x1b[<65;5;5M", ""},
    {"sgrOutsideScreenClamped", "\x1b[<0;200;100M", "m(639,199,1)"},
    {"sgrColumnZeroClamped", "\x1b[<35;0;0M", "m(0,0,0)"},
    {"sgrHugeNumbers", "\x1b[<35;99999999999;99999999999M", "m(639,199,0)"},
    {"sgrMissingField", "\x1b[<0;5M" "a", "97"},
    {"x10Mouse", "\x1b[M !!\x1b[M#!!", "m(0,0,1) m(0,0,0)"},
    {"unknownTildeKey", "\x1b[99~a", "97"},
    {"bracketedPasteMarks", "\x1b[200~x\x1b[201~", "120"},
    {"focusReports", "\x1b[I\x1b[O", ""},
    {"deviceAttributesAnswer", "\x1b[?62;22c" "b", "98"},
    {"overlongParameters", "\x1b[" + std::string(80, '1') + "A" "b", "98"},
    {"intermediateByte", "\x1b[1 qb", "98"},
    {"controlInsideSequence", "\x1b[12\r", "13"},
    {"escapeInsideSequence", "\x1b[1\x1b[A", "0:72"},
    {"escapeInsideSs3", "\x1bO\x1b[B", "0:80"},
    {"invalidUtf8Dropped", "\xff\xfe\x80" "a", "97"},
    {"truncatedUtf8ThenAscii", "\xc3(", "40"},
    {"overlongUtf8", "\xc0\xaf\xe0\x80\xaf" "c", "99"},
    {"unfinishedUtf8TimesOut", "\xe2\x82", ""},
    {"paletteAnswerIsNoKey", "\x1b]4;1;rgb:0000/0000/cdcd\x1b\\" "a", "97"},
    {"paletteAnswerEndedByBell", "\x1b]4;15;rgb:ffff/ffff/ffff\x07" "a", "97"},
    {"longOscAnswer", "\x1b]11;" + std::string(300, 'f') + "\x07" "a", "97"},
    {"oscTitleInUtf8", "\x1b]2;\xc3\xa9t\x1b\\" "b", "98"},
    {"oscCancelled", "\x1b]4;1\x18" "b", "98"},
    {"oscBrokenByEscape", "\x1b]4;1;rgb\x1b[A", "0:72"},
    {"oscBrokenByControl", "\x1b]4;1;rgb\r", "13"},
    {"oscUnfinishedTimesOut", "\x1b]4;1;rgb:00", ""},
    {"altBracket", "\x1b]" "b", "0:27 98"},
    {"altBracketTimesOut", "\x1b]", "0:27"},
};
// clang-format on

class ParserCase : public ::testing::TestWithParam<Case> {};

// The whole input arrives in one read, followed by a timeout if the parser still waits.
TEST_P(ParserCase, GivesTheKeys) { EXPECT_EQ(parse(GetParam().bytes), GetParam().events); }

// A sequence may come split over reads of any size.
TEST_P(ParserCase, SameByteByByte) { EXPECT_EQ(parse(GetParam().bytes, true), GetParam().events); }

// The row's name ends the test's name, as in Sequences/ParserCase.GivesTheKeys/xtermUp. It must
// therefore be unique and hold only letters, digits and underscores, or gtest refuses it.
INSTANTIATE_TEST_SUITE_P(Sequences, ParserCase, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The terminal's answers to the palette query and the attributes request
// are kept for the backend; the keys around them arrive as typed.
TEST(Parser, KeepsAnswersApart) {
    // Three palette answers and one attributes answer stand between and after the keys a, b and c.
    // The first ends with ESC \, the others with a bell, and the third carries 40 zeros where a
    // colour should be.
    const std::string bytes =
        "a\x1b]4;1;rgb:0000/0000/cdcd\x1b\\b\x1b]4;2;rgb:00/cd/00\x07"
        "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"
        "c\x1b]4;3;" +
        std::string(40, '0') + "\x07";
    // The answers must be gathered the same way when every byte is its own read.
    for (bool oneByOne : {false, true}) {
        InputParser parser;
        parserStart(parser);
        std::vector<InputEvent> events;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        if (oneByOne)
            for (size_t i = 0; i < bytes.size(); i++) parserFeed(parser, data + i, 1, events);
        else parserFeed(parser, data, bytes.size(), events);
        EXPECT_EQ(describe(events), "97 98 99");
        // An answer is kept as text without its ESC ] and its terminator, and the colour digits
        // stay as sent, four or two to a channel. The third answer is 44 characters long and is
        // not kept, nor does it leak out as keys.
        EXPECT_EQ(parser.replies, (std::vector<std::string>{"4;1;rgb:0000/0000/cdcd", "4;2;rgb:00/cd/00"}));
        // The attributes answer is only counted here, once for all its parameters.
        EXPECT_EQ(parser.attributeReplies, 1);
        EXPECT_FALSE(parserWaiting(parser));
    }
}

// A lone ESC may be the key itself or the start of a sequence, so the parser holds it back until
// more bytes or a timeout settle it.
TEST(Parser, EscapeWaitsForMore) {
    InputParser parser;
    parserStart(parser);
    std::vector<InputEvent> events;
    parserFeed(parser, reinterpret_cast<const uint8_t*>("\x1b"), 1, events);
    EXPECT_TRUE(parserWaiting(parser));
    EXPECT_TRUE(events.empty());
    // The two bytes complete ESC [ B, so Down comes out alone, with no 27 before it.
    parserFeed(parser, reinterpret_cast<const uint8_t*>("[B"), 2, events);
    EXPECT_FALSE(parserWaiting(parser));
    EXPECT_EQ(describe(events), "0:80");
}

// Kilobytes of broken and unknown sequences in one read give no key, and
// the keys after them all arrive.
TEST(Parser, FloodOfBrokenSequences) {
    // clang-format off
    const std::string broken[] = {
        "\x1b[99~", "\x1b[" + std::string(50, '7') + "A", "\x1b[?62;c", "\xff\xc3", "\x1b[<64;9;9M",
        "\x1b[I", "\x1b[12\x1b[<65;1;1M", "\x1b[1 q", "\x1b[[Z", "\x1b[<0;5M",
    };
    // clang-format on
    std::string flood;
    // Strings are added whole, so the flood never stops inside one of them. A round of all ten is
    // 110 bytes: 74 rounds make 8140, and the next two strings bring it to 8198. The 10 must match
    // the number of strings in broken.
    for (int i = 0; flood.size() < 8192; i++) flood += broken[i % 10];
    flood += "ab\x1b[A\x1bOP\r";
    // No timeout is played, so the keys must come out of the feed alone. Had the flood left a
    // sequence open, the a would be swallowed and 97 missing.
    EXPECT_EQ(parse(flood, false, false), "97 98 0:72 0:59 13");
}

// Random bytes never crash the parser, and once a lone ESC would have timed
// out, the keys that follow come through whole.
TEST(Parser, RandomBytes) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(437);
    for (int round = 0; round < 50; round++) {
        std::string bytes(4096, 0);
        // The cast keeps the low eight bits, so zero, ESC and bytes above 127 all turn up.
        for (char& b : bytes) b = static_cast<char>(random());
        InputParser parser;
        parserStart(parser);
        std::vector<InputEvent> events;
        parserFeed(parser, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), events);
        for (const InputEvent& e : events) {
            if (e.kind == InputEvent::mouse) {
                // Mouse positions are in pixels, eight to a cell, on 80 by 25 cells: column 10,
                // row 5 gives 72,32, and the far corner is 639,199.
                EXPECT_TRUE(e.x >= 0 && e.x <= 639 && e.y >= 0 && e.y <= 199);
            } else {
                // A key with neither code nor scan would mean nothing to a DOS program.
                EXPECT_TRUE(e.code > 0 || e.scan > 0);
            }
        }
        // The random bytes may stop inside a sequence, which would take in the start of the tail.
        // The timeout closes it, and whatever it gives is cleared with the rest before the tail is
        // fed.
        if (parserWaiting(parser)) parserTimeout(parser, events);
        events.clear();
        const char tail[] = "x\x1b[Bq";
        // sizeof counts the closing zero of the literal, which must not be fed as a key.
        parserFeed(parser, reinterpret_cast<const uint8_t*>(tail), sizeof tail - 1, events);
        // Down between two letters shows that the parser reads sequences as well as plain keys
        // again.
        EXPECT_EQ(describe(events), "120 0:80 113");
    }
}

}  // namespace

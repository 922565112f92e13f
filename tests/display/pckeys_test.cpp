// The PC keyboard's codes for keys with modifiers, as every backend gives them.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/pckeys.h"
#include "platform/scripted/script.h"

namespace {

// "97" an ordinary key, "0:72" an extended key, "none" nothing at all.
std::string describe(bool given, const InputEvent& e) {
    // Asked first, because without a key the event's contents mean nothing.
    if (!given) return "none";
    // Code 0 marks an extended key, told apart by its scan code alone. Ctrl+2 types the character
    // NUL, so it too reads this way, as "0:3".
    return e.code == 0 ? "0:" + std::to_string(e.scan) : std::to_string(e.code);
}

struct ExtendedCase {
    const char* name;
    PcKey key;
    int modifiers;
    int scan;
};

// Only one modifier counts: Alt before Ctrl, Ctrl before Shift. Shift leaves the cursor keys as
// they are, up staying 72, but gives function keys codes of their own, such as 84 for F1.
const ExtendedCase extendedCases[] = {
    {"up", PcKey::up, 0, 72},
    {"shiftUpIsUp", PcKey::up, modifierShift, 72},
    {"ctrlUp", PcKey::up, modifierCtrl, 141},
    {"altUp", PcKey::up, modifierAlt, 152},
    {"ctrlPageUp", PcKey::pageUp, modifierCtrl, 132},
    {"altDelete", PcKey::del, modifierAlt, 163},
    {"shiftF1", PcKey::f1, modifierShift, 84},
    {"ctrlF10", PcKey::f10, modifierCtrl, 103},
    {"f11", PcKey::f11, 0, 133},
    {"altF12", PcKey::f12, modifierAlt, 140},
    {"altWinsOverCtrl", PcKey::home, modifierAlt | modifierCtrl, 151},
    {"ctrlWinsOverShift", PcKey::f5, modifierCtrl | modifierShift, 98},
};

class Extended : public ::testing::TestWithParam<ExtendedCase> {};

TEST_P(Extended, ScanCodeWithModifiers) {
    const ExtendedCase& c = GetParam();
    InputEvent e = pcKeyEvent(c.key, c.modifiers);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.scan, c.scan);
}

INSTANTIATE_TEST_SUITE_P(Keys, Extended, ::testing::ValuesIn(extendedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// F1 to F10 run on from 59, so F10 is 59 + 9 = 68. F11 and F12 don't continue that run: F12 is
// 134, not 70.
TEST(FunctionKeys, RunFromF1ToF12) {
    EXPECT_EQ(pcScanCode(functionKey(1), 0), 59);
    EXPECT_EQ(pcScanCode(functionKey(10), 0), 68);
    EXPECT_EQ(pcScanCode(functionKey(12), 0), 134);
}

struct CharacterCase {
    const char* name;
    // The character as typed, with Shift already applied: 'A' comes in as 65 and stays 65.
    int character;
    int modifiers;
    const char* reads;
};

// Ctrl with a letter, '[' or '\\' keeps the low five bits: 'Z' is 90, which gives 26. The digits
// don't follow this, as '6' gives 30 and not 22. Combinations the keyboard has no code for must
// give no event, rather than the bare character.
const CharacterCase characterCases[] = {
    {"plain", 'a', 0, "97"},
    {"shiftedAsTyped", 'A', modifierShift, "65"},
    {"altLetterEitherCase", 'Q', modifierAlt, "0:16"},
    {"altLowerLetter", 'm', modifierAlt, "0:50"},
    {"altDigit", '0', modifierAlt, "0:129"},
    {"altEquals", '=', modifierAlt, "0:131"},
    {"altBackspace", 8, modifierAlt, "0:14"},
    {"altWithoutScanCode", '!', modifierAlt, "none"},
    {"ctrlLetter", 'a', modifierCtrl, "1"},
    {"ctrlUpperLetter", 'Z', modifierCtrl, "26"},
    {"ctrlBracket", '[', modifierCtrl, "27"},
    {"ctrlBackslash", '\\', modifierCtrl, "28"},
    {"ctrlSix", '6', modifierCtrl, "30"},
    {"ctrlTwoIsNul", '2', modifierCtrl, "0:3"},
    {"ctrlEnter", 13, modifierCtrl, "10"},
    {"ctrlBackspace", 8, modifierCtrl, "127"},
    {"ctrlWithoutCode", '!', modifierCtrl, "none"},
    {"altWinsOverCtrl", 'x', modifierAlt | modifierCtrl, "0:45"},
    {"shiftTabIsBackTab", 9, modifierShift, "0:15"},
    {"tab", 9, 0, "9"},
    {"upperHalf", 0x82, 0, "130"},
    {"nulIsNoKey", 0, 0, "none"},
};

class Character : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(Character, ReadsAsThePcGivesIt) {
    const CharacterCase& c = GetParam();
    InputEvent e{};
    bool given = pcCharacterEvent(c.character, c.modifiers, &e);
    EXPECT_EQ(describe(given, e), c.reads);
}

INSTANTIATE_TEST_SUITE_P(Keys, Character, ::testing::ValuesIn(characterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The script's key names come from the same tables.
TEST(ScriptKeyNames, TakeThePcCodes) {
    // The names must lead to the same codes as the tables above, F12 to 134 for example. F13 is
    // past the last function key, so the lookup fails and reads "none".
    struct Case {
        const char* name;
        const char* reads;
    } cases[] = {{"ESC", "27"},      {"PGDN", "0:81"},  {"F12", "0:134"}, {"ALT+A", "0:30"},
                 {"ALT+9", "0:128"}, {"ALT+-", "none"}, {"F13", "none"}};
    for (const Case& c : cases) {
        InputEvent e{};
        bool given = keyByName(c.name, &e);
        EXPECT_EQ(describe(given, e), c.reads) << c.name;
    }
}

}  // namespace

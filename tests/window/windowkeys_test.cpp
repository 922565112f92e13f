// SDL key events as the PC's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/window/windowkeys.h"

namespace {

// What a key read returns: "13" for an ordinary key, "0:67" for an
// extended one; keys apart by blanks.
std::string keysOf(const std::vector<InputEvent>& events) {
    std::string text;
    for (const InputEvent& e : events) {
        if (!text.empty()) text += " ";
        text += e.code ? std::to_string(e.code) : "0:" + std::to_string(e.scan);
    }
    return text;
}

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    Uint16 modifiers;
    const char* keys;
    bool ownInput;  // text the desktop sends for the same press is dropped
};

const KeyCase keyCases[] = {
    {"f9", SDLK_F9, KMOD_NONE, "0:67", true},
    {"shiftF1", SDLK_F1, KMOD_LSHIFT, "0:84", true},
    {"ctrlF10", SDLK_F10, KMOD_RCTRL, "0:103", true},
    {"altF12", SDLK_F12, KMOD_LALT, "0:140", true},
    {"up", SDLK_UP, KMOD_NONE, "0:72", true},
    {"shiftUpIsUp", SDLK_UP, KMOD_LSHIFT, "0:72", true},
    {"ctrlLeft", SDLK_LEFT, KMOD_LCTRL, "0:115", true},
    {"altHome", SDLK_HOME, KMOD_LALT, "0:151", true},
    {"del", SDLK_DELETE, KMOD_NONE, "0:83", true},
    {"keypadUpWithoutNumLock", SDLK_KP_8, KMOD_NONE, "0:72", true},
    {"keypadDelWithoutNumLock", SDLK_KP_PERIOD, KMOD_NONE, "0:83", true},
    {"keypadDigitWithNumLockIsText", SDLK_KP_8, KMOD_NUM, "", false},
    {"enter", SDLK_RETURN, KMOD_NONE, "13", true},
    {"keypadEnter", SDLK_KP_ENTER, KMOD_NUM, "13", true},
    {"ctrlEnter", SDLK_RETURN, KMOD_LCTRL, "10", true},
    {"altEnterIsNothing", SDLK_RETURN, KMOD_LALT, "", true},
    {"escape", SDLK_ESCAPE, KMOD_NONE, "27", true},
    {"backspace", SDLK_BACKSPACE, KMOD_NONE, "8", true},
    {"ctrlBackspace", SDLK_BACKSPACE, KMOD_LCTRL, "127", true},
    {"altBackspace", SDLK_BACKSPACE, KMOD_LALT, "0:14", true},
    {"tab", SDLK_TAB, KMOD_NONE, "9", true},
    {"shiftTab", SDLK_TAB, KMOD_RSHIFT, "0:15", true},
    {"ctrlTabIsNothing", SDLK_TAB, KMOD_LCTRL, "", true},
    {"ctrlA", 'a', KMOD_LCTRL, "1", true},
    {"ctrlShiftZ", 'z', KMOD_LCTRL | KMOD_LSHIFT, "26", true},
    {"ctrlBracket", '[', KMOD_LCTRL, "27", true},
    {"ctrlDigitIsNothing", '5', KMOD_LCTRL, "", true},
    {"ctrl6", '6', KMOD_LCTRL, "30", true},
    {"ctrl2IsNul", '2', KMOD_RCTRL, "0:3", true},
    {"ctrlAltPrefersAlt", 'x', KMOD_LCTRL | KMOD_LALT, "0:45", true},
    {"alt1", '1', KMOD_LALT, "0:120", true},
    {"alt4", '4', KMOD_LALT, "0:123", true},
    {"rightAlt2", '2', KMOD_RALT, "0:121", true},
    {"altQ", 'q', KMOD_LALT, "0:16", true},
    {"altShiftM", 'm', KMOD_LALT | KMOD_LSHIFT, "0:50", true},
    {"altWithAKeyThePcLacks", SDLK_PRINTSCREEN, KMOD_LALT, "", true},
    {"altGrTypesText", 'q', KMOD_RALT | KMOD_MODE, "", false},
    {"letterIsText", 'a', KMOD_NONE, "", false},
    {"shiftedLetterIsText", 'a', KMOD_LSHIFT, "", false},
    {"shiftAlone", SDLK_LSHIFT, KMOD_LSHIFT, "", false},
};

class KeyDown : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDown, ReadsAsThePcsKey) {
    std::vector<InputEvent> events;
    EXPECT_EQ(keyDownInput(GetParam().key, GetParam().modifiers, events), GetParam().ownInput);
    EXPECT_EQ(keysOf(events), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDown, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextInput, EachCharacterOfTheCodePageIsItsCode) {
    struct Case {
        const char* text;
        const char* keys;
        // clang-format off
    } cases[] = {
        {"a", "97"},
        {"Q!", "81 33"},
        {"\u00E9", "130"},         // é
        {"\u00BD", "171"},         // ½
        {"\u20AC", ""},            // the euro sign is not in the code page
        {"\u2665", ""},            // the glyph of code 3 is not Ctrl+C
        {"\xC3", ""},              // a character cut short
        {"\x80z", "122"},          // a stray continuation byte
        {"\xF0\x9F\x98\x80x", "120"},  // a character beyond the code page
    };
    // clang-format on
    for (const auto& c : cases) {
        std::vector<InputEvent> events;
        textInput(c.text, events);
        EXPECT_EQ(keysOf(events), c.keys) << c.text;
    }
}

}  // namespace

// Which backend shows the program.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/displaychoice.h"

namespace {

// The setting and the two desktop variables may be null for unset. Rows with empty strings expect
// the same choice as null would give.
struct ChoiceCase {
    const char* name;
    const char* setting;
    bool haveTerminal;
    const char* display;
    const char* wayland;
    DisplayKind kind;
    const char* error;
};

// A known setting beats everything, then a terminal beats a desktop, then a non-empty display of
// either sort gives a window. With none of these the terminal is chosen. The match is exact:
// "Window" with a capital is refused and falls to the terminal with a message.
const ChoiceCase choiceCases[] = {
    {"terminalFirst", nullptr, true, ":0", nullptr, DisplayKind::terminal, ""},
    {"desktopWithoutTerminal", nullptr, false, ":0", nullptr, DisplayKind::window, ""},
    {"waylandWithoutTerminal", nullptr, false, nullptr, "wayland-0", DisplayKind::window, ""},
    {"emptyDisplayIsNone", nullptr, false, "", "", DisplayKind::terminal, ""},
    {"nothingAtAllTriesTheTerminal", nullptr, false, nullptr, nullptr, DisplayKind::terminal, ""},
    {"emptySettingIsUnset", "", false, ":0", nullptr, DisplayKind::window, ""},
    {"windowForced", "window", true, nullptr, nullptr, DisplayKind::window, ""},
    {"terminalForced", "terminal", false, ":0", nullptr, DisplayKind::terminal, ""},
    {"unknownSetting", "Window", true, ":0", nullptr, DisplayKind::terminal,
     "kelv: KELV_DISPLAY is \"Window\"; it takes terminal or window"},
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, PicksTheBackend) {
    const ChoiceCase& c = GetParam();
    DisplayChoice choice = chooseDisplay(c.setting, c.haveTerminal, c.display, c.wayland);
    EXPECT_EQ(choice.kind, c.kind);
    // Compared in each row, so a choice made without trouble must also leave the error empty.
    EXPECT_EQ(choice.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Settings, Choice, ::testing::ValuesIn(choiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

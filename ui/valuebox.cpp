#include "ui/valuebox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "ui/lineedit.h"
#include "ui/markup.h"
#include "ui/mouse.h"
#include "ui/screenrect.h"

namespace {

struct ValueBox {
    const char* prompt;
    int16_t* setting;
    int highest;  // larger values are stored as this
};

// The box; with its shadow it covers columns 5 to 27, rows 5 to 9.
constexpr Rect boxArea{5, 5, 26, 8};
constexpr int fieldWidth = 3;

void runValueBox(const ValueBox& box) {
    // A damaged settings file can hold a value wider than the field; it is
    // shown at the box's own bounds so the text never outgrows its buffer.
    int shown = *box.setting;
    if (shown > 999) shown = box.highest;
    if (shown < -99) shown = 0;
    char number[12] = {};
    std::snprintf(number, sizeof number, "%d", shown);
    char text[fieldWidth + 1] = {};
    std::memcpy(text, number, fieldWidth);

    mouseHide();
    SavedRect rect = openBox(boxArea, 7, 1);
    drawMarkup(7, 6, box.prompt, 0, 0);

    // The value is taken whatever key ended the edit; an empty field is 0.
    editLine(7, 7, fieldWidth, text, 0, 7, "1234567890");
    int value = std::atoi(text);
    *box.setting = static_cast<int16_t>(value > box.highest ? box.highest : value);

    restoreOrRepaint(&rect, 1);
    mouseShow();
}

}  // namespace

void editTurboValue(int16_t& turbo) { runValueBox({"~7~Enter TURBO value:", &turbo, 250}); }

void editTimerValue(int16_t& timer) { runValueBox({"~7~Enter TIMER value:", &timer, 99}); }

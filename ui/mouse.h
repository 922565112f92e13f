// The mouse driver's five functions, and the one polling pattern every key
// loop uses to get its next key.
#pragma once
#include <functional>

int mouseReset();  // the driver's status word, which nothing needs
void mouseShow();
void mouseHide();  // hides and shows nest: n hides need n shows
void mouseRead(int* x, int* y, int* buttons);
void mouseMoveTo(int x, int y);

// The button state mouseRead gives is a bit set; key loops compare it
// whole, so 1 is the left button alone and 2 the right one alone.
constexpr int leftButton = 1;
constexpr int rightButton = 2;

// The text cell under a driver position: 8x8 pixels a cell, 1-based like
// the console.
struct PointerCell {
    int column, row;
};
inline PointerCell cellUnderPointer(int x, int y) { return {x / 8 + 1, y / 8 + 1}; }

// How a key loop treats the mouse while it waits for a key.
struct PollStyle {
    // The main menu pushes ESC on a right press at once; dialogs wait for
    // the release first.
    bool escapeOnPress;
    // The message box: any button state closes it once every button is up.
    bool anyButtonEscapes;
};

// A dialog's hit map, called with the pointer's pixel position on a left
// press: it may push back a key, and returns the scan code the pushed-back
// 0 stands for. A hit map whose dialog reads its scan codes from the
// keyboard returns 0.
using HitMap = std::function<int(int x, int y)>;

// What a hit map returns for a click that stands for no extended key: the
// dialog then reads scan code 1, which no key loop acts on.
constexpr int noScanCode = 1;

struct PolledKey {
    int code;  // 0 for an extended key
    int scan;  // the extended key's scan code, else 0
};

// Waits for a key, turning clicks into keys through the hit map (which may
// be empty), and reads it; an extended key is read whole.
PolledKey pollKey(const PollStyle& style, const HitMap& hitMap);

extern const PollStyle mainMenuPolling;
extern const PollStyle dialogPolling;
extern const PollStyle messageBoxPolling;

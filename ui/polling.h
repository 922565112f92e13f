// The one polling pattern every key loop uses to get its next key: the
// keyboard, with the mouse's clicks turned into keys.
#pragma once
#include <functional>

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

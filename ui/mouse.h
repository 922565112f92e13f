// The mouse driver's five functions, and the one polling pattern every key
// loop uses to get its next key.
#pragma once

int mouseReset();
void mouseShow();
void mouseHide();
void mouseRead(int* x, int* y, int* buttons);
void mouseMoveTo(int x, int y);

// How a key loop treats the mouse while it waits for a key.
struct PollStyle {
    // The main menu pushes ESC on a right press at once; dialogs wait for
    // the release first.
    bool escapeOnPress;
    // The message box: any button state closes it once every button is up.
    bool anyButtonEscapes;
};

// A dialog's hit map: given the pointer's pixel position it may push back a
// key; it returns the pending scan code (0 or 1 when it stands for none).
using HitMap = int (*)(int x, int y, void* context);

struct PolledKey {
    int code;  // 0 for an extended key
    int scan;  // the extended key's scan code, else 0
};

// Waits for a key, turning clicks into keys through the hit map (which may
// be null), and reads it; an extended key is read whole.
PolledKey pollKey(const PollStyle& style, HitMap hitMap, void* context);

extern const PollStyle mainMenuPolling;
extern const PollStyle dialogPolling;
extern const PollStyle messageBoxPolling;

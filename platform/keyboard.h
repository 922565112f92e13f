// The keyboard as DOS delivers it, and the one ordered input queue that
// keys and mouse changes share.
#pragma once
#include <cstdint>
#include <deque>

struct InputEvent {
    enum Kind { key, mouse } kind;
    int code;     // key: 1-255 ordinary, 0 is never queued (see extended)
    int scan;     // key: the scan code of an extended key, else 0
    int x, y;     // mouse: driver pixels, x 0-639, y 0-199
    int buttons;  // mouse: bit set, 1 left, 2 right, 4 middle
};

inline InputEvent keyEvent(int code) { return {InputEvent::key, code, 0, 0, 0, 0}; }
inline InputEvent extendedKeyEvent(int scan) { return {InputEvent::key, 0, scan, 0, 0, 0}; }
inline InputEvent mouseEvent(int x, int y, int buttons) { return {InputEvent::mouse, 0, 0, x, y, buttons}; }
// A mouse change at a text cell (1-based, 8x8 driver pixels a cell): the
// cell's top-left pixel, held to the driver's screen.
InputEvent mouseEventAtCell(int column, int row, int buttons);

struct InputState {
    std::deque<InputEvent> queue;
    int pushedBack;   // -1 when the push-back slot is empty
    int pendingScan;  // second half of an extended key already half read, -1 none
};

extern InputState input;

// The PC's keyboard buffer holds 15 keys. A key that comes while it is full
// is lost, as on the PC, but without the BIOS's beep: a paste of thousands
// of keys then costs the time of 15 and leaves the program listening.
// Mouse changes are not keys: they all stay, in their order.
constexpr int keyBufferSize = 15;

void inputResetState();

// Appends an event to a queue as the keyboard buffer takes it; false when
// it is a key and the queue already holds keyBufferSize keys.
bool queueInputEvent(std::deque<InputEvent>& queue, const InputEvent& event);

// Backends add what the user did here, in the order it happened (through
// queueInputEvent: a key that does not fit is dropped).
void inputPush(const InputEvent& event);

// True when the push-back slot is full or the oldest input is a key. When
// nothing at all is queued it blocks until the backend delivers input.
bool keyWaiting();

// Reads one key without echo: an extended key as 0, then its scan code.
// Mouse changes ahead of the key are applied to the mouse driver on the way.
int keyRead();

// Pushes one key back so that the next test reports it and the next read
// returns it. Refused (false) while the slot is full.
bool keyPushBack(int code);

// Upper-cases a to z; every other code is left unchanged.
int keyUpper(int code);

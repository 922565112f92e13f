// The mouse driver of the virtual PC, as software interrupt 33h offers it
// (functions 0 to 4). The pointer is never written into the console cells:
// a backend draws it as an overlay while the hide counter is 0.
#pragma once

struct MouseRegisters {
    int ax, bx, cx, dx;
};

struct MouseState {
    int x, y;         // driver pixels, 8x8 a cell
    int buttons;      // 1 left, 2 right, 4 middle
    int hideCounter;  // 0 shows the pointer; below 0 hides it
    bool present;     // a driver is installed
};

extern MouseState mouse;

void mouseResetState();

// Software interrupt 33h: AX selects the function.
//  0 reset: AX = FFFFh when installed, BX = 3 buttons; pointer hidden (-1).
//  1 show, 2 hide (nesting counter).
//  3 read: CX = x, DX = y, BX = buttons. Takes any mouse moves and at most
//    one button change from the input queue, none that came after a key
//    queued behind a change it took; blocks for input when no mouse change
//    is queued at all.
//  4 move: CX = x, DX = y.
void mouseInterrupt(MouseRegisters& registers);

// Applies one queued mouse change to the driver state (used by the keyboard
// when it skips over mouse input to reach a key).
void mouseApply(int x, int y, int buttons);

/*
 * Each function loads a register block with its number, 0 to 4, in the first field, raises the
 * mouse interrupt and reads results from the same block.
 */
#include "ui/mouse.h"

#include "platform/mouse.h"

int mouseReset() {
    MouseRegisters r{0, 0, 0, 0};
    mouseInterrupt(r);
    return r.ax;
}

void mouseShow() {
    MouseRegisters r{1, 0, 0, 0};
    mouseInterrupt(r);
}

void mouseHide() {
    MouseRegisters r{2, 0, 0, 0};
    mouseInterrupt(r);
}

void mouseRead(int* x, int* y, int* buttons) {
    MouseRegisters r{3, 0, 0, 0};
    mouseInterrupt(r);
    *x = r.cx;
    *y = r.dx;
    *buttons = r.bx;
}

void mouseMoveTo(int x, int y) {
    MouseRegisters r{4, 0, x, y};
    mouseInterrupt(r);
}

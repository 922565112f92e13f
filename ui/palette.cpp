#include "ui/palette.h"

#include "platform/clock.h"
#include "platform/dac.h"
#include "platform/heap.h"

PaletteEntry savedPalette[16];

// clang-format off
const PaletteEntry menuPalette[16] = {
    {0, 0, 0},    {0, 0, 20},  {0, 50, 0},  {50, 50, 0},  {50, 0, 0},  {50, 0, 50},  {63, 63, 0},  {40, 40, 40},
    {30, 30, 30}, {0, 0, 63},  {53, 43, 0}, {0, 63, 63},  {63, 0, 0},  {63, 0, 63},  {63, 63, 0},  {63, 63, 63},
};
// clang-format on

void readPalette(PaletteEntry table[16]) {
    for (int colour = 0; colour < 16; ++colour) {
        portWrite(0x3C7, dacRegisterOfColour(colour));
        table[colour].red = static_cast<int16_t>(portRead(0x3C9));
        table[colour].green = static_cast<int16_t>(portRead(0x3C9));
        table[colour].blue = static_cast<int16_t>(portRead(0x3C9));
    }
}

void setDacColour(int dacRegister, const PaletteEntry& colour) {
    portWrite(0x3C8, dacRegister);
    portWrite(0x3C9, colour.red & 0xFF);
    portWrite(0x3C9, colour.green & 0xFF);
    portWrite(0x3C9, colour.blue & 0xFF);
}

static void writeTable(const PaletteEntry table[16]) {
    for (int colour = 0; colour < 16; ++colour) setDacColour(dacRegisterOfColour(colour), table[colour]);
}

void setMenuPalette() { writeTable(menuPalette); }
void restorePalette() { writeTable(savedPalette); }

void fadeToBlack() {
    auto* working = static_cast<PaletteEntry*>(heapTake(16 * sizeof(PaletteEntry)));
    if (!working) return;
    readPalette(working);
    // Each 1 ms is counted from the fade's start, so that waits that end a
    // little late do not add up over its 1008 steps.
    const int64_t start = clockMs();
    int64_t elapsed = 0;
    for (int step = 0; step < 63; ++step) {
        for (int colour = 0; colour < 16; ++colour) {
            PaletteEntry& entry = working[colour];
            if (entry.red > 0) --entry.red;
            if (entry.green > 0) --entry.green;
            if (entry.blue > 0) --entry.blue;
            setDacColour(dacRegisterOfColour(colour), entry);
            delayUntilMs(start + ++elapsed);
        }
    }
    // Black gets a frame of its own, however late waits moved the pacing's
    // frames, before the next screen is drawn over it.
    delayUntilMsThenShow(start + elapsed);
    heapRelease(working);
}

// From the DAC's 6-bit colours to what a terminal can show.
#pragma once
#include <cstdint>

#include "platform/display/frame.h"
#include "platform/settingvalues.h"

// How many colours the terminal takes in its colour sequences. With
// terminalPalette the cells name the terminal's 16 palette entries, text
// colour n entry n, and the entries themselves are set to the DAC's colours.
enum class ColourDepth { trueColour, palette256, standard16, terminalPalette };

// The nearest colour of the terminal's fixed 256-colour table: the 6x6x6
// cube (16-231) or the grey ramp (232-255). The first 16 entries are left
// out because every terminal theme changes them.
int nearest256(Rgb colour);

// The standard colour (ANSI order: 0 black, 1 red, 2 green, 3 yellow,
// 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 their bright forms) that best
// stands for a colour: first by which components are lit, then by
// brightness, so a dark blue stays blue rather than turning black.
int nearest16(Rgb colour);

// Whether the terminal's palette entries are set to the DAC's colours:
// never, when the terminal answers the palette query, or always.
enum class PaletteUse { never, ifAnswered, always };

struct ColourMode {
    ColourDepth depth;  // the depth when the palette is not used
    PaletteUse palette;
};

// The colours a terminal is given: the colours setting when it holds a
// value, else 24-bit when COLORTERM says "truecolor" or "24bit" (exact
// already), else the palette on the Linux console (TERM "linux"), else the
// palette if the terminal answers for it, at 256 colours (TERM containing
// "256col") or 16 when it does not. Null arguments count as unset; a
// setting that is no value is ignored.
ColourMode colourModeFrom(const char* setting, const char* colorterm, const char* term);

// One resolved terminal colour: 24-bit RGB packed as 0xRRGGBB, or a
// palette index, depending on the depth.
uint32_t terminalColour(Rgb colour, ColourDepth depth);

// From the DAC's 6-bit colours to what a terminal can show.
#pragma once
#include <cstdint>

#include "platform/display/frame.h"

// How many colours the terminal takes in its colour sequences.
enum class ColourDepth { trueColour, palette256, standard16 };

// The nearest colour of the terminal's fixed 256-colour table: the 6x6x6
// cube (16-231) or the grey ramp (232-255). The first 16 entries are left
// out because every terminal theme changes them.
int nearest256(Rgb colour);

// The standard colour (ANSI order: 0 black, 1 red, 2 green, 3 yellow,
// 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 their bright forms) that best
// stands for a colour: first by which components are lit, then by
// brightness, so a dark blue stays blue rather than turning black.
int nearest16(Rgb colour);

// The depth a terminal offers, from KELV_COLOURS ("24bit", "256", "16"),
// else COLORTERM ("truecolor" or "24bit"), else TERM (containing "256color"),
// else 16. Null arguments count as unset.
ColourDepth colourDepthFrom(const char* forced, const char* colorterm, const char* term);

// One resolved terminal colour: 24-bit RGB packed as 0xRRGGBB, or a
// palette index, depending on the depth.
uint32_t terminalColour(Rgb colour, ColourDepth depth);

// The terminal's 16 palette entries used as the PC used its DAC: entry n
// shows text colour n in the DAC's colour, and a DAC change is a change of
// entries, not a repaint. xterm and most terminals take OSC 4 (and answer
// its query with the entry's own colour); the Linux console takes its own
// sequences and can only be reset.
#pragma once
#include <cstdint>
#include <string>

#include "platform/display/frame.h"

enum class PaletteStyle { xterm, linuxConsole };

struct TerminalPalette {
    PaletteStyle style;
    uint16_t known;  // bit n: shown[n] is what the terminal's entry n is now
    Rgb shown[16];
    // Each entry's own colour as the terminal answered it (an X colour
    // value such as "rgb:cdcd/0000/0000"); empty when it did not.
    std::string own[16];
};

// A palette whose entries are not known, nor their own colours.
void paletteStart(TerminalPalette& palette, PaletteStyle style);

// The terminal's entries are no longer known: the next render sets all.
void paletteForget(TerminalPalette& palette);

// Appends what sets the entries in `used` (bit n: entry n) that differ
// from these colours. An entry no cell shows keeps what it had until one
// does, so a fade of a screen of few colours sends only those.
void renderPalette(TerminalPalette& palette, const Rgb colours[16], uint16_t used, std::string& out);

// What gives the terminal its own colours back: the answered colours,
// OSC 104 for entries that were not answered, ESC ] R on the Linux console.
std::string paletteGiveBack(const TerminalPalette& palette);

// The query of the 16 entries, then a request the terminal's attributes,
// which every terminal answers: its answer ends the wait for the others.
std::string paletteQuery();

// Reads a terminal's answer to the query (an OSC string without its ESC ]
// and end: "4;1;rgb:0000/0000/cdcd"). False for anything else, the palette
// untouched.
bool takePaletteAnswer(TerminalPalette& palette, const std::string& osc);

// True when any entry's own colour was answered.
bool paletteAnswered(const TerminalPalette& palette);

// Settings of the terminal backend, from environment variables:
//   KELV_COLOURS    24bit, 256 or 16: the colour depth; palette: the
//                   terminal's palette set to the DAC's colours; else
//                   found from COLORTERM, TERM and the terminal's answer
//   KELV_ESC_DELAY  milliseconds to wait after ESC for the rest of a key
//                   sequence before it counts as the ESC key (default 30)
//   KELV_MOUSE      0 or off: no mouse reporting and no mouse driver
#pragma once
#include "platform/terminal/colourmap.h"

struct TerminalSettings {
    ColourMode colours;
    int escapeDelayMs;
    bool mouse;
};

// Reads the settings from the virtual PC's environment (as the host gave it).
TerminalSettings terminalSettings();

// The same from given values (null when unset), for tests.
TerminalSettings terminalSettingsFrom(const char* colours, const char* colorterm, const char* term,
                                      const char* escapeDelay, const char* mouse);

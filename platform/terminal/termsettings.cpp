// Reading the KELV_ settings of the terminal backend.
#include "platform/terminal/termsettings.h"

#include <cstdlib>
#include <cstring>

#include "platform/environment.h"

namespace {

constexpr int defaultEscapeDelayMs = 30;

}  // namespace

TerminalSettings terminalSettingsFrom(const char* colours, const char* colorterm, const char* term,
                                      const char* escapeDelay, const char* mouse) {
    TerminalSettings settings{colourModeFrom(colours, colorterm, term), defaultEscapeDelayMs, true};
    if (escapeDelay && *escapeDelay) {
        char* end;
        long ms = std::strtol(escapeDelay, &end, 10);
        if (*end == 0 && ms >= 0 && ms <= 2000) settings.escapeDelayMs = static_cast<int>(ms);
    }
    if (mouse && (!std::strcmp(mouse, "0") || !std::strcmp(mouse, "off") || !std::strcmp(mouse, "no")))
        settings.mouse = false;
    return settings;
}

TerminalSettings terminalSettings() {
    return terminalSettingsFrom(environmentGet("KELV_COLOURS"), environmentGet("COLORTERM"),
                                environmentGet("TERM"), environmentGet("KELV_ESC_DELAY"),
                                environmentGet("KELV_MOUSE"));
}

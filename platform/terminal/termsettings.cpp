// Reading the KELV_ settings of the terminal backend.
#include "platform/terminal/termsettings.h"

#include "platform/environment.h"
#include "platform/settingvalues.h"

namespace {

constexpr int defaultEscapeDelayMs = 30;

}  // namespace

TerminalSettings terminalSettingsFrom(const char* colours, const char* colorterm, const char* term,
                                      const char* escapeDelay, const char* mouse) {
    // Without the variables the delay is 30 ms and the mouse is on; only the colour mode is
    // decided from several values together.
    TerminalSettings settings{colourModeFrom(colours, colorterm, term), defaultEscapeDelayMs, true};
    // A variable set to the empty string counts as unset. When the parser yields no value, the
    // default applies, so a bad setting stops nothing.
    if (escapeDelay && *escapeDelay)
        settings.escapeDelayMs = parseNumberIn(escapeDelay, 0, 2000).value_or(defaultEscapeDelayMs);
    if (mouse && *mouse) settings.mouse = parseSwitch(mouse).value_or(true);
    return settings;
}

TerminalSettings terminalSettings() {
    return terminalSettingsFrom(environmentGet("KELV_COLOURS"), environmentGet("COLORTERM"), environmentGet("TERM"),
                                environmentGet("KELV_ESC_DELAY"), environmentGet("KELV_MOUSE"));
}

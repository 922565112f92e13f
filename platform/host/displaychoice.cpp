/*
 * Picks the backend from the setting, then the controlling terminal, then the graphical display; a
 * setting that is not known falls back to the terminal and carries an error line.
 */
#include "platform/host/displaychoice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

bool set(const char* value) { return value && *value; }

}  // namespace

DisplayChoice chooseDisplay(const char* setting, bool haveTerminal, const char* display, const char* waylandDisplay) {
    if (set(setting)) {
        if (!std::strcmp(setting, "terminal")) return {DisplayKind::terminal, ""};
        if (!std::strcmp(setting, "window")) return {DisplayKind::window, ""};
        return {DisplayKind::terminal,
                std::string("kelv: KELV_DISPLAY is \"") + setting + "\"; it takes terminal or window"};
    }
    if (!haveTerminal && (set(display) || set(waylandDisplay))) return {DisplayKind::window, ""};
    return {DisplayKind::terminal, ""};
}

bool haveTerminal() {
    // Opening /dev/tty fails when the process has no controlling terminal, even if its standard
    // streams are terminals.
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool terminal = isatty(fd);
    close(fd);
    return terminal;
}

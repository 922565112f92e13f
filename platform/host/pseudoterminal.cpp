/*
 * Opens a pseudo-terminal pair, sizes it and makes the near end non-blocking, closing what was
 * opened when a step fails.
 */
#include "platform/host/pseudoterminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

bool openPseudoTerminal(PseudoTerminal& terminal, int columns, int rows) {
    terminal.near = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    // The order matters: the far end can be opened only after grantpt and unlockpt have succeeded.
    if (terminal.near < 0 || grantpt(terminal.near) != 0 || unlockpt(terminal.near) != 0 ||
        ptsname_r(terminal.near, name, sizeof name) != 0) {
        closePseudoTerminal(terminal);
        return false;
    }
    terminal.farPath = name;
    terminal.far = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (terminal.far < 0 || ioctl(terminal.near, TIOCSWINSZ, &size) != 0 ||
        fcntl(terminal.near, F_SETFL, fcntl(terminal.near, F_GETFL) | O_NONBLOCK) != 0) {
        closePseudoTerminal(terminal);
        return false;
    }
    return true;
}

void closePseudoTerminal(PseudoTerminal& terminal) {
    if (terminal.near >= 0) close(terminal.near);
    if (terminal.far >= 0) close(terminal.far);
    // Back to -1, so that a second call closes nothing, not even a descriptor that has since been
    // given the same number.
    terminal = PseudoTerminal{};
}

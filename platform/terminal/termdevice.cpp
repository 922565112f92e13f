// Terminal settings and the sequences that switch between the two modes.
#include "platform/terminal/termdevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// Stays -1 until terminalOpen succeeds; terminalWrite then drops its text.
int deviceFd = -1;
termios found;
bool haveFound = false;
bool linuxConsole = false;

// Read by the signal handlers.
volatile sig_atomic_t inConsole = 0;
// Tells terminalReapplyMode that text input settings are due after a continue outside console
// mode. terminalCooked leaves it set, so onContinue must skip that call while a child runs.
volatile sig_atomic_t settingsChanged = 0;

// Any-event mouse tracking in SGR form; 1000 first for terminals that want
// button tracking on before they take any-event tracking.
constexpr char enterConsoleSequence[] = "\x1b[?1049h\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr char enterConsoleWithoutMouse[] = "\x1b[?1049h";
bool useMouse = true;

// Undoes the enter sequence in reverse, with the normal screen last. It also serves when the mouse
// was never turned on, since switching off a mode that is off changes nothing.
constexpr char leaveConsoleSequence[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
// The cursor's own shape back: DECSCUSR 0, or the Linux console's form.
constexpr char shapeBackSequence[] = "\x1b[0 q";
constexpr char linuxShapeBackSequence[] = "\x1b[?0c";

// Kept where a signal handler can write it.
char paletteGiveBack[1024];
volatile sig_atomic_t paletteGiveBackLength = 0;

// Async-signal-safe: only write and poll.
void writeAll(const char* bytes, size_t count) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped. It
    // changes errno, which the handlers that return to the program save around their calls.
    while (count > 0) {
        ssize_t n = write(deviceFd, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{deviceFd, POLLOUT, 0};
            poll(&p, 1, -1);
        } else {
            return;  // the terminal is gone
        }
    }
}

void setSettings(const termios& settings) {
    // TCSADRAIN lets output already written go out under the old settings first.
    while (tcsetattr(deviceFd, TCSADRAIN, &settings) < 0 && errno == EINTR) {
    }
}

// Starts from the settings as found, so output stays the user's. Without ISIG Ctrl+C arrives as
// byte 3 instead of raising a signal, and without ICRNL Enter arrives as 13, distinct from Ctrl+J
// (10).
termios textInputSettings() {
    termios t = found;
    t.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    t.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

termios rawSettings() {
    termios t = textInputSettings();
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP);
    // Without OPOST a line feed no longer brings a carriage return with it, so console output must
    // place the cursor itself.
    t.c_oflag &= ~OPOST;
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8;
    return t;
}

void writeEnterSequence() {
    if (useMouse) writeAll(enterConsoleSequence, sizeof enterConsoleSequence - 1);
    else writeAll(enterConsoleWithoutMouse, sizeof enterConsoleWithoutMouse - 1);
}

// Mouse reports already on their way when reporting stops are not for
// whoever reads the terminal next (a game, the shell).
void dropPendingInput() { tcflush(deviceFd, TCIFLUSH); }

void writeLeaveSequence() {
    writeAll(paletteGiveBack, static_cast<size_t>(paletteGiveBackLength));
    writeAll(leaveConsoleSequence, sizeof leaveConsoleSequence - 1);
    if (linuxConsole) writeAll(linuxShapeBackSequence, sizeof linuxShapeBackSequence - 1);
    else writeAll(shapeBackSequence, sizeof shapeBackSequence - 1);
}

}  // namespace

bool terminalOpen(std::string& error) {
    // /dev/tty reaches the terminal even when standard input or output is redirected. O_CLOEXEC
    // keeps the descriptor out of the programs that are run.
    deviceFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (deviceFd < 0 || tcgetattr(deviceFd, &found) < 0) {
        if (deviceFd >= 0) close(deviceFd);
        deviceFd = -1;
        error = "kelv: needs a terminal to run in (no /dev/tty)";
        return false;
    }
    haveFound = true;
    const char* term = std::getenv("TERM");
    linuxConsole = term && !std::strcmp(term, "linux");
    return true;
}

int terminalFd() { return deviceFd; }

bool terminalIsLinuxConsole() { return linuxConsole; }

void terminalUseMouse(bool on) { useMouse = on; }

bool terminalSize(int& columns, int& rows) {
    winsize size{};
    // A size of zero means the terminal does not know it, and the caller's values stay untouched.
    if (ioctl(deviceFd, TIOCGWINSZ, &size) < 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

void terminalWrite(const char* bytes, size_t count) {
    if (deviceFd >= 0) writeAll(bytes, count);
}

void terminalTextInput() {
    if (!haveFound) return;
    setSettings(textInputSettings());
    settingsChanged = 1;
}

void terminalCooked() {
    if (!haveFound) return;
    setSettings(found);
}

void terminalSetPaletteGiveBack(const std::string& sequence) {
    // The length is zero while the bytes change, so a signal handler that cuts in finds no
    // half-copied sequence to send. One longer than the buffer is not kept at all.
    paletteGiveBackLength = 0;
    if (sequence.size() > sizeof paletteGiveBack) return;
    std::copy(sequence.begin(), sequence.end(), paletteGiveBack);
    paletteGiveBackLength = static_cast<sig_atomic_t>(sequence.size());
}

void terminalEnterConsole() {
    if (!haveFound || inConsole) return;
    // Raw input comes before the mouse is turned on, so its reports are neither echoed nor held
    // back for a line end.
    setSettings(rawSettings());
    settingsChanged = 1;
    writeEnterSequence();
    inConsole = 1;
}

void terminalLeaveConsole() {
    if (!haveFound || !inConsole) return;
    writeLeaveSequence();
    dropPendingInput();
    inConsole = 0;
    // Leads back to text mode, not to the settings as found; before a child runs, terminalCooked
    // must follow.
    setSettings(textInputSettings());
}

bool terminalInConsole() { return inConsole; }

void terminalSuspend() {
    if (!haveFound) return;
    // inConsole stays set although the screen has been left: terminalReapplyMode needs it to know
    // which mode to restore.
    if (inConsole) writeLeaveSequence();
    tcsetattr(deviceFd, TCSADRAIN, &found);
}

void terminalReapplyMode() {
    if (!haveFound) return;
    if (inConsole) {
        setSettings(rawSettings());
        writeEnterSequence();
    } else if (settingsChanged) {
        setSettings(textInputSettings());
    }
}

void terminalGiveBack() {
    if (!haveFound) return;
    if (inConsole) {
        writeLeaveSequence();
        dropPendingInput();
        // Cleared so that a second call sends no sequences and only sets the found settings again.
        inConsole = 0;
    }
    tcsetattr(deviceFd, TCSADRAIN, &found);
    // A continue after this point then leaves the terminal as the user had it.
    settingsChanged = 0;
}

// The Backend of the real program. It shows the console in the terminal's
// alternate screen once the program draws, reads keys and mouse reports,
// sleeps for real and hands the terminal to the games it runs.
#include "platform/terminal/terminalbackend.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/dac.h"
#include "platform/display/frame.h"
#include "platform/display/pacing.h"
#include "platform/environment.h"
#include "platform/host/audio.h"
#include "platform/host/hostclock.h"
#include "platform/host/spawn.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/stdout.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/termdevice.h"
#include "platform/terminal/terminput.h"
#include "platform/terminal/termoutput.h"
#include "platform/terminal/termpalette.h"
#include "platform/terminal/termsettings.h"

namespace {

// How long the terminal has to answer the palette query. Its answer to the
// attributes request, asked last, normally ends the wait much sooner.
constexpr int paletteAnswerMs = 250;

struct TerminalSession {
    TerminalSettings settings;
    ColourDepth depth;  // as chosen at start
    bool usePalette;    // the terminal's entries show the DAC's colours
    TerminalPalette palette;
    TerminalScreen screen;
    ScreenFrame shot;
    Frame frame;
    InputParser parser;
    std::vector<InputEvent> events;
    std::string out;

    int columns, rows;  // the terminal's size, when it says
    bool sizeKnown;
    // What the user did while the terminal was too small to show the
    // screen: the keys, as the keyboard buffer takes them, and the mouse as
    // it was last (its clicks were on the message, not on the screen).
    std::deque<InputEvent> heldKeys;
    std::optional<InputEvent> heldMouse;

    uint64_t dacVersionInText;  // DAC when text mode began
    int64_t escapeDeadlineMs;
    bool stdoutIsTerminal;
    bool textLineOpen;  // text mode's last line has no line end yet
    bool terminalGone;
    bool ended;
    int64_t startUs;
};

TerminalSession session;

int64_t monotonicMs() { return (monotonicUs() - session.startUs) / 1000; }

bool wantsConsole() { return console.drawn || dac.version != session.dacVersionInText; }

std::string sizeMessage(int columns, int rows) {
    return "kelv: the terminal is " + std::to_string(columns) + "x" + std::to_string(rows) +
           "; Morvane II needs at least 80x25";
}

bool tooSmall() { return session.sizeKnown && (session.columns < screenColumns || session.rows < screenRows); }

// In console mode a terminal too small for the screen shows what start-up
// would have said instead of a wrapped, broken screen.
bool screenHeldBack() { return terminalInConsole() && tooSmall(); }

void showSizeMessage() {
    // In the terminal's own colours: the DAC's may be all black.
    session.out = session.usePalette ? paletteGiveBack(session.palette) : "";
    paletteForget(session.palette);
    session.out += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l" + sizeMessage(session.columns, session.rows);
    terminalWrite(session.out);
    // The screen comes back whole once there is room.
    screenForget(session.screen);
}

// Console mode starts with the first drawing or palette change; until then
// the terminal's normal screen shows standard output as it was written.
void showFrame(bool whole) {
    if (session.ended) return;
    if (!terminalInConsole()) {
        if (!wantsConsole()) return;
        terminalEnterConsole();
        console.drawn = false;
        whole = true;
    }
    if (tooSmall()) {
        if (whole) showSizeMessage();
        return;
    }
    session.out.clear();
    if (whole) {
        screenClear(session.screen, session.out);
        paletteForget(session.palette);
    }
    takeScreenFrame(session.shot);
    buildFrame(session.shot, session.depth, session.frame);
    // The entries first, so that no cell shows in the colours before.
    if (session.usePalette)
        renderPalette(session.palette, session.shot.colours, coloursUsed(session.frame), session.out);
    renderFrame(session.screen, session.frame, session.out);
    terminalWrite(session.out);
}

void takeNotices() {
    int notices = signalsTake();
    if (notices & noticeResized) {
        session.sizeKnown = terminalSize(session.columns, session.rows);
        if (session.sizeKnown) session.screen.terminalColumns = session.columns;
        displayRepaint();
    }
    // A continued program had its alternate screen cleared.
    if (notices & noticeContinued) displayRepaint();
}

// Input waits while the screen is held back, and follows once it is shown.
void pushEvents() {
    for (const InputEvent& event : session.events) {
        if (!screenHeldBack()) inputPush(event);
        else if (event.kind == InputEvent::mouse) session.heldMouse = event;
        else queueInputEvent(session.heldKeys, event);
    }
    session.events.clear();
    if (screenHeldBack()) return;
    if (session.heldMouse) inputPush(*session.heldMouse);
    for (const InputEvent& event : session.heldKeys) inputPush(event);
    session.heldMouse.reset();
    session.heldKeys.clear();
}

// Feeds what the terminal sent to the input parser: keys wait there for
// the next poll, answers are kept apart. False when the terminal is gone.
bool readTerminal() {
    uint8_t buffer[4096];
    ssize_t n = read(terminalFd(), buffer, sizeof buffer);
    if (n > 0) {
        parserFeed(session.parser, buffer, static_cast<size_t>(n), session.events);
        session.escapeDeadlineMs = monotonicMs() + session.settings.escapeDelayMs;
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

// Asks for the 16 entries' own colours and waits, a short while at most,
// for the answer to the attributes request that follows them. Keys typed
// meanwhile are kept for the program.
void askForPalette() {
    int seen = session.parser.attributeReplies;
    terminalWrite(paletteQuery());
    int64_t deadline = monotonicMs() + paletteAnswerMs;
    while (session.parser.attributeReplies == seen) {
        int64_t left = deadline - monotonicMs();
        if (left <= 0) break;
        pollfd device{terminalFd(), POLLIN, 0};
        int ready = poll(&device, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !readTerminal()) break;
    }
    for (const std::string& reply : session.parser.replies) takePaletteAnswer(session.palette, reply);
    session.parser.replies.clear();
}

// The palette is used where the setting or TERM says so, or where the
// terminal answered for its entries; else the depth as found.
void chooseColours() {
    const ColourMode& mode = session.settings.colours;
    session.depth = mode.depth;
    session.usePalette = false;
    paletteStart(session.palette, terminalIsLinuxConsole() ? PaletteStyle::linuxConsole : PaletteStyle::xterm);
    terminalSetPaletteGiveBack("");
    if (mode.palette == PaletteUse::never) return;
    // The Linux console has no query, and shows an OSC it does not know.
    if (session.palette.style == PaletteStyle::xterm) askForPalette();
    if (mode.palette == PaletteUse::ifAnswered && !paletteAnswered(session.palette)) return;
    session.depth = ColourDepth::terminalPalette;
    session.usePalette = true;
    terminalSetPaletteGiveBack(paletteGiveBack(session.palette));
}

// Waits at most timeoutMs (-1: without end) for input or a signal's
// notice, and pushes the input that came.
void pollOnce(int timeoutMs) {
    int64_t now = monotonicMs();
    if (parserWaiting(session.parser)) {
        int left = static_cast<int>(std::max<int64_t>(0, session.escapeDeadlineMs - now));
        timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
    }
    pollfd fds[2] = {{signalWakeFd(), POLLIN, 0}, {terminalFd(), POLLIN, 0}};
    int count = session.terminalGone ? 1 : 2;
    int ready = poll(fds, count, timeoutMs);
    if (ready < 0 && errno != EINTR) session.terminalGone = true;
    if (ready > 0 && fds[0].revents) takeNotices();
    if (ready > 0 && count == 2 && fds[1].revents && !readTerminal()) session.terminalGone = true;
    // Answers that came too late are not wanted any more.
    session.parser.replies.clear();
    if (parserWaiting(session.parser) && monotonicMs() >= session.escapeDeadlineMs)
        parserTimeout(session.parser, session.events);
    pushEvents();
}

// Text written in text mode after a line left open starts a line of its
// own, as the shell's prompt does after the program.
void endOpenLine() {
    if (!session.textLineOpen) return;
    terminalWrite("\r\n", 2);
    session.textLineOpen = false;
}

void finish() {
    if (session.ended) return;
    session.ended = true;
    terminalGiveBack();
    if (session.stdoutIsTerminal) endOpenLine();
    audioClose();
}

struct TerminalBackend final : Backend {
    bool start(std::string& error) override {
        session.startUs = monotonicUs();
        // A recording file that cannot be written is said before the
        // terminal is taken.
        if (!audioPrepare(error)) return false;
        session.settings = terminalSettings();
        if (!terminalOpen(error)) return false;
        session.columns = screenColumns;
        session.rows = screenRows;
        session.sizeKnown = terminalSize(session.columns, session.rows);
        if (tooSmall()) {
            error = sizeMessage(session.columns, session.rows);
            return false;
        }
        signalsInstall();
        terminalTextInput();
        parserStart(session.parser);
        session.events.clear();
        chooseColours();

        screenStart(session.screen, session.depth, session.columns);
        // DOS's normal cursor is an underline, the solid one a block.
        bool linuxConsole = terminalIsLinuxConsole();
        session.screen.boldForBright = linuxConsole;
        session.screen.normalCursor = linuxConsole ? "\x1b[?2c" : "\x1b[4 q";
        session.screen.solidCursor = linuxConsole ? "\x1b[?6c" : "\x1b[2 q";
        terminalUseMouse(session.settings.mouse);
        session.dacVersionInText = dac.version;
        session.stdoutIsTerminal = isatty(STDOUT_FILENO);
        session.textLineOpen = false;
        session.terminalGone = false;
        session.ended = false;
        mouse.present = session.settings.mouse;
        audioOpen();
        return true;
    }

    void present(bool whole) override { showFrame(whole); }

    void waitForInput() override {
        // Nobody can type any more: leave as the program would.
        if (session.terminalGone) exitProgram(1);
        pollOnce(-1);
    }

    void waitUntil(int64_t untilMs) override {
        pollOnce(static_cast<int>(std::clamp<int64_t>(untilMs - monotonicMs(), 0, 1 << 30)));
    }

    int64_t nowMs() override { return monotonicMs(); }

    long secondsOfDay() override { return localSecondsOfDay(); }

    void stdoutWritten(const char* text, int length) override {
        // On the alternate screen standard output shows through the
        // console, which holds it as TTY output.
        if (terminalInConsole() && session.stdoutIsTerminal) return;
        if (length > 0) session.textLineOpen = text[length - 1] != '\n';
        while (length > 0) {
            ssize_t n = write(STDOUT_FILENO, text, static_cast<size_t>(length));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            text += n;
            length -= static_cast<int>(n);
        }
    }

    bool stdoutIsConsole() override { return session.stdoutIsTerminal; }

    void speakerChanged(int hertz) override {
        // What was drawn before a sound is seen as it starts, as on the PC,
        // and sending it does not stretch the tone that follows.
        displayShow();
        audioTone(hertz, monotonicMs());
    }

    int runChild(const std::vector<std::string>& argv, const std::string& directory) override {
        displayShow();
        if (terminalInConsole()) {
            terminalLeaveConsole();
            // The launch lines stay in view above what the game writes.
            if (session.stdoutIsTerminal) {
                endOpenLine();
                const std::string& lines = stdoutSinceClear();
                terminalWrite(lines);
                if (!lines.empty()) session.textLineOpen = lines.back() != '\n';
            }
        }
        if (session.stdoutIsTerminal) endOpenLine();
        audioTone(0, monotonicMs());
        terminalCooked();
        signalsChildRunning(true);
        int status = spawnAndWait(argv, directory, environmentEntries());
        signalsChildRunning(false);
        // Keys typed into the game, or before it while the screen was held
        // back, are not answers to what comes next.
        tcflush(terminalFd(), TCIFLUSH);
        session.heldKeys.clear();
        session.heldMouse.reset();
        terminalTextInput();
        parserStart(session.parser);
        console.drawn = false;
        session.dacVersionInText = dac.version;
        screenForget(session.screen);
        displayRepaint();
        return status;
    }

    void programEnding(int) override { finish(); }
};

TerminalBackend terminal;

}  // namespace

Backend& terminalBackend() { return terminal; }

// The Backend of the window. It draws the console as the VGA would, only
// when something on it changed, reads the PC's keys and mouse from the
// window's events, and keeps the window alive while a game runs.
#include "platform/window/windowbackend.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/display/frame.h"
#include "platform/display/pacing.h"
#include "platform/environment.h"
#include "platform/host/audio.h"
#include "platform/host/hostclock.h"
#include "platform/host/pseudoterminal.h"
#include "platform/host/regularfile.h"
#include "platform/host/spawn.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/settingvalues.h"
#include "platform/window/cellraster.h"
#include "platform/window/consoletext.h"
#include "platform/window/cursorblink.h"
#include "platform/window/psffont.h"
#include "platform/window/viewport.h"
#include "platform/window/windowkeys.h"

namespace {

constexpr const char* windowTitle = "Morvane II";
constexpr const char* endedTitle = "Morvane II (ended: a key closes the window)";
// The window opens at the largest whole scale that leaves this much of the
// desktop free around it.
constexpr int desktopMarginPercent = 10;
// The window grows no larger than twelve times the screen (beyond an 8K
// desktop): a window made larger anyway, where no window manager holds it to
// that, would have SDL take a surface of gigabytes for it.
constexpr int largestScale = 12;
constexpr int largestWidth = screenWidth * largestScale, largestHeight = screenHeight * largestScale;

constexpr Pixel opaque = 0xFF000000;

// Shown when the window is closed while a game runs: the program cannot end
// the game, and ends when it has.
constexpr const char* closedDuringGameLine = "Morvane II ends when the game does.";
// The most of a game's output kept unshown; a game that writes faster than
// the window shows loses the oldest.
constexpr size_t childOutputKept = 256 * 1024;

// One cell as it was last drawn.
struct DrawnCell {
    uint8_t character;
    Pixel foreground, background;
    bool cursor;
};

inline bool operator==(const DrawnCell& a, const DrawnCell& b) {
    return a.character == b.character && a.foreground == b.foreground && a.background == b.background &&
           a.cursor == b.cursor;
}

struct WindowSession {
    SDL_Window* window = nullptr;
    VgaGlyphs glyphs;
    std::vector<Pixel> picture;  // the 720x400 screen as last drawn
    DrawnCell drawn[screenRows][screenColumns];
    std::vector<Pixel> converted;  // the window's pixels, for a surface of another format
    Viewport viewport;

    ScreenFrame frame;
    bool repaintAll;  // the window's pixels are not known
    bool cursorLitShown;
    bool woken;  // the screen must be shown again (resized)
    int64_t startUs;

    bool mouseOn;
    int buttons;
    int lastX, lastY, lastButtons;  // the last mouse change queued
    bool desktopArrowShown;
    bool dropKeyText;  // the text of the last key press is not typed
    bool closeRequested;
    bool hidden;  // closed: nothing more is drawn

    Uint32 childEndedEvent, childOutputEvent;
    bool childRunning;
    int childStatus;
    bool finished;
};

// The console of the game that runs: its pseudo-terminal, and the output
// its reader has taken from it for the window to show.
struct ChildConsole {
    PseudoTerminal terminal;
    std::mutex lock;
    std::string output;
    std::atomic<bool> outputPosted{false};
    ConsoleTextDecoder decoder;
};

ChildConsole childConsole;

WindowSession session;

int64_t monotonicMs() { return (monotonicUs() - session.startUs) / 1000; }

bool cursorLitNow() { return session.frame.cursorVisible && cursorLitAt(monotonicMs()); }

Pixel pixelOf(Rgb colour) { return opaque | Pixel{colour.red} << 16 | Pixel{colour.green} << 8 | colour.blue; }

// True, having asked for the largest size instead, when the window is
// larger than it may be; it is not drawn at that size.
bool oversized() {
    int width, height;
    SDL_GetWindowSize(session.window, &width, &height);
    if (width <= largestWidth && height <= largestHeight) return false;
    SDL_SetWindowSize(session.window, std::min(width, largestWidth), std::min(height, largestHeight));
    return true;
}

// Copies the picture rectangle (cells, inclusive) into the window and
// shows it; the whole window when everything is to be repainted.
void showPicture(int left, int top, int right, int bottom) {
    if (oversized()) return;
    SDL_Surface* surface = SDL_GetWindowSurface(session.window);
    if (!surface) return;
    int width = surface->w, height = surface->h;
    session.viewport = fitViewport(width, height);
    WindowRect r = session.repaintAll ? WindowRect{0, 0, width, height}
                                      : windowRectOf(session.viewport, width, height, (left - 1) * cellWidth,
                                                     (top - 1) * cellHeight, right * cellWidth, bottom * cellHeight);
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    uint32_t format = surface->format->format;
    bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (direct) {
        scalePicture(session.picture.data(), session.viewport, static_cast<Pixel*>(surface->pixels), surface->pitch / 4,
                     r.x0, r.y0, r.x1, r.y1);
    } else {
        session.converted.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        scalePicture(session.picture.data(), session.viewport, session.converted.data(), width, r.x0, r.y0, r.x1, r.y1);
        const Pixel* from = session.converted.data() + static_cast<size_t>(r.y0) * width + r.x0;
        auto* to =
            static_cast<uint8_t*>(surface->pixels) + r.y0 * surface->pitch + r.x0 * surface->format->BytesPerPixel;
        SDL_ConvertPixels(r.x1 - r.x0, r.y1 - r.y0, SDL_PIXELFORMAT_ARGB8888, from, width * 4, format, to,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    SDL_UpdateWindowSurfaceRects(session.window, &rect, 1);
}

// Draws the cells of the model's frame that changed since they were last
// drawn (the cursor's blink included) and shows them.
void drawFrame() {
    if (!session.window || session.hidden || session.finished) return;
    ScreenFrame& frame = session.frame;
    takeScreenFrame(frame);
    Pixel colours[16];
    for (int c = 0; c < 16; c++) colours[c] = pixelOf(frame.colours[c]);
    bool cursorLit = cursorLitNow();
    int left = screenColumns + 1, top = screenRows + 1, right = 0, bottom = 0;
    for (int row = 1; row <= screenRows; row++)
        for (int column = 1; column <= screenColumns; column++) {
            uint8_t character = frame.cells[row - 1][column - 1][0];
            uint8_t attribute = frame.cells[row - 1][column - 1][1];
            DrawnCell cell{character, colours[attribute & 0x0F], colours[(attribute >> 4) & 0x07],
                           cursorLit && column == frame.cursorColumn && row == frame.cursorRow};
            DrawnCell& was = session.drawn[row - 1][column - 1];
            if (!session.repaintAll && cell == was) continue;
            was = cell;
            Pixel* pixels = cellPixels(session.picture.data(), column, row);
            rasterCell(session.glyphs, character, cell.foreground, cell.background, pixels, screenWidth);
            if (cell.cursor) rasterCursor(frame.cursorShape, cell.foreground, pixels, screenWidth);
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    if (session.repaintAll || right > 0) showPicture(left, top, right, bottom);
    session.repaintAll = false;
    session.cursorLitShown = cursorLit;
}

// The cursor has gone on or off since it was drawn.
bool cursorBlinked() { return session.frame.cursorVisible && cursorLitNow() != session.cursorLitShown; }

// The desktop's arrow is hidden where the text-mode pointer stands for it.
void showDesktopArrow(bool shown) {
    if (shown == session.desktopArrowShown) return;
    session.desktopArrowShown = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// A window position (in the window's units) as the surface's pixels, which
// differ on a desktop that scales windows.
void windowToSurface(int& x, int& y) {
    int windowWidth, windowHeight;
    SDL_GetWindowSize(session.window, &windowWidth, &windowHeight);
    if (windowWidth > largestWidth || windowHeight > largestHeight) return;
    SDL_Surface* surface = SDL_GetWindowSurface(session.window);
    if (!surface || windowWidth <= 0 || windowHeight <= 0) return;
    x = x * surface->w / windowWidth;
    y = y * surface->h / windowHeight;
}

// Returns true when the position or the buttons reached the driver.
bool mouseChanged(int windowX, int windowY) {
    windowToSurface(windowX, windowY);
    showDesktopArrow(!session.mouseOn || !onScreen(session.viewport, windowX, windowY));
    if (!session.mouseOn) return false;
    DriverPoint p = driverPointOf(session.viewport, windowX, windowY);
    if (p.x == session.lastX && p.y == session.lastY && session.buttons == session.lastButtons) return false;
    session.lastX = p.x;
    session.lastY = p.y;
    session.lastButtons = session.buttons;
    inputPush(mouseEvent(p.x, p.y, session.buttons));
    return true;
}

int buttonBit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    }
    return 0;
}

void requestClose() {
    if (session.closeRequested) return;
    session.closeRequested = true;
    if (session.childRunning) {
        // The window stays with the game's console until the game ends.
        if (console.cursorColumn != 1) consoleTtyWrite("\n", 1);
        consoleTtyWrite(closedDuringGameLine, static_cast<int>(std::strlen(closedDuringGameLine)));
        consoleTtyWrite("\n", 1);
        return;
    }
    // The window goes at once; the program ends where it next waits.
    session.hidden = true;
    SDL_HideWindow(session.window);
}

// Keys typed while a game runs are its console's input.
void typeToChild(const std::string& bytes) {
    // A game that reads nothing loses what it does not take.
    if (childConsole.terminal.near < 0 || bytes.empty()) return;
    ssize_t ignored = write(childConsole.terminal.near, bytes.data(), bytes.size());
    (void)ignored;
}

void typeToChild(const std::vector<InputEvent>& keys) {
    for (const InputEvent& key : keys) typeToChild(consoleInputOf(key));
}

// An extended key typed while a game runs is sent as a terminal sends it,
// with the modifiers the PC's scan code would lose; false for other keys.
bool typeExtendedKeyToChild(const SDL_Keysym& key) {
    PcKey pcKey;
    int held;
    if (!extendedKeyPress(key.sym, key.mod, &pcKey, &held)) return false;
    typeToChild(consoleKeySequence(pcKey, held, childConsole.decoder.applicationCursorKeys));
    return true;
}

// The game's output that its reader took, into the console as TTY output.
void showChildOutput() {
    std::string bytes;
    {
        std::lock_guard<std::mutex> held(childConsole.lock);
        bytes.swap(childConsole.output);
        childConsole.outputPosted = false;
    }
    std::string text = consoleTextOf(childConsole.decoder, bytes.data(), bytes.size());
    if (!text.empty()) consoleTtyWrite(text.data(), static_cast<int>(text.size()));
}

// Handles one event; true when it queued input for the program.
bool handleEvent(const SDL_Event& event) {
    bool dropText = session.dropKeyText;
    session.dropKeyText = false;
    // Keys and clicks meant for a game, or made while the window closes,
    // are no answers to what comes next.
    bool takesInput = !session.childRunning && !session.closeRequested;
    std::vector<InputEvent> keys;
    switch (event.type) {
    case SDL_QUIT: requestClose(); return false;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: requestClose(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
            displayRepaint();
            session.woken = true;
            break;
        }
        return false;
    case SDL_KEYDOWN:
        session.dropKeyText = keyDownInput(event.key.keysym.sym, event.key.keysym.mod, keys);
        if (session.childRunning && typeExtendedKeyToChild(event.key.keysym)) return false;
        break;
    case SDL_TEXTINPUT:
        if (!dropText) textInput(event.text.text, keys);
        break;
    case SDL_MOUSEMOTION: return takesInput && mouseChanged(event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The buttons are followed even while input is not taken, so that
        // none is held afterwards that was let go meanwhile.
        if (event.type == SDL_MOUSEBUTTONDOWN) session.buttons |= buttonBit(event.button.button);
        else session.buttons &= ~buttonBit(event.button.button);
        return takesInput && mouseChanged(event.button.x, event.button.y);
    default:
        if (event.type == session.childOutputEvent) showChildOutput();
        if (event.type == session.childEndedEvent) session.childRunning = false;
        return false;
    }
    // Also once the window was closed: the game may wait for a key to end.
    if (session.childRunning) typeToChild(keys);
    if (!takesInput) return false;
    for (const InputEvent& key : keys) inputPush(key);
    return !keys.empty();
}

// Waits at most timeoutMs (-1: without end) for events and handles every
// one that came. Returns true when input came.
bool waitAndHandle(int timeoutMs) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, timeoutMs)) return false;
    bool came = handleEvent(event);
    while (SDL_PollEvent(&event)) came |= handleEvent(event);
    return came;
}

// How long the screen may wait before the cursor blinks, -1 when it does not.
int untilCursorBlinks() {
    if (!session.frame.cursorVisible || session.closeRequested) return -1;
    int64_t now = monotonicMs();
    return static_cast<int>(std::max<int64_t>(1, nextCursorBlinkAt(now) - now));
}

// After a failed start the window keeps the lines that say why until the
// user has read them: a key, a click or closing the window ends it.
void waitUntilDismissed() {
    SDL_SetWindowTitle(session.window, endedTitle);
    session.repaintAll = true;
    drawFrame();
    showDesktopArrow(true);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) return;
        if (event.type != SDL_WINDOWEVENT) continue;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            session.repaintAll = true;
            drawFrame();
        }
    }
}

// The window goes with the process, which ends next: the X server takes it
// away then. Tearing SDL 2.26 down instead can have its second X connection
// wake a window that is being destroyed, and Xlib ends the program with
// code 1 on the BadWindow error that comes back.
void finish() {
    if (session.finished) return;
    session.finished = true;
    audioClose();
}

bool mouseSettingOn() {
    const char* setting = environmentGet("KELV_MOUSE");
    return !setting || !*setting || parseSwitch(setting).value_or(true);
}

// The largest whole scale at which the screen fits the desktop with room
// around it.
int openingScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int room = 100 - desktopMarginPercent;
    int scale = std::min(usable.w * room / 100 / screenWidth, usable.h * room / 100 / screenHeight);
    return std::max(1, scale);
}

// Starts SDL's video on the desktop's display. Left to itself SDL would
// fall back to a driver that shows nothing, and the program would run
// unseen; so, unless SDL_VIDEODRIVER names one, only X11 (DISPLAY) and
// Wayland (WAYLAND_DISPLAY) are tried, in SDL's own order.
bool startVideo(std::string& error) {
    std::vector<const char*> drivers;
    const char* chosen = environmentGet("SDL_VIDEODRIVER");
    if (chosen && *chosen) drivers.push_back(chosen);
    else {
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* display = environmentGet(variable);
            if (display && *display) drivers.push_back(variable[0] == 'D' ? "x11" : "wayland");
        }
    }
    if (drivers.empty()) {
        error = "kelv: cannot open a window: there is no graphical display (DISPLAY and WAYLAND_DISPLAY are unset)";
        return false;
    }
    for (const char* driver : drivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        error = std::string("kelv: cannot open a window: ") + SDL_GetError();
    }
    SDL_Quit();
    return false;
}

bool openWindow(std::string& error) {
    const char* fontSetting = environmentGet("KELV_FONT");
    const bool fontChosen = fontSetting && *fontSetting;
    std::string fontPath = fontChosen ? fontSetting : defaultConsoleFont;
    PsfFont font;
    std::string reason;
    const FileBytes fontFile = readRegularFile(fontPath, psfFileLimit);
    if (!fontFile.ok && fontChosen && fontFile.openError == 0) {
        error = "kelv: " + settingFileProblem("KELV_FONT", fontPath, fontFile.problem);
        return false;
    }
    if (!fontFile.ok) reason = fontFile.openError != 0 ? std::strerror(fontFile.openError) : "it " + fontFile.problem;
    if (!fontFile.ok || !readPsfBytes(fontFile.bytes, font, reason) ||
        !vgaGlyphsFromFont(font, session.glyphs, reason)) {
        error = "kelv: cannot use the console font " + fontPath + ": " + reason;
        if (fontPath == defaultConsoleFont) error += " (it comes with the console-data package)";
        return false;
    }
    if (!audioPrepare(error)) return false;

    // A menu that waits for its user must not keep the screen saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!startVideo(error)) return false;
    // On X11 the screen is drawn into the window system's own framebuffer,
    // a few cells at a time, without starting a 3D renderer for it.
    if (!std::strcmp(SDL_GetCurrentVideoDriver(), "x11")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int scale = openingScale();
    session.window = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth * scale,
                                      screenHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!session.window) {
        error = std::string("kelv: cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(session.window, screenWidth, screenHeight);
    SDL_SetWindowMaximumSize(session.window, largestWidth, largestHeight);

    session.startUs = monotonicUs();
    session.picture.assign(static_cast<size_t>(screenWidth) * screenHeight, opaque);
    session.repaintAll = true;
    session.cursorLitShown = false;
    session.woken = false;
    session.mouseOn = mouseSettingOn();
    session.buttons = 0;
    session.lastX = session.lastY = session.lastButtons = -1;
    session.desktopArrowShown = true;
    session.dropKeyText = false;
    session.closeRequested = false;
    session.hidden = false;
    session.childEndedEvent = SDL_RegisterEvents(2);
    session.childOutputEvent = session.childEndedEvent + 1;
    session.childRunning = false;
    session.finished = false;
    mouse.present = session.mouseOn;

    audioOpen();
    return true;
}

// Waits for events at most timeoutMs (-1: without end), no longer than
// the cursor's next blink, and draws the blink when it came.
bool waitAndBlink(int timeoutMs) {
    int blink = untilCursorBlinks();
    if (blink >= 0 && (timeoutMs < 0 || blink < timeoutMs)) timeoutMs = blink;
    bool came = waitAndHandle(timeoutMs);
    if (cursorBlinked()) drawFrame();
    return came;
}

// Takes what the game wrote, for the window to show.
void queueChildOutput(const char* bytes, size_t length) {
    std::lock_guard<std::mutex> held(childConsole.lock);
    childConsole.output.append(bytes, length);
    if (childConsole.output.size() > childOutputKept)
        childConsole.output.erase(0, childConsole.output.size() - childOutputKept);
    if (!childConsole.outputPosted.exchange(true)) {
        SDL_Event event{};
        event.type = session.childOutputEvent;
        SDL_PushEvent(&event);
    }
}

// Reads the game's output as it comes, until the game has ended (a byte on
// `ended`) and what it wrote last has been read.
void readChildOutput(int near, int ended) {
    pollfd waits[2] = {{near, POLLIN, 0}, {ended, POLLIN, 0}};
    char buffer[4096];
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bool over = waits[1].revents != 0;
        for (;;) {
            ssize_t got = read(near, buffer, sizeof buffer);
            if (got > 0) queueChildOutput(buffer, static_cast<size_t>(got));
            else if (got < 0 && errno == EINTR) continue;
            else break;
        }
        // A terminal that has failed is not waited on again.
        if (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) waits[0].fd = -1;
        if (over) return;
    }
}

struct WindowBackend final : Backend {
    bool start(std::string& error) override { return openWindow(error); }

    void present(bool whole) override {
        if (whole) session.repaintAll = true;
        drawFrame();
    }

    void waitForInput() override {
        session.woken = false;
        while (!session.woken) {
            // The program ends where it waits, as the normal end would.
            if (session.closeRequested) closeProgram();
            if (waitAndBlink(-1)) return;
        }
    }

    void waitUntil(int64_t untilMs) override {
        session.woken = false;
        waitAndBlink(static_cast<int>(std::clamp<int64_t>(untilMs - monotonicMs(), 0, 1 << 30)));
    }

    int64_t nowMs() override { return monotonicMs(); }

    long secondsOfDay() override { return localSecondsOfDay(); }

    // Standard output is the console, where the model writes it as TTY
    // output; nothing goes past the window.
    void stdoutWritten(const char*, int) override {}
    bool stdoutIsConsole() override { return true; }

    void speakerChanged(int hertz) override {
        // What was drawn before a sound is seen as it starts, as on the PC.
        displayShow();
        audioTone(hertz, monotonicMs());
    }

    int runChild(const std::vector<std::string>& argv, const std::string& directory) override {
        displayShow();
        audioTone(0, monotonicMs());
        // The game runs in a thread of its own, so the window goes on being
        // drawn, moved, resized and closed while it waits; on a
        // pseudo-terminal of its own, whose output the window shows and to
        // which the keys typed meanwhile go.
        session.childRunning = true;
        session.childStatus = -1;
        std::vector<std::string> environment = environmentEntries();
        PseudoTerminal& terminal = childConsole.terminal;
        int ended[2] = {-1, -1};
        pid_t child = -1;
        childConsole.decoder = ConsoleTextDecoder{};
        std::thread waiter, reader;
        if (!openPseudoTerminal(terminal, screenColumns, screenRows) || pipe2(ended, O_CLOEXEC) != 0) {
            // Without a terminal to give it, the game still runs, unseen.
            closePseudoTerminal(terminal);
            waiter = std::thread([&argv, &directory, environment] {
                session.childStatus = spawnAndWait(argv, directory, environment);
                SDL_Event event{};
                event.type = session.childEndedEvent;
                SDL_PushEvent(&event);
            });
        } else {
            ChildSetup setup;
            setup.argv = argv;
            setup.directory = directory;
            setup.environment = environment;
            setup.terminal = terminal.farPath;
            child = startChild(setup).pid;
        }
        if (child > 0) {
            waiter = std::thread([child, ended] {
                session.childStatus = waitForChild(child);
                ssize_t ignored = write(ended[1], "", 1);
                (void)ignored;
            });
            reader = std::thread([ended] {
                readChildOutput(childConsole.terminal.near, ended[0]);
                SDL_Event event{};
                event.type = session.childEndedEvent;
                SDL_PushEvent(&event);
            });
        } else if (!waiter.joinable()) {
            session.childRunning = false;
        }
        while (session.childRunning) {
            waitAndBlink(-1);
            displayShow();
        }
        if (waiter.joinable()) waiter.join();
        if (reader.joinable()) reader.join();
        showChildOutput();
        std::string rest = consoleTextEnd(childConsole.decoder);
        if (!rest.empty()) consoleTtyWrite(rest.data(), static_cast<int>(rest.size()));
        closePseudoTerminal(terminal);
        for (int fd : ended)
            if (fd >= 0) close(fd);
        return session.childStatus;
    }

    void programEnding(int code) override {
        // A start that failed says why in the window.
        if (code != 0 && session.window && !session.closeRequested) waitUntilDismissed();
        finish();
    }
};

WindowBackend window;

}  // namespace

Backend& windowBackend() { return window; }

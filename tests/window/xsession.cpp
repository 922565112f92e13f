// Driving an X server and the program's window for the tests.
#include "tests/window/xsession.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/codepage.h"
#include "platform/window/psffont.h"
#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"

extern char** environ;

namespace {

constexpr const char* windowTitle = "Morvane II";

void sleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

}  // namespace

bool windowToolsInstalled() { return findOnPath("Xvfb") && findOnPath("xdotool"); }

WindowProgram::WindowProgram(XServer& server) : server(server) {
    char pattern[] = "/tmp/kelv-window-XXXXXX";
    dir = mkdtemp(pattern);
}

WindowProgram::~WindowProgram() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void WindowProgram::gameFolder() {
    for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"}) writeFile(name, "x");
}

void WindowProgram::writeFile(const std::string& name, const std::string& bytes) {
    ::writeFile(dir + "/" + name, bytes);
}

std::string WindowProgram::readFile(const std::string& name) const { return ::readFile(dir + "/" + name); }

bool WindowProgram::fileExists(const std::string& name) const { return access((dir + "/" + name).c_str(), F_OK) == 0; }

void WindowProgram::start(const std::vector<std::string>& environment, const std::vector<std::string>& arguments) {
    // The test's own environment, less what would send SDL elsewhere (the
    // test run sets SDL's dummy drivers for DOSBox), and the server.
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        size_t equals = entry.find('=');
        if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    variables.erase("SDL_VIDEODRIVER");
    variables.erase("WAYLAND_DISPLAY");
    variables["DISPLAY"] = server.display;
    variables["LSAN_OPTIONS"] =
        "print_suppressions=0:suppressions=" + std::string(KELV_SOURCE_DIR) + "/tests/window/lsan.supp";
    variables["KELV_DISPLAY"] = "window";
    for (const std::string& entry : environment) {
        size_t equals = entry.find('=');
        variables[entry.substr(0, equals)] = equals == std::string::npos ? "" : entry.substr(equals + 1);
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());

    pid = fork();
    if (pid == 0) {
        setsid();
        if (chdir(dir.c_str()) != 0) _exit(127);
        int in = open("/dev/null", O_RDONLY);
        int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : entries) envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
}

bool WindowProgram::waitForWindow(int seconds) {
    Display* x = server.connection;
    if (!x) return false;
    for (int i = 0; i < seconds * 50; i++) {
        window = shownWindowTitled(x, windowTitle);
        if (window) {
            // No window manager gives the keyboard to the window here.
            XSetInputFocus(x, window, RevertToParent, CurrentTime);
            XSync(x, False);
            return true;
        }
        if (waitForExit(0)) return false;
        sleepMs(20);
    }
    return false;
}

bool WindowProgram::geometry(int& x, int& y, int& width, int& height) const {
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(server.connection, window, &attributes)) return false;
    Window child;
    XTranslateCoordinates(server.connection, window, DefaultRootWindow(server.connection), 0, 0, &x, &y, &child);
    width = attributes.width;
    height = attributes.height;
    return true;
}

WindowPicture WindowProgram::capture() const {
    WindowPicture picture;
    int x, y, width, height;
    if (!geometry(x, y, width, height)) return picture;
    XImage* image = XGetImage(server.connection, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++)
            picture.pixels[static_cast<size_t>(row) * width + column] =
                static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFF;
    XDestroyImage(image);
    return picture;
}

bool WindowProgram::waitFor(const std::function<bool(const WindowPicture&)>& condition, int seconds) const {
    for (int i = 0; i < seconds * 20; i++) {
        WindowPicture picture = capture();
        if (picture.width > 0 && condition(picture)) return true;
        sleepMs(50);
    }
    return false;
}

void WindowProgram::xdotool(const std::string& arguments) const {
    std::string command = "DISPLAY=" + server.display + " xdotool " + arguments + " >/dev/null 2>&1";
    int ignored = std::system(command.c_str());
    (void)ignored;
}

void WindowProgram::keys(const std::string& names) const { xdotool("key --delay 40 " + names); }

void WindowProgram::type(const std::string& text) const { xdotool("type --delay 40 -- " + shellQuoted(text)); }

void WindowProgram::click(int x, int y, int button) const {
    xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
            " click " + std::to_string(button));
}

void WindowProgram::resize(int width, int height) const {
    // Moved to the corner too, so that the whole window stays on the screen
    // to be read.
    XMoveResizeWindow(server.connection, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(server.connection, False);
}

void WindowProgram::closeWindow() const { askWindowToClose(server.connection, window); }

bool WindowProgram::waitForUnmapped(int seconds) const {
    for (int i = 0; i < seconds * 50; i++) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(server.connection, window, &attributes) || attributes.map_state != IsViewable)
            return true;
        sleepMs(20);
    }
    return false;
}

bool WindowProgram::waitForExit(int seconds) {
    if (pid < 0) return true;
    for (int i = 0; i <= seconds * 20; i++) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid = -1;
            return true;
        }
        if (i < seconds * 20) sleepMs(50);
    }
    return false;
}

ScreenOracle::ScreenOracle() {
    PsfFont font;
    VgaGlyphs vga;
    std::string error;
    fontRead = readPsfFile(defaultConsoleFont, font, error) && vgaGlyphsFromFont(font, vga, error);
    std::memcpy(glyphs, vga.rows, sizeof glyphs);
}

uint32_t ScreenOracle::cellPixel(const WindowPicture& picture, int column, int row, int x, int y) const {
    int px = left + ((column - 1) * 9 + x) * scale, py = top + ((row - 1) * 16 + y) * scale;
    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return 0xFFFFFFFF;
    return picture.at(px, py);
}

// Whether the glyph has its pixel (x, y) lit, the ninth column as the VGA
// shows it.
static bool glyphLit(const uint8_t glyph[16], uint8_t character, int x, int y) {
    if (x < 8) return glyph[y] & (0x80 >> x);
    return character >= 0xC0 && character <= 0xDF && (glyph[y] & 1);
}

std::string ScreenOracle::compareCell(const WindowPicture& picture, int column, int row, uint8_t character,
                                      uint32_t foreground, uint32_t background) const {
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 9; x++) {
            uint32_t expected = glyphLit(glyphs[character], character, x, y) ? foreground : background;
            // Every window pixel of a scaled screen pixel.
            for (int dy = 0; dy < scale; dy++)
                for (int dx = 0; dx < scale; dx++) {
                    int px = left + ((column - 1) * 9 + x) * scale + dx;
                    int py = top + ((row - 1) * 16 + y) * scale + dy;
                    uint32_t seen = px < picture.width && py < picture.height ? picture.at(px, py) : 0xFFFFFFFF;
                    if (seen != expected) {
                        char text[160];
                        std::snprintf(text, sizeof text,
                                      "cell (%d,%d) char %u: pixel (%d,%d) is %06x, expected %06x (fg %06x bg %06x)",
                                      column, row, character, x, y, seen, expected, foreground, background);
                        return text;
                    }
                }
        }
    return "";
}

std::string ScreenOracle::textAt(const WindowPicture& picture, int column, int row, int count) const {
    std::string text;
    for (int c = column; c < column + count; c++) {
        std::map<uint32_t, int> colours;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 9; x++) colours[cellPixel(picture, c, row, x, y)]++;
        if (colours.size() == 1) {
            text += ' ';
            continue;
        }
        int found = -1;
        if (colours.size() == 2) {
            auto a = colours.begin(), b = std::next(a);
            // The foreground is the colour of fewer pixels, as in most glyphs.
            uint32_t foreground = a->second <= b->second ? a->first : b->first;
            uint32_t background = foreground == a->first ? b->first : a->first;
            for (int ch = 1; ch < 256 && found < 0; ch++)
                if (compareCell(picture, c, row, static_cast<uint8_t>(ch), foreground, background).empty()) found = ch;
        }
        text += found < 0 ? "?" : cp437Glyph(static_cast<uint8_t>(found));
    }
    return text;
}

uint32_t dacColour(int red, int green, int blue) {
    auto widen = [](int v) { return static_cast<uint32_t>((v * 255 + 31) / 63); };
    return widen(red) << 16 | widen(green) << 8 | widen(blue);
}

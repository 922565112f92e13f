// The real program in a real window: an X server of the test's own, kelv
// started on it in a game folder, keys and clicks
// sent with xdotool, and the window's pixels read back.
#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/window/xserver.h"

// Xvfb and xdotool are installed.
bool windowToolsInstalled();

// The pixels of a window, 0xRRGGBB.
struct WindowPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct WindowProgram {
    XServer& server;
    std::string dir;  // the game folder, also where stdout and stderr go
    pid_t pid = -1;
    Window window = 0;
    int exitStatus = -1;
    // The program to run: the build's kelv unless a test put one elsewhere.
    std::string program = std::string(KELV_BUILD_DIR) + "/kelv";

    explicit WindowProgram(XServer& server);
    ~WindowProgram();
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

    // The three files a start needs (doom2.exe, doom2.wad, SERSETUP.EXE).
    void gameFolder();
    void writeFile(const std::string& name, const std::string& bytes);
    std::string readFile(const std::string& name) const;
    bool fileExists(const std::string& name) const;

    // Starts kelv on the server with these extra "NAME=value" settings (and
    // KELV_DISPLAY=window unless they set it) and arguments, in a session
    // of its own (no controlling terminal).
    void start(const std::vector<std::string>& environment = {}, const std::vector<std::string>& arguments = {});

    // Waits until the program's window is shown, and gives it the keyboard.
    bool waitForWindow(int seconds = 30);
    // The window's size and place on the screen.
    bool geometry(int& x, int& y, int& width, int& height) const;
    WindowPicture capture() const;
    // Captures until the condition holds; false after the time allowed.
    bool waitFor(const std::function<bool(const WindowPicture&)>& condition, int seconds = 30) const;

    // xdotool with these arguments, on the server.
    void xdotool(const std::string& arguments) const;
    void keys(const std::string& names) const;  // "F9", "alt+1 Return"
    void type(const std::string& text) const;
    // A click (button 1 left, 3 right) at a window pixel.
    void click(int x, int y, int button = 1) const;
    // Resizes the window and moves it to the screen's top-left corner.
    void resize(int width, int height) const;
    // What a desktop's close button does: WM_DELETE_WINDOW.
    void closeWindow() const;
    // Waits until the window is no longer shown.
    bool waitForUnmapped(int seconds = 30) const;

    // True when the program ended in time; exitStatus has its code.
    bool waitForExit(int seconds = 30);
    bool exited() const { return pid < 0; }
};

// The VGA font and the cells of the screen, to compare a window's pixels
// with: a glyph's 8 columns, the ninth as the VGA draws it, and a cell's two
// colours.
struct ScreenOracle {
    uint8_t glyphs[256][16];
    int left = 0, top = 0, scale = 1;  // where the screen stands in the window

    ScreenOracle();  // reads the console font of console-data
    bool fontRead = false;

    // "" when the cell at (column, row) shows the character in these colours
    // (0xRRGGBB), else what differs first.
    std::string compareCell(const WindowPicture& picture, int column, int row, uint8_t character, uint32_t foreground,
                            uint32_t background) const;
    // The colour of one pixel of a cell (x 0-8, y 0-15).
    uint32_t cellPixel(const WindowPicture& picture, int column, int row, int x, int y) const;
    // The characters of a run of cells, read back by their glyphs ('?' where
    // no glyph matches in the cell's two colours).
    std::string textAt(const WindowPicture& picture, int column, int row, int count) const;
    // The window pixel at the middle of a cell.
    int centreX(int column) const { return left + ((column - 1) * 9 + 4) * scale; }
    int centreY(int row) const { return top + ((row - 1) * 16 + 8) * scale; }
};

// A 6-bit DAC colour as the window shows it.
uint32_t dacColour(int red, int green, int blue);

// An X server of a test's or a benchmark's own: Xvfb on the first free
// display, with a connection of its own for finding windows and reading
// their pixels; and what a desktop does to a program's window.
#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

// Stopped when it goes.
struct XServer {
    std::string display;  // ":N"
    Display* connection = nullptr;
    pid_t pid = -1;
    int width, height;

    explicit XServer(int width = 1280, int height = 1024);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return connection != nullptr; }
};

// A top-level window that is shown and whose name starts with the title;
// 0 when there is none now.
Window shownWindowTitled(Display* x, const char* title);

// What a desktop's close button does: WM_DELETE_WINDOW.
void askWindowToClose(Display* x, Window window);

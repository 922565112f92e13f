#include "tests/window/xserver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

// Xlib reports errors (a window that went away meanwhile) through a
// handler; the callers look at results instead.
static int ignoreXError(Display*, XErrorEvent*) { return 0; }

namespace {

// Starts Xvfb on the first free display; its pid and the display's
// number, "" when it did not take one.
std::string startXvfb(int width, int height, pid_t& pid) {
    int ready[2];
    if (pipe(ready) != 0) return "";
    pid = fork();
    if (pid == 0) {
        close(ready[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(ready[1]);
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    // Xvfb writes the number of the display it took once it takes clients.
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    return number;
}

}  // namespace

XServer::XServer(int width, int height) : width(width), height(height) {
    XSetErrorHandler(ignoreXError);
    // Another server that takes the display this one found free, at the
    // same moment, makes this one give up: the next try finds another.
    for (int attempt = 0; attempt < 5 && !connection; attempt++) {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        std::string number = startXvfb(width, height, pid);
        if (number.empty()) continue;
        display = ":" + number;
        connection = XOpenDisplay(display.c_str());
    }
    // The desktop's pointer starts in the top-left corner, off the window,
    // so the program's pointer stays where the program puts it.
    if (connection) {
        XWarpPointer(connection, None, DefaultRootWindow(connection), 0, 0, 0, 0, 0, 0);
        XSync(connection, False);
    }
}

XServer::~XServer() {
    if (connection) XCloseDisplay(connection);
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

Window shownWindowTitled(Display* x, const char* title) {
    Window root, parent, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned k = 0; k < count && !found; k++) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(x, children[k], &name) && name && !std::strncmp(name, title, std::strlen(title)) &&
            XGetWindowAttributes(x, children[k], &attributes) && attributes.map_state == IsViewable)
            found = children[k];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

void askWindowToClose(Display* x, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
}

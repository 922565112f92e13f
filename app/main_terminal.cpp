// The real program: the system on the terminal backend, or in a window of
// its own (KELV_DISPLAY), in the current directory, with the host's
// environment over the user's settings file. The window is a program of its own (kelv-window, among the
// tools), which this one becomes when the window is chosen: the terminal
// program does not load SDL and its libraries.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/boot.h"
#include "platform/host/config.h"
#include "platform/host/displaychoice.h"
#include "platform/host/programdir.h"
#include "platform/terminal/terminalbackend.h"

int main(int argc, char** argv) {
    // Before anything reads a setting: the file's settings join the
    // environment, which the window program is handed too.
    const std::string settingsProblem = loadSettings();
    DisplayChoice choice = chooseDisplay(std::getenv("KELV_DISPLAY"), haveTerminal(), std::getenv("DISPLAY"),
                                         std::getenv("WAYLAND_DISPLAY"));
    if (!choice.error.empty()) {
        // A display setting that is no choice is a settings problem, said
        // as every other one is.
        const std::string line = settingsProblem.empty() ? choice.error : "kelv: " + settingsProblem;
        std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
    if (choice.kind == DisplayKind::window) {
        std::string window = toolPath("kelv-window");
        argv[0] = window.data();
        execv(window.c_str(), argv);
        std::fprintf(stderr, "kelv: cannot open a window: %s: %s\n", window.c_str(), std::strerror(errno));
        return 1;
    }
    return bootProgram(terminalBackend(), hostBootRun(argc, argv, settingsProblem));
}

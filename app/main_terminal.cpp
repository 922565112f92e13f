// The real program: the system on the terminal backend, or in a window of
// its own (KELV_DISPLAY), in the current directory, with the host's
// environment over the user's settings file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/boot.h"
#include "platform/displaychoice.h"
#include "platform/host/config.h"
#include "platform/host/gameengine.h"
#include "platform/terminal/terminalbackend.h"
#ifdef KELV_HAVE_WINDOW
#include "platform/window/windowbackend.h"
#endif

int main(int argc, char** argv) {
    // Before anything reads a setting: the file's settings join the
    // environment.
    const std::string settingsProblem = loadSettings();
    DisplayChoice choice = chooseDisplay(std::getenv("KELV_DISPLAY"), haveTerminal(), std::getenv("DISPLAY"),
                                         std::getenv("WAYLAND_DISPLAY"));
    if (!choice.error.empty()) {
        std::fprintf(stderr, "%s\n", choice.error.c_str());
        return 1;
    }
    Backend* machine = &terminalBackend();
    if (choice.kind == DisplayKind::window) {
#ifdef KELV_HAVE_WINDOW
        machine = &windowBackend();
#else
        std::fprintf(stderr, "kelv: this kelv was built without its window (SDL2 was missing)\n");
        return 1;
#endif
    }
    char directory[4096];
    std::string here = getcwd(directory, sizeof directory) ? directory : ".";
    BootRun run{here, true, {argv + 1, argv + argc}};
    run.settingsProblem = settingsProblem;
    if (settingsProblem.empty()) run.standIns = engineStandIns(here);
    return bootProgram(*machine, run);
}

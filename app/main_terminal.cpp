// The real program: the system on the terminal backend, or in a window of
// its own (KELV_DISPLAY), in the current directory, with the host's
// environment.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/boot.h"
#include "platform/host/displaychoice.h"
#include "platform/terminal/terminalbackend.h"
#ifdef KELV_HAVE_WINDOW
#include "platform/window/windowbackend.h"
#endif

int main(int argc, char** argv) {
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
    return bootProgram(*machine, {here, true, {argv + 1, argv + argc}});
}

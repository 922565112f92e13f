// The real program: the system on the terminal backend, or in a window of
// its own (KELV_DISPLAY).
#include <cstdio>
#include <string>
#include <unistd.h>

#include "app/startup.h"
#include "platform/backend.h"
#include "platform/displaychoice.h"
#include "platform/dosfiles.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "platform/terminal/terminalbackend.h"
#ifdef KELV_HAVE_WINDOW
#include "platform/window/windowbackend.h"
#endif

namespace {

// Starts the chosen backend; returns the function that gives its screen
// back, or null with a line for the user.
void (*startBackend(DisplayKind kind, std::string& error))() {
    if (kind == DisplayKind::window) {
#ifdef KELV_HAVE_WINDOW
        return windowBackendStart(error) ? windowBackendFinish : nullptr;
#else
        error = "kelv: this kelv was built without its window (SDL2 was missing)";
        return nullptr;
#endif
    }
    return terminalBackendStart(error) ? terminalBackendFinish : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    platformResetState();
    resetProgramState();
    environmentFromHost();
    char directory[4096];
    if (getcwd(directory, sizeof directory)) dosSetDirectory(directory);

    DisplayChoice choice = chooseDisplay(environmentGet("KELV_DISPLAY"), haveTerminal(),
                                         environmentGet("DISPLAY"), environmentGet("WAYLAND_DISPLAY"));
    std::string error = choice.error;
    void (*finish)() = error.empty() ? startBackend(choice.kind, error) : nullptr;
    if (!finish) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int code = 0;
    try {
        kelvMain(argc, argv);
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    finish();
    return code;
}

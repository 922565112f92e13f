// The window program: the system in an SDL2 window of its own, in the
// current directory, with the host's environment over the user's settings
// file. kelv hands over to it when the window is chosen, so that the
// terminal program never loads SDL.
#include <string>

#include "app/boot.h"
#include "platform/host/config.h"
#include "platform/window/windowbackend.h"

int main(int argc, char** argv) {
    const std::string settingsProblem = loadSettings();
    return bootProgram(windowBackend(), hostBootRun(argc, argv, settingsProblem));
}

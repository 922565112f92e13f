// The window program: the system in an SDL2 window of its own, in the
// current directory, with the host's environment. kelv hands over to it
// when the window is chosen, so that the terminal program never loads SDL.
#include <unistd.h>

#include <string>

#include "app/boot.h"
#include "platform/window/windowbackend.h"

int main(int argc, char** argv) {
    char directory[4096];
    std::string here = getcwd(directory, sizeof directory) ? directory : ".";
    return bootProgram(windowBackend(), {here, true, {argv + 1, argv + argc}});
}

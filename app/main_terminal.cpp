// The real program: the system on the terminal backend, in the current
// directory, with the host's environment.
#include <unistd.h>

#include <string>

#include "app/boot.h"
#include "platform/terminal/terminalbackend.h"

int main(int argc, char** argv) {
    char directory[4096];
    std::string here = getcwd(directory, sizeof directory) ? directory : ".";
    return bootProgram(terminalBackend(), {here, true, {argv + 1, argv + argc}});
}

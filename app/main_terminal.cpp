// The real program: the system on the terminal backend.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "app/startup.h"
#include "platform/backend.h"
#include "platform/dosfiles.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "platform/terminal/terminalbackend.h"

int main(int argc, char** argv) {
    platformResetState();
    resetProgramState();
    environmentFromHost();
    char directory[4096];
    if (getcwd(directory, sizeof directory)) dosSetDirectory(directory);

    std::string error;
    if (!terminalBackendStart(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int code = 0;
    try {
        kelvMain(argc, argv);
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    terminalBackendFinish();
    return code;
}

#include "tools/bridge/dosboxrun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

volatile sig_atomic_t caught = 0;
volatile pid_t running = 0;

void passOn(int signal) {
    caught = signal;
    if (running > 0) kill(running, signal);
}

bool isProgram(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (!dir.empty() && isProgram(dir + "/" + name)) return dir + "/" + name;
        if (colon == std::string::npos) return "";
        rest.erase(0, colon + 1);
    }
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// With no graphical display SDL draws into the terminal itself (libcaca):
// then the terminal output is the game's screen and is left in view.
bool drawsInTerminal() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0') return std::strcmp(driver, "caca") == 0 || std::strcmp(driver, "aalib") == 0;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0');
}

std::string firstFailure(const std::string& log) {
    std::ifstream in(log);
    std::string line;
    const std::string mark = "Exit to error:";
    while (std::getline(in, line)) {
        const std::size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        std::string reason = line.substr(at + mark.size());
        reason.erase(0, reason.find_first_not_of(' '));
        if (!reason.empty() && reason.back() == '\r') reason.pop_back();
        return reason;
    }
    return "";
}

}  // namespace

DosboxProgram findDosbox() {
    DosboxProgram program;
    const char* named = std::getenv("KELV_DOSBOX");
    const bool fromSetting = named != nullptr && *named != '\0';
    const std::string dosbox = fromSetting ? named : "dosbox";
    if (dosbox.find('/') != std::string::npos) {
        if (!isProgram(dosbox)) {
            program.message = "bridge: DOSBox is not at " + dosbox + " (KELV_DOSBOX); install DOSBox or correct KELV_DOSBOX";
            return program;
        }
        program.path = dosbox;
    } else {
        program.path = onPath(dosbox);
        if (program.path.empty()) {
            program.message = fromSetting ? "bridge: DOSBox (" + dosbox +
                                                ", from KELV_DOSBOX) is not on PATH; install DOSBox or correct KELV_DOSBOX"
                                          : "bridge: DOSBox is not installed (no dosbox on PATH); install it or set "
                                            "KELV_DOSBOX to its program";
            return program;
        }
    }
    program.found = true;
    return program;
}

std::string userConfPath(const std::string& dosbox) {
    // "dosbox -printconf" names the file DOSBox reads when it is given none
    // (creating it with DOSBox's defaults when it is not there yet).
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "";
    std::vector<std::string> args = {dosbox, "-printconf"};
    std::vector<char*> argv = pointersTo(args);
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, 0);
        dup2(out[1], 1);
        dup2(quiet, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    if (child > 0)
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    const std::string path = text.substr(0, text.find('\n'));
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? path : "";
}

DosboxRun runDosbox(const std::string& dosbox, const std::vector<std::string>& confs, const std::string& log,
                    bool verbose) {
    std::vector<std::string> args = {dosbox};
    for (const std::string& conf : confs) {
        args.push_back("-conf");
        args.push_back(conf);
    }
    if (verbose) {
        std::string command;
        for (const std::string& arg : args) command += (command.empty() ? "" : " ") + arg;
        std::fprintf(stderr, "bridge: %s\n", command.c_str());
        for (const std::string& conf : confs) {
            std::ifstream in(conf);
            std::fprintf(stderr, "bridge: %s:\n%s", conf.c_str(),
                         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).c_str());
        }
    }
    const bool keepOutput = verbose || drawsInTerminal();
    std::vector<char*> argv = pointersTo(args);

    struct sigaction action {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);

    DosboxRun run;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (!verbose) {
            const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (logFd >= 0) {
                if (!keepOutput) dup2(logFd, 1);
                dup2(logFd, 2);
            }
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0) {
        run.status = 126;
        return run;
    }
    running = child;
    if (caught != 0) kill(child, caught);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    running = 0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // DOSBox reports a failed start in its log and still exits with 0.
    if (!verbose) run.failure = firstFailure(log);
    return run;
}

int caughtSignal() { return caught; }

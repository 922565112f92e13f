#include "tools/bridge/dosboxrun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/host/programs.h"
#include "platform/host/regularfile.h"
#include "platform/host/spawn.h"
#include "tools/toolkit/exitcodes.h"
#include "tools/toolkit/reporter.h"

namespace {

volatile sig_atomic_t caught = 0;
volatile pid_t running = 0;

void passOn(int signal) {
    caught = signal;
    if (running > 0) kill(running, signal);
}

// With no graphical display SDL draws into the terminal itself (libcaca):
// then the terminal output is the game's screen and is left in view.
bool drawsInTerminal() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0')
        return std::strcmp(driver, "caca") == 0 || std::strcmp(driver, "aalib") == 0;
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

// Waits for DOSBox to end or for fd to be readable: true for the fd.
bool waitForEndOrFd(pid_t dosbox, int fd) {
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, dosbox, 0));
    if (ended < 0) return false;
    pollfd waits[2] = {{ended, POLLIN, 0}, {fd, POLLIN, 0}};
    while (poll(waits, 2, -1) < 0 && errno == EINTR) {
    }
    close(ended);
    return waits[0].revents == 0 && waits[1].revents != 0;
}

// Asked to end, DOSBox closes its window and ends; one that does not within
// a few seconds is killed.
constexpr int dosboxEndMs = 3000;

void endDosbox(pid_t dosbox) {
    kill(dosbox, SIGTERM);
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, dosbox, 0));
    pollfd waiting{ended, POLLIN, 0};
    int ready;
    while ((ready = poll(&waiting, 1, dosboxEndMs)) < 0 && errno == EINTR) {
    }
    if (ended >= 0) close(ended);
    if (ready == 0) kill(dosbox, SIGKILL);
}

}  // namespace

DosboxProgram findDosbox() {
    DosboxProgram program;
    const char* named = std::getenv("KELV_DOSBOX");
    const bool fromSetting = named != nullptr && *named != '\0';
    const std::string dosbox = fromSetting ? named : "dosbox";
    if (dosbox.find('/') != std::string::npos) {
        if (!isProgram(dosbox)) {
            program.message = "DOSBox is not at " + dosbox + " (KELV_DOSBOX); install DOSBox or correct KELV_DOSBOX";
            return program;
        }
        program.path = dosbox;
    } else {
        const char* searchPath = std::getenv("PATH");
        program.path = findProgram(dosbox, searchPath != nullptr ? searchPath : "");
        if (program.path.empty()) {
            program.message =
                fromSetting
                    ? "DOSBox (" + dosbox + ", from KELV_DOSBOX) is not on PATH; install DOSBox or correct KELV_DOSBOX"
                    : "DOSBox is not installed (no dosbox on PATH); install it or set "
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
    const int quiet = open("/dev/null", O_RDWR | O_CLOEXEC);
    ChildSetup setup;
    setup.argv = {dosbox, "-printconf"};
    setup.input = quiet;
    setup.output = out[1];
    setup.errors = quiet;
    const Child child = startChild(setup);
    close(out[1]);
    if (quiet >= 0) close(quiet);
    // A path is one line: more than that is not what was asked.
    std::string text;
    char buffer[512];
    ssize_t got;
    while (text.size() < 65536 && (got = read(out[0], buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    if (child.pid < 0 || waitForChild(child.pid) != 0) return "";
    // A file that is not there is one DOSBox would make; whatever else
    // stands there is read, or refused, as the user's configuration.
    const std::string path = text.substr(0, text.find('\n'));
    struct stat info;
    return !path.empty() && lstat(path.c_str(), &info) == 0 ? path : "";
}

DosboxRun runDosbox(const std::string& dosbox, const std::vector<std::string>& confs, const std::string& log,
                    bool verbose, int endWhenReadable) {
    std::vector<std::string> args = {dosbox};
    for (const std::string& conf : confs) {
        args.push_back("-conf");
        args.push_back(conf);
    }
    if (verbose) {
        std::string command;
        for (const std::string& arg : args) command += (command.empty() ? "" : " ") + arg;
        report(command);
        for (const std::string& conf : confs) {
            std::ifstream in(conf);
            std::fprintf(stderr, "%s: %s:\n%s", reporterName().c_str(), conf.c_str(),
                         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).c_str());
        }
    }
    const bool keepOutput = verbose || drawsInTerminal();

    struct sigaction action {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);

    ChildSetup setup;
    setup.argv = args;
    const int logFd = verbose ? -1 : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (logFd >= 0) {
        if (!keepOutput) setup.output = logFd;
        setup.errors = logFd;
    }
    DosboxRun run;
    std::fflush(nullptr);
    const Child child = startChild(setup);
    if (logFd >= 0) close(logFd);
    if (child.pid < 0) {
        run.status = exitCannotRun;
        run.failure = std::strerror(child.error);
        return run;
    }
    running = child.pid;
    if (caught != 0) kill(child.pid, caught);
    if (endWhenReadable >= 0 && waitForEndOrFd(child.pid, endWhenReadable)) {
        endDosbox(child.pid);
        run.endedByUs = true;
    }
    run.status = waitForChild(child.pid);
    running = 0;
    // DOSBox reports a failed start in its log and still exits with 0.
    if (!verbose) run.failure = firstFailure(log);
    return run;
}

int caughtSignal() { return caught; }

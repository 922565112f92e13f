// The program's timed waits on the real backends, against what they should
// last:
//   start-up  the 500 ms pause after the start-up lines and the fade of
//             63 x 16 steps of 1 ms: from the first frame (the pause's
//             start) to the frame that shows the menu, against 1,508 ms, in
//             the terminal (a pseudo-terminal of 80x25) and in the window (on
//             an X server of the bench's own); the target is within 1 %;
//   launch    from F1 typed into the terminal to the command interpreter's
//             start, against the 200 ms pause; the target is within 2 ms
//             beyond it. The interpreter is a stand-in (this program again)
//             that notes when it starts; the least time it takes from being
//             started to noting it, measured apart, is taken off.
// Each is measured several times; every run and the mean are printed.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/boot.h"
#include "platform/console.h"
#include "platform/terminal/terminalbackend.h"
#ifdef KELV_BENCH_WINDOW
#include "platform/window/windowbackend.h"
#include "tests/window/xserver.h"
#endif

namespace {

int64_t monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

bool menuShown() {
    const char* title = "Morvane 2 for DOOM 2";
    for (int i = 0; title[i]; ++i)
        if (consoleCharAt(27 + i, 3) != static_cast<uint8_t>(title[i])) return false;
    return true;
}

// A backend that shows through another and notes, on a pipe, the time from
// its first frame to the first that shows the menu; the program then ends
// there. When it is to be launched from, it goes on, and the pipe is told
// once the menu waits for its first key (after the rising sweep).
struct Watch : Backend {
    Backend& shown;
    int report;
    bool goOn;
    int64_t firstFrameNs = -1;
    bool menuReported = false;
    bool waitReported = false;

    Watch(Backend& shown, int report, bool goOn) : shown(shown), report(report), goOn(goOn) {}
    bool start(std::string& error) override { return shown.start(error); }
    void present(bool whole) override {
        const int64_t now = monotonicNs();
        if (firstFrameNs < 0) firstFrameNs = now;
        shown.present(whole);
        if (menuReported || !menuShown()) return;
        menuReported = true;
        const int64_t took = now - firstFrameNs;
        if (!goOn) _exit(write(report, &took, sizeof took) == sizeof took ? 0 : 1);
    }
    void waitForInput() override {
        if (goOn && menuReported && !waitReported) {
            waitReported = true;
            const int64_t waiting = monotonicNs();
            if (write(report, &waiting, sizeof waiting) != sizeof waiting) _exit(1);
        }
        shown.waitForInput();
    }
    void waitUntil(int64_t untilMs) override { shown.waitUntil(untilMs); }
    int64_t nowMs() override { return shown.nowMs(); }
    long secondsOfDay() override { return shown.secondsOfDay(); }
    void stdoutWritten(const char* text, int length) override { shown.stdoutWritten(text, length); }
    bool stdoutIsConsole() override { return shown.stdoutIsConsole(); }
    void speakerChanged(int hertz) override { shown.speakerChanged(hertz); }
    int runChild(const std::vector<std::string>& argv, const std::string& directory) override {
        return shown.runChild(argv, directory);
    }
    void programEnding(int code) override { shown.programEnding(code); }
};

std::string gameFolder() {
    char pattern[] = "/tmp/kelv-timing-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"})
        std::ofstream(std::string(pattern) + "/" + name) << "x";
    return pattern;
}

// Reads a value from the pipe within the time, emptying the terminal (when
// there is one) meanwhile, so that the program never waits to write to it.
bool readReport(int report, int terminal, int64_t& value, int seconds) {
    const int64_t end = monotonicNs() + int64_t{seconds} * 1000000000;
    for (;;) {
        const int64_t left = (end - monotonicNs()) / 1000000;
        if (left <= 0) return false;
        pollfd fds[2] = {{report, POLLIN, 0}, {terminal, POLLIN, 0}};
        if (poll(fds, terminal >= 0 ? 2 : 1, static_cast<int>(left)) <= 0) continue;
        if (fds[0].revents & POLLIN) return read(report, &value, sizeof value) == sizeof value;
        if (fds[0].revents) return false;
        char buffer[65536];
        if (terminal >= 0 && fds[1].revents && read(terminal, buffer, sizeof buffer) <= 0) return false;
    }
}

void endChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
}

// The program in the terminal: the child runs it on a pseudo-terminal with
// the watch over the terminal backend. The pipe gets the start-up's time.
pid_t startInTerminal(const std::string& dir, int report, bool goOn, int& terminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        if (chdir(dir.c_str()) != 0) _exit(127);
        static Watch watch(terminalBackend(), report, goOn);
        _exit(bootProgram(watch, BootRun{dir, true, {}}));
    }
    return pid;
}

// The start-up's time in the terminal, in ms; negative when it failed.
double terminalStartup() {
    const std::string dir = gameFolder();
    int pipeEnds[2];
    if (dir.empty() || pipe(pipeEnds) != 0) return -1;
    int terminal = -1;
    const pid_t pid = startInTerminal(dir, pipeEnds[1], false, terminal);
    close(pipeEnds[1]);
    int64_t took = -1;
    const bool reported = pid > 0 && readReport(pipeEnds[0], terminal, took, 20);
    if (pid > 0) endChild(pid);
    close(pipeEnds[0]);
    if (terminal >= 0) close(terminal);
    std::system(("rm -rf '" + dir + "'").c_str());
    return reported ? static_cast<double>(took) / 1e6 : -1;
}

#ifdef KELV_BENCH_WINDOW
// The same in the window, on the X server given.
double windowStartup(const XServer& server) {
    const std::string dir = gameFolder();
    int pipeEnds[2];
    if (dir.empty() || pipe(pipeEnds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", server.display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(dir.c_str()) != 0) _exit(127);
        static Watch watch(windowBackend(), pipeEnds[1], false);
        _exit(bootProgram(watch, BootRun{dir, true, {}}));
    }
    close(pipeEnds[1]);
    int64_t took = -1;
    const bool reported = pid > 0 && readReport(pipeEnds[0], -1, took, 30);
    if (pid > 0) endChild(pid);
    close(pipeEnds[0]);
    std::system(("rm -rf '" + dir + "'").c_str());
    return reported ? static_cast<double>(took) / 1e6 : -1;
}
#endif

// The stand-in command interpreter: writes the time it started to the FIFO
// the environment names.
int standIn() {
    const int64_t started = monotonicNs();
    const char* fifo = std::getenv("KELV_BENCH_STARTED");
    const int fd = fifo ? open(fifo, O_WRONLY) : -1;
    if (fd < 0) return 1;
    const bool written = write(fd, &started, sizeof started) == sizeof started;
    close(fd);
    return written ? 0 : 1;
}

// How long this program takes from being started to noting the time, in ms.
double standInStartMs(const std::string& self, const std::string& fifo) {
    const int64_t before = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self.c_str(), self.c_str(), "/C", "x", static_cast<char*>(nullptr));
        _exit(127);
    }
    const int fd = open(fifo.c_str(), O_RDONLY);
    int64_t started = -1;
    const bool read_ = fd >= 0 && read(fd, &started, sizeof started) == sizeof started;
    if (fd >= 0) close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    return read_ ? static_cast<double>(started - before) / 1e6 : -1;
}

// From F1 to the interpreter's start, in ms; negative when it failed.
double launchTime(const std::string& self) {
    const std::string dir = gameFolder();
    int pipeEnds[2];
    if (dir.empty() || pipe(pipeEnds) != 0) return -1;
    const std::string fifo = dir + "/started.fifo";
    if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
    setenv("KELV_BENCH_STARTED", fifo.c_str(), 1);
    setenv("COMSPEC", self.c_str(), 1);
    int terminal = -1;
    const pid_t pid = startInTerminal(dir, pipeEnds[1], true, terminal);
    close(pipeEnds[1]);
    int64_t took = -1;
    double launch = -1;
    if (pid > 0 && readReport(pipeEnds[0], terminal, took, 20)) {
        const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        const int64_t typed = monotonicNs();
        int64_t started = -1;
        if (fd >= 0 && write(terminal, "\x1bOP", 3) == 3 && readReport(fd, terminal, started, 20))
            launch = static_cast<double>(started - typed) / 1e6;
        if (fd >= 0) close(fd);
        if (write(terminal, "\x1b", 1) != 1) launch = -1;
        int64_t unused;
        readReport(pipeEnds[0], terminal, unused, 2);
    }
    if (pid > 0) endChild(pid);
    close(pipeEnds[0]);
    if (terminal >= 0) close(terminal);
    // The least of a few starts: the launch's own start of the stand-in took
    // at least that long.
    double standIn = -1;
    for (int i = 0; i < 3; ++i) {
        const double ms = standInStartMs(self, fifo);
        if (ms >= 0 && (standIn < 0 || ms < standIn)) standIn = ms;
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    return launch < 0 || standIn < 0 ? -1 : launch - standIn;
}

void printRuns(const char* what, const std::vector<double>& runs, double nominal, const char* unit) {
    double sum = 0;
    std::printf("%s:", what);
    for (double ms : runs) {
        std::printf(" %.1f", ms);
        sum += ms;
    }
    const double mean = sum / static_cast<double>(runs.size());
    std::printf(" ms; mean %.1f ms, %+.1f ms (%+.2f %s) against %.0f ms\n", mean, mean - nominal,
                100 * (mean - nominal) / nominal, unit, nominal);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "/C") == 0) return standIn();
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = 0;
    const int rounds = 5;

    std::vector<double> terminal, launch;
    for (int i = 0; i < rounds; ++i) terminal.push_back(terminalStartup());
    for (int i = 0; i < rounds; ++i) launch.push_back(launchTime(self));
    for (double ms : terminal)
        if (ms < 0) return std::fprintf(stderr, "timing bench: the terminal's start-up did not show the menu\n"), 1;
    for (double ms : launch)
        if (ms < 0) return std::fprintf(stderr, "timing bench: the launch did not start the interpreter\n"), 1;
    printRuns("start-up in the terminal", terminal, 1508, "%");
    printRuns("F1 to the interpreter", launch, 200, "%");
    std::fflush(stdout);

#ifdef KELV_BENCH_WINDOW
    // The X server's sockets stay the bench's own where the system allows.
    if (unshare(CLONE_NEWNET) != 0) std::perror("timing bench: unshare (the X server is shared)");
    XServer server;
    if (!server.running()) return std::fprintf(stderr, "timing bench: Xvfb did not start\n"), 1;
    std::vector<double> window;
    for (int i = 0; i < rounds; ++i) window.push_back(windowStartup(server));
    for (double ms : window)
        if (ms < 0) return std::fprintf(stderr, "timing bench: the window's start-up did not show the menu\n"), 1;
    printRuns("start-up in the window", window, 1508, "%");
#endif
    return 0;
}

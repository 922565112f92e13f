/*
 * Runs a program as the child of a pseudo-terminal and reads its output against deadlines on the
 * monotonic clock. Starting fills a PtyRun with the child, the terminal's master end and a
 * temporary folder; the reading functions poll that master, and finishing uses up all three and
 * resets them.
 */
#include "ptyrun.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool ptyStart(PtyRun& run, const char* binary) {
    char pattern[] = "/tmp/kelv-bench-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    run.dir = pattern;
    for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"}) std::ofstream(run.dir + "/" + name) << "x";
    winsize size{};
    // Set before the fork, so the child finds 25 rows and 80 columns at its first query.
    size.ws_row = 25;
    size.ws_col = 80;
    run.pid = forkpty(&run.master, nullptr, nullptr, &size);
    if (run.pid < 0) return false;
    if (run.pid == 0) {
        // The child leaves by _exit, which spares it flushing stdio buffers copied from the
        // parent.
        if (chdir(run.dir.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        execl(binary, "kelv", static_cast<char*>(nullptr));
        _exit(127);
    }
    return true;
}

namespace {

// Reads once what is there within the time; false at the end of the output.
bool readSome(const PtyRun& run, std::string& seen, int timeoutMs) {
    pollfd p{run.master, POLLIN, 0};
    // A timeout also returns true, with seen unchanged; ptyDrain tells quiet from output by the
    // size.
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    ssize_t n = read(run.master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
    return true;
}

}  // namespace

std::string ptyDrain(const PtyRun& run, double quietSeconds, double maxSeconds) {
    std::string seen;
    double end = now() + maxSeconds, lastOutput = now();
    while (now() < end && now() - lastOutput < quietSeconds) {
        size_t before = seen.size();
        if (!readSome(run, seen, 100)) break;
        // Only new bytes restart the quiet period, so a program silent from the start is given up
        // after quietSeconds.
        if (seen.size() > before) lastOutput = now();
    }
    return seen;
}

bool ptyWaitFor(const PtyRun& run, const std::string& text, double maxSeconds) {
    std::string seen;
    double end = now() + maxSeconds;
    while (now() < end) {
        if (!readSome(run, seen, 10)) break;
        // Searches everything read so far, as the text may be split between two reads.
        if (seen.find(text) != std::string::npos) return true;
    }
    return false;
}

void ptyFinish(PtyRun& run) {
    if (run.pid > 0) {
        if (write(run.master, "q", 1) != 1 || (ptyDrain(run, 0.5, 5), write(run.master, "x", 1) != 1))
            kill(run.pid, SIGTERM);
        ptyDrain(run, 0.5, 5);
        int status = 0;
        for (int i = 0; i < 50 && waitpid(run.pid, &status, WNOHANG) == 0; i++) usleep(100000);
        // A child reaped in the loop makes this -1, not 0, so no signal goes to a pid no longer
        // ours.
        if (waitpid(run.pid, &status, WNOHANG) == 0) {
            kill(run.pid, SIGTERM);
            waitpid(run.pid, &status, 0);
        }
    }
    if (run.master >= 0) close(run.master);
    if (!run.dir.empty()) std::system(("rm -rf '" + run.dir + "'").c_str());
    run = PtyRun{};
}

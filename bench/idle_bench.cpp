// CPU used by the real program while its menu waits for input: kelv runs
// on a pseudo-terminal of 80x25, and once the menu is up and quiet its CPU
// time is read over 10 seconds. The target is below 0.5% of one core.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "ptyrun.h"

namespace {

// The CPU time the process has used, in nanoseconds.
long long cpuNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

}  // namespace

int main() {
    PtyRun run;
    if (!ptyStart(run, KELV_BINARY)) {
        std::perror("idle bench: forkpty");
        return 2;
    }
    // The start-up (fade, sweep) ends with the menu waiting.
    std::string startUp = ptyDrain(run, 1.5, 20);
    if (startUp.find("\x1b[?1049h") == std::string::npos) {
        std::fprintf(stderr, "idle bench: the program did not show its menu\n");
        ptyFinish(run);
        return 2;
    }

    const double seconds = 10;
    long long before = cpuNanoseconds(run.pid);
    if (before < 0) {
        std::fprintf(stderr, "idle bench: cannot read the CPU time of the program\n");
        ptyFinish(run);
        return 2;
    }
    double start = now();
    std::string during = ptyDrain(run, seconds + 1, seconds);
    double elapsed = now() - start;
    long long used = cpuNanoseconds(run.pid) - before;

    double percent = 100.0 * static_cast<double>(used) / 1e9 / elapsed;
    std::printf("CPU used while the menu waits: %.3f ms in %.1f s = %.4f%% of one core (target below 0.5%%)\n",
                static_cast<double>(used) / 1e6, elapsed, percent);
    std::printf("CPU used by the whole start-up before: %.3f ms\n", static_cast<double>(before) / 1e6);
    std::printf("bytes written meanwhile: %zu\n", during.size());
    ptyFinish(run);
    return percent < 0.5 ? 0 : 1;
}

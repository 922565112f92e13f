// CPU used by the real program while its menu waits for input: kelv runs
// on a pseudo-terminal of 80x25, and once the menu is up and quiet its CPU
// time is read over 10 seconds. The target is below 0.5% of one core.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The CPU time the process has used, in nanoseconds.
long long cpuNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

// Reads what the program writes until it has been quiet for a while (or
// the time is up); returns everything read.
std::string drain(int master, double quietSeconds, double maxSeconds) {
    std::string seen;
    double end = now() + maxSeconds, lastOutput = now();
    while (now() < end && now() - lastOutput < quietSeconds) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<size_t>(n));
            lastOutput = now();
        }
    }
    return seen;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/kelv-idle-XXXXXX";
    std::string dir = mkdtemp(pattern);
    for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"}) std::ofstream(dir + "/" + name) << "x";

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        std::perror("forkpty");
        return 2;
    }
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        execl(KELV_BINARY, "kelv", static_cast<char*>(nullptr));
        _exit(127);
    }

    // The start-up (fade, sweep) ends with the menu waiting.
    std::string startUp = drain(master, 1.5, 20);
    if (startUp.find("\x1b[?1049h") == std::string::npos) {
        std::fprintf(stderr, "idle bench: the program did not show its menu\n");
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 2;
    }

    const double seconds = 10;
    long long before = cpuNanoseconds(pid);
    if (before < 0) {
        std::fprintf(stderr, "idle bench: cannot read the CPU time of the program\n");
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 2;
    }
    double start = now();
    std::string during = drain(master, seconds + 1, seconds);
    double elapsed = now() - start;
    long long used = cpuNanoseconds(pid) - before;

    double percent = 100.0 * static_cast<double>(used) / 1e9 / elapsed;
    std::printf("CPU used while the menu waits: %.3f ms in %.1f s = %.4f%% of one core (target below 0.5%%)\n",
                static_cast<double>(used) / 1e6, elapsed, percent);
    std::printf("CPU used by the whole start-up before: %.3f ms\n", static_cast<double>(before) / 1e6);
    std::printf("bytes written meanwhile: %zu\n", during.size());

    // Quit: Q, then a key for the exit screen.
    if (write(master, "q", 1) != 1 || (drain(master, 0.5, 5), write(master, "x", 1) != 1)) kill(pid, SIGTERM);
    drain(master, 0.5, 5);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; i++) usleep(100000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    return percent < 0.5 ? 0 : 1;
}

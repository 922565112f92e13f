// CPU used by the real program in its window while the menu waits for
// input: kelv runs on an X server of the bench's own (Xvfb), and once the
// menu is up its CPU time, and the X server's, are read over 10 seconds.
// No frame is drawn while nothing changes, so both stay near zero; the
// target is below 0.5% of one core for the program.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "tests/window/xserver.h"

namespace {

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long long cpuNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

// The program's window, once it is shown; 0 when it is not there in time.
Window waitForWindow(Display* x, double seconds) {
    for (double end = now() + seconds; now() < end; usleep(20000))
        if (Window found = shownWindowTitled(x, "Morvane II")) return found;
    return 0;
}

}  // namespace

int main() {
    // The X server's sockets stay the bench's own where the system allows.
    if (unshare(CLONE_NEWNET) != 0) std::perror("idle window bench: unshare (the X server is shared)");
    XServer server;
    if (!server.running()) {
        std::fprintf(stderr, "idle window bench: Xvfb did not start\n");
        return 2;
    }
    Display* x = server.connection;
    char pattern[] = "/tmp/kelv-idle-window-XXXXXX";
    std::string dir = mkdtemp(pattern);
    for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"}) std::ofstream(dir + "/" + name) << "x";

    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("DISPLAY", server.display.c_str(), 1);
        setenv("KELV_DISPLAY", "window", 1);
        unsetenv("SDL_VIDEODRIVER");
        execl(KELV_BINARY, "kelv", static_cast<char*>(nullptr));
        _exit(127);
    }
    int code = 2;
    Window window = waitForWindow(x, 20);
    if (!window) {
        std::fprintf(stderr, "idle window bench: the program did not open its window\n");
    } else {
        // The start-up's pause, fade and sweep take about two seconds.
        sleep(4);
        const double seconds = 10;
        long long before = cpuNanoseconds(pid), serverBefore = cpuNanoseconds(server.pid);
        double start = now();
        sleep(static_cast<unsigned>(seconds));
        double elapsed = now() - start;
        long long used = cpuNanoseconds(pid) - before, serverUsed = cpuNanoseconds(server.pid) - serverBefore;
        double percent = 100.0 * static_cast<double>(used) / 1e9 / elapsed;
        std::printf(
            "CPU used while the menu waits in its window: %.3f ms in %.1f s = %.4f%% of one core "
            "(target below 0.5%%)\n",
            static_cast<double>(used) / 1e6, elapsed, percent);
        std::printf("CPU used by the X server meanwhile: %.3f ms\n", static_cast<double>(serverUsed) / 1e6);
        std::printf("CPU used by the whole start-up before: %.3f ms\n", static_cast<double>(before) / 1e6);
        code = percent < 0.5 ? 0 : 1;
        askWindowToClose(x, window);
    }
    for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; i++) usleep(50000);
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::string remove = "rm -rf '" + dir + "'";
    int ignored = std::system(remove.c_str());
    (void)ignored;
    return code;
}

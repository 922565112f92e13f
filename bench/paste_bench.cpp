// How fast the real program answers ESC after a paste of 3 MB into its
// menu: every pasted key is one that is no command (each beeps for 50 ms),
// so only the keyboard buffer's bound of 15 keys keeps the program
// listening. kelv runs on a pseudo-terminal of 80x25; ESC is typed one
// second after the last byte of the paste was taken, and the time until
// the exit screen shows is measured. The target is below one second.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ptyrun.h"

int main() {
    PtyRun run;
    if (!ptyStart(run, KELV_BINARY)) {
        std::perror("paste bench: forkpty");
        return 2;
    }
    if (ptyDrain(run, 1.5, 20).find("\x1b[?1049h") == std::string::npos) {
        std::fprintf(stderr, "paste bench: the program did not show its menu\n");
        ptyFinish(run);
        return 2;
    }

    // The terminal takes the paste as fast as the program reads it.
    const std::string paste(3 << 20, 'x');
    double start = now();
    size_t written = 0;
    while (written < paste.size() && now() - start < 120) {
        pollfd p[2] = {{run.master, POLLOUT, 0}, {run.master, POLLIN, 0}};
        poll(p, 2, 100);
        if (p[1].revents & POLLIN) {
            char ignored[4096];
            if (read(run.master, ignored, sizeof ignored) <= 0) break;
        }
        if (p[0].revents & POLLOUT) {
            ssize_t n = write(run.master, paste.data() + written, paste.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
        }
    }
    double pasted = now() - start;
    if (written < paste.size()) {
        std::fprintf(stderr, "paste bench: the program took %zu of %zu bytes in 120 s\n", written, paste.size());
        ptyFinish(run);
        return 1;
    }

    ptyDrain(run, 1, 1);
    double escape = now();
    bool answered = write(run.master, "\x1b", 1) == 1 && ptyWaitFor(run, "(key for DOS)", 60);
    double answer = now() - escape;
    std::printf("3 MB pasted into the menu, taken in %.0f ms\n", pasted * 1000);
    if (answered)
        std::printf("ESC typed 1 s later: the exit screen after %.0f ms (target below 1000 ms)\n", answer * 1000);
    else std::printf("ESC typed 1 s later: not answered within 60 s\n");
    if (answered && write(run.master, "x", 1) == 1) ptyDrain(run, 0.5, 5);
    ptyFinish(run);
    return answered && answer < 1 ? 0 : 1;
}

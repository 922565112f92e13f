// What the terminal program costs before it shows anything: the time from
// its start to the first byte it writes to the terminal, and its resident
// memory and shared libraries once its menu waits. kelv runs on a
// pseudo-terminal of 80x25, several times; the medians are printed. An
// argument names another kelv to measure (an older build, to compare).
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ptyrun.h"

namespace {

// A "Name:  N kB" line of /proc/PID/status, -1 when there is none.
long statusKilobytes(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    return -1;
}

// The shared objects mapped into the process.
std::set<std::string> sharedObjects(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> objects;
    for (std::string line; std::getline(in, line);) {
        size_t slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            objects.insert(line.substr(slash));
    }
    return objects;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const char* binary = argc > 1 ? argv[1] : KELV_BINARY;
    const int runs = 15;
    std::vector<double> firstByteMs, residentKb, peakKb, libraries;
    bool sdlLoaded = false;
    for (int i = 0; i < runs; i++) {
        PtyRun run;
        double started = now();
        if (!ptyStart(run, binary)) {
            std::perror("terminal start bench: forkpty");
            return 2;
        }
        pollfd p{run.master, POLLIN, 0};
        char byte;
        if (poll(&p, 1, 20000) != 1 || read(run.master, &byte, 1) != 1) {
            std::fprintf(stderr, "terminal start bench: %s wrote nothing\n", binary);
            ptyFinish(run);
            return 2;
        }
        firstByteMs.push_back((now() - started) * 1000);
        // The start-up (fade, sweep) ends with the menu waiting.
        ptyDrain(run, 1.0, 20);
        residentKb.push_back(static_cast<double>(statusKilobytes(run.pid, "VmRSS")));
        peakKb.push_back(static_cast<double>(statusKilobytes(run.pid, "VmHWM")));
        std::set<std::string> objects = sharedObjects(run.pid);
        libraries.push_back(static_cast<double>(objects.size()));
        for (const std::string& object : objects)
            if (object.find("libSDL2") != std::string::npos) sdlLoaded = true;
        ptyFinish(run);
    }
    std::printf("%s, median of %d runs:\n", binary, runs);
    std::printf("  first byte        %.2f ms\n", median(firstByteMs));
    std::printf("  resident (menu)   %.0f kB (peak %.0f kB)\n", median(residentKb), median(peakKb));
    std::printf("  shared libraries  %.0f%s\n", median(libraries), sdlLoaded ? " (SDL2 among them)" : "");
    return 0;
}

// Bytes written and CPU time of the terminal backend's renderer against
// ncurses, for the same screen changes of a real run of the program: the
// start-up fade, the first menu paint, a field toggled, a list's highlight
// moved. Ours must write no more bytes than ncurses in any of them.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "cursesreplay.h"
#include "platform/terminal/termoutput.h"
#include "recorder.h"

namespace {

// The user's part of the run; each checkpoint names a phase.
const char* const runScript =
    "checkpoint toggle-a-field\n"
    "key T\n"
    "checkpoint open-the-level-list\n"
    "key W\n"
    "checkpoint move-a-list-highlight\n"
    "key DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN UP UP\n"
    "checkpoint close-the-list\n"
    "key ESC\n"
    "checkpoint quit\n"
    "key ESC ENTER\n";

constexpr int repetitions = 200;

double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Result {
    size_t frames, oursBytes, cursesBytes;
    double oursSeconds, cursesSeconds;
};

// The terminal shows base; the phase's frames follow.
Result measure(const Frame& base, const std::vector<Frame>& frames) {
    Result result{frames.size(), 0, 0, 0, 0};
    TerminalScreen screen;
    std::string out;
    for (int rep = 0; rep < repetitions; rep++) {
        screenStart(screen, ColourDepth::palette256, 80);
        out.clear();
        screenClear(screen, out);
        renderFrame(screen, base, out);
        double start = cpuSeconds();
        for (const Frame& frame : frames) {
            out.clear();
            renderFrame(screen, frame, out);
            if (rep == 0) result.oursBytes += out.size();
        }
        result.oursSeconds += cpuSeconds() - start;
    }
    for (int rep = 0; rep < repetitions; rep++) {
        cursesShow(base, false);
        double start = cpuSeconds();
        for (const Frame& frame : frames) {
            size_t bytes = cursesShow(frame, rep == 0);
            result.cursesBytes += bytes;
        }
        result.cursesSeconds += cpuSeconds() - start;
    }
    return result;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace

int main() {
    std::vector<RecordedPhase> phases;
    if (!recordRun(runScript, ColourDepth::palette256, phases)) return 2;
    if (!cursesStart()) {
        std::fprintf(stderr, "bench: ncurses cannot start an xterm-256color screen\n");
        return 2;
    }
    // ncurses paints the very first picture on a screen it clears itself.
    Frame first = phases.front().frames.front();
    cursesShow(first, false);

    std::printf("Renderer against ncurses (xterm-256color, 80x25), CPU time for %d repetitions\n\n", repetitions);
    std::printf("%-24s %6s %10s %10s %7s %10s %10s %7s\n", "case", "frames", "ours B", "ncurses B", "ratio",
                "ours ms", "ncurses ms", "ratio");
    bool fine = true;
    const Frame* base = &first;
    for (const RecordedPhase& phase : phases) {
        std::vector<Frame> frames = phase.frames;
        if (base == &first && !frames.empty()) frames.erase(frames.begin());
        Result r = measure(*base, frames);
        bool ok = r.oursBytes <= r.cursesBytes;
        fine = fine && ok;
        std::printf("%-24s %6zu %10zu %10zu %7.2f %10.2f %10.2f %7.2f%s\n", phase.name.c_str(), r.frames,
                    r.oursBytes, r.cursesBytes, ratio(static_cast<double>(r.oursBytes), static_cast<double>(r.cursesBytes)),
                    r.oursSeconds * 1000, r.cursesSeconds * 1000, ratio(r.oursSeconds, r.cursesSeconds),
                    ok ? "" : "  MORE BYTES THAN NCURSES");
        if (!phase.frames.empty()) base = &phase.frames.back();
    }
    cursesEnd();
    std::printf("\n%s\n", fine ? "ours writes no more bytes than ncurses in every case"
                                : "ours writes more bytes than ncurses in some case");
    return fine ? 0 : 1;
}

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

constexpr int repetitions = 200;

double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Measure {
    size_t bytes;
    double seconds;
};

// The terminal shows base; the frames follow.
Measure measureOurs(const Frame& base, const std::vector<Frame>& frames) {
    Measure result{0, 0};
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
            if (rep == 0) result.bytes += out.size();
        }
        result.seconds += cpuSeconds() - start;
    }
    return result;
}

Measure measureCurses(const Frame& base, const std::vector<Frame>& frames) {
    Measure result{0, 0};
    for (int rep = 0; rep < repetitions; rep++) {
        cursesShow(base, false);
        double start = cpuSeconds();
        for (const Frame& frame : frames) result.bytes += cursesShow(frame, rep == 0);
        result.seconds += cpuSeconds() - start;
    }
    return result;
}

// Each phase's frames, without the very first frame of the run, which
// stands for what the terminal showed before.
std::vector<Frame> counted(const std::vector<Frame>& frames, bool first) {
    if (!first || frames.empty()) return frames;
    return std::vector<Frame>(frames.begin() + 1, frames.end());
}

// ncurses over the whole run, given the cells in one of the two forms.
std::vector<Measure> cursesRun(const std::vector<RecordedPhase>& phases, bool plain) {
    std::vector<Measure> results;
    if (!cursesStart()) return results;
    const Frame* base = plain ? &phases.front().plainFrames.front() : &phases.front().frames.front();
    cursesShow(*base, false);
    for (size_t i = 0; i < phases.size(); i++) {
        const std::vector<Frame>& frames = plain ? phases[i].plainFrames : phases[i].frames;
        results.push_back(measureCurses(*base, counted(frames, i == 0)));
        if (!frames.empty()) base = &frames.back();
    }
    cursesEnd();
    return results;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace

int main() {
    std::vector<RecordedPhase> phases;
    if (!recordRun(userRunScript, ColourDepth::palette256, phases)) return 2;
    // ncurses is given the cells both as they are and with every blank's
    // foreground made its background, which spares it the changes that
    // cannot be seen; ours is held to the better of the two.
    std::vector<Measure> plain = cursesRun(phases, true);
    std::vector<Measure> blanksAsBackground = cursesRun(phases, false);
    if (plain.size() != phases.size() || blanksAsBackground.size() != phases.size()) {
        std::fprintf(stderr, "bench: ncurses cannot start an xterm-256color screen\n");
        return 2;
    }

    std::printf("Renderer against ncurses (xterm-256color, 80x25), CPU time for %d repetitions\n", repetitions);
    std::printf("ncurses A: cells as they are; B: blanks in their background colour\n\n");
    std::printf("%-22s %6s %8s %10s %10s %6s %8s %10s %6s\n", "case", "frames", "ours B", "ncurses A", "ncurses B",
                "ratio", "ours ms", "ncurses ms", "ratio");
    bool fine = true;
    const Frame* base = &phases.front().frames.front();
    for (size_t i = 0; i < phases.size(); i++) {
        const RecordedPhase& phase = phases[i];
        std::vector<Frame> frames = counted(phase.frames, i == 0);
        Measure ours = measureOurs(*base, frames);
        const Measure& best = plain[i].bytes <= blanksAsBackground[i].bytes ? plain[i] : blanksAsBackground[i];
        bool ok = ours.bytes <= best.bytes;
        fine = fine && ok;
        std::printf("%-22s %6zu %8zu %10zu %10zu %6.2f %8.2f %10.2f %6.2f%s\n", phase.name.c_str(), frames.size(),
                    ours.bytes, plain[i].bytes, blanksAsBackground[i].bytes,
                    ratio(static_cast<double>(ours.bytes), static_cast<double>(best.bytes)), ours.seconds * 1000,
                    best.seconds * 1000, ratio(ours.seconds, best.seconds), ok ? "" : "  MORE BYTES THAN NCURSES");
        if (!phase.frames.empty()) base = &phase.frames.back();
    }
    std::printf("\n%s\n", fine ? "ours writes no more bytes than ncurses in every case"
                               : "ours writes more bytes than ncurses in some case");
    return fine ? 0 : 1;
}

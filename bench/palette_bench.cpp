// Bytes the terminal backend's renderer writes for the same screen changes
// of a real run at each way of giving colours: 24-bit, 256 and 16 colours
// repaint the cells whose colour changed, while the terminal's palette
// takes a DAC change as a change of its entries. The start-up fade must
// cost fewer bytes as palette changes than as repaints.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal/termoutput.h"
#include "platform/terminal/termpalette.h"
#include "recorder.h"

namespace {

struct Way {
    const char* name;
    ColourDepth depth;
};

const Way ways[] = {
    {"24-bit", ColourDepth::trueColour},
    {"256", ColourDepth::palette256},
    {"16", ColourDepth::standard16},
    {"palette", ColourDepth::terminalPalette},
};

// A terminal of each way, fed the whole run; the bytes of each phase.
struct Replay {
    TerminalScreen screen;
    TerminalPalette palette;
    Frame frame;
    std::string out;

    explicit Replay(ColourDepth depth) {
        screenStart(screen, depth, 80);
        paletteStart(palette, PaletteStyle::xterm);
        screenClear(screen, out);
    }

    int paletteChanges = 0;  // frames that set entries

    size_t show(const ScreenFrame& shot) {
        out.clear();
        buildFrame(shot, screen.depth, frame);
        if (screen.depth == ColourDepth::terminalPalette) renderPalette(palette, shot.colours, coloursUsed(frame), out);
        if (!out.empty()) paletteChanges++;
        renderFrame(screen, frame, out);
        return out.size();
    }
};

}  // namespace

int main() {
    std::vector<RecordedPhase> phases;
    if (!recordRun(userRunScript, ColourDepth::trueColour, phases)) return 2;

    std::printf("Renderer bytes by way of giving colours (80x25, xterm sequences)\n\n");
    std::printf("%-22s %6s", "case", "frames");
    for (const Way& way : ways) std::printf(" %9s", way.name);
    std::printf("\n");

    size_t fade[4] = {0, 0, 0, 0};
    int fadePaletteChanges = 0;
    std::vector<Replay> replays;
    for (const Way& way : ways) replays.emplace_back(way.depth);
    for (const RecordedPhase& phase : phases) {
        size_t bytes[4] = {0, 0, 0, 0};
        for (const ScreenFrame& shot : phase.shots)
            for (size_t w = 0; w < replays.size(); w++) bytes[w] += replays[w].show(shot);
        std::printf("%-22s %6zu", phase.name.c_str(), phase.shots.size());
        for (size_t w = 0; w < replays.size(); w++) std::printf(" %9zu", bytes[w]);
        std::printf("\n");
        if (phase.name == "fade") {
            for (size_t w = 0; w < 4; w++) fade[w] = bytes[w];
            fadePaletteChanges = replays[3].paletteChanges;
        }
    }
    bool fine = fade[3] < fade[0] && fade[3] < fade[1];
    std::printf(
        "\nthe fade as %d palette changes: %zu bytes, as 24-bit repaints %zu (%.1f%%), as 256-colour repaints "
        "%zu (%.1f%%)\n%s\n",
        fadePaletteChanges, fade[3], fade[0], 100.0 * static_cast<double>(fade[3]) / static_cast<double>(fade[0]),
        fade[1], 100.0 * static_cast<double>(fade[3]) / static_cast<double>(fade[1]),
        fine ? "the palette's fade costs fewer bytes than repaints" : "THE PALETTE'S FADE COSTS MORE BYTES");
    return fine ? 0 : 1;
}

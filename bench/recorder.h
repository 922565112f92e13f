// Runs the whole program in process on a backend that records, in place
// of a terminal, every frame the terminal backend would be given (the
// display layer's pacing, on a virtual clock). Frames are grouped by the
// phase of the run that made them.
#pragma once
#include <string>
#include <vector>

#include "platform/terminal/termframe.h"

struct RecordedPhase {
    std::string name;
    std::vector<Frame> frames;
    // The same frames with every cell's own colours, also where they cannot
    // be seen (the foreground of a blank), as a plain port would hand them
    // to a screen library.
    std::vector<Frame> plainFrames;
    // What the display layer gave, before any depth: cells and DAC colours.
    std::vector<ScreenFrame> shots;
};

// The script (platform/scripted/script.h) drives the run; a checkpoint step
// names the phase of the input after it. The start-up makes the phases
// "fade" and "first menu paint". Returns false when the run went wrong.
bool recordRun(const std::string& script, ColourDepth depth, std::vector<RecordedPhase>& phases);

// The user's part of the run the renderer benchmarks replay; each
// checkpoint names a phase.
extern const char* const userRunScript;

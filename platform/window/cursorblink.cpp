#include "platform/window/cursorblink.h"

namespace {

// The blink phase (lit when even) at a time.
int64_t phaseAt(int64_t ms) { return ms * vgaFramesPerSecond / (1000 * cursorFramesOn); }

}  // namespace

bool cursorLitAt(int64_t ms) { return phaseAt(ms) % 2 == 0; }

int64_t nextCursorBlinkAt(int64_t ms) {
    // The phase changes at the first whole millisecond at or past
    // (phase + 1) * 8 / 70 seconds.
    int64_t next = phaseAt(ms) + 1;
    int64_t perPhase = 1000 * cursorFramesOn;
    return (next * perPhase + vgaFramesPerSecond - 1) / vgaFramesPerSecond;
}

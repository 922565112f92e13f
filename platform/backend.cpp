/*
 * Holds the installed backend and resets the model one part after another.
 */
#include "platform/backend.h"

#include "platform/console.h"
#include "platform/dac.h"
#include "platform/display/pacing.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "platform/standins.h"
#include "platform/stdout.h"

// Null until a backend is installed, which must happen before clockMs or secondsOfDay is called.
Backend* backend = nullptr;

void platformResetState() {
    consoleResetState();
    inputResetState();
    mouseResetState();
    dacResetState();
    speakerResetState();
    heapResetState();
    stdoutResetState();
    processResetState();
    displayResetState();
    setGameStandIns({});
}

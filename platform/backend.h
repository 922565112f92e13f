// What the virtual PC asks of the machine that shows it: the terminal
// backend for the real program, the scripted backend for tests, the bench's
// recorder, a window. Nothing outside platform/ knows which one runs.
//
// A backend may read the whole model (platform/*.h) and uses the shared
// pieces beside it:
//   platform/display/  the frame to show (takeScreenFrame: cells with the
//                      pointer laid over them, the 16 colours through the
//                      DAC, the cursor), when to show it (pacing.h), and
//                      the PC keyboard's codes for the keys it reads
//                      (pckeys.h);
//   platform/host/     the host's clocks, the speaker's sound (audio.h,
//                      with its WAV recording), running programs (spawn.h).
// It changes the model only through inputPush (keyboard.h), the mouse
// driver's presence and the calls below.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Backend {
    virtual ~Backend() = default;

    // The machine is powered on (the model in its power-on state, the
    // environment and the DOS directory set) and the program is about to
    // start: the backend takes its devices here. False, with a line for the
    // user, when it cannot run; the program then does not start.
    virtual bool start(std::string& error) {
        (void)error;
        return true;
    }

    // The screen. Shows the frame the model makes now (takeScreenFrame).
    // Called by the display layer only when something changed since the
    // last call, before each wait for input and at most once a frame during
    // a pause; `whole` when everything is to be sent again (the first frame,
    // and after displayRepaint).
    virtual void present(bool whole) = 0;

    // Blocks until at least one input event has been pushed (inputPush), or
    // until something woke the backend that the screen must answer (a
    // resize: it then calls displayRepaint). Input may already be queued.
    virtual void waitForInput() = 0;
    // Blocks until the clock reaches untilMs, pushing the input that comes
    // meanwhile; may return sooner, when input or a notice came.
    virtual void waitUntil(int64_t untilMs) = 0;
    // Milliseconds on the backend's clock (real or virtual); never goes back.
    virtual int64_t nowMs() = 0;
    virtual long secondsOfDay() = 0;

    // Standard output text, as written (LF line ends).
    virtual void stdoutWritten(const char* text, int length) = 0;
    // True when standard output is the console (not redirected).
    virtual bool stdoutIsConsole() = 0;

    // The speaker now sounds at this frequency; 0 is silence.
    virtual void speakerChanged(int hertz) = 0;

    // Runs argv (argv[0] the interpreter) in a directory and waits for it;
    // returns its exit status, or -1 when it could not be started.
    virtual int runChild(const std::vector<std::string>& argv, const std::string& directory) = 0;

    // The program ends with this code, after its exit hooks ran: whatever
    // the backend took (the terminal, the audio device) is given back.
    virtual void programEnding(int code) = 0;
};

// The backend in use. The model calls it; tests install a scripted one.
extern Backend* backend;

// Resets every part of the model to its power-on state.
void platformResetState();

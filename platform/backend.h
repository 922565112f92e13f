// What the virtual PC asks of the machine that shows it: the terminal
// backend for the real program, the scripted backend for tests, the bench's
// recorder, a window. Nothing outside platform/ knows which one runs; the
// program boots on any of them the same way, given the backend.
//
// A backend provides the calls below. It may read the whole model
// (platform/*.h) and builds on the pieces every backend shares:
//   platform/display/frame.h   the picture to show: takeScreenFrame gives
//                              the cells with the mouse pointer laid over
//                              them, the 16 text colours through the DAC as
//                              RGB, the cursor's shape and position;
//   platform/display/pacing.h  when to show it: the model's waits call
//                              present only when something changed, before
//                              each wait for input and at most once a frame
//                              in pauses; displayShow and displayRepaint for
//                              the backend's own needs;
//   platform/display/pckeys.h  the PC keyboard's codes for keys with Shift,
//                              Ctrl and Alt, to turn the device's key
//                              events into DOS keys;
//   platform/host/             the host's clocks, the speaker's square wave
//                              on the audio device with its WAV recording
//                              (audio.h), running a program (spawn.h).
// It changes the model only by pushing input (inputPush, mouseEventAtCell
// in keyboard.h), by saying in start whether a mouse driver is installed
// (mouse.present), and through the calls below.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Backend {
    virtual ~Backend() = default;

    // The machine is powered on (the model in its power-on state, the
    // environment and the DOS directory set) and the program is about to
    // start: the backend takes its devices here (the screen, audioOpen).
    // False, with a line for the user, when it cannot run; the program then
    // does not start.
    virtual bool start(std::string& error) {
        (void)error;
        return true;
    }

    // Shows the frame the model makes now (takeScreenFrame). `whole` when
    // everything is to be sent again: the first frame, and after
    // displayRepaint. Otherwise only what changed needs sending.
    virtual void present(bool whole) = 0;

    // Blocks until at least one input event has been pushed, or until
    // something woke the backend that the screen must answer (a resize: it
    // calls displayRepaint, and the frame is shown again before the wait
    // goes on). Input may already be queued when it is called.
    virtual void waitForInput() = 0;
    // Blocks until the clock reaches untilMs, pushing the input that comes
    // meanwhile; may return sooner, when input or a notice came.
    virtual void waitUntil(int64_t untilMs) = 0;
    // Milliseconds on the backend's clock (real or virtual); never goes back.
    virtual int64_t nowMs() = 0;
    // The time of day in seconds, 0 to 86399 (the program's random seed).
    virtual long secondsOfDay() = 0;

    // Standard output text, as written (LF line ends).
    virtual void stdoutWritten(const char* text, int length) = 0;
    // True when standard output is the console (not redirected): its text
    // is then also TTY output in the console's cells.
    virtual bool stdoutIsConsole() = 0;

    // The speaker now sounds at this frequency; 0 is silence. A backend
    // that runs for real shows what was drawn first (displayShow), then
    // sounds it (audioTone).
    virtual void speakerChanged(int hertz) = 0;

    // Runs argv (argv[0] the interpreter) in a directory and waits for it;
    // returns its exit status, or -1 when it could not be started. The
    // screen is the child's meanwhile; afterwards the backend asks for a
    // whole frame (displayRepaint).
    virtual int runChild(const std::vector<std::string>& argv, const std::string& directory) = 0;

    // The program ends with this code, after its exit hooks ran: whatever
    // the backend took (the screen, the audio device: audioClose) is given
    // back.
    virtual void programEnding(int code) = 0;
};

// The backend in use. The model calls it; tests install a scripted one.
extern Backend* backend;

// Resets every part of the model to its power-on state.
void platformResetState();

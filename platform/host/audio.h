// The PC speaker of the terminal backend: its square wave through the
// machine's audio output, and, when KELV_SPEAKER_WAV names a file, a WAV
// recording of everything it played.
#pragma once
#include <cstdint>
#include <string>

// Before the backend takes the screen: opens the recording file
// KELV_SPEAKER_WAV names, which must be a regular file or a new one.
// False, with the one line that says why, when it cannot be.
bool audioPrepare(std::string& error);
// At backend start: opens the audio device in the background (with none,
// there is no sound and no message) and the recording file if one is named.
// KELV_AUDIO_DEVICE names the ALSA device to use instead of "default".
void audioOpen();
// The speaker sounds `hertz` (0 = silence) from `atMs` on the program's
// millisecond clock.
void audioTone(int hertz, int64_t atMs);
// Plays out what is queued, gives the device back and finishes the
// recording. Safe to call twice, and from a signal handler: it allocates
// nothing, takes no lock and waits for the sound thread only a bounded time.
void audioClose();

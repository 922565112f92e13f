// The speaker's sound on the machine's audio output. The terminal backend
// opens it at start, hands it every change of the tone and closes it at the
// end; without an audio device it stays silent.
#pragma once
#include <cstdint>

void audioOpen();
// The speaker sounds at this frequency (0 is silence) from this moment on
// the backend's millisecond clock.
void audioTone(int hertz, int64_t atMs);
void audioClose();

// Silent stand-in for the audio output until a real one is built.
#include "platform/terminal/audio.h"

void audioOpen() {}
void audioTone(int, int64_t) {}
void audioClose() {}

// The machine's audio output, fed by a thread of its own from a queue of
// tone changes. Without a device (or without ALSA) all of it does nothing.
#pragma once
#include <cstdint>

// Whether this build can sound at all (it was built with ALSA).
bool audioDeviceBuilt();
// Starts the thread, which opens the ALSA device `name`; with no such device
// it ends at once, silently.
void audioDeviceStart(const char* name);
// Queues a tone change given at `givenUs` on the monotonic clock.
void audioDeviceTone(int hertz, int64_t atMs, int64_t givenUs);
// Lets the thread play out what is queued, close the device and end; waits
// for it a bounded time. Takes no lock and allocates nothing.
void audioDeviceStop();

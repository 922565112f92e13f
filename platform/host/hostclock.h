// The host's clocks, as every backend that runs for real reads them.
#pragma once
#include <cstdint>

// Microseconds on the monotonic clock (never set back, counts during sleep
// only as the system does).
int64_t monotonicUs();

// The local time of day in seconds, 0 to 86399.
long localSecondsOfDay();

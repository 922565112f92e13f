// A WAV file of 16-bit mono PCM written as the sound goes: a header with
// empty sizes first, samples appended, the sizes patched at the end. Only
// plain system calls, so a file can be finished from a signal handler.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t wavHeaderSize = 44;

// The header of a file holding `dataBytes` bytes of samples.
void wavHeader(uint8_t* out, int sampleRate, uint32_t dataBytes);

struct WavWriter {
    int fd;  // -1 when no file is open
    int sampleRate;
    uint32_t dataBytes;
};

// Creates (or empties) the file at `path`; false if it cannot be written
// or is no regular file (a FIFO, a device, a directory), with the reason.
bool wavCreate(WavWriter& wav, const char* path, int sampleRate, std::string& problem);
bool wavCreate(WavWriter& wav, const char* path, int sampleRate);
// Appends samples; false (and nothing more is written) when the file is
// full or a write fails.
bool wavAppend(WavWriter& wav, const int16_t* samples, size_t count);
// Patches the sizes and closes the file; does nothing when none is open.
void wavFinish(WavWriter& wav);

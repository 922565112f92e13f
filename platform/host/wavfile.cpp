/*
 * Writes 16-bit mono samples to a WAV file whose final length is unknown at the start. wavCreate
 * writes a header with a data size of zero, wavAppend writes samples and counts their bytes in
 * dataBytes, and wavFinish rewrites the header from that count. An fd of -1 marks a writer with no
 * file: appending then fails and finishing does nothing.
 */
#include "platform/host/wavfile.h"

#include "platform/host/regularfile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace {

// The largest data size the 32-bit sizes of the header can describe.
constexpr uint32_t maxDataBytes = 0xFFFFFFFFu - (wavHeaderSize - 8) - 1;

// Works by shifting, so the byte order of the host does not matter: 300 in 4 bytes becomes 2C 01
// 00 00.
void putLittle(uint8_t* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

void putTag(uint8_t* out, const char* tag) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(tag[i]);
}

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

void wavHeader(uint8_t* out, int sampleRate, uint32_t dataBytes) {
    const uint32_t rate = static_cast<uint32_t>(sampleRate);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 1000 bytes of samples give 36 + 1000 =
    // 1036.
    putLittle(out + 4, static_cast<uint32_t>(wavHeaderSize - 8) + dataBytes, 4);
    putTag(out + 8, "WAVE");
    putTag(out + 12, "fmt ");
    putLittle(out + 16, 16, 4);  // size of the format chunk
    putLittle(out + 20, 1, 2);   // PCM
    putLittle(out + 22, 1, 2);   // mono
    putLittle(out + 24, rate, 4);
    putLittle(out + 28, rate * 2, 4);  // bytes per second
    putLittle(out + 32, 2, 2);         // bytes per sample frame
    putLittle(out + 34, 16, 2);        // bits per sample
    putTag(out + 36, "data");
    putLittle(out + 40, dataBytes, 4);
}

bool wavCreate(WavWriter& wav, const char* path, int sampleRate) {
    std::string ignored;
    return wavCreate(wav, path, sampleRate, ignored);
}

bool wavCreate(WavWriter& wav, const char* path, int sampleRate, std::string& problem) {
    wav = WavWriter{-1, sampleRate, 0};
    // A FIFO nobody reads would hold the program before its screen.
    int fd = openRegularFileForWriting(path, problem);
    if (fd < 0) return false;
    uint8_t header[wavHeaderSize];
    wavHeader(header, sampleRate, 0);
    if (!writeAll(fd, header, sizeof header)) {
        problem = "cannot be written";
        close(fd);
        return false;
    }
    // Set only once the header is written, so a failed create leaves the writer closed.
    wav.fd = fd;
    return true;
}

bool wavAppend(WavWriter& wav, const int16_t* samples, size_t count) {
    if (wav.fd < 0) return false;
    uint8_t bytes[1024];
    while (count > 0) {
        size_t n = count < sizeof bytes / 2 ? count : sizeof bytes / 2;
        // Tested in 64 bits before each block of at most 512 samples, so the sum cannot wrap. A
        // full file stays open for wavFinish, while a failed write closes it at once.
        if (uint64_t{wav.dataBytes} + n * 2 > maxDataBytes) return false;
        for (size_t i = 0; i < n; ++i) {
            putLittle(bytes + 2 * i, static_cast<uint16_t>(samples[i]), 2);
        }
        if (!writeAll(wav.fd, bytes, n * 2)) {
            // What was written stays readable; nothing more is added.
            wavFinish(wav);
            return false;
        }
        wav.dataBytes += static_cast<uint32_t>(n * 2);
        samples += n;
        count -= n;
    }
    return true;
}

void wavFinish(WavWriter& wav) {
    if (wav.fd < 0) return;
    uint8_t header[wavHeaderSize];
    wavHeader(header, wav.sampleRate, wav.dataBytes);
    // dataBytes counts only blocks written whole, so the bytes of a block cut short stay outside
    // the stated size.
    ssize_t ignored = pwrite(wav.fd, header, sizeof header, 0);
    (void)ignored;
    close(wav.fd);
    wav.fd = -1;
}

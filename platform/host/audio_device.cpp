#include "platform/host/audio_device.h"

#include "platform/host/hostclock.h"
#include "platform/text.h"

#if KELV_HAVE_ALSA

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/host/audio_tones.h"

namespace {

// Rendering runs this far behind the clock, so every change of a rendered
// time has arrived (changes are given as they happen).
constexpr int64_t guardMs = 2;
// The device starts once this much is queued; it is then kept about this
// full, which bridges the thread's wakes and is the latency of the sound.
constexpr int64_t startMs = 20;
// How often the thread renders while a sound goes on.
constexpr int64_t periodMs = 5;
// After this much silence the stream stops; beeps closer together share one
// stream, so the silence between them keeps its length.
constexpr int64_t tailMs = 250;
// After this long without a sound the device is given back.
constexpr int64_t idleCloseMs = 1000;
// A failed open is not tried again sooner than this.
constexpr int64_t reopenMs = 1000;
constexpr unsigned bufferUs = 80000;
// How long stopping waits for the thread, and how far ahead of the clock it
// plays what is queued when stopped.
constexpr int64_t stopWaitMs = 500;
constexpr int64_t stopAheadMs = 300;
constexpr size_t queueSize = 1024;
constexpr size_t chunkSize = 512;

struct DeviceEvent {
    int64_t atMs;
    int hertz;
    int64_t givenUs;
};

// One writer (the caller of audioDeviceTone), one reader (the thread).
struct DeviceQueue {
    DeviceEvent events[queueSize];
    std::atomic<size_t> written;
    std::atomic<size_t> read;
};

struct Device {
    std::atomic<bool> started;  // between start and stop
    std::atomic<bool> absent;   // there was no device: the thread has ended
    std::atomic<bool> stop;
    std::atomic<bool> dropped;  // the queue was full and a change was lost
    bool abandoned;             // a thread that did not stop in time owns this
    pthread_t thread;
    sem_t wake;
    char name[256];
    DeviceQueue queue;
    snd_pcm_t* pcm;  // the thread's only
};

Device device;

// One sound: samples counted from the time of its first tone change.
struct Burst {
    int64_t offsetUs;  // monotonic time minus program time
    int64_t originMs;
    int64_t rendered;
    int64_t silentSince;  // the sample where the speaker fell silent, -1 while it sounds
    ToneStream wave;
};

void alsaQuiet(const char*, int, const char*, int, const char*, ...) {}

timespec monotonicAt(int64_t us) {
    timespec at;
    at.tv_sec = static_cast<time_t>(us / 1000000);
    at.tv_nsec = static_cast<long>(us % 1000000 * 1000);
    return at;
}

bool queuePeek(DeviceEvent& event) {
    size_t read = device.queue.read.load(std::memory_order_relaxed);
    if (read == device.queue.written.load(std::memory_order_acquire)) return false;
    event = device.queue.events[read % queueSize];
    return true;
}

void queuePop() { device.queue.read.fetch_add(1, std::memory_order_release); }

bool queueEmpty() {
    return device.queue.read.load(std::memory_order_relaxed) == device.queue.written.load(std::memory_order_acquire);
}

bool queueLast(DeviceEvent& event) {
    size_t written = device.queue.written.load(std::memory_order_acquire);
    if (written == device.queue.read.load(std::memory_order_relaxed)) return false;
    event = device.queue.events[(written - 1) % queueSize];
    return true;
}

bool pcmOpen() {
    snd_pcm_t* pcm = nullptr;
    // Non-blocking, so a device held by another program fails at once.
    if (snd_pcm_open(&pcm, device.name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        return false;
    }
    snd_pcm_sw_params_t* software;
    snd_pcm_sw_params_alloca(&software);
    bool ready = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, audioSampleRate, 1,
                                    bufferUs) >= 0 &&
                 snd_pcm_sw_params_current(pcm, software) >= 0 &&
                 snd_pcm_sw_params_set_start_threshold(pcm, software, startMs * audioSampleRate / 1000) >= 0 &&
                 snd_pcm_sw_params(pcm, software) >= 0 && snd_pcm_nonblock(pcm, 0) >= 0;
    if (!ready) {
        snd_pcm_close(pcm);
        return false;
    }
    device.pcm = pcm;
    return true;
}

void pcmClose() {
    if (device.pcm == nullptr) return;
    snd_pcm_close(device.pcm);
    device.pcm = nullptr;
}

// False when the device is lost. After an underrun the stream starts again
// once enough is queued.
bool pcmWrite(const int16_t* samples, size_t count) {
    while (count > 0) {
        snd_pcm_sframes_t written = snd_pcm_writei(device.pcm, samples, count);
        if (written < 0) {
            if (snd_pcm_recover(device.pcm, static_cast<int>(written), 1) < 0) return false;
            continue;
        }
        samples += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

void burstTone(Burst& burst, int hertz) {
    toneStreamSet(burst.wave, hertz, audioSampleRate);
    if (hertz > 0) {
        burst.silentSince = -1;
    } else if (burst.silentSince < 0) {
        burst.silentSince = burst.rendered;
    }
}

int64_t burstSampleAtUs(const Burst& burst, int64_t programUs) {
    return (programUs - burst.originMs * 1000) * audioSampleRate / 1000000;
}

// Renders and plays the burst up to `target`, taking each queued change at
// its sample (a change that comes too late takes effect at once).
bool burstRender(Burst& burst, int64_t target) {
    int16_t buffer[chunkSize];
    while (burst.rendered < target) {
        int64_t until = target;
        DeviceEvent event;
        if (queuePeek(event)) {
            int64_t at = sampleAtMs(event.atMs, burst.originMs, audioSampleRate);
            if (at <= burst.rendered) {
                burstTone(burst, event.hertz);
                queuePop();
                continue;
            }
            until = std::min(until, at);
        } else if (device.dropped.exchange(false)) {
            // A lost change might have been the one that ends a tone.
            burstTone(burst, 0);
        }
        size_t count = static_cast<size_t>(std::min<int64_t>(until - burst.rendered, chunkSize));
        toneStreamRender(burst.wave, buffer, count);
        if (!pcmWrite(buffer, count)) return false;
        burst.rendered += static_cast<int64_t>(count);
    }
    return true;
}

void sleepMs(int64_t ms) {
    timespec pause = monotonicAt(ms * 1000);
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, &pause) == EINTR) {
    }
}

// Plays from the tone change `first` until the speaker has been silent for
// a while, or until the thread is stopped.
void playBurst(const DeviceEvent& first) {
    Burst burst{first.givenUs - first.atMs * 1000, first.atMs, 0, -1, {0, 0}};
    burstTone(burst, first.hertz);
    snd_pcm_prepare(device.pcm);
    for (;;) {
        bool stopping = device.stop;
        int64_t nowUs = monotonicUs() - burst.offsetUs;
        int64_t targetUs = nowUs - guardMs * 1000;
        if (stopping) {
            // Everything given so far is played, but nothing far ahead.
            targetUs = nowUs;
            DeviceEvent last;
            if (queueLast(last)) targetUs = std::max(targetUs, last.atMs * 1000);
            targetUs = std::min(targetUs, nowUs + stopAheadMs * 1000);
        }
        if (!burstRender(burst, burstSampleAtUs(burst, targetUs))) {
            pcmClose();
            return;
        }
        if (stopping) break;
        bool quiet = burst.silentSince >= 0 && queueEmpty() &&
                     burst.rendered - burst.silentSince >= tailMs * audioSampleRate / 1000;
        if (quiet) break;
        sleepMs(periodMs);
    }
    snd_pcm_drain(device.pcm);
}

// The next tone change, false when stopped with none left. While idle the
// thread sleeps on the semaphore; the device is given back after a while.
bool waitForChange(DeviceEvent& event, int64_t idleSinceUs) {
    for (;;) {
        while (sem_trywait(&device.wake) == 0) {
        }
        // Changes queued before a stop are still played.
        if (queuePeek(event)) {
            queuePop();
            return true;
        }
        if (device.stop) return false;
        if (device.pcm != nullptr) {
            timespec closeAt = monotonicAt(idleSinceUs + idleCloseMs * 1000);
            if (sem_clockwait(&device.wake, CLOCK_MONOTONIC, &closeAt) != 0 && errno == ETIMEDOUT) {
                pcmClose();
            }
        } else {
            sem_wait(&device.wake);
        }
    }
}

void* deviceThread(void*) {
    // With no device at start there is none for the whole run.
    if (!pcmOpen()) {
        device.absent = true;
        return nullptr;
    }
    int64_t idleSinceUs = monotonicUs();
    int64_t failedOpenUs = idleSinceUs - reopenMs * 1000;
    DeviceEvent event;
    while (waitForChange(event, idleSinceUs)) {
        // Silence needs no stream.
        if (event.hertz == 0) continue;
        if (device.pcm == nullptr) {
            if (monotonicUs() - failedOpenUs < reopenMs * 1000) continue;
            if (!pcmOpen()) {
                failedOpenUs = monotonicUs();
                continue;
            }
        }
        playBurst(event);
        idleSinceUs = monotonicUs();
    }
    pcmClose();
    return nullptr;
}

}  // namespace

bool audioDeviceBuilt() { return true; }

void audioDeviceStart(const char* name) {
    if (device.started || device.abandoned) return;
    copyText(device.name, name);
    device.queue.written = 0;
    device.queue.read = 0;
    device.absent = false;
    device.stop = false;
    device.dropped = false;
    device.pcm = nullptr;
    // ALSA reports a missing device on stderr; the program is then silent,
    // nothing more.
    snd_lib_error_set_handler(alsaQuiet);
    if (sem_init(&device.wake, 0, 0) != 0) return;
    // The thread takes no signal sent to the program, so the program's
    // handlers run on its own thread; a crash of this thread still reaches them.
    sigset_t blocked;
    sigset_t previous;
    sigfillset(&blocked);
    for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
        sigdelset(&blocked, crash);
    }
    pthread_sigmask(SIG_SETMASK, &blocked, &previous);
    int created = pthread_create(&device.thread, nullptr, deviceThread, nullptr);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (created != 0) {
        sem_destroy(&device.wake);
        return;
    }
    device.started = true;
}

void audioDeviceTone(int hertz, int64_t atMs, int64_t givenUs) {
    // While the thread is still opening the device the changes wait for it.
    if (!device.started || device.absent) return;
    size_t written = device.queue.written.load(std::memory_order_relaxed);
    if (written - device.queue.read.load(std::memory_order_acquire) >= queueSize) {
        device.dropped = true;
        return;
    }
    device.queue.events[written % queueSize] = DeviceEvent{atMs, hertz, givenUs};
    device.queue.written.store(written + 1, std::memory_order_release);
    sem_post(&device.wake);
}

void audioDeviceStop() {
    if (!device.started.exchange(false)) return;
    device.stop = true;
    sem_post(&device.wake);
    timespec deadline = monotonicAt(monotonicUs() + stopWaitMs * 1000);
    if (pthread_clockjoin_np(device.thread, nullptr, CLOCK_MONOTONIC, &deadline) == 0) {
        sem_destroy(&device.wake);
    } else {
        // A device that hangs must not hang the program's exit.
        pthread_detach(device.thread);
        device.abandoned = true;
    }
}

#else

bool audioDeviceBuilt() { return false; }

void audioDeviceStart(const char*) {}

void audioDeviceTone(int, int64_t, int64_t) {}

void audioDeviceStop() {}

#endif

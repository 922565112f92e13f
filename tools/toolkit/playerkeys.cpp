/*
 * Lets a blocking wait on descriptors be ended by a key, a signal or a time limit.
 * waitUnlessGivenUp sets up two scoped guards, HeldSignals for the signals and SingleKeys for the
 * terminal's mode, then polls everything together and hands pending input to readKey. The guards
 * undo their changes on every return, and givenUpStatus turns the outcome into an exit status.
 */
#include "tools/toolkit/playerkeys.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "tools/toolkit/exitcodes.h"

SingleKeys::SingleKeys(int input) : fd_(input) {
    // An input that is no terminal fails here; changed_ stays false and the destructor restores
    // nothing.
    if (tcgetattr(fd_, &saved_) != 0) return;
    termios keys = saved_;
    // ISIG is left as it was, so Ctrl-C can still raise SIGINT instead of arriving as a byte.
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    changed_ = tcsetattr(fd_, TCSANOW, &keys) == 0;
}

SingleKeys::~SingleKeys() {
    if (changed_) tcsetattr(fd_, TCSANOW, &saved_);
}

Key readKey(int input) {
    char bytes[16];
    ssize_t got;
    while ((got = read(input, bytes, sizeof bytes)) < 0 && errno == EINTR) {
    }
    if (got <= 0) return Key::none;
    if (got == 1 && bytes[0] == 27) {
        // The rest of a key's sequence follows at once, if it has one.
        pollfd more{input, POLLIN, 0};
        // An arrow key sends ESC [ A. Should ESC arrive by itself, the rest has 50 ms to follow
        // and is drained here, or it would count as further keys.
        if (poll(&more, 1, 50) == 1) {
            while ((got = read(input, bytes, sizeof bytes)) < 0 && errno == EINTR) {
            }
            if (got > 0) return Key::other;
        }
        return Key::escape;
    }
    return Key::other;
}

namespace {

using Clock = std::chrono::steady_clock;

// The signals that end a wait: taken through a descriptor while it lasts,
// so that the terminal's mode is put back before the program ends.
class HeldSignals {
public:
    HeldSignals() {
        sigemptyset(&held_);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held_, signal);
        // The signals have to be blocked before the descriptor can collect them; unblocked, they
        // would take their usual action.
        if (pthread_sigmask(SIG_BLOCK, &held_, &before_) != 0) return;
        blocked_ = true;
        fd_ = signalfd(-1, &held_, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    ~HeldSignals() {
        if (fd_ >= 0) close(fd_);
        if (blocked_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    int fd() const { return fd_; }
    // The signal taken, 0 for none.
    int take() const {
        signalfd_siginfo info;
        return read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo)
                                                                                  : 0;
    }

private:
    sigset_t held_{}, before_{};
    bool blocked_ = false;
    int fd_ = -1;
};

int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never below 0, which poll would read as no limit.
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

PlayerWait waitUnlessGivenUp(const std::vector<int>& fds, int input, int timeoutMs) {
    PlayerWait wait;
    // Declared before keys and so destroyed after it: the terminal's mode is back before a signal
    // still pending is let through.
    HeldSignals signals;
    SingleKeys keys(input);
    // Fixed once, so that ignored keys do not lengthen the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    bool reading = input >= 0;
    for (;;) {
        // The descriptors, then the input (a negative descriptor is passed
        // over once it has ended), then the signals.
        std::vector<pollfd> waiting;
        for (int fd : fds) waiting.push_back({fd, POLLIN, 0});
        waiting.push_back({reading ? input : -1, POLLIN, 0});
        waiting.push_back({signals.fd(), POLLIN, 0});
        const int ready = poll(waiting.data(), waiting.size(), timeoutMs < 0 ? -1 : msLeft(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return wait;
        }
        if (ready == 0) {
            wait.end = WaitEnd::timedOut;
            return wait;
        }
        // Looked at first, so a signal wins over a descriptor that became ready in the same round.
        if (waiting.back().revents != 0) {
            if (const int signal = signals.take(); signal != 0) {
                wait.end = WaitEnd::interrupted;
                wait.signal = signal;
                return wait;
            }
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (waiting[i].revents != 0) {
                wait.end = WaitEnd::ready;
                wait.ready = i;
                return wait;
            }
        }
        if (waiting[fds.size()].revents != 0) {
            const Key key = readKey(input);
            if (key == Key::escape) {
                wait.end = WaitEnd::gaveUp;
                return wait;
            }
            // An ended input stays readable to poll, and the loop would spin on it.
            if (key == Key::none) reading = false;
        }
    }
}

// ESC gives 1, Ctrl-C 128 + 2 = 130, and SIGTERM 128 + 15 = 143 without the line.
int givenUpStatus(WaitEnd end, int signal) {
    if (end == WaitEnd::gaveUp || signal == SIGINT) std::fprintf(stderr, "%s\n", gaveUpLine);
    return end == WaitEnd::interrupted ? exitBySignal + signal : exitProblem;
}

// The player's keys on the interpreter's standard input, which is the launch
// screen's terminal while a game is made ready: single keys while a question
// or a wait listens for them, and a wait for a call that ESC gives up.
#pragma once
#include <termios.h>

#include <cstddef>
#include <vector>

// While it lives, a terminal on the input gives single keys, unechoed;
// Ctrl-C still interrupts. Its mode is put back as it was found.
class SingleKeys {
public:
    explicit SingleKeys(int input);
    ~SingleKeys();
    SingleKeys(const SingleKeys&) = delete;
    SingleKeys& operator=(const SingleKeys&) = delete;

private:
    int fd_;
    bool changed_ = false;
    termios saved_{};
};

enum class Key { escape, other, none };

// One key: ESC alone, or anything else (a key that sends several bytes, ESC
// and more, is another key). None when the input has ended.
Key readKey(int input);

enum class WaitEnd { ready, gaveUp, interrupted, timedOut, failed };

struct PlayerWait {
    WaitEnd end = WaitEnd::failed;
    std::size_t ready = 0;  // which descriptor can be read, for ready
    int signal = 0;         // the signal that ended the wait, for interrupted
};

// Blocks until one of fds can be read, the player presses ESC on input, a
// signal asks this program to end (Ctrl-C, TERM, HUP, QUIT; taken, not
// acted on: the caller ends, after it has cleaned up), or timeoutMs has
// passed (below 0: no limit). Other keys are read and ignored; an input that
// has ended is not read again and gives nothing up.
PlayerWait waitUnlessGivenUp(const std::vector<int>& fds, int input, int timeoutMs);

// The line for a wait for the call that the player gave up, by ESC or Ctrl-C.
inline constexpr const char* gaveUpLine = "You gave up waiting for the call; the game was not started.";

// For a wait given up or interrupted: says so when it was the player (ESC or
// Ctrl-C) and gives the status to end with.
int givenUpStatus(WaitEnd end, int signal);

// The exchange on a new link, before the game's own bytes: each side sends
// a greeting, and when the other's first bytes are the same greeting both
// are this program and tell each other their games, time a round trip and
// agree to play. Every wait has a limit.
//
// The greeting is made of DOSBox null-modem line-state escapes (0xFF, then a
// byte) that leave CTS, DSR and break as a new link has them: a DOSBox on
// the other end takes them in and hands its DOS driver nothing.
#pragma once
#include <cstdio>
#include <optional>
#include <string>

#include "tools/call/callreport.h"
#include "tools/call/description.h"

inline constexpr unsigned char callGreeting[8] = {0xFF, 0x48, 0xFF, 0x70, 0xFF, 0x58, 0xFF, 0x10};
// How long the other side's greeting is waited for.
inline constexpr int greetingWaitMs = 2000;
// How long the other side has to send its game, once it greeted.
inline constexpr int descriptionWaitMs = 10000;

bool sendGreeting(int fd);

struct Greeting {
    bool ours = false;     // the other side is this program
    std::string received;  // otherwise: what it sent, which belongs to the game
    bool lost = false;     // the link went down
};
// Reads no more than the greeting's length, and stops at the first byte
// that differs from it.
Greeting readGreeting(int fd, int waitMs);

struct Descriptions {
    std::optional<GameDescription> theirs;  // nothing: the exchange failed
    int roundTripMs = -1;
    std::string problem;
};
// Sends ours, reads theirs and answers its timing; times ours.
Descriptions exchangeDescriptions(int fd, const GameDescription& mine, int waitMs = descriptionWaitMs);

enum class CallEnd { play, weHungUp, theyHungUp, lost };
// Prints the report's lines on out; when it asks, reads one key from input
// (ESC hangs up; so does an input that has ended). Tells the other side and
// waits for its answer.
CallEnd agreeToPlay(int fd, const CallReport& report, int input, std::FILE* out);

// The lines said for a call that ended before the game.
const char* callEndLine(CallEnd end);

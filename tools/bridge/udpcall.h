// The call before a game whose own traffic is UDP (a native engine, DOSBox's
// IPX network): the two programs meet first over TCP on the same port
// number, so that no game ever sees a byte of their call. The waiting side
// takes whichever comes first, a call of this program or the first packet
// of a game that is not (left unread, for the game to have); the calling
// side tries the port for as long as a greeting is waited for.
#pragma once
#include <string>

#include "tools/call/description.h"

#include "tools/toolkit/playerkeys.h"

struct FirstCaller {
    bool ready = false;  // both ports could be had
    int call = -1;       // this program's call, to make on it; -1 when a packet came first
    int packets = -1;    // the game's UDP port, bound; the caller's to keep or close
    // How the wait ended: gaveUp or interrupted when the player gave it up
    // (ESC on input, Ctrl-C).
    WaitEnd end = WaitEnd::failed;
    int signal = 0;
};

FirstCaller waitForFirstCaller(unsigned port, int input);

// The lines for a game played without the call.
void sayUnchecked();

// The call on a connection (closed after); false when it ended the launch,
// its lines said. With kept, a call agreed with this program leaves its
// connection open there instead, for the game.
bool callOn(int fd, const GameDescription& mine, int* kept = nullptr);

// The calling side: a waiting side that does not take the call in time is
// played unchecked. False when the call ended the launch.
bool callAcross(const std::string& host, unsigned port, const GameDescription& mine, int* kept = nullptr);

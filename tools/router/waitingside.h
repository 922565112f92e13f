// What the side that waits for the call does before its game starts: makes
// sure the port is free, asks the home router to forward it (unless the
// router setting says no), and tells the player who to give which number.
#pragma once
#include <string>

#include "tools/router/portmapping.h"
#include "tools/router/routerlease.h"

struct RouterSetting {
    bool valid = true;
    bool ask = true;
    std::string problem;  // one line, when not valid
};

// KELV_ROUTER's value (nullptr when unset): a switch, on by default.
RouterSetting readRouterSetting(const char* value);

// True when nothing on this computer has the port already.
bool portIsFree(Transport transport, unsigned port);

// The line for a port that another program holds.
std::string portInUseLine(Transport transport, unsigned port);

// Writes the lines, as they stand, for the player (on the standard error,
// which the launch screen shows) and gives back the status.
int tellPlayer(const std::string& lines, int status);

// Asks the router for the port when the setting says so and keeps the
// mapping in the lease until it is released; returns the lines to show.
// A game on UDP whose two programs meet over TCP first (callToo) has the
// same TCP port mapped beside it, in the same lease; the lines speak of
// the game's port only, as a call that cannot come through is only
// unchecked.
std::string openWaitingSide(RouterLease& lease, Transport transport, unsigned port, bool askRouter,
                            bool callToo = false);

// Tests that open sockets run in a network namespace of their own, with only
// loopback up: nothing they do can leave the machine, no name they use is
// resolved outside it, and ports they take are taken nowhere else.
#pragma once
#include <string>

// Moves the calling test process (and whatever it starts from now on) into a
// new network namespace and brings its loopback up. "" when that was done,
// else why not, for the test to skip with.
std::string enterOwnNetworkNamespace();

// Gives the calling test process (and whatever it starts from now on) a
// hosts file of its own, with these lines, in a mount namespace of its
// own: names the test makes up resolve for it alone. "" when that was
// done, else why not, for the test to skip with.
std::string useOwnHostsFile(const std::string& lines);

// A connection to a loopback port, tried until something listens there or
// the seconds have passed (-1 then); each try a connect and a pause.
int callWhenListening(unsigned port, int seconds);

// Calls a two-player game waiting on the loopback port as a plain peer
// would, one that is not this program: says only the end of its file (the
// stand-in driver's), and hangs up when the game does.
void callAsPlainPeer(unsigned port, int seconds);

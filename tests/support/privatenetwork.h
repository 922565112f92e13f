// Tests that open sockets run in a network namespace of their own with
// only the loopback interface up, so nothing they send can leave the
// machine and no name can be resolved outside it.
#pragma once
#include <string>

// Moves this test process (and all it starts from now on) into a new
// network namespace and brings its loopback up; false, with the reason,
// when that cannot be done here.
bool enterPrivateNetwork(std::string& why);

// Whether some socket of this namespace is bound to this UDP port.
bool udpPortInUse(int port);

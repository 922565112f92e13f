// The two-player parameters of a response file (kelv.drf), as the driver
// program reads them: words, without regard to case.
#pragma once
#include <string>

enum class LinkMode { cable, answer, dial };

struct TwoPlayerSetup {
    int comPort = 1;  // 1 to 4
    LinkMode mode = LinkMode::cable;
    std::string number;  // what -DIAL is followed by
};

TwoPlayerSetup readTwoPlayerSetup(const std::string& responseText);

// The number as DOSBox's modem must be given it to reach port: a host name
// or address gets ":port"; twelve digits (an address written as a phone
// number) get the port's digits; a number that has a port keeps it.
std::string numberWithPort(const std::string& number, unsigned port);

// The response file with the -DIAL number given its port, every other byte
// as it was.
std::string withDialPort(const std::string& responseText, unsigned port);

// How many players IPXSETUP waits for (-NODES), 2 when it is not said.
int ipxNodes(const std::string& responseText);

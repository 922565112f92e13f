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

// Where a -DIAL number leads, read as DOSBox's modem reads it: a host name
// or address, then ":port" or KELV_PORT's port; twelve digits are an IPv4
// address written as a phone number, more digits after them its port. An
// IPv6 address is written in brackets when a port follows.
struct DialTarget {
    bool valid = false;  // a host, and a port 1-65535
    std::string host;
    unsigned port = 0;
};
DialTarget dialTarget(const std::string& number, unsigned port);

// The response file with the -DIAL number replaced, every other byte as it
// was; the same text when it names no number.
std::string withDialNumber(const std::string& responseText, const std::string& number);

// How many players IPXSETUP waits for (-NODES), 2 when it is not said.
int ipxNodes(const std::string& responseText);

// A dialled number that is a host name, looked up before anything is
// started, so that a name that leads nowhere is one plain line. The native
// engines and DOSBox reach IPv4 only; an IPv6 peer is reached through the
// connections and relays the tools hold themselves.
#pragma once
#include <string>

enum class NumberFound { ipv4, onlyIpv6, noSuchName };

struct NumberLookup {
    NumberFound found = NumberFound::noSuchName;
    std::string address;   // the first IPv4 address, as text
    std::string address6;  // the first IPv6 address, as text ("" for none)
};

NumberLookup lookUpNumber(const std::string& host);

// The line for a number that leads to no address; "" for one that does.
std::string numberProblemLine(const NumberLookup& lookup, const std::string& host);

// An IPv6 address is written in brackets where a port may follow it
// ("[2001:db8::7]:2400"): the host without them, and whether a number
// names its port.
std::string unbracketed(const std::string& host);
bool namesPort(const std::string& number);

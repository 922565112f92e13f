// A dialled number that is a host name, looked up before anything is
// started, so that a name that leads nowhere is one plain line. The native
// engines reach IPv4 only; the bridge holds DOSBox's TCP connections itself
// and reaches IPv6 as well.
#pragma once
#include <string>

enum class NumberFound { ipv4, onlyIpv6, noSuchName };

struct NumberLookup {
    NumberFound found = NumberFound::noSuchName;
    std::string address;  // the first IPv4 address, as text
};

NumberLookup lookUpNumber(const std::string& host);

// The line for a number that has no IPv4 address; "" for one that has.
std::string numberProblemLine(const NumberLookup& lookup, const std::string& host);

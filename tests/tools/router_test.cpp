// Which public addresses a router may give that nobody outside can call.
#include <gtest/gtest.h>

#include "tools/router/routeraddress.h"

namespace {

struct AddressCase {
    const char* address;
    bool shared;
};

const AddressCase addressCases[] = {
    {"25.0.1.1", false},
    {"203.0.113.7", false},
    {"100.63.255.255", false},
    {"100.64.0.1", true},  // carrier-grade NAT, 100.64.0.0/10
    {"100.127.255.255", true},
    {"100.128.0.0", false},
    {"10.1.2.3", true},
    {"172.15.255.255", false},
    {"172.16.0.1", true},
    {"172.31.255.255", true},
    {"172.32.0.0", false},
    {"192.168.1.1", true},
    {"192.169.0.1", false},
    {"0.0.0.0", true},  // a router that knows no address of its own
    {"", true},
    {"not an address", true},
};

TEST(RouterAddress, PrivateSharedOrNoneCannotBeCalled) {
    for (const AddressCase& c : addressCases) EXPECT_EQ(isSharedAddress(c.address), c.shared) << c.address;
}

}  // namespace

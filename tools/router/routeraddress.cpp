#include "tools/router/routeraddress.h"

#include <arpa/inet.h>

#include <cstdint>

namespace {

struct Block {
    std::uint32_t base;
    int bits;
};

// The blocks no home can be called at.
const Block sharedBlocks[] = {
    {0x00000000u, 32},  // 0.0.0.0: the router knows of no address
    {0x0A000000u, 8},   // 10.0.0.0/8
    {0x64400000u, 10},  // 100.64.0.0/10, carrier-grade NAT
    {0xAC100000u, 12},  // 172.16.0.0/12
    {0xC0A80000u, 16},  // 192.168.0.0/16
};

}  // namespace

bool isSharedAddress(const std::string& ipv4) {
    in_addr parsed{};
    if (inet_pton(AF_INET, ipv4.c_str(), &parsed) != 1) return true;
    const std::uint32_t address = ntohl(parsed.s_addr);
    for (const Block& block : sharedBlocks) {
        const std::uint32_t mask = block.bits == 0 ? 0 : ~std::uint32_t(0) << (32 - block.bits);
        if ((address & mask) == block.base) return true;
    }
    return false;
}

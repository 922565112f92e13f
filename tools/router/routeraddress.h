// What a router's public address says about the home behind it.
#pragma once
#include <string>

// True for an IPv4 address that cannot be called from the internet: none at
// all (0.0.0.0, or no address), a private one (10/8, 172.16/12,
// 192.168/16) or the shared space of carrier-grade NAT (100.64/10). Such a
// router sits behind another one, at the provider, that nobody at home can
// ask to forward a port.
bool isSharedAddress(const std::string& ipv4);

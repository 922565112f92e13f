/*
 * Asks the router to forward a port to this computer, first by NAT-PMP and then by UPnP, and later
 * renews or withdraws that mapping. openRouterPort returns a PortMapping that records the outcome,
 * which protocol opened the port and, for UPnP, where to send commands. renewRouterPort and
 * closeRouterPort depend on those fields, so they need the PortMapping it returned. Nothing renews
 * itself: the caller must do so before the lease runs out. The calls block while they wait for the
 * router.
 */
#include "tools/router/portmapping.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tools/router/routeraddress.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long each way of asking may take.
constexpr int natpmpMilliseconds = 2000;
constexpr int upnpDiscoverMilliseconds = 2000;

const char* const mappingName = "Morvane II";

// Waits for the answer to the request just sent, resending as the library
// says, until the deadline. 0, or the library's error.
int natpmpAnswer(natpmp_t& natpmp, natpmpresp_t& response, Clock::time_point deadline) {
    // Each round sleeps until the library's next retry is due or the deadline comes, whichever is
    // sooner, then lets the library read or resend. NATPMP_TRYAGAIN means neither an answer nor a
    // final error yet.
    for (;;) {
        timeval wait{};
        if (getnatpmprequesttimeout(&natpmp, &wait) < 0) return NATPMP_ERR_GETTIMEOFDAYERR;
        long long milliseconds = static_cast<long long>(wait.tv_sec) * 1000 + wait.tv_usec / 1000;
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Running out of our own time is reported with the library's code for a gateway that never
        // replied.
        if (left <= 0) return NATPMP_ERR_NOGATEWAYSUPPORT;
        if (milliseconds > left) milliseconds = left;
        pollfd socketWait{natpmp.s, POLLIN, 0};
        // A retry time already past would give a negative wait, which poll takes as "forever"; 0
        // makes it return at once. The result of poll is not needed, because the next call copes
        // with both a packet and a timeout.
        poll(&socketWait, 1, static_cast<int>(milliseconds < 0 ? 0 : milliseconds));
        const int result = readnatpmpresponseorretry(&natpmp, &response);
        if (result != NATPMP_TRYAGAIN) return result;
    }
}

int natpmpProtocol(Transport transport) {
    return transport == Transport::tcp ? NATPMP_PROTOCOL_TCP : NATPMP_PROTOCOL_UDP;
}

// This computer's address on the way to the gateway.
std::string addressTowards(in_addr_t gateway) {
    // Connecting a UDP socket sends nothing: it only makes the system choose a route and a source
    // address, which getsockname then reads. Any failure gives an empty string.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "";
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = gateway;
    to.sin_port = htons(NATPMP_PORT);
    sockaddr_in mine{};
    socklen_t size = sizeof mine;
    char text[INET_ADDRSTRLEN] = "";
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &size) == 0)
        inet_ntop(AF_INET, &mine.sin_addr, text, sizeof text);
    close(fd);
    return text;
}

// NAT-PMP: true when the gateway answered at all (the mapping may still
// have been refused).
bool askByNatpmp(PortMapping& mapping, int leaseSeconds) {
    natpmp_t natpmp;
    const int start = initnatpmp(&natpmp, 0, 0);
    // Only a missing gateway sets none, which stops openRouterPort from trying UPnP. Other
    // start-up failures leave the answer as it was, and UPnP still gets its turn.
    if (start == NATPMP_ERR_CANNOTGETGATEWAY) mapping.answer = RouterAnswer::none;
    if (start != 0) return false;
    mapping.localAddress = addressTowards(natpmp.gateway);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(natpmpMilliseconds);
    natpmpresp_t response{};
    bool answered = false;
    // The public address is asked for before any mapping, as it decides whether one is worth
    // having. A failed send gives -1, which matches neither branch below, so answered stays false.
    int result = sendpublicaddressrequest(&natpmp) < 0 ? -1 : natpmpAnswer(natpmp, response, deadline);
    if (result == 0 && response.type == NATPMP_RESPTYPE_PUBLICADDRESS) {
        answered = true;
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &response.pnu.publicaddress.addr, text, sizeof text);
        mapping.publicAddress = text;
    } else if (result == NATPMP_ERR_NETWORKFAILURE) {
        // The gateway is there but has no address outside itself.
        answered = true;
        mapping.answer = RouterAnswer::shared;
    }
    // Behind a shared address a forwarded port cannot be reached from outside, so the mapping
    // request below is skipped.
    if (answered && mapping.answer != RouterAnswer::shared && isSharedAddress(mapping.publicAddress))
        mapping.answer = RouterAnswer::shared;
    if (answered && mapping.answer != RouterAnswer::shared) {
        const auto port = static_cast<uint16_t>(mapping.port);
        // The same port is asked for inside and outside. This request gets a time limit of its
        // own, so both exchanges together can take about twice natpmpMilliseconds.
        result = sendnewportmappingrequest(&natpmp, natpmpProtocol(mapping.transport), port, port,
                                           static_cast<uint32_t>(leaseSeconds)) < 0
                     ? -1
                     : natpmpAnswer(natpmp, response, Clock::now() + std::chrono::milliseconds(natpmpMilliseconds));
        // A mapping to another port outside is no use: the friend dials the
        // port the game waits on.
        if (result == 0 && response.pnu.newportmapping.mappedpublicport == port) {
            mapping.answer = RouterAnswer::opened;
        } else if (result == 0) {
            // If 2400 was asked for and 2401 granted, the mapping is given up again: a lifetime of
            // 0 asks for its removal. The reply is not awaited, and answer is not set to opened.
            sendnewportmappingrequest(&natpmp, natpmpProtocol(mapping.transport), port,
                                      response.pnu.newportmapping.mappedpublicport, 0);
        }
    }
    closenatpmp(&natpmp);
    return answered;
}

// When found is true, urls holds memory allocated by the library, and whoever receives the device
// must release it with FreeUPNPUrls.
struct UpnpDevice {
    UPNPUrls urls{};
    IGDdatas data{};
    std::string lanAddress;
    bool found = false;
};

// The library reports failed sends on the standard error, which is the
// player's screen here: they go nowhere while it looks for the router.
UPNPDev* discoverQuietly() {
    // Flushed before and after the switch, so that text already buffered still reaches the screen
    // and text written during the search does not. Descriptor 2 belongs to the whole process, so
    // messages from other threads are lost meanwhile too.
    std::fflush(stderr);
    const int saved = dup(2);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) dup2(nowhere, 2);
    int error = 0;
    UPNPDev* devices = upnpDiscover(upnpDiscoverMilliseconds, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
    if (nowhere >= 0) close(nowhere);
    return devices;
}

UpnpDevice findUpnpDevice() {
    UpnpDevice device;
    UPNPDev* devices = discoverQuietly();
    if (devices == nullptr) return device;
    char lan[64] = "";
    const int kind = UPNP_GetValidIGD(devices, &device.urls, &device.data, lan, sizeof lan);
    freeUPNPDevlist(devices);
    // 1: an IGD that says it is connected; 2: one that says it is not,
    // which its external address then tells more of.
    if (kind == 1 || kind == 2) {
        device.found = true;
        device.lanAddress = lan;
    } else if (kind != 0) {
        // The library fills the addresses for these other devices as well. They are released here
        // because callers do so only when found is true.
        FreeUPNPUrls(&device.urls);
    }
    return device;
}

// The port is the same on both sides. Adding a mapping that already exists is also how
// renewRouterPort extends its lease.
int upnpAdd(const PortMapping& mapping, const std::string& lease) {
    const std::string port = std::to_string(mapping.port);
    return UPNP_AddPortMapping(mapping.controlUrl.c_str(), mapping.serviceType.c_str(), port.c_str(), port.c_str(),
                               mapping.localAddress.c_str(), mappingName, transportName(mapping.transport), nullptr,
                               lease.c_str());
}

bool askByUpnp(PortMapping& mapping, int leaseSeconds) {
    UpnpDevice device = findUpnpDevice();
    if (!device.found) return false;
    mapping.controlUrl = device.urls.controlURL;
    mapping.serviceType = device.data.first.servicetype;
    // Must come after the copies above, which are what later renewals and removals use.
    FreeUPNPUrls(&device.urls);
    // Replaces the address found during NAT-PMP, because the mapping must point to the one by
    // which this device sees the computer.
    if (!device.lanAddress.empty()) mapping.localAddress = device.lanAddress;
    char external[40] = "";
    if (UPNP_GetExternalIPAddress(mapping.controlUrl.c_str(), mapping.serviceType.c_str(), external) ==
            UPNPCOMMAND_SUCCESS &&
        external[0] != '\0')
        mapping.publicAddress = external;
    // Tested before anything is added, so that a router without a public address of its own is not
    // left with a useless mapping. If UPnP told no address, the one from NAT-PMP is still in
    // place.
    if (isSharedAddress(mapping.publicAddress)) {
        mapping.answer = RouterAnswer::shared;
        return true;
    }
    if (upnpAdd(mapping, std::to_string(leaseSeconds)) == UPNPCOMMAND_SUCCESS) {
        mapping.answer = RouterAnswer::opened;
        mapping.byUpnp = true;
    }
    // True says only that a router was found; whether the port was opened stands in
    // mapping.answer.
    return true;
}

}  // namespace

const char* transportName(Transport transport) { return transport == Transport::tcp ? "TCP" : "UDP"; }

PortMapping openRouterPort(Transport transport, unsigned port, int leaseSeconds) {
    PortMapping mapping;
    mapping.transport = transport;
    mapping.port = port;
    // NAT-PMP has the last word when it opened the port or found a shared address. Silence or a
    // refusal leads on to UPnP.
    if (askByNatpmp(mapping, leaseSeconds) && mapping.answer != RouterAnswer::refused) return mapping;
    // With no way out there is no router to look for.
    if (mapping.answer == RouterAnswer::none) return mapping;
    // UPnP works on a copy, so the NAT-PMP result, with its public address, is still there to
    // return if UPnP does no better.
    PortMapping byUpnp = mapping;
    if (askByUpnp(byUpnp, leaseSeconds)) {
        // A router that answered NAT-PMP but refused keeps its word when
        // UPnP finds nothing better.
        if (byUpnp.answer != RouterAnswer::refused || mapping.publicAddress.empty()) return byUpnp;
    }
    return mapping;
}

// A NAT-PMP renewal repeats the whole exchange, address query included, so it also fails when the
// router now offers another outside port or a shared address. It runs on a copy: changed addresses
// do not reach the caller's mapping.
bool renewRouterPort(const PortMapping& mapping, int leaseSeconds) {
    if (mapping.answer != RouterAnswer::opened) return false;
    if (mapping.byUpnp) return upnpAdd(mapping, std::to_string(leaseSeconds)) == UPNPCOMMAND_SUCCESS;
    PortMapping again = mapping;
    return askByNatpmp(again, leaseSeconds) && again.answer == RouterAnswer::opened;
}

void closeRouterPort(const PortMapping& mapping) {
    // A mapping that was not opened has nothing to withdraw, so this may be called whatever
    // openRouterPort returned.
    if (mapping.answer != RouterAnswer::opened) return;
    if (mapping.byUpnp) {
        const std::string port = std::to_string(mapping.port);
        UPNP_DeletePortMapping(mapping.controlUrl.c_str(), mapping.serviceType.c_str(), port.c_str(),
                               transportName(mapping.transport), nullptr);
        return;
    }
    natpmp_t natpmp;
    // PortMapping keeps no open session, so a new one is started here. If that fails, the mapping
    // stays until its lease runs out.
    if (initnatpmp(&natpmp, 0, 0) != 0) return;
    natpmpresp_t response{};
    const auto port = static_cast<uint16_t>(mapping.port);
    // A lease of 0 takes the mapping back.
    if (sendnewportmappingrequest(&natpmp, natpmpProtocol(mapping.transport), port, port, 0) >= 0)
        natpmpAnswer(natpmp, response, Clock::now() + std::chrono::milliseconds(natpmpMilliseconds));
    closenatpmp(&natpmp);
}

// Any packet that reaches the IPX server's port from outside: whether it
// asks to be taken on is read within its bytes, and only a whole IPX
// header sent to the server's echo socket at node 0 does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/bridge/ipxrelay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string packet(reinterpret_cast<const char*>(data), size);
    const bool registration = isIpxRegistration(packet);
    const bool plain = size >= ipxHeaderBytes && data[10] == 0 && data[11] == 0 && data[12] == 0 && data[13] == 0 &&
                       data[16] == 0 && data[17] == 2;
    if (registration != plain) std::abort();
    return 0;
}

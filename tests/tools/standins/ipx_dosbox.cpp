// A stand-in DOSBox for the IPX network, started as the bridge starts
// DOSBox (-conf FILE ...): its [autoexec] says "ipxnet startserver PORT" or
// "ipxnet connect HOST PORT", and it does what DOSBox 0.74 does there.
//   server  binds PORT after FAKE_IPX_DELAY_MS (DOSBox starting), answers
//           registrations with the sender's address, and answers the first
//           other packet with "from the server's game"
//   client  sends its registration once and waits 5 s for the answer, as
//           DOSBox's client does; then sends "from the game" and waits for
//           the answer (passing over further answers to its registration)
// What it got ("registered", the answer) goes to $FAKE_DOSBOX_RECORD/reply.
// The bridge tests start it only inside their own network namespace.
// With -printconf it names no configuration, as DOSBox without one.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t headerBytes = 30;

std::string header(bool registration) {
    std::string packet(headerBytes, '\0');
    packet[0] = packet[1] = '\xFF';
    if (registration) packet[17] = packet[29] = 2;
    else packet[10] = 1;  // to a node, not to the server
    return packet;
}

void record(const std::string& text) {
    const char* folder = std::getenv("FAKE_DOSBOX_RECORD");
    if (folder == nullptr) return;
    std::ofstream(std::string(folder) + "/reply") << text << "\n";
}

// Blocks until a packet comes or the milliseconds pass.
std::string receive(int fd, int milliseconds, sockaddr_in* from = nullptr) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, milliseconds) != 1) return "";
    char buffer[2048];
    sockaddr_in sender{};
    socklen_t size = sizeof sender;
    const ssize_t got = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &size);
    if (got < 0) return "";
    if (from != nullptr) *from = sender;
    return std::string(buffer, static_cast<std::size_t>(got));
}

int server(unsigned port) {
    if (const char* delay = std::getenv("FAKE_IPX_DELAY_MS")) usleep(static_cast<useconds_t>(std::atoi(delay)) * 1000);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 3;
    for (;;) {
        sockaddr_in from{};
        const std::string packet = receive(fd, 20000, &from);
        if (packet.size() < headerBytes) {
            record("nothing came");
            return 4;
        }
        if (packet[10] == 0 && packet[17] == 2) {
            std::string answer = header(false);
            std::memcpy(&answer[10], &from.sin_addr.s_addr, 4);
            std::memcpy(&answer[14], &from.sin_port, 2);
            sendto(fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
            continue;
        }
        record(packet.substr(headerBytes));
        const std::string answer = header(false) + "from the server's game";
        sendto(fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
        return 0;
    }
}

int client(const std::string& host, unsigned port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return 5;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const bool connected = connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    freeaddrinfo(found);
    if (!connected) return 5;
    const std::string registration = header(true);
    send(fd, registration.data(), registration.size(), 0);
    if (receive(fd, 5000).size() < headerBytes) {
        record("not registered");
        return 6;
    }
    const std::string packet = header(false) + "from the game";
    send(fd, packet.data(), packet.size(), 0);
    // A registration sent on more than once is answered more than once,
    // as DOSBox's server answers each; those answers carry nothing.
    std::string answer;
    do answer = receive(fd, 5000);
    while (answer.size() == headerBytes);
    record(answer.size() > headerBytes ? "registered, " + answer.substr(headerBytes) : "registered, no answer");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string conf;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-printconf") == 0) return 0;
        if (std::strcmp(argv[i], "-conf") == 0 && i + 1 < argc) conf = argv[++i];
    }
    std::ifstream in(conf);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string command, verb, first, second;
        words >> command >> verb >> first >> second;
        if (command != "@ipxnet") continue;
        if (verb == "startserver") return server(static_cast<unsigned>(std::atoi(first.c_str())));
        if (verb == "connect") return client(first, static_cast<unsigned>(std::atoi(second.c_str())));
    }
    return 7;
}

// kelv-engine run with the stand-in engine, which only notes how it was
// started. KELV_PORT is set in the run's environment and reaches nothing
// but the engine's arguments, and KELV_CALL=no keeps a two-player launch
// from calling first: no socket is opened here, so these runs need
// no network namespace; the games over TCP are played in
// tests/terminal/e2e_native_test.cpp, each in a namespace of its own.
#include "tests/tools/engine/engine_fixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

std::filesystem::path kelvEngine() { return buildDir() / "kelv-engine"; }

EngineFixture::EngineFixture() {
    std::filesystem::create_directories(game);
    std::filesystem::create_directories(record);
    std::filesystem::create_directories(tmp);
    put("doom2.wad", "IWAD");
}

void EngineFixture::put(const std::string& name, const std::string& bytes) const { writeFile(game / name, bytes); }

void EngineFixture::launch(const std::string& command, const std::string& response) const {
    const bool wholeLine = command.find("@kelv.drf") != std::string::npos;
    put("~kelv~.bat", "@echo off\r\n" + command + (wholeLine ? "" : " @kelv.drf < NUL") + "\r\n");
    put("kelv.drf", response);
}

ToolRun EngineFixture::run(const std::string& line, const EnvChanges& env, int input) const {
    return runTool({kelvEngine().string(), "/C", line}, game, environment(env), 60, input);
}

ToolRun EngineFixture::runIn(const TestNetwork& network, const std::string& host, const std::string& line,
                             const EnvChanges& env) const {
    return network.runTool(host, {kelvEngine().string(), "/C", line}, game, environment(env));
}

EnvChanges EngineFixture::environment(const EnvChanges& env) const {
    EnvChanges all = {
        {"KELV_ENGINE", KELV_STANDIN_ENGINE},
        {"KELV_PORT", std::nullopt},
        {"KELV_CALL", "no"},
        {"STANDIN_RECORD", record.string()},
        {"STANDIN_DO", std::nullopt},
        {"STANDIN_STATUS", std::nullopt},
        {"TMPDIR", tmp.string()},
    };
    all.insert(all.end(), env.begin(), env.end());
    return all;
}

bool EngineFixture::engineStarted() const { return std::filesystem::exists(record / "args"); }

std::vector<std::string> EngineFixture::arguments() const { return linesOf(readFile(record / "args")); }

std::string EngineFixture::noted(const std::string& name) const { return readFile(record / name); }

std::vector<std::string> EngineFixture::gameArguments(const std::string& iwad) const {
    std::vector<std::string> all = arguments();
    if (all.size() < 6) {
        ADD_FAILURE() << "the engine was given only " << all.size() << " arguments";
        return {};
    }
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 5),
              (std::vector<std::string>{"-iwad", iwad, "-gameversion", "1.666", "-savedir"}));
    // The save folder is the engine's own, under TMPDIR, and goes away
    // with kelv-engine.
    EXPECT_EQ(std::filesystem::path(all[5]).parent_path(), tmp);
    EXPECT_FALSE(std::filesystem::exists(all[5]));
    return std::vector<std::string>(all.begin() + 6, all.end());
}

QueryAnswerer::QueryAnswerer(unsigned port) {
    socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || pipe(stop_) != 0) {
        ADD_FAILURE() << "no stand-in server on UDP port " << port;
        return;
    }
    worker_ = std::thread([this] {
        for (;;) {
            pollfd waits[2] = {{socket_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(waits, 2, -1) < 0 || waits[1].revents != 0) return;
            unsigned char packet[512];
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got = recvfrom(socket_, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &size);
            // A status query (type 13) gets its answer (type 14).
            if (got == 2 && packet[0] == 0 && packet[1] == 13) {
                const unsigned char answer[4] = {0, 14, 'S', 0};
                sendto(socket_, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), size);
            }
        }
    });
}

QueryAnswerer::~QueryAnswerer() {
    if (worker_.joinable()) {
        const char stop = 1;
        if (write(stop_[1], &stop, 1) == 1) worker_.join();
        else worker_.detach();
    }
    for (int fd : {socket_, stop_[0], stop_[1]})
        if (fd >= 0) close(fd);
}

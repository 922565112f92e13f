// The call before a native two-player game, each case in a network of its
// own: two kelv-engines meet over TCP on the engines' port number before
// either engine starts; an engine that is not this program's, on either
// side, is played with unchecked.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "tests/support/netns.h"
#include "tests/tools/engine/engine_fixture.h"
#include "tools/bridge/listener.h"
#include "tools/call/callsession.h"
#include "tools/call/gamefacts.h"

namespace {

const char* const waiting = "-WARP 7\r\n-SKILL 4\r\n-DEATHMATCH\r\n-COM1\r\n-ANSWER\r\n";
const char* const dialling = "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-DIAL 127.0.0.1\r\n";
const char* const unchecked = "The other side could not be checked: it does not answer as this program.\n";

bool says(const ToolRun& run, const std::string& line) { return run.out.find(line + "\n") != std::string::npos; }

}  // namespace

TEST(EngineCall, TwoProgramsMeetBeforeTheirEnginesStart) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const struct {
        const char* what;
        std::string diallerFiles;  // the dialling side's -FILE line
        int status;
    } cases[] = {
        {"other settings: the waiting side's are played", "", 0},
        {"a PWAD on one side: asked, and no key to answer hangs up both", "-FILE A.WAD \r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EngineFixture waits, dials;
        for (EngineFixture* side : {&waits, &dials}) {
            side->put("doom2.wad", iwadWithAllLevels());
            side->put("a.wad", "PWAD");
        }
        waits.launch("SERSETUP.EXE", waiting);
        dials.launch("SERSETUP.EXE", std::string(dialling) + c.diallerFiles);
        // No router to ask here: the waiting side listens at once, and the
        // dialling side tries for two seconds.
        const EnvChanges env = {{"KELV_CALL", std::nullopt}, {"KELV_ROUTER", "no"}};
        ToolRun waitRun;
        std::thread other([&] { waitRun = waits.run("~kelv~.bat", env); });
        const ToolRun dialRun = dials.run("~kelv~.bat", env);
        other.join();

        EXPECT_EQ(waitRun.status, c.status) << waitRun.out << waitRun.err;
        // Agreed, the dialling side goes on to ask the server for its status,
        // which the stand-in engine does not answer; the real engines' game
        // is played in tests/terminal/e2e_native_test.cpp.
        EXPECT_EQ(dialRun.err.find("Calling 127.0.0.1:2342...") != std::string::npos, c.status == 0) << dialRun.err;
        if (c.status != 0) {
            EXPECT_EQ(dialRun.status, c.status) << dialRun.out << dialRun.err;
        }
        EXPECT_TRUE(says(dialRun, "Your friend's game: deathmatch, Ultra-violence, MAP07")) << dialRun.out;
        EXPECT_TRUE(says(waitRun, "Your game: deathmatch, Ultra-violence, MAP07")) << waitRun.out;
        EXPECT_NE(dialRun.out.find("\nLink: "), std::string::npos) << dialRun.out;
        EXPECT_EQ(waits.engineStarted(), c.status == 0);
        EXPECT_FALSE(dials.engineStarted() && c.status != 0);
    }
}

TEST(EngineCall, AnEngineThatIsNotThisProgramsIsPlayedUnchecked) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    // Dialling a bare server: nothing answers on TCP, and the server
    // answers the engine's status query on UDP.
    EngineFixture dials;
    dials.put("doom2.wad", iwadWithAllLevels());
    dials.launch("SERSETUP.EXE", dialling);
    const int server = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(2342);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    std::thread bareServer([server] {
        unsigned char query[64];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        if (recvfrom(server, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &size) < 2) return;
        const unsigned char answer[2] = {0, 14};
        sendto(server, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), size);
    });
    ToolRun run = dials.run("~kelv~.bat", {{"KELV_CALL", std::nullopt}, {"KELV_ROUTER", "no"}});
    bareServer.join();
    close(server);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(unchecked, 0), 0u) << run.out;
    EXPECT_TRUE(dials.engineStarted());

    // Waiting, called by a bare engine: its first packet, which is left for
    // the engine to answer when it sends it again.
    EngineFixture waits;
    waits.put("doom2.wad", iwadWithAllLevels());
    waits.launch("SERSETUP.EXE", waiting);
    std::thread engine([] {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(2342);
        // Sent until the waiting side has had one.
        for (int i = 0; i < 40; ++i) {
            sendto(fd, "SYN", 3, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
            timespec pause{0, 100 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        close(fd);
    });
    run = waits.run("~kelv~.bat", {{"KELV_CALL", std::nullopt}, {"KELV_ROUTER", "no"}});
    engine.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(unchecked, 0), 0u) << run.out;
    EXPECT_TRUE(waits.engineStarted());
}

// The waiting side's wait for the call ends with ESC, and nothing starts;
// any other key, or an input that has ended, leaves it waiting, here until
// a bare engine's first packet comes.
TEST(EngineCall, EscGivesUpTheWaitForTheCall) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const struct {
        const char* what;
        const char* keys;  // typed, then the input ends
        bool gaveUp;
    } cases[] = {
        {"ESC gives up", "\x1b", true},
        {"another key is passed over", "x", false},
        {"an input that has ended gives nothing up", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EngineFixture waits;
        waits.put("doom2.wad", iwadWithAllLevels());
        waits.launch("SERSETUP.EXE", waiting);
        const int keys = typedInput(c.keys);
        ASSERT_GE(keys, 0);
        // Sent a while after the keys, until the waiting side has had one or
        // has ended.
        int stop[2];
        ASSERT_EQ(pipe2(stop, O_CLOEXEC), 0);
        std::thread engine([&stop] {
            const int fd = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(2342);
            pollfd ended{stop[0], POLLIN, 0};
            while (poll(&ended, 1, 300) == 0)
                sendto(fd, "SYN", 3, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
            close(fd);
        });
        const ToolRun run = waits.run("~kelv~.bat", {{"KELV_CALL", std::nullopt}, {"KELV_ROUTER", "no"}}, keys);
        close(stop[1]);
        engine.join();
        close(stop[0]);
        close(keys);

        EXPECT_EQ(run.status, c.gaveUp ? 1 : 0) << run.err;
        EXPECT_EQ(run.err.find("You gave up waiting for the call; the game was not started.\n") != std::string::npos,
                  c.gaveUp)
            << run.err;
        EXPECT_EQ(waits.engineStarted(), !c.gaveUp);
    }
}

// The call's connection stays open while the engines play: the other side
// gone without its goodbye is a call cut during the game, and the engine
// here is ended with one line; its goodbye (its game ended) leaves the
// engine playing on.
TEST(EngineCall, CallCutDuringTheGameEndsTheEngine) {
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    const struct {
        const char* what;
        bool goodbye;  // the other side says goodbye before it goes
    } cases[] = {
        {"the other side goes without a word: cut", false},
        {"the other side's game ended: its goodbye", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EngineFixture waits, dials;
        for (EngineFixture* side : {&waits, &dials}) side->put("doom2.wad", iwadWithAllLevels());
        waits.launch("SERSETUP.EXE", waiting);
        const std::filesystem::path fifo = waits.root.path / "ready";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const int readyFd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(readyFd, 0);

        // The other side, as its program calls: the call agreed, then, once
        // the engine here runs, gone.
        bool playedOn = false;
        std::thread otherSide([&] {
            const int fd = connectWithin("127.0.0.1", 2342, 20, [] {});
            if (fd < 0) return;
            std::FILE* quiet = std::fopen("/dev/null", "w");
            const CallResult call = runCall(
                fd, describeGame(dialling, dials.game.string(), GameEngine::native, CallRole::calls), quiet, -1);
            std::fclose(quiet);
            pollfd ready{readyFd, POLLIN, 0};
            char line[32] = {};
            if (!call.play || poll(&ready, 1, 30000) != 1 || read(readyFd, line, sizeof line - 1) <= 0) {
                close(fd);
                return;
            }
            const pid_t engine = std::atoi(line);
            if (c.goodbye) (void)!write(fd, "B", 1);
            close(fd);
            if (!c.goodbye) return;
            // Still playing a while later; then its player quits.
            const int handle = static_cast<int>(syscall(SYS_pidfd_open, engine, 0));
            pollfd ended{handle, POLLIN, 0};
            playedOn = handle >= 0 && poll(&ended, 1, 1500) == 0;
            kill(engine, SIGTERM);
            if (handle >= 0) close(handle);
        });
        const ToolRun run = waits.run("~kelv~.bat", {{"KELV_CALL", std::nullopt},
                                                     {"KELV_ROUTER", "no"},
                                                     {"STANDIN_DO", "ready hang"},
                                                     {"STANDIN_READY", fifo.string()}});
        otherSide.join();
        close(readyFd);

        EXPECT_EQ(run.status, c.goodbye ? 0 : 1) << run.out << run.err;
        EXPECT_EQ(run.err.find("The call was cut during the game; the game was ended.\n") != std::string::npos,
                  !c.goodbye)
            << run.err;
        EXPECT_TRUE(waits.engineStarted());
        EXPECT_EQ(playedOn, c.goodbye);
    }
}

// A friend whose name has only an IPv6 address, over a test network whose
// two hosts reach each other by IPv6 alone (their IPv4 subnets differ): the
// engines speak UDP over IPv4, so the kelv-engines carry their datagrams on
// both sides, and the dialling engine is pointed at a loopback port.
TEST(EngineCall, NameWithOnlyAnIpv6AddressIsPlayedThroughRelays) {
    for (const char* tool : {"nsenter", "ip"})
        if (!findOnPath(tool)) GTEST_SKIP() << tool << " is not installed: no test network";
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    if (const std::string refused = useOwnHostsFile("fd00:7::1 friend.test\n"); !refused.empty())
        GTEST_SKIP() << refused;
    TestNetwork network;
    network.addHost("waits");
    network.addHost("calls");
    network.link("waits", "veth-w", "10.7.1.1/24", "calls", "veth-c", "10.7.2.1/24");
    // No wait for duplicate address detection: the addresses work at once.
    network.run("waits", {"ip", "address", "add", "fd00:7::1/64", "dev", "veth-w", "nodad"});
    network.run("calls", {"ip", "address", "add", "fd00:7::2/64", "dev", "veth-c", "nodad"});
    ASSERT_EQ(network.problem(), "");
    ASSERT_EQ(network.isolationProblem(), "");

    const struct {
        const char* number;
        const char* calling;
    } cases[] = {
        {"friend.test", "Calling friend.test:2342..."},
        {"[fd00:7::1]", "Calling [fd00:7::1]:2342..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EngineFixture waits, dials;
        waits.launch("SERSETUP.EXE", waiting);
        dials.launch("SERSETUP.EXE", std::string("-WARP 1\r\n-COM1\r\n-DIAL ") + c.number + "\r\n");
        const EnvChanges env = {{"KELV_CALL", std::nullopt}, {"KELV_ROUTER", "no"}, {"STANDIN_DO", "play"}};
        ToolRun waitRun;
        std::thread other([&] { waitRun = waits.runIn(network, "waits", "~kelv~.bat", env); });
        const ToolRun dialRun = dials.runIn(network, "calls", "~kelv~.bat", env);
        other.join();

        EXPECT_EQ(waitRun.status, 0) << waitRun.out << waitRun.err;
        EXPECT_EQ(dialRun.status, 0) << dialRun.out << dialRun.err;
        EXPECT_TRUE(says(dialRun, "Your friend's game: deathmatch, Ultra-violence, MAP07")) << dialRun.out;
        EXPECT_NE(dialRun.err.find(c.calling), std::string::npos) << dialRun.err;
        // The status query, then the game's own datagrams, crossed both ways.
        EXPECT_EQ(waits.noted("played"), "heard hello\n");
        EXPECT_EQ(dials.noted("played"), "heard welcome\n");
        const std::vector<std::string> arguments = dials.arguments();
        const auto connect = std::find(arguments.begin(), arguments.end(), "-connect");
        ASSERT_NE(connect, arguments.end());
        ASSERT_NE(connect + 1, arguments.end());
        EXPECT_EQ(connect[1].rfind("127.0.0.1:", 0), 0u) << connect[1];
        EXPECT_NE(connect[1], "127.0.0.1:2342");
    }
}

// Two friends at home, each behind a router of their own: a test network of
// namespaces (an "internet" and two homes, each behind a router that
// masquerades with nftables and runs the real miniupnpd), the launches run
// by the real bridge and kelv-engine in the homes. The waiting side's
// router gets its mapping from the program, the other side dials the
// router's public address, both join, and the mapping is gone afterwards.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/support/netns.h"
#include "tests/support/testnet.h"
#include "tests/terminal/doomfiles.h"

namespace {

const char* const driverBatch = "@echo off\r\nSERSETUP.EXE @kelv.drf < NUL\r\n";

// A player's game folder and the interpreter that runs its launch.
struct Player {
    TempDir root;
    std::filesystem::path game = root.path / "game";

    explicit Player(const std::string& response) {
        std::filesystem::create_directories(game / "home");
        std::filesystem::create_directories(game / "tmp");
        writeFile(game / "~kelv~.bat", driverBatch);
        writeFile(game / "kelv.drf", response);
    }

    // The launch as the program starts it: INTERPRETER /C ~kelv~.bat.
    std::vector<std::string> command(const std::string& interpreter, const std::vector<std::string>& settings) const {
        std::vector<std::string> argv = {"env",
                                         "-C",
                                         game.string(),
                                         "-u",
                                         "KELV_ENGINE",
                                         "-u",
                                         "KELV_PORT",
                                         "-u",
                                         "KELV_LINK",
                                         "-u",
                                         "KELV_ROUTER",
                                         "-u",
                                         "KELV_DOSBOX",
                                         "HOME=" + (game / "home").string(),
                                         "TMPDIR=" + (game / "tmp").string(),
                                         "SDL_VIDEODRIVER=dummy",
                                         "SDL_AUDIODRIVER=dummy"};
        // The stand-in game is no MZ program: the bridge runs it in DOSBox
        // only when told.
        if (interpreter == "bridge") argv.push_back("KELV_ENGINE=dosbox");
        argv.insert(argv.end(), settings.begin(), settings.end());
        argv.insert(argv.end(), {(buildDir() / interpreter).string(), "/C", "~kelv~.bat"});
        return argv;
    }

    std::string file(const std::string& name) const { return readFile(game / name); }
};

class ThroughRouters : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"nft", "nsenter", "ip"})
            if (!findOnPath(tool)) GTEST_SKIP() << tool << " is not installed: no test network";
        if (!findOnPath("miniupnpd") && access("/usr/sbin/miniupnpd", X_OK) != 0)
            GTEST_SKIP() << "miniupnpd is not installed (miniupnpd-nftables)";
        if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    }

    // The two homes; the first one's router as given.
    void build(const HomeSetup& first) {
        waiting = addHome(network, first);
        HomeSetup second;
        second.number = 2;
        calling = addHome(network, second);
        ASSERT_EQ(network.problem(), "");
        ASSERT_EQ(network.isolationProblem(), "");
        if (first.miniupnpd) {
            ASSERT_GT(waiting.miniupnpd, 0) << readFile(network.folder() / "miniupnpd-1.log");
        }
    }

    bool mapped(const char* protocol, unsigned port) {
        const std::string rules = routerRules(network, waiting);
        return contains(rules, std::string(protocol) == "tcp" ? "0x6 th dport " + std::to_string(port)
                                                              : "0x11 th dport " + std::to_string(port)) ||
               contains(rules, std::string(protocol) + " dport " + std::to_string(port) + " dnat");
    }

    TestNetwork network;
    Home waiting, calling;
};

bool dosboxPairRuns() { return findOnPath("dosbox") && std::filesystem::exists(buildDir() / "standin_driver.com"); }

struct DosboxCase {
    const char* name;
    const char* waitingResponse;
    const char* callingResponse;  // NUMBER stands for the router's public address
    bool cable;                   // the caller links with KELV_LINK
};

const DosboxCase dosboxCases[] = {
    {"ModemPair", "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-ANSWER\r\n", "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-DIAL NUMBER\r\n",
     false},
    {"NullModemPair", "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n", "-WARP 1\r\n-SKILL 1\r\n-COM1\r\n", true},
};

class DosboxThroughRouters : public ThroughRouters, public testing::WithParamInterface<DosboxCase> {};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// What the two sides' launch screens said.
struct PairSaid {
    std::string waiting, calling;
};

// Plays the pair: the waiting side starts, says what to dial, the other
// side dials it; both must link.
void playDosboxPair(TestNetwork& network, const Home& waiting, const Home& calling, const DosboxCase& c,
                    const std::string& expectedLine, const std::function<void()>& beforeTheCall, PairSaid& said) {
    Player host(c.waitingResponse), guest(replaced(c.callingResponse, "NUMBER", waiting.publicAddress));
    for (Player* player : {&host, &guest}) {
        writeFile(player->game / "SERSETUP.EXE", readFile(buildDir() / "standin_driver.com"));
        writeFile(player->game / "DOOM2.EXE", readFile(buildDir() / "standin.com"));
    }
    const std::filesystem::path log = network.folder() / "waiting.log";
    const pid_t waitingBridge = network.start(waiting.computer, host.command("bridge", {}), log);
    ASSERT_TRUE(waitForText(log, "ESC or Ctrl-C gives up.", 30)) << readFile(log);
    EXPECT_EQ(readFile(log), expectedLine);
    beforeTheCall();

    std::vector<std::string> settings;
    if (c.cable) settings.push_back("KELV_LINK=" + waiting.publicAddress + ":2342");
    const ToolRun call = network.runTool(calling.computer, guest.command("bridge", settings), guest.game, {}, 50);
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(network.waitForEnd(waitingBridge, 30), 0) << readFile(log);
    EXPECT_EQ(host.file("KELVLINK.LOG"), "linked\r\n") << readFile(log);
    EXPECT_EQ(guest.file("KELVLINK.LOG"), "linked\r\n") << call.err;
    EXPECT_EQ(guest.file("KELVPEER.LOG"), c.waitingResponse);
    said = {readFile(log), call.out + call.err};
}

TEST_P(DosboxThroughRouters, WaitingSidesRouterOpensThePortForTheGame) {
    const DosboxCase& c = GetParam();
    if (!dosboxPairRuns()) GTEST_SKIP() << "dosbox or the stand-in driver is missing";
    ASSERT_NO_FATAL_FAILURE(build(HomeSetup{}));
    bool mappedWhileWaiting = false;
    bool callMappedWhileWaiting = false;
    PairSaid said;
    playDosboxPair(
        network, waiting, calling, c,
        "Waiting for a call on port 2342 (TCP). Your friend dials 25.0.1.1\nESC or Ctrl-C gives up.\n",
        [&] {
            mappedWhileWaiting = mapped("tcp", 2342);
            callMappedWhileWaiting = mapped("tcp", 2343);
        },
        said);
    EXPECT_TRUE(mappedWhileWaiting) << routerRules(network, waiting);
    EXPECT_FALSE(mapped("tcp", 2342)) << routerRules(network, waiting);
    // The two programs told each other their games first: the modem's call
    // beside it, on the next port, which the router let through as well.
    if (!c.cable) {
        EXPECT_TRUE(callMappedWhileWaiting) << routerRules(network, waiting);
        EXPECT_FALSE(mapped("tcp", 2343)) << routerRules(network, waiting);
    }
    for (const std::string& side : {said.waiting, said.calling}) {
        EXPECT_TRUE(contains(side, "Your game: cooperative, I'm too young to die, MAP01\n")) << side;
        EXPECT_TRUE(contains(side, "\nLink: ")) << side;
        EXPECT_FALSE(contains(side, "could not be checked")) << side;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, DosboxThroughRouters, testing::ValuesIn(dosboxCases),
                         [](const testing::TestParamInfo<DosboxCase>& info) { return info.param.name; });

// DOSBox's IPX network through two routers: the waiting side's router maps
// the game's UDP port and the call's TCP port beside it; the other side's
// bridge calls the router's public address, the two programs tell each
// other their games, and the stand-in drivers in the two real DOSBoxes find
// each other on the network and swap their response files.
TEST_F(ThroughRouters, IpxPairIsCheckedAndJoinsThroughTheWaitingSidesRouter) {
    if (!findOnPath("dosbox") || !std::filesystem::exists(buildDir() / "standin_ipx.com"))
        GTEST_SKIP() << "dosbox or the stand-in IPX driver is missing";
    ASSERT_NO_FATAL_FAILURE(build(HomeSetup{}));
    const char* const response = "-WARP 1\r\n-SKILL 1\r\n";
    Player host(response), guest(response);
    for (Player* player : {&host, &guest}) {
        writeFile(player->game / "~kelv~.bat", "@echo off\r\nIPXSETUP.EXE @kelv.drf < NUL\r\n");
        writeFile(player->game / "IPXSETUP.EXE", readFile(buildDir() / "standin_ipx.com"));
    }
    const std::filesystem::path log = network.folder() / "waiting.log";
    const pid_t server = network.start(waiting.computer, host.command("bridge", {"KELV_BRIDGE_VERBOSE=1"}), log);
    ASSERT_TRUE(waitForText(log, "ESC or Ctrl-C gives up.", 30)) << readFile(log);
    EXPECT_EQ(readFile(log).substr(0, readFile(log).find("ESC")),
              "Waiting for a call on port 2342 (UDP). Your friend dials 25.0.1.1\n");
    EXPECT_TRUE(mapped("udp", 2342)) << routerRules(network, waiting);
    EXPECT_TRUE(mapped("tcp", 2342)) << routerRules(network, waiting);

    const ToolRun call = network.runTool(
        calling.computer,
        guest.command("bridge", {"KELV_BRIDGE_VERBOSE=1", "KELV_LINK=" + waiting.publicAddress + ":2342"}), guest.game,
        {}, 50);
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(network.waitForEnd(server, 30), 0) << readFile(log);
    const std::string said = readFile(log);
    EXPECT_TRUE(contains(said, "Your game: cooperative, I'm too young to die, MAP01\nLink: ")) << said;
    EXPECT_TRUE(contains(call.out, "Your game: cooperative, I'm too young to die, MAP01\nLink: ")) << call.out;
    for (Player* player : {&host, &guest}) {
        EXPECT_EQ(player->file("KELVLINK.LOG"), "linked\r\n") << said << call.err;
        EXPECT_EQ(player->file("KELVPEER.LOG"), response);
    }
    EXPECT_FALSE(mapped("udp", 2342)) << routerRules(network, waiting);
    EXPECT_FALSE(mapped("tcp", 2342)) << routerRules(network, waiting);
}

// A router that opens nothing by itself: the waiting side says which port
// to forward to which computer; once the player has, the call connects.
TEST_F(ThroughRouters, RouterThatOpensNothingIsForwardedByHand) {
    if (!dosboxPairRuns()) GTEST_SKIP() << "dosbox or the stand-in driver is missing";
    HomeSetup plain;
    plain.miniupnpd = false;
    ASSERT_NO_FATAL_FAILURE(build(plain));
    PairSaid said;
    playDosboxPair(
        network, waiting, calling, dosboxCases[0],
        "Your router did not open port 2342: forward TCP port 2342 to this computer (192.168.1.20), or let "
        "your friend wait for the call instead\n"
        "Waiting for a call on port 2342 (TCP). ESC or Ctrl-C gives up.\n",
        // clang-format off
                   [&] {
                       network.run(waiting.router, {"nft", "add", "rule", "inet", "filter", "prerouting", "iifname",
                                                    "wan0", "tcp", "dport", "2342", "dnat", "ip", "to",
                                                    waiting.localAddress});
                   },
                   said);
    // clang-format on
    EXPECT_EQ(network.problem(), "");
    // Only the game's port was forwarded: the modem's call beside it could
    // not be made, and the game played unchecked.
    for (const std::string& side : {said.waiting, said.calling})
        EXPECT_TRUE(contains(side, "The other side could not be checked")) << side;
}

// Behind the provider's own NAT no router at home can help.
TEST_F(ThroughRouters, SharedAddressIsNamed) {
    HomeSetup shared;
    shared.sharedPublicSide = true;
    ASSERT_NO_FATAL_FAILURE(build(shared));
    Player host("-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-ANSWER\r\n");
    // A stand-in DOSBox: the line comes before DOSBox starts.
    writeFile(host.game / "dosbox", "#!/bin/sh\nexit 0\n");
    chmod((host.game / "dosbox").c_str(), 0755);
    // Nobody calls: the lines are all there is to see while it waits.
    const std::filesystem::path log = network.folder() / "waiting.log";
    const pid_t bridge = network.start(waiting.computer,
                                       host.command("bridge", {"KELV_DOSBOX=" + (host.game / "dosbox").string()}), log);
    ASSERT_TRUE(waitForText(log, "ESC or Ctrl-C gives up.", 30)) << readFile(log);
    EXPECT_EQ(readFile(log),
              "Your provider shares one address among many homes: calls cannot reach you; let your friend wait for "
              "the call\n"
              "Waiting for a call on port 2342 (TCP). ESC or Ctrl-C gives up.\n")
        << readFile(network.folder() / "miniupnpd-1.log");
    EXPECT_FALSE(mapped("tcp", 2342)) << routerRules(network, waiting);
    network.stop(bridge);
}

// Two native engines: the waiting side's private server on UDP and the
// call's TCP port beside it, its router's mappings made by kelv-engine; the
// other side dials the router's public address, the two programs tell each
// other their games through both routers, then the engines join. A vanilla
// demo size limit ends both games by themselves.
struct NativeCase {
    const char* name;
    const char* engine;
    // chocolate-doom ends at the vanilla demo size limit by itself;
    // crispy-doom's demos have no limit, so its engines are ended once both
    // have joined.
    bool endsByItself;
    // What each side's engine says once the two have joined; crispy-doom
    // names no players, but the level it sets up has the waiting side's
    // skill on both.
    const char* waitingJoined;
    const char* callingJoined;
};

const NativeCase nativeCases[] = {
    {"ChocolateDoom", "chocolate-doom", true, "player 1 of 2 (2 nodes)", "player 2 of 2 (2 nodes)"},
    {"CrispyDoom", "crispy-doom", false, "P_SetupLevel: MAP01 (doom2.wad) Hard",
     "P_SetupLevel: MAP01 (doom2.wad) Hard"},
};

class NativeThroughRouters : public ThroughRouters, public testing::WithParamInterface<NativeCase> {};

// Waits for a kelv-engine that start() started; an engine that hangs on
// its way out (or never ends by itself) is killed, an engine's crash, after
// which kelv-engine takes its mappings back all the same.
void endNativeSide(TestNetwork& network, pid_t side, int seconds) {
    if (network.waitForEnd(side, seconds) != -1) return;
    if (const pid_t engine = firstChild(side); engine > 0) kill(engine, SIGKILL);
    EXPECT_NE(network.waitForEnd(side, 20), -1);
}

TEST_P(NativeThroughRouters, PairIsCheckedAndJoinsThroughTheWaitingSidesRouter) {
    const NativeCase& c = GetParam();
    if (installedEngine(c.engine).empty()) GTEST_SKIP() << c.engine << " is not installed";
    if (access(freedoom2, R_OK) != 0) GTEST_SKIP() << "no " << freedoom2 << " (the freedoom package)";
    ASSERT_NO_FATAL_FAILURE(build(HomeSetup{}));
    // Its error ends the engine at once: no dialog box waits for a click
    // when the output is no terminal.
    const char* const demo = "-record demo -maxdemo 1 -nogui\r\n";
    Player host(std::string("-WARP 1\r\n-SKILL 4\r\n-COM1\r\n-ANSWER\r\n") + demo),
        guest(std::string("-WARP 1\r\n-SKILL 1\r\n-COM1\r\n-DIAL ") + waiting.publicAddress + "\r\n" + demo);
    for (Player* player : {&host, &guest}) ASSERT_EQ(symlink(freedoom2, (player->game / "doom2.wad").c_str()), 0);
    const std::vector<std::string> settings = {std::string("KELV_ENGINE=") + c.engine};

    const std::filesystem::path log = network.folder() / "waiting.log", guestLog = network.folder() / "calling.log";
    const pid_t server = network.start(waiting.computer, host.command("kelv-engine", settings), log);
    ASSERT_TRUE(waitForText(log, "ESC or Ctrl-C gives up.", 30)) << readFile(log);
    EXPECT_EQ(readFile(log).substr(0, readFile(log).find("ESC")),
              "Waiting for a call on port 2342 (UDP). Your friend dials 25.0.1.1\n");
    // The game's port, and the call's beside it.
    EXPECT_TRUE(mapped("udp", 2342)) << routerRules(network, waiting);
    EXPECT_TRUE(mapped("tcp", 2342)) << routerRules(network, waiting);

    const pid_t caller = network.start(calling.computer, guest.command("kelv-engine", settings), guestLog);
    EXPECT_TRUE(waitForText(log, c.waitingJoined, 30)) << readFile(log);
    EXPECT_TRUE(waitForText(guestLog, c.callingJoined, 30)) << readFile(guestLog);
    endNativeSide(network, caller, c.endsByItself ? 30 : 0);
    endNativeSide(network, server, c.endsByItself ? 20 : 0);

    const std::string waitingSaid = readFile(log), callingSaid = readFile(guestLog);
    EXPECT_TRUE(contains(callingSaid, "Calling 25.0.1.1:2342...\n")) << callingSaid;
    // Both screens show the game the waiting side's settings make, and the
    // round trip through both routers.
    EXPECT_TRUE(contains(waitingSaid, "Your game: cooperative, Ultra-violence, MAP01\nLink: ")) << waitingSaid;
    EXPECT_TRUE(contains(callingSaid, "Your friend's game: cooperative, Ultra-violence, MAP01\nLink: ")) << callingSaid;
    EXPECT_FALSE(contains(waitingSaid + callingSaid, "could not be checked")) << waitingSaid << callingSaid;
    if (c.endsByItself) {
        const std::optional<DemoHeader> header = demoHeader(guest.file("demo.lmp"));
        ASSERT_TRUE(header) << callingSaid;
        EXPECT_EQ(header->playersInGame, 2);
        EXPECT_EQ(header->consolePlayer, 1);
        EXPECT_EQ(header->skill, 3);
    }
    EXPECT_FALSE(mapped("udp", 2342)) << routerRules(network, waiting);
    EXPECT_FALSE(mapped("tcp", 2342)) << routerRules(network, waiting);
}

INSTANTIATE_TEST_SUITE_P(Engines, NativeThroughRouters, testing::ValuesIn(nativeCases),
                         [](const testing::TestParamInfo<NativeCase>& info) { return info.param.name; });

// Holds a port as another program would.
struct HeldPort {
    int fd = -1;
    HeldPort(int type, unsigned port) {
        fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            (type == SOCK_STREAM && listen(fd, 1) != 0))
            ADD_FAILURE() << "the test cannot hold port " << port;
    }
    ~HeldPort() {
        if (fd >= 0) close(fd);
    }
};

// Every way a call goes wrong before the game: one line, within a few
// seconds, nothing started.
struct FailureCase {
    const char* name;
    const char* interpreter;
    const char* response;
    int heldPort;   // SOCK_STREAM or SOCK_DGRAM for port 2342 held, 0 for none
    bool fromHome;  // dialled from the second home, through both routers
    const char* said;
    int seconds;  // the line comes within this
};

const FailureCase failureCases[] = {
    {"PortInUseUnderDosbox", "bridge", "-COM1\r\n-ANSWER\r\n", SOCK_STREAM, false,
     "Port 2342 (TCP) is in use by another program: close it, or choose another port (KELV_PORT); the game was not "
     "started\n",
     5},
    {"PortInUseForTheIpxServer", "bridge", "", SOCK_DGRAM, false,
     "Port 2342 (UDP) is in use by another program: close it, or choose another port (KELV_PORT); the game was not "
     "started\n",
     5},
    {"PortInUseNative", "kelv-engine", "-COM1\r\n-ANSWER\r\n", SOCK_DGRAM, false,
     "Port 2342 (UDP) is in use by another program: close it, or choose another port (KELV_PORT); the game was not "
     "started\n",
     5},
    {"NameDoesNotResolveUnderDosbox", "bridge", "-COM1\r\n-DIAL nobody.invalid\r\n", 0, false,
     "The number nobody.invalid does not resolve to an address: check it in the phone list (F5); the game was not "
     "started\n",
     10},
    {"NameDoesNotResolveNative", "kelv-engine", "-COM1\r\n-DIAL nobody.invalid\r\n", 0, false,
     "Calling nobody.invalid:2342...\nThe number nobody.invalid does not resolve to an address: check it in the "
     "phone list (F5); the game was not started\n",
     10},
    {"NobodyAnswersUnderDosbox", "bridge", "-COM1\r\n-DIAL 25.0.1.1\r\n", 0, true,
     "Calling 25.0.1.1 on port 2342...\nNobody answers at 25.0.1.1 on port 2342 after 10 s: check the number, and "
     "that your friend is waiting for the call; the game was not started\n",
     20},
    {"NobodyAnswersNative", "kelv-engine", "-COM1\r\n-DIAL 25.0.1.1\r\n", 0, true,
     "Calling 25.0.1.1:2342...\nNobody answers at 25.0.1.1 (port 2342) after 10 s: check the number, and that your "
     "friend is waiting for the call; the game was not started\n",
     20},
};

class CallFailures : public ThroughRouters, public testing::WithParamInterface<FailureCase> {};

TEST_P(CallFailures, AreOneLineAndStartNothing) {
    const FailureCase& c = GetParam();
    Player player(c.response);
    if (std::string(c.response).empty())
        writeFile(player.game / "~kelv~.bat", "@echo off\r\nIPXSETUP.EXE @kelv.drf < NUL\r\n");
    // Stand-ins that leave a mark when they are started.
    const std::filesystem::path started = player.root.path / "started";
    writeFile(player.game / "game", "#!/bin/sh\n[ \"$1\" = -printconf ] && exit 0\n: >" + started.string() + "\n");
    chmod((player.game / "game").c_str(), 0755);
    symlink(freedoom2, (player.game / "doom2.wad").c_str());
    const std::string standIn = (player.game / "game").string();
    const std::vector<std::string> settings = {std::string(c.interpreter) == "bridge" ? "KELV_DOSBOX=" + standIn
                                                                                      : "KELV_ENGINE=" + standIn};
    std::optional<HeldPort> held;
    if (c.heldPort != 0) held.emplace(c.heldPort, 2342);
    ASSERT_NO_FATAL_FAILURE(build(HomeSetup{}));

    const auto begun = std::chrono::steady_clock::now();
    const ToolRun run = c.fromHome
                            ? network.runTool(calling.computer, player.command(c.interpreter, settings), player.game)
                            : runTool(player.command(c.interpreter, settings), player.game);
    const auto took = std::chrono::steady_clock::now() - begun;

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.said);
    EXPECT_FALSE(std::filesystem::exists(started));
    EXPECT_LT(took, std::chrono::seconds(c.seconds));
}

INSTANTIATE_TEST_SUITE_P(Calls, CallFailures, testing::ValuesIn(failureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace

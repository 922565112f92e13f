// Two friends at home, each behind a router of their own: a test network of
// namespaces (an "internet" and two homes, each behind a router that
// masquerades with nftables and runs the real miniupnpd), the launches run
// by the real bridge and kelv-engine in the homes. The waiting side's
// router gets its mapping from the program, the other side dials the
// router's public address, both join, and the mapping is gone afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/support/netns.h"
#include "tests/support/testnet.h"
#include "tests/terminal/doomfiles.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
        std::vector<std::string> argv = {"env", "-C", game.string(), "-u", "KELV_ENGINE", "-u", "KELV_PORT",
                                         "-u", "KELV_LINK", "-u", "KELV_ROUTER", "-u", "KELV_DOSBOX",
                                         "HOME=" + (game / "home").string(), "TMPDIR=" + (game / "tmp").string(),
                                         "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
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

bool dosboxPairRuns() {
    return findOnPath("dosbox") && std::filesystem::exists(buildDir() / "standin_driver.com");
}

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

// Plays the pair: the waiting side starts, says what to dial, the other
// side dials it; true when both linked.
void playDosboxPair(TestNetwork& network, const Home& waiting, const Home& calling, const DosboxCase& c,
                    const std::string& expectedLine, const std::function<void()>& beforeTheCall) {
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
}

TEST_P(DosboxThroughRouters, WaitingSidesRouterOpensThePortForTheGame) {
    const DosboxCase& c = GetParam();
    if (!dosboxPairRuns()) GTEST_SKIP() << "dosbox or the stand-in driver is missing";
    ASSERT_NO_FATAL_FAILURE(build(HomeSetup{}));
    bool mappedWhileWaiting = false;
    playDosboxPair(network, waiting, calling, c,
                   "Waiting for a call on port 2342 (TCP). Your friend dials 25.0.1.1\nESC or Ctrl-C gives up.\n",
                   [&] { mappedWhileWaiting = mapped("tcp", 2342); });
    EXPECT_TRUE(mappedWhileWaiting) << routerRules(network, waiting);
    EXPECT_FALSE(mapped("tcp", 2342)) << routerRules(network, waiting);
}

INSTANTIATE_TEST_SUITE_P(Links, DosboxThroughRouters, testing::ValuesIn(dosboxCases),
                         [](const testing::TestParamInfo<DosboxCase>& info) { return info.param.name; });

// A router that opens nothing by itself: the waiting side says which port
// to forward to which computer; once the player has, the call connects.
TEST_F(ThroughRouters, RouterThatOpensNothingIsForwardedByHand) {
    if (!dosboxPairRuns()) GTEST_SKIP() << "dosbox or the stand-in driver is missing";
    HomeSetup plain;
    plain.miniupnpd = false;
    ASSERT_NO_FATAL_FAILURE(build(plain));
    playDosboxPair(network, waiting, calling, dosboxCases[0],
                   "Your router did not open port 2342: forward TCP port 2342 to this computer (192.168.1.20), or let "
                   "your friend wait for the call instead\n"
                   "Waiting for a call on port 2342 (TCP). ESC or Ctrl-C gives up.\n",
                   [&] {
                       network.run(waiting.router, {"nft", "add", "rule", "inet", "filter", "prerouting", "iifname",
                                                    "wan0", "tcp", "dport", "2342", "dnat", "ip", "to",
                                                    waiting.localAddress});
                   });
    EXPECT_EQ(network.problem(), "");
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
    const ToolRun run = network.runTool(waiting.computer,
                                        host.command("bridge", {"KELV_DOSBOX=" + (host.game / "dosbox").string()}),
                                        host.game);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "Your provider shares one address among many homes: calls cannot reach you; let your friend wait for "
              "the call\n"
              "Waiting for a call on port 2342 (TCP). ESC or Ctrl-C gives up.\n")
        << readFile(network.folder() / "miniupnpd-1.log");
    EXPECT_FALSE(mapped("tcp", 2342)) << routerRules(network, waiting);
}

}  // namespace

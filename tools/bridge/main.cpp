// The DOSBox bridge: the command interpreter the program uses when COMSPEC
// is unset. It runs one DOS command line the way "COMMAND /C LINE" would:
//
//     bridge /C LINE
//
// DOSBox starts with the current directory as drive C, runs LINE there and
// exits when LINE ends. LINE goes to DOS as text and is never run by a
// shell. When LINE runs the two-player driver, the response file it is given
// decides what DOSBox puts on the serial port (-COMn): a modem that answers
// (-ANSWER) or dials (-DIAL), else a null-modem cable, all over TCP; the
// driver IPXSETUP gets DOSBox's IPX network instead.
//
// Settings (the environment over the settings file): KELV_ENGINE,
// KELV_DOSBOX, KELV_DOSBOX_CONF, KELV_PORT, KELV_LINK, KELV_LINK_WAIT,
// KELV_ROUTER, KELV_CALL, KELV_BRIDGE_VERBOSE (see the README);
// SDL_VIDEODRIVER and SDL_AUDIODRIVER reach DOSBox unchanged.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/config.h"
#include "platform/host/regularfile.h"
#include "platform/host/replacefile.h"
#include "platform/host/tempfolder.h"
#include "platform/settingvalues.h"
#include "tools/bridge/dosboxconf.h"
#include "tools/bridge/dosboxrun.h"
#include "tools/bridge/engine.h"
#include "tools/bridge/ipxrelay.h"
#include "tools/bridge/launchline.h"
#include "tools/bridge/linkchoice.h"
#include "tools/bridge/listener.h"
#include "tools/bridge/network.h"
#include "tools/bridge/response.h"
#include "tools/bridge/sidechannel.h"
#include "tools/bridge/udpcall.h"
#include "tools/call/callsession.h"
#include "tools/call/gamefacts.h"
#include "tools/dosline/gamefolder.h"
#include "tools/dosline/interpretercall.h"
#include "tools/router/numberlookup.h"
#include "tools/router/waitingside.h"
#include "tools/toolkit/exitcodes.h"
#include "tools/toolkit/reporter.h"

namespace {

// The largest DOSBox configuration taken: far beyond any real one.
constexpr std::size_t confLimit = 1 << 20;

// What the launch is, read before anything is made.
struct Plan {
    std::string line;  // the DOS command line
    DosboxProgram dosbox;
    std::string here;  // the game folder, the current directory
    NetworkSettings network;
    RouterSetting router;
    std::string extraConf;  // KELV_DOSBOX_CONF's text
    std::string userConf;   // the user's own configuration's text, "" for none
    bool hasUserConf = false;
    DriverRun driver;
    std::string response;  // the driver's response file
    TwoPlayerSetup twoPlayer;
    Link link = Link::none;
    bool call = true;  // the cable's two sides tell each other their games first
    // IPXSETUP's players; the call is made between two only.
    int ipxNodes = 2;
};

// How long a dialled number has to answer.
constexpr int modemDialSeconds = 10;

// What the launch needs made: the work folder and what DOSBox is given.
struct Prepared {
    TempFolder work;
    LaunchSetup setup;
    Relay relay;
    IpxRelay ipxRelay;
    std::vector<std::string> confs;
    // The waiting side's port on the router, held while DOSBox runs, and
    // the modem call's port beside it.
    RouterLease routerLease;
    RouterLease callLease;
    ~Prepared() {
        stopRelay(relay);
        stopIpxRelay(ipxRelay);
        removeTempFolder(work);
    }
};

bool writeWhole(const std::string& path, const std::string& text) {
    std::string problem;
    return replaceFile(path, text, problem);
}

std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A DOSBox configuration named by a setting (or by DOSBox itself, for
// "" as the setting), refused in one line when it is no file to read.
int readConf(const std::string& path, const std::string& setting, std::string& text) {
    const FileBytes read = readRegularFile(path, confLimit);
    if (!read.ok) {
        report(setting.empty() ? "DOSBox's own configuration " + path + " " + read.problem
                               : settingFileProblem(setting, path, read.problem));
        return exitProblem;
    }
    text = read.bytes;
    return exitOk;
}

int planLaunch(const std::string& line, Plan& plan) {
    plan.line = line;
    plan.dosbox = findDosbox();
    if (!plan.dosbox.found) return fail(plan.dosbox.message, exitNotFound);

    std::error_code error;
    plan.here = std::filesystem::canonical(".", error).string();
    if (error) return fail("the current directory cannot be read", exitProblem);

    plan.network =
        readNetworkSettings(std::getenv("KELV_PORT"), std::getenv("KELV_LINK"), std::getenv("KELV_LINK_WAIT"));
    if (!plan.network.valid) return fail(plan.network.error, exitProblem);
    plan.router = readRouterSetting(std::getenv("KELV_ROUTER"));
    if (!plan.router.valid) return fail(plan.router.problem, exitProblem);

    const char* extraConfPath = std::getenv("KELV_DOSBOX_CONF");
    if (extraConfPath != nullptr && *extraConfPath != '\0')
        if (int status = readConf(extraConfPath, "KELV_DOSBOX_CONF", plan.extraConf); status != exitOk) return status;
    const std::string userConfFile = userConfPath(plan.dosbox.path);
    if (!userConfFile.empty()) {
        if (int status = readConf(userConfFile, "", plan.userConf); status != exitOk) return status;
        plan.hasUserConf = true;
    }

    // A file of the game folder by its DOS name, as DOS would find it.
    const std::string here = plan.here;
    const auto readDosFile = [here](const std::string& name) { return readFolderFile(here, name); };
    plan.driver = findDriverRun(line, readDosFile);
    if (plan.driver.found) plan.response = readDosFile(plan.driver.responseFile).value_or("");
    if (plan.driver.found && !isIpxDriver(plan.driver.program)) plan.twoPlayer = readTwoPlayerSetup(plan.response);
    plan.ipxNodes = ipxNodes(plan.response);
    plan.link = chooseLink(plan.driver, plan.twoPlayer, plan.network.linked);
    plan.call = callWanted();
    return exitOk;
}

// The side that waits for the call: its port must be free, and its router
// is asked to open it. DOSBox's modem and null modem take the call over
// TCP, its IPX server over UDP.
int openWaitingPort(const Plan& plan, Prepared& prepared, Transport transport, bool callToo = false) {
    const unsigned port = plan.network.port;
    if (!portIsFree(transport, port)) return tellPlayer(portInUseLine(transport, port), exitProblem);
    tellPlayer(openWaitingSide(prepared.routerLease, transport, port, plan.router.ask, callToo), exitOk);
    return exitOk;
}

// The dialling driver reads a copy of the response file on drive D whose
// number is the bridge's relay; kelv.drf stays as the program wrote it.
bool prepareDialCopy(const Plan& plan, Prepared& prepared, const std::string& number) {
    const std::string copy = withDialNumber(plan.response, number);
    const std::string driveD = prepared.work.path + "/d";
    const std::string reference = "@" + plan.driver.responseFile;
    bool written = mkdir(driveD.c_str(), 0700) == 0 && writeWhole(driveD + "/KELV.DRF", copy);
    if (plan.driver.batchFile.empty()) {
        prepared.setup.line = replacedOnce(plan.line, reference, "@D:\\KELV.DRF");
    } else {
        const std::string batch = readFolderFile(plan.here, plan.driver.batchFile).value_or("");
        written = written && writeWhole(driveD + "/KELV.BAT", replacedOnce(batch, reference, "@D:\\KELV.DRF"));
        prepared.setup.line = "D:\\KELV.BAT";
    }
    prepared.setup.driveD = driveD;
    return written;
}

// The call on the modem's side channel, when there is one. Its bytes are
// never the game's: nothing of it reaches DOSBox. A call hung up, or lost,
// has been said and starts nothing.
int callBesideModem(const Plan& plan, int modem, int side, CallRole role) {
    if (side < 0) {
        sayUnchecked();
        return exitOk;
    }
    if (callOn(side, describeGame(plan.response, plan.here, GameEngine::dos, role))) return exitOk;
    close(modem);
    return exitProblem;
}

// The dialling modem: the bridge makes the connection to the number
// itself, within a bounded wait, makes the call beside it, and DOSBox's
// modem dials the bridge's relay on loopback.
int dialModem(const Plan& plan, Prepared& prepared, const std::string& serial) {
    const std::string& number = plan.twoPlayer.number;
    const DialTarget target = dialTarget(number, plan.network.port);
    if (!target.valid)
        return tellPlayer("The number " + number +
                              " is not a host name or address with a port (1-65535): check it in the phone list (F5); "
                              "the game was not started",
                          exitProblem);
    // A name that leads nowhere is said now, not after the wait.
    if (const NumberLookup lookup = lookUpNumber(target.host); lookup.found == NumberFound::noSuchName)
        return tellPlayer(numberProblemLine(lookup, target.host), exitProblem);
    const std::string port = std::to_string(target.port);
    tellPlayer("Calling " + target.host + " on port " + port + "...", exitOk);
    const int modem = connectWithin(target.host, target.port, modemDialSeconds, [] {});
    if (modem < 0)
        return tellPlayer("Nobody answers at " + target.host + " on port " + port + " after " +
                              std::to_string(modemDialSeconds) +
                              " s: check the number, and that your friend is waiting for the call; the game was not "
                              "started",
                          exitProblem);
    if (plan.call) {
        const int side = connectSideChannel(modem, callPortFor(target.port), sideChannelWaitMs);
        if (int status = callBesideModem(plan, modem, side, CallRole::calls); status != exitOk) return status;
    }
    if (!startRelay(prepared.relay, modem)) return fail("cannot set up the modem's line", exitProblem);
    // The dialling side listens nowhere, so two players can share one
    // machine (DOSBox's modem would listen on port 23).
    prepared.setup.serialLine = serial + "modem listenport:0";
    if (!prepareDialCopy(plan, prepared, "127.0.0.1:" + std::to_string(prepared.relay.localPort)))
        return fail("cannot write the DOSBox setup", exitProblem);
    return exitOk;
}

// The answering modem: the bridge takes the caller on KELV_PORT, and the
// call on the port beside it, then hands the connection to DOSBox's modem,
// which listens on a loopback port of the bridge's choosing, rings, and
// is answered by the driver.
int answerModem(const Plan& plan, Prepared& prepared, const std::string& serial) {
    const unsigned port = plan.network.port;
    if (!portIsFree(Transport::tcp, port)) return tellPlayer(portInUseLine(Transport::tcp, port), exitProblem);
    int callListener = -1;
    if (plan.call) {
        const unsigned callPort = callPortFor(port);
        // The router's lines are about the game's port; the call's mapping
        // only lets the call through with it, so it is made before the
        // waiting line tells the friend to dial.
        if (portIsFree(Transport::tcp, callPort)) {
            openWaitingSide(prepared.callLease, Transport::tcp, callPort, plan.router.ask);
            callListener = listenOn(callPort);
        }
    }
    if (int status = openWaitingPort(plan, prepared, Transport::tcp); status != exitOk) {
        if (callListener >= 0) close(callListener);
        return status;
    }
    const int listener = listenOn(port);
    if (listener < 0) {
        if (callListener >= 0) close(callListener);
        return fail("cannot listen on port " + std::to_string(port) + " (KELV_PORT) for the modem", exitProblem);
    }
    // ESC or Ctrl-C gives the wait up; a modem waits for as long as the
    // player does.
    const CallerWait caller = acceptCaller(listener, STDIN_FILENO, -1);
    close(listener);
    const int modem = caller.fd;
    if (modem < 0) {
        if (callListener >= 0) close(callListener);
        if (caller.end == WaitEnd::gaveUp || caller.end == WaitEnd::interrupted)
            return givenUpStatus(caller.end, caller.signal);
        return fail("the call on port " + std::to_string(port) + " could not be taken", exitProblem);
    }
    if (plan.call) {
        const int side = callListener < 0 ? -1 : acceptSideChannel(callListener, modem, sideChannelWaitMs);
        if (callListener >= 0) close(callListener);
        if (int status = callBesideModem(plan, modem, side, CallRole::waits); status != exitOk) return status;
    }
    const unsigned modemPort = freePort(SOCK_STREAM);
    if (!startRelayToModem(prepared.relay, modem, modemPort))
        return fail("cannot set up the modem's line", exitProblem);
    prepared.setup.serialLine = serial + "modem listenport:" + std::to_string(modemPort);
    return exitOk;
}

// The call on the cable just linked, then the relay that hands DOSBox the
// connection, with what the other side already sent. A call hung up, or
// lost, has been said and starts nothing.
int callOverCable(const Plan& plan, Prepared& prepared, int remote, CallRole role) {
    if (!plan.call) {
        if (!startRelay(prepared.relay, remote)) return fail("cannot set up the null-modem cable", exitProblem);
        return exitOk;
    }
    const GameDescription mine = describeGame(plan.response, plan.here, GameEngine::dos, role);
    const CallResult call = runCall(remote, mine, stdout, STDIN_FILENO);
    if (!call.play) {
        close(remote);
        return exitProblem;
    }
    prepared.relay.pending = call.pending;
    if (!startRelay(prepared.relay, remote)) return fail("cannot set up the null-modem cable", exitProblem);
    return exitOk;
}

// DOSBox's IPX server, waiting for two players: the bridge has the port
// first, for the call of this program or a plain DOSBox's first packet,
// then carries the game to DOSBox's server behind it.
int takeIpxCall(const Plan& plan, Prepared& prepared) {
    const std::string port = std::to_string(plan.network.port);
    if (int status = openWaitingPort(plan, prepared, Transport::udp, true); status != exitOk) return status;
    // ESC or Ctrl-C gives the wait up; then nothing is started.
    const FirstCaller first = waitForFirstCaller(plan.network.port, STDIN_FILENO);
    if (first.end == WaitEnd::gaveUp || first.end == WaitEnd::interrupted) {
        if (first.call >= 0) close(first.call);
        close(first.packets);
        return givenUpStatus(first.end, first.signal);
    }
    if (!first.ready) {
        // Another program has the call's TCP port: the game is played as
        // it was before the call.
        if (first.packets >= 0) close(first.packets);
        sayUnchecked();
        prepared.setup.ipxCommand = "ipxnet startserver " + port;
        return exitOk;
    }
    if (first.call < 0) sayUnchecked();
    else if (!callOn(first.call, describeGame(plan.response, plan.here, GameEngine::dos, CallRole::waits))) {
        close(first.packets);
        return exitProblem;
    }
    if (!startIpxRelay(prepared.ipxRelay, first.packets)) {
        close(first.packets);
        return fail("cannot set up DOSBox's IPX network on port " + port, exitProblem);
    }
    prepared.setup.ipxCommand = "ipxnet startserver " + std::to_string(prepared.ipxRelay.serverPort);
    return exitOk;
}

// The side that joins two players' IPX network: the call, then DOSBox
// once the other side's IPX server answers (it may wait for its own
// DOSBox to start).
int makeIpxCall(const Plan& plan) {
    const NetworkSettings& network = plan.network;
    if (!callAcross(network.linkHost, network.linkPort,
                    describeGame(plan.response, plan.here, GameEngine::dos, CallRole::calls)))
        return exitProblem;
    const std::string other = network.linkHost + ":" + std::to_string(network.linkPort);
    if (waitForIpxServer(network.linkHost, network.linkPort, 1)) return exitOk;
    report("waiting up to " + std::to_string(network.waitSeconds) + " s for the IPX server at " + other +
           " (KELV_LINK) to answer...");
    if (waitForIpxServer(network.linkHost, network.linkPort, network.waitSeconds)) return exitOk;
    return fail("nobody answers at " + other + " (KELV_LINK) after " + std::to_string(network.waitSeconds) +
                    " s; the game was not started",
                exitProblem);
}

// Both sides of a cable may wait, each for the other to call: the listening
// side's wait ends, and says how the two can meet.
std::string nobodyLinkedLine(const NetworkSettings& network) {
    return "Nobody called on port " + std::to_string(network.port) + " within " + std::to_string(network.waitSeconds) +
           " s; the game was not started. If your friend is waiting too, one of you sets link = host:port "
           "(KELV_LINK) to call the other.";
}

int prepareLink(const Plan& plan, Prepared& prepared) {
    const NetworkSettings& network = plan.network;
    LaunchSetup& setup = prepared.setup;
    const std::string serial = "serial" + std::to_string(plan.twoPlayer.comPort) + "=";
    const std::string port = std::to_string(network.port);
    switch (plan.link) {
    case Link::none: break;
    case Link::ipxServer:
        if (plan.call && plan.ipxNodes == 2) return takeIpxCall(plan, prepared);
        setup.ipxCommand = "ipxnet startserver " + port;
        return openWaitingPort(plan, prepared, Transport::udp);
    case Link::ipxClient:
        setup.ipxCommand = "ipxnet connect " + network.linkHost + " " + std::to_string(network.linkPort);
        if (plan.call && plan.ipxNodes == 2) return makeIpxCall(plan);
        break;
    case Link::modemAnswer: return answerModem(plan, prepared, serial);
    case Link::modemDial: return dialModem(plan, prepared, serial);
    case Link::cableListen: {
        if (int status = openWaitingPort(plan, prepared, Transport::tcp); status != exitOk) return status;
        // The bridge takes the call itself, so that the two sides can tell
        // each other their games before DOSBox has the cable, and so that
        // the wait can be given up and ends when nobody links.
        const int listener = listenOn(network.port);
        if (listener < 0)
            return fail("cannot listen on port " + port + " (KELV_PORT) for the null-modem cable", exitProblem);
        const int waitMs = network.waitSeconds == 0 ? -1 : network.waitSeconds * 1000;
        const CallerWait caller = acceptCaller(listener, STDIN_FILENO, waitMs);
        close(listener);
        if (caller.end == WaitEnd::timedOut) return tellPlayer(nobodyLinkedLine(network), exitProblem);
        if (caller.end == WaitEnd::gaveUp || caller.end == WaitEnd::interrupted)
            return givenUpStatus(caller.end, caller.signal);
        if (caller.fd < 0) return fail("the call on port " + port + " could not be taken", exitProblem);
        if (int status = callOverCable(plan, prepared, caller.fd, CallRole::waits); status != exitOk) return status;
        setup.serialLine = serial + "nullmodem server:127.0.0.1 port:" + std::to_string(prepared.relay.localPort);
        break;
    }
    case Link::cableLink: {
        const std::string other = network.linkHost + ":" + std::to_string(network.linkPort);
        // clang-format off
            const int remote = connectWithin(network.linkHost, network.linkPort, network.waitSeconds, [&] {
                report("waiting up to " + std::to_string(network.waitSeconds) + " s for " + other +
                       " (KELV_LINK) to listen...");
            });
        // clang-format on
        if (remote < 0)
            return fail("nobody listens at " + other + " (KELV_LINK) after " + std::to_string(network.waitSeconds) +
                            " s; the game was not started",
                        exitProblem);
        if (int status = callOverCable(plan, prepared, remote, CallRole::calls); status != exitOk) return status;
        setup.serialLine = serial + "nullmodem server:127.0.0.1 port:" + std::to_string(prepared.relay.localPort);
        break;
    }
    }
    return exitOk;
}

int prepareLaunch(const Plan& plan, Prepared& prepared) {
    // A bridge killed before it could clean up left its work folder.
    for (const std::string& stale : staleTempFolders("kelv-bridge")) removeTree(stale);
    prepared.work = makeTempFolder("kelv-bridge", true);
    const std::string& work = prepared.work.path;
    if (work.empty()) return fail("no temporary directory for the DOSBox setup", exitProblem);
    // The game folder is reached through a link, so that DOSBox only ever
    // sees a plain path, whatever characters the real one holds.
    if (symlink(plan.here.c_str(), (work + "/c").c_str()) != 0)
        return fail("cannot link the current directory for DOSBox", exitProblem);
    prepared.setup.driveC = work + "/c";
    prepared.setup.line = plan.line;
    if (int status = prepareLink(plan, prepared); status != exitOk) return status;

    // The bridge's defaults, the user's configuration without its
    // [autoexec], KELV_DOSBOX_CONF the same way, and the launch's own.
    std::vector<std::string>& confs = prepared.confs;
    confs = {work + "/defaults.conf"};
    bool written = writeWhole(confs.back(), bridgeDefaults());
    if (plan.hasUserConf) {
        confs.push_back(work + "/user.conf");
        written = written && writeWhole(confs.back(), withoutAutoexec(plan.userConf));
    }
    if (!plan.extraConf.empty()) {
        confs.push_back(work + "/extra.conf");
        written = written && writeWhole(confs.back(), withoutAutoexec(plan.extraConf));
    }
    confs.push_back(work + "/dosbox.conf");
    written = written && writeWhole(confs.back(), launchConf(prepared.setup));
    if (!written) return fail("cannot write the DOSBox setup", exitProblem);
    return exitOk;
}

int runLaunch(const Plan& plan, Prepared& prepared) {
    const char* verbose = std::getenv("KELV_BRIDGE_VERBOSE");
    const DosboxRun run =
        runDosbox(plan.dosbox.path, prepared.confs, prepared.work.path + "/dosbox.log",
                  verbose != nullptr && parseSwitch(verbose).value_or(false), prepared.relay.cutPipe[0]);
    stopRelay(prepared.relay);
    stopIpxRelay(prepared.ipxRelay);
    if (caughtSignal() != 0) return exitBySignal + caughtSignal();
    // The DOS game cannot go on without its peer: it was ended.
    if (run.endedByUs) return tellPlayer(callCutLine, exitProblem);
    if (!run.failure.empty()) return fail("DOSBox could not run: " + run.failure, exitProblem);
    if (run.status != 0)
        return fail(
            "DOSBox ended with status " + std::to_string(run.status) + "; KELV_BRIDGE_VERBOSE=1 shows its output",
            run.status);
    return exitOk;
}

}  // namespace

int main(int argc, char** argv) {
    reporterName("bridge");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::string problem = loadSettings(); !problem.empty()) return fail(problem, exitProblem);
    if (nativeEngineWanted()) return runNativeEngine(args);

    const InterpreterCall call = readInterpreterCall(args, "bridge");
    if (!call.valid) {
        std::fprintf(stderr, "%s\n", call.message.c_str());
        return call.status;
    }
    if (runsNothing(call.line)) return exitOk;

    Plan plan;
    if (int status = planLaunch(call.line, plan); status != exitOk) return status;
    Prepared prepared;
    if (int status = prepareLaunch(plan, prepared); status != exitOk) return status;
    return runLaunch(plan, prepared);
}

// kelv-engine: the command interpreter that runs the program's games on a
// native DOOM engine instead of DOS.
//
//     kelv-engine /C LINE
//
// run in the game folder, as "COMMAND /C LINE" would be. LINE is the
// program's batch file, whose command starts the game (a one-player game)
// or the two-player driver, or "doom2.exe" (the game alone). The engine
// named by KELV_ENGINE (the first installed of chocolate-doom and
// crispy-doom when unset) starts with the folder's
// doom2.wad (else the IWAD the engines would find), as DOOM II v1.666, and its own copy of the response file's
// parameters; it shares this terminal, and this program returns when it
// ends.
//
//     kelv-engine --playable [FOLDER]
//
// exits 0 when FOLDER (or a folder with nothing in it) can be played on a
// native engine here, 3 when an engine is installed but no IWAD found, 1
// when no engine is; but for 0 a line says what to install.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/config.h"
#include "platform/host/gameengine.h"
#include "platform/settingvalues.h"
#include "tools/bridge/listener.h"
#include "tools/bridge/udprelay.h"
#include "tools/call/callsession.h"
#include "tools/dosline/gamefolder.h"
#include "tools/dosline/interpretercall.h"
#include "tools/engine/enginecall.h"
#include "tools/engine/enginepath.h"
#include "tools/engine/enginerun.h"
#include "tools/engine/folderwords.h"
#include "tools/engine/gamecommand.h"
#include "tools/engine/parameters.h"
#include "tools/engine/savefolder.h"
#include "tools/engine/serverprobe.h"
#include "tools/router/waitingside.h"
#include "tools/toolkit/exitcodes.h"
#include "tools/toolkit/reporter.h"

namespace {

// How long a dial waits for the other side's server to answer.
constexpr int dialSeconds = 10;

// KELV_PORT, the port a two-player game waits on and is called on.
bool chosenPort(std::string& port) {
    const char* setting = std::getenv("KELV_PORT");
    port = setting && *setting ? setting : "2342";
    return parsePort(port).has_value();
}

// Whether a game folder can be played on a native engine here: an engine
// and an IWAD it finds (the folder's, or one of its own). When not, one
// line says what to install.
constexpr int statusNoIwad = 3;

int playable(const std::string& folder) {
    const char* setting = std::getenv("KELV_ENGINE");
    if (setting && std::string(setting) == "dosbox") {
        std::printf("To play in DOSBox, open Morvane II on your DOOM II folder (kelv-desktop FOLDER).\n");
        return exitProblem;
    }
    const EngineChoice engine = chooseEngine(setting, std::getenv("PATH"));
    const bool iwad = !findIwad(folder.empty() ? "/nonexistent" : folder).path.empty();
    if (engine.problem.empty() && iwad) return exitOk;
    if (!engine.problem.empty() && setting && *setting) std::printf("To play for real: %s.\n", engine.problem.c_str());
    else if (!engine.problem.empty())
        std::printf("To play for real: apt-get install chocolate-doom%s.\n", iwad ? "" : " freedoom");
    else std::printf("To play for real: apt-get install freedoom, or put your doom2.wad in /usr/share/games/doom.\n");
    return engine.problem.empty() ? statusNoIwad : exitProblem;
}

}  // namespace

int main(int argc, char** argv) {
    reporterName("kelv-engine");
    if (const std::string problem = loadSettings(); !problem.empty()) return fail(problem, exitProblem);
    if ((argc == 2 || argc == 3) && std::string(argv[1]) == "--playable") return playable(argc == 3 ? argv[2] : "");
    const InterpreterCall call = readInterpreterCall(std::vector<std::string>(argv + 1, argv + argc), "kelv-engine");
    if (!call.valid) {
        std::fprintf(stderr, "%s\n", call.message.c_str());
        return call.status;
    }
    if (runsNothing(call.line)) return exitOk;

    char here[PATH_MAX];
    if (!getcwd(here, sizeof here))
        return fail(std::string("the current folder cannot be read: ") + std::strerror(errno), exitProblem);
    const std::string folder = here;

    EngineChoice engine = chooseEngine(std::getenv("KELV_ENGINE"), std::getenv("PATH"));
    if (!engine.problem.empty()) return fail(engine.problem, exitNotFound);

    CommandReading reading = readInterpreterLine(call.line, folder);
    if (!reading.problem.empty()) return fail(reading.problem, exitProblem);
    const LaunchCommand& command = reading.command;

    std::string port;
    bool portValid = chosenPort(port);

    // The folder's own doom2.wad first, by its name on disk.
    std::string iwad = folderFileNamed(folder, "doom2.wad");
    if (iwad.empty()) {
        const IwadSearch search = findIwad(folder);
        if (search.path.empty()) return fail(search.looked, exitProblem);
        iwad = search.path;
    }

    const RouterSetting router = readRouterSetting(std::getenv("KELV_ROUTER"));
    if (!router.valid) return fail(router.problem, exitProblem);

    std::vector<std::string> arguments, folderWords;
    std::string responseText;
    bool calls = false;  // a two-player game, which calls the other side first
    bool serves = false;
    std::size_t connectAt = 0;
    std::string dialled;
    if (!command.responseFile.empty()) {
        const std::optional<std::string> text = readFolderFile(folder, command.responseFile);
        if (!text) return fail("there is no " + command.responseFile + " in this folder", exitProblem);
        auto diskName = [&](const std::string& dosName) { return folderFileNamed(folder, dosName); };
        EngineParameters parameters = engineParameters(*text, command.kind, port, diskName);
        if (!parameters.problem.empty()) return fail(parameters.problem, exitProblem);
        if (parameters.usesPort && !portValid)
            return fail("KELV_PORT=" + port + " is not a port number (1 to 65535)", exitProblem);
        arguments = parameters.arguments;
        folderWords = parameters.folderWords;
        calls = parameters.usesPort && callWanted();
        responseText = *text;
        serves = parameters.serves;
        connectAt = parameters.connectAt;
        dialled = parameters.dialled;
    } else if (command.kind == LaunchKind::driver) {
        return fail("the two-player driver was given no response file", exitProblem);
    }
    // The line's own words follow the response file's, as the engine reads
    // a response file's words in its place.
    folderWords.insert(folderWords.end(), command.arguments.begin(), command.arguments.end());
    if (std::string problem = folderWordsProblem(folderWords, folder); !problem.empty())
        return fail(problem, exitProblem);
    arguments.insert(arguments.end(), folderWords.begin(), folderWords.end());

    // The waiting side's port on the router, held while the engine runs.
    RouterLease routerLease;
    if (serves) {
        const auto portNumber = static_cast<unsigned>(std::stoul(port));
        if (!portIsFree(Transport::udp, portNumber))
            return tellPlayer(portInUseLine(Transport::udp, portNumber), exitProblem);
        tellPlayer(openWaitingSide(routerLease, Transport::udp, portNumber, router.ask, calls), exitOk);
    }
    // The engines speak UDP over IPv4 only: peers on IPv6 are carried to
    // and from them while the engine runs.
    UdpRelay relay;
    // The call comes before the dialling side's probe of the server, which
    // the waiting side would take for an engine that is not this program's.
    CallLink link;
    if (calls)
        if (int status = callBeforeEngine(arguments, responseText, folder, link); status != exitOk) return status;
    if (!dialled.empty()) {
        tellPlayer("Calling " + dialled + "...", exitOk);
        const ServerProbe probe = probeServer(dialled, dialSeconds);
        if (probe.answer != ProbeAnswer::answered)
            return tellPlayer(probeFailureLine(probe, dialled, dialSeconds), exitProblem);
        arguments[connectAt] = probe.address;
        if (probe.ipv6) {
            const std::size_t colon = probe.address.rfind(':');
            const unsigned local =
                startDiallingRelay(relay, probe.address.substr(0, colon),
                                   static_cast<unsigned>(std::stoul(probe.address.substr(colon + 1))));
            if (local == 0) return fail("no loopback port could be had for the game's IPv6 relay", exitProblem);
            arguments[connectAt] = "127.0.0.1:" + std::to_string(local);
        }
    }
    // Without IPv6 on this machine the game is played over IPv4 alone.
    if (serves) startWaitingRelay(relay, static_cast<unsigned>(std::stoul(port)));

    // A run of this folder that was killed left its saves behind.
    for (const std::string& line : recoverLeftSaveFolders(folder)) report(line);
    SaveFolder saves;
    std::string problem;
    if (!openSaveFolder(saves, folder, problem)) return fail(problem, exitProblem);

    // The engine's own settings come first, so that nothing after them can
    // point it at another IWAD, version or save folder.
    std::vector<std::string> argvOut = {engine.path, "-iwad", iwad, "-gameversion", "1.666", "-savedir", saves.path};
    argvOut.insert(argvOut.end(), arguments.begin(), arguments.end());

    EngineEnd end = runEngine(argvOut, command.inputFromNul, saves, link);
    stopUdpRelay(relay);
    for (const std::string& note : saves.notes) report(note);
    // What an engine killed half-way through a save left is not put over
    // the good save of the game folder.
    for (const std::string& failure : end.killed ? copyFinishedSavesBack(saves) : copyAllSavesBack(saves))
        report(failure);
    if (saves.keep) report("the games the engine saved are kept in " + saves.path);
    closeSaveFolder(saves);
    if (!end.problem.empty()) return fail(end.problem, exitNotFound);
    if (end.cut) return tellPlayer(callCutLine, exitProblem);
    if (end.passedOn) return exitBySignal + end.passedOn;
    return end.status < 0 ? exitProblem : end.status;
}

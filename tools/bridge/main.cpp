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
// KELV_BRIDGE_VERBOSE (see the README); SDL_VIDEODRIVER and SDL_AUDIODRIVER
// reach DOSBox unchanged.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/config.h"
#include "platform/settingvalues.h"
#include "tools/bridge/dosboxconf.h"
#include "tools/bridge/dosboxrun.h"
#include "tools/bridge/engine.h"
#include "tools/bridge/launchline.h"
#include "tools/bridge/listener.h"
#include "tools/bridge/network.h"
#include "tools/bridge/response.h"
#include "tools/dosline/gamefolder.h"
#include "tools/dosline/interpretercall.h"

namespace {

// The setup lives in a private folder that goes away with the bridge.
struct WorkFolder {
    std::string path;
    ~WorkFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

bool isPlainPath(const std::string& path) {
    for (char c : path)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return !path.empty();
}

// A new folder under TMPDIR, or /tmp when TMPDIR's path holds characters
// that DOSBox's setup could not take as they stand.
std::string makeWorkFolder() {
    const char* tmp = std::getenv("TMPDIR");
    for (std::string base : {std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp"), std::string("/tmp")}) {
        std::string pattern = base + "/kelv-bridge.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) continue;
        if (isPlainPath(pattern)) return pattern;
        rmdir(pattern.c_str());
    }
    return "";
}

int fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

bool writeWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string settingsProblem = loadSettings();
    if (!settingsProblem.empty()) return fail("bridge: " + settingsProblem);
    if (nativeEngineWanted()) return runNativeEngine(args);

    const InterpreterCall call = readInterpreterCall(args, "bridge");
    if (!call.valid) return fail(call.message, call.status);
    if (runsNothing(call.line)) return 0;

    const DosboxProgram dosbox = findDosbox();
    if (!dosbox.found) return fail(dosbox.message, 127);

    std::error_code error;
    const std::string here = std::filesystem::canonical(".", error).string();
    if (error) return fail("bridge: the current directory cannot be read");

    const NetworkSettings network =
        readNetworkSettings(std::getenv("KELV_PORT"), std::getenv("KELV_LINK"), std::getenv("KELV_LINK_WAIT"));
    if (!network.valid) return fail(network.error);

    std::string extraConf;
    const char* extraConfPath = std::getenv("KELV_DOSBOX_CONF");
    if (extraConfPath != nullptr && *extraConfPath != '\0') {
        const std::optional<std::string> text = readWholeFile(extraConfPath);
        if (!text)
            return fail(std::string("bridge: cannot read the DOSBox configuration ") + extraConfPath +
                        " (KELV_DOSBOX_CONF)");
        extraConf = *text;
    }

    WorkFolder work;
    work.path = makeWorkFolder();
    if (work.path.empty()) return fail("bridge: no temporary directory for the DOSBox setup");
    // The game folder is reached through a link, so that DOSBox only ever
    // sees a plain path, whatever characters the real one holds.
    if (symlink(here.c_str(), (work.path + "/c").c_str()) != 0)
        return fail("bridge: cannot link the current directory for DOSBox");

    LaunchSetup setup;
    setup.driveC = work.path + "/c";
    setup.line = call.line;

    Relay relay;
    // A file of the game folder by its DOS name, as DOS would find it.
    const auto readDosFile = [&](const std::string& name) { return readFolderFile(here, name); };
    const DriverRun driver = findDriverRun(call.line, readDosFile);
    if (driver.found && isIpxDriver(driver.program)) {
        setup.ipxCommand = network.linked
                               ? "ipxnet connect " + network.linkHost + " " + std::to_string(network.linkPort)
                               : "ipxnet startserver " + std::to_string(network.port);
    } else if (driver.found) {
        const std::string response = readDosFile(driver.responseFile).value_or("");
        const TwoPlayerSetup twoPlayer = readTwoPlayerSetup(response);
        const std::string serial = "serial" + std::to_string(twoPlayer.comPort) + "=";
        if (twoPlayer.mode == LinkMode::answer) {
            setup.serialLine = serial + "modem listenport:" + std::to_string(network.port);
        } else if (twoPlayer.mode == LinkMode::dial) {
            // The dialling side listens nowhere, so two players can share one
            // machine (DOSBox's modem would listen on port 23).
            setup.serialLine = serial + "modem listenport:0";
            // DOSBox's modem dials port 23 when the number names none: the
            // driver reads a copy of the response file that names the port,
            // on drive D; kelv.drf stays as the program wrote it.
            const std::string copy = withDialPort(response, network.port);
            if (copy != response) {
                const std::string driveD = work.path + "/d";
                const std::string reference = "@" + driver.responseFile;
                bool written = mkdir(driveD.c_str(), 0700) == 0 && writeWhole(driveD + "/KELV.DRF", copy);
                if (driver.batchFile.empty()) {
                    setup.line = replacedOnce(call.line, reference, "@D:\\KELV.DRF");
                } else {
                    written = written &&
                              writeWhole(driveD + "/KELV.BAT", replacedOnce(readDosFile(driver.batchFile).value_or(""),
                                                                            reference, "@D:\\KELV.DRF"));
                    setup.line = "D:\\KELV.BAT";
                }
                if (!written) return fail("bridge: cannot write the DOSBox setup");
                setup.driveD = driveD;
            }
        } else if (network.linked) {
            const std::string other = network.linkHost + ":" + std::to_string(network.linkPort);
            const int remote = connectWithin(network.linkHost, network.linkPort, network.waitSeconds, [&] {
                std::fprintf(stderr, "bridge: waiting up to %d s for %s (KELV_LINK) to listen...\n",
                             network.waitSeconds, other.c_str());
            });
            if (remote < 0)
                return fail("bridge: nobody listens at " + other + " (KELV_LINK) after " +
                            std::to_string(network.waitSeconds) + " s; the game was not started");
            if (!startRelay(relay, remote)) {
                stopRelay(relay);
                return fail("bridge: cannot set up the null-modem cable to " + other);
            }
            setup.serialLine = serial + "nullmodem server:127.0.0.1 port:" + std::to_string(relay.localPort);
        } else {
            setup.serialLine = serial + "nullmodem port:" + std::to_string(network.port);
        }
    }

    // The bridge's defaults, the user's configuration without its
    // [autoexec], KELV_DOSBOX_CONF the same way, and the launch's own.
    std::vector<std::string> confs = {work.path + "/defaults.conf"};
    bool written = writeWhole(confs.back(), bridgeDefaults());
    const std::string userConfFile = userConfPath(dosbox.path);
    const std::optional<std::string> userConf = userConfFile.empty() ? std::nullopt : readWholeFile(userConfFile);
    if (userConf) {
        confs.push_back(work.path + "/user.conf");
        written = written && writeWhole(confs.back(), withoutAutoexec(*userConf));
    }
    if (!extraConf.empty()) {
        confs.push_back(work.path + "/extra.conf");
        written = written && writeWhole(confs.back(), withoutAutoexec(extraConf));
    }
    confs.push_back(work.path + "/dosbox.conf");
    written = written && writeWhole(confs.back(), launchConf(setup));
    if (!written) {
        stopRelay(relay);
        return fail("bridge: cannot write the DOSBox setup");
    }

    const char* verbose = std::getenv("KELV_BRIDGE_VERBOSE");
    const DosboxRun run = runDosbox(dosbox.path, confs, work.path + "/dosbox.log",
                                    verbose != nullptr && parseSwitch(verbose).value_or(false));
    stopRelay(relay);
    if (caughtSignal() != 0) return 128 + caughtSignal();
    if (!run.failure.empty()) return fail("bridge: DOSBox could not run: " + run.failure);
    if (run.status != 0)
        return fail("bridge: DOSBox ended with status " + std::to_string(run.status) +
                        "; KELV_BRIDGE_VERBOSE=1 shows its output",
                    run.status);
    return 0;
}

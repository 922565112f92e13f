// The tests that start two-player games in these folders first enter a
// network namespace of their own; nothing here opens a socket itself.
#include "tests/terminal/gamefolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/terminal/doomfiles.h"

namespace {

void makeOwnHomeAndTemp(const TmuxSession& session) {
    mkdir((session.dir + "/home").c_str(), 0700);
    mkdir((session.dir + "/tmp").c_str(), 0700);
}

// Begins with a space so that it can follow another assignment directly.
std::string ownHomeAndTemp(const TmuxSession& session) {
    return " HOME=" + session.dir + "/home TMPDIR=" + session.dir + "/tmp";
}

}  // namespace

std::string missingForDosboxPairs() {
    if (!TmuxSession::available()) return "tmux is not installed";
    if (!findOnPath("dosbox")) return "dosbox is not installed";
    for (const char* standin : {"standin.com", "standin_driver.com"})
        if (!isFile(buildDir() / standin)) return std::string("no ") + standin + " (nasm is needed to build it)";
    if (access((buildDir() / "bridge").c_str(), X_OK) != 0) return "the bridge is not built";
    return "";
}

std::string missingForNativeGames() {
    if (!TmuxSession::available()) return "tmux is not installed";
    if (installedEngine("chocolate-doom").empty()) return "chocolate-doom is not installed";
    if (access(freedoom2, R_OK) != 0) return std::string("no ") + freedoom2 + " (the freedoom package)";
    for (const char* tool : {"bridge", "kelv-engine"})
        if (access((buildDir() / tool).c_str(), X_OK) != 0) return std::string(tool) + " is not built";
    return "";
}

// "-S -" starts at the oldest line of the history, and -J joins wrapped lines, so a long message
// can be searched for whole.
std::string terminalHistory(TmuxSession& session) { return session.tmux("capture-pane -p -J -S - -t kelv"); }

void prepareDosboxFolder(TmuxSession& session, const std::string& driver) {
    const std::string game = readFile(buildDir() / "standin.com");
    // DOS names have no case: one DOOM2.EXE, the stand-in.
    std::remove((session.dir + "/doom2.exe").c_str());
    writeFile(session.dir + "/DOOM2.EXE", game);
    writeFile(session.dir + "/SERSETUP.EXE", driver);
    writeFile(session.dir + "/modem.num", "The other side\r\n127.0.0.1\r\n\r\n");
    makeOwnHomeAndTemp(session);
}

void startOnDosbox(TmuxSession& session, const std::string& settings) {
    // The -u options keep the caller's own settings out of the run. The given settings come last,
    // so a repeated name there replaces the value set here.
    session.start(
        "-u COMSPEC -u KELV_BRIDGE -u KELV_DOSBOX -u KELV_DOSBOX_CONF -u KELV_PORT"
        " -u KELV_LINK KELV_ENGINE=dosbox KELV_COLOURS=24bit KELV_AUDIO_DEVICE=hw:99 SDL_VIDEODRIVER=dummy"
        " SDL_AUDIODRIVER=dummy" +
        ownHomeAndTemp(session) + " " + settings);
}

bool prepareNativeFolder(TmuxSession& session, const std::string& prm) {
    // symlink fails when the name is already taken, so an earlier doom2.wad has to go first.
    std::remove((session.dir + "/doom2.wad").c_str());
    makeOwnHomeAndTemp(session);
    writeFile(session.dir + "/kelv.prm", prm);
    session.errorsInPane = true;
    return symlink(freedoom2, (session.dir + "/doom2.wad").c_str()) == 0;
}

void startOnNative(TmuxSession& session, const std::string& engineName, const std::string& moreEnvironment) {
    // Directly after the -u options, moreEnvironment may hold further -u options too, but the
    // assignments behind it win over its own.
    session.start("-u COMSPEC -u KELV_BRIDGE -u KELV_PORT " + moreEnvironment + " KELV_ENGINE=" + engineName +
                  " KELV_COLOURS=24bit KELV_AUDIO_DEVICE=hw:99 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy" +
                  ownHomeAndTemp(session));
}

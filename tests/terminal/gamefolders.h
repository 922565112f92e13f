// The game folders of the tests that play real games with the real program
// in tmux, and how the program is started in them: its launches run by the
// bridge in DOSBox with the stand-ins, or by kelv-engine on a native engine
// with Freedoom. Each folder keeps the run's HOME and TMPDIR, so nothing of
// the user's is read or left behind.
#pragma once
#include <string>

#include "tests/terminal/tmuxsession.h"

// The whole terminal, its history included: what the tools and the engine
// wrote between the program's screens.
std::string terminalHistory(TmuxSession& session);

// What the two-player games in DOSBox need and this machine lacks (tmux,
// DOSBox, the stand-ins); "" when it has everything.
std::string missingForDosboxPairs();
// What the native games need and this machine lacks (tmux, chocolate-doom,
// Freedoom, the tools); "" when it has everything.
std::string missingForNativeGames();

// DOSBox: the stand-in game as DOOM2.EXE, this driver as SERSETUP.EXE and
// the other side at 127.0.0.1 in the phone list.
void prepareDosboxFolder(TmuxSession& session, const std::string& driver);
// The program with DOSBox headless; settings are more of the environment.
void startOnDosbox(TmuxSession& session, const std::string& settings = "");

// kelv.prm of the native games: a demo of a vanilla size limit, which ends
// the run by itself after a few seconds, and the levels finished.
inline constexpr const char* kelvPrm = "-record demo -maxdemo 1 -statdump stats.txt\r\n";

// A native engine: Freedoom as doom2.wad, these user parameters, and the
// tools' and the engine's errors in the terminal.
// False when Freedoom could not be linked in.
[[nodiscard]] bool prepareNativeFolder(TmuxSession& session, const std::string& prm = kelvPrm);
void startOnNative(TmuxSession& session, const std::string& engineName = "chocolate-doom",
                   const std::string& moreEnvironment = "");

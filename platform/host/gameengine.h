// What runs the games, decided alike by kelv, the bridge and kelv-engine:
// KELV_ENGINE (dosbox, chocolate-doom, crispy-doom or an engine's path),
// else by itself: a game folder that holds the DOS game (DOOM2.EXE in any
// case, an MZ executable) plays it in DOSBox when DOSBox is installed;
// otherwise the first installed native engine, chocolate-doom, then
// crispy-doom.
#pragma once
#include <string>
#include <vector>

#include "platform/host/config.h"
#include "platform/standins.h"

enum class EngineKind { dosbox, native, none };

struct EngineDecision {
    EngineKind kind = EngineKind::none;
    std::string program;  // the native engine's path, "" when a named one is not there
    // One line saying what to install or put in the folder: with none, or
    // for a named engine that is not there.
    std::string problem;
};

// The settings are KELV_ENGINE's and KELV_DOSBOX's values (null or empty
// when unset); programs are looked for in the folders of searchPath.
EngineDecision decideEngine(const char* engineSetting, const char* dosboxSetting, const std::string& folder,
                            const std::string& searchPath);

// Where programs are looked for: PATH, then /usr/games, where Debian puts
// the engines.
std::string programSearchPath(const char* path);

// The first installed of chocolate-doom and crispy-doom, "" for neither.
std::string firstNativeEngine(const std::string& searchPath);

// The folder's DOOM2.EXE, in any case, when it is a real DOS program.
bool folderHasDosGame(const std::string& folder);

// The IWAD a native engine plays: the folder's doom2.wad (any case), else
// doom2.wad in DOOMWADDIR or a folder of DOOMWADPATH, else in the system's
// folders, else Freedoom's freedoom2.wad in any of those.
struct IwadSearch {
    std::string path;    // "" when none was found
    std::string looked;  // where it looked, for the line that says so
};
IwadSearch findIwad(const std::string& folder, const VariableLookup& environment,
                    const std::vector<std::string>& systemFolders);

// The same, with the process's environment and the engines' system
// folders.
IwadSearch findIwad(const std::string& folder);

// What the engine that runs this folder's games stands in for, from the
// process's environment: nothing when another command interpreter runs
// them (COMSPEC, KELV_BRIDGE) or DOSBox does.
GameStandIns engineStandIns(const std::string& folder);

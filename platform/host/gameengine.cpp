/*
 * Decides what plays a folder's games and which IWAD a native engine gets. decideEngine follows
 * the engine setting if there is one, else tries the DOS game with DOSBox and then a native
 * engine, and leaves a problem line when neither can play. findIwad searches the game folder, then
 * the folders of the environment and the system. engineStandIns joins the two from the process's
 * environment, and calls findIwad only for a native engine.
 */
#include "platform/host/gameengine.h"

#include "platform/host/programs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

const char* const nativeEngines[] = {"chocolate-doom", "crispy-doom"};

// The engines' own system folders for IWADs.
const char* const systemWadFolders[] = {"/usr/local/share/games/doom", "/usr/share/games/doom"};

bool set(const char* value) { return value && *value; }

bool sameIgnoringCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The regular file of a folder with this name in any case, "" for none.
std::string fileOfAnyCase(const std::string& folder, const char* name) {
    std::string found;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return found;
    while (dirent* entry = readdir(dir)) {
        if (!sameIgnoringCase(entry->d_name, name)) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat info;
        // stat follows links, so a link to a regular file counts, while a folder that happens to
        // be named doom2.wad is passed over.
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            // The exact name is the one DOS opens when several cases exist.
            if (found.empty() || std::strcmp(entry->d_name, name) == 0) found = path;
        }
    }
    closedir(dir);
    return found;
}

// Empty entries are dropped, so "/a::/b" gives /a and /b, and a null list gives no folders.
std::vector<std::string> pathFolders(const char* list) {
    std::vector<std::string> folders;
    std::string text = list ? list : "";
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) folders.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// A setting with a slash is a path and is tested as it stands; a bare name, or "dosbox" when
// unset, is looked up in the search path.
bool dosboxInstalled(const char* setting, const std::string& searchPath) {
    const std::string dosbox = set(setting) ? setting : "dosbox";
    if (dosbox.find('/') != std::string::npos) return isProgram(dosbox);
    return !findProgram(dosbox, searchPath).empty();
}

}  // namespace

// With a null path the list begins with an empty entry, which findProgram skips.
std::string programSearchPath(const char* path) { return std::string(path ? path : "") + ":/usr/games"; }

std::string firstNativeEngine(const std::string& searchPath) {
    for (const char* engine : nativeEngines) {
        std::string path = findProgram(engine, searchPath);
        if (!path.empty()) return path;
    }
    return "";
}

bool folderHasDosGame(const std::string& folder) {
    const std::string path = fileOfAnyCase(folder, "doom2.exe");
    if (path.empty()) return false;
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    // A file shorter than two bytes makes the read fail, so it does not count as a DOS program.
    return file.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

EngineDecision decideEngine(const char* engineSetting, const char* dosboxSetting, const std::string& folder,
                            const std::string& searchPath) {
    EngineDecision decision;
    // A setting ends the decision here, found or not; the search below runs only without one. For
    // "dosbox" there is no check that it is installed.
    if (set(engineSetting)) {
        const std::string name = engineSetting;
        if (name == "dosbox") {
            decision.kind = EngineKind::dosbox;
        } else {
            // A named engine plays even when it cannot be found: the launch
            // then says so, where the user tries to play.
            decision.kind = EngineKind::native;
            if (name.find('/') != std::string::npos) {
                if (isProgram(name)) decision.program = name;
                else decision.problem = "No engine at " + name + " (engine setting).";
            } else {
                decision.program = findProgram(name, searchPath);
                if (decision.program.empty())
                    decision.problem = name + " is not installed (engine setting): apt-get install " + name + ".";
            }
        }
        return decision;
    }
    // Kept for the message at the end: with the DOS game in the folder only something to run it is
    // lacking, so that line asks for less.
    const bool dosGame = folderHasDosGame(folder);
    if (dosGame && dosboxInstalled(dosboxSetting, searchPath)) {
        decision.kind = EngineKind::dosbox;
        return decision;
    }
    decision.program = firstNativeEngine(searchPath);
    if (!decision.program.empty()) {
        decision.kind = EngineKind::native;
        return decision;
    }
    decision.problem = dosGame ? "Nothing can run DOOM2.EXE: apt-get install dosbox (or chocolate-doom and freedoom)."
                               : "Nothing to play on: apt-get install chocolate-doom freedoom, or put DOOM2.EXE in "
                                 "this folder and apt-get install dosbox.";
    return decision;
}

IwadSearch findIwad(const std::string& folder, const VariableLookup& environment,
                    const std::vector<std::string>& systemFolders) {
    IwadSearch search;
    search.path = fileOfAnyCase(folder, "doom2.wad");
    // The folder's own IWAD wins without a look at the environment; looked stays empty whenever
    // path is set.
    if (!search.path.empty()) return search;

    // folders is what gets searched, named is what the message says: a DOOMWADPATH of three
    // folders adds three entries to folders but one to named.
    std::vector<std::string> folders;
    std::vector<std::string> named;
    if (const char* dir = environment("DOOMWADDIR"); set(dir)) {
        folders.push_back(dir);
        named.push_back("DOOMWADDIR (" + std::string(dir) + ")");
    }
    if (const char* list = environment("DOOMWADPATH"); set(list)) {
        for (const std::string& each : pathFolders(list)) folders.push_back(each);
        named.push_back("DOOMWADPATH (" + std::string(list) + ")");
    }
    for (const std::string& each : systemFolders) {
        folders.push_back(each);
        named.push_back(each);
    }
    // The file name is the outer loop, so doom2.wad in the last folder beats freedoom2.wad in the
    // first.
    for (const char* iwad : {"doom2.wad", "freedoom2.wad"})
        for (const std::string& each : folders) {
            search.path = fileOfAnyCase(each, iwad);
            if (!search.path.empty()) return search;
        }
    std::string where;
    // Joins the names with commas and a final "or": three give "a, b or c", two give "a or b".
    for (std::size_t i = 0; i < named.size(); ++i)
        where += (i == 0 ? "" : i + 1 == named.size() ? " or " : ", ") + named[i];
    search.looked = "No IWAD for the engine: no doom2.wad here, nor doom2.wad or freedoom2.wad in " + where +
                    " (apt-get install freedoom).";
    return search;
}

IwadSearch findIwad(const std::string& folder) {
    return findIwad(folder, [](const char* name) -> const char* { return std::getenv(name); },
                    {std::begin(systemWadFolders), std::end(systemWadFolders)});
}

GameStandIns engineStandIns(const std::string& folder) {
    GameStandIns standIns;
    if (set(std::getenv("COMSPEC")) || set(std::getenv("KELV_BRIDGE"))) return standIns;
    const EngineDecision engine = decideEngine(std::getenv("KELV_ENGINE"), std::getenv("KELV_DOSBOX"), folder,
                                               programSearchPath(std::getenv("PATH")).c_str());
    // A named engine that is missing still has the kind native, so its problem does not go into
    // noEngine; that is set only when no engine was decided on.
    if (engine.kind == EngineKind::none) standIns.noEngine = engine.problem;
    if (engine.kind != EngineKind::native) return standIns;
    standIns.gameAndDriver = true;
    const IwadSearch iwad = findIwad(folder);
    standIns.iwad = !iwad.path.empty();
    standIns.noIwad = iwad.looked;
    return standIns;
}

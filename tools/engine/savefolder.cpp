#include "tools/engine/savefolder.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/host/regularfile.h"
#include "platform/host/replacefile.h"

#include "tools/dosline/doswords.h"
#include "tools/dosline/gamefolder.h"

bool isSaveGameName(const std::string& name) {
    const std::string head = "doomsav", tail = ".dsg";
    if (name.size() <= head.size() + tail.size()) return false;
    if (!sameNameIgnoringCase(name.substr(0, head.size()), head)) return false;
    if (!sameNameIgnoringCase(name.substr(name.size() - tail.size()), tail)) return false;
    for (size_t i = head.size(); i < name.size() - tail.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

static std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

static std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// No engine writes a saved game near this size (vanilla's are below 200 KB).
static constexpr std::size_t saveLimit = 32u << 20;

static std::string saveTooLarge(const std::string& name) {
    return name + " is larger than " + std::to_string(saveLimit >> 20) + " MB, which no saved game is: left alone";
}

bool openSaveFolder(SaveFolder& saves, const std::string& gameFolder, std::string& problem) {
    saves.gameFolder = gameFolder;
    saves.folder = makeTempFolder("kelv-engine-saves");
    if (saves.folder.path.empty()) {
        problem = reason("cannot make a folder for the engine's saved games in " + tempBase());
        return false;
    }
    saves.path = saves.folder.path;
    for (const std::string& name : folderFiles(gameFolder)) {
        if (!isSaveGameName(name)) continue;
        // Of two files for one slot, the one the program reads.
        std::string engineName = lowerCase(name);
        if (folderFileNamed(gameFolder, engineName) != name) continue;
        const FileBytes read = readRegularFile(gameFolder + "/" + name, saveLimit);
        if (!read.ok) {
            if (read.problem.rfind("is larger", 0) == 0) saves.notes.push_back(saveTooLarge(name));
            continue;
        }
        std::string copyProblem;
        if (!replaceFile(saves.path + "/" + engineName, read.bytes, copyProblem)) {
            // A half-made folder is no use to anyone.
            problem = "cannot copy " + name + " to " + saves.path + " (" + copyProblem + ")";
            removeTempFolder(saves.folder);
            saves.path.clear();
            return false;
        }
        saves.inGameFolder[engineName] = read.bytes;
    }
    return true;
}

bool copySaveBack(SaveFolder& saves, const std::string& engineName, std::string& problem) {
    const FileBytes read = readRegularFile(saves.path + "/" + engineName, saveLimit);
    if (!read.ok) {
        if (read.problem.rfind("is larger", 0) != 0) return true;
        problem = saveTooLarge(engineName);
        return false;
    }
    auto known = saves.inGameFolder.find(engineName);
    if (known != saves.inGameFolder.end() && known->second == read.bytes) return true;
    // An existing file of that slot, in whatever case, is the one replaced.
    std::string target = folderFileNamed(saves.gameFolder, engineName);
    if (target.empty()) target = engineName;
    if (!replaceFile(saves.gameFolder + "/" + target, read.bytes, problem)) return false;
    saves.inGameFolder[engineName] = read.bytes;
    return true;
}

std::vector<std::string> copyAllSavesBack(SaveFolder& saves) {
    std::vector<std::string> problems;
    for (const std::string& name : folderFiles(saves.path)) {
        if (!isSaveGameName(name)) continue;
        std::string problem;
        if (!copySaveBack(saves, name, problem)) {
            problems.push_back(problem);
            saves.keep = true;
        }
    }
    return problems;
}

void closeSaveFolder(SaveFolder& saves) {
    if (saves.path.empty()) return;
    if (saves.keep)
        releaseTempFolder(saves.folder);
    else
        removeTempFolder(saves.folder);
}

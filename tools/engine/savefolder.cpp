/*
 * Works on a private copy of a game folder's saves and writes changed ones back, judging "changed"
 * by comparing whole file contents with the inGameFolder map. openSaveFolder sets the path and map
 * that the copying functions rely on, and closeSaveFolder comes last, obeying the keep flag that
 * failed copies raise. While the engine runs, markFinished appends to a journal inside the private
 * folder. In a later run recoverLeftSaveFolders rebuilds a SaveFolder around a leftover folder,
 * and copyFinishedSavesBack uses that journal to tell whole saves from torn ones.
 */
#include "tools/engine/savefolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/host/regularfile.h"
#include "platform/host/replacefile.h"

#include "tools/dosline/doswords.h"
#include "tools/dosline/gamefolder.h"

bool isSaveGameName(const std::string& name) {
    const std::string head = "doomsav", tail = ".dsg";
    // At least one character must stand between head and tail: "doomsav.dsg" (7 + 4 = 11
    // characters) is refused, "doomsav0.dsg" (12) goes on to the digit check. This also keeps the
    // substr calls below in range.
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

// Beside the saves in the private folder: the game folder it belongs to,
// and the saves the engine finished, as "name size mtime" lines.
const char* const gameFolderNote = ".kelv-game-folder";
const char* const finishedNote = ".kelv-finished";

// Describes one state of a file: name, size and modification time down to the nanosecond. A save
// written again after its line was noted gets another size or time, so the old line stops
// matching. The nanoseconds are not padded with zeros, which does no harm because lines are only
// compared as text. Empty when stat fails.
static std::string finishedLine(const std::string& path, const std::string& engineName) {
    struct stat info;
    if (stat((path + "/" + engineName).c_str(), &info) != 0) return "";
    return engineName + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + "\n";
}

// Call this only once the file is complete, since the line records its size and time at this
// moment. Lines are appended, so a slot saved twice has two, and only the one that fits the file's
// present state counts later. A failure here is silent: the save is then treated as unfinished by
// copyFinishedSavesBack.
void markFinished(SaveFolder& saves, const std::string& engineName) {
    const std::string line = finishedLine(saves.path, engineName);
    if (line.empty()) return;
    const int fd = open((saves.path + "/" + finishedNote).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    writeAll(fd, line.data(), line.size());
    close(fd);
}

// The note naming the game folder is written before any save is copied, so that a folder left
// behind during the copying can still be matched to its owner by recoverLeftSaveFolders. After a
// failed write the folder is removed and path cleared, which turns closeSaveFolder into a no-op.
bool openSaveFolder(SaveFolder& saves, const std::string& gameFolder, std::string& problem) {
    saves.gameFolder = gameFolder;
    saves.folder = makeTempFolder("kelv-engine-saves");
    if (saves.folder.path.empty()) {
        problem = reason("cannot make a folder for the engine's saved games in " + tempBase());
        return false;
    }
    saves.path = saves.folder.path;
    std::string noteProblem;
    if (!replaceFile(saves.path + "/" + gameFolderNote, gameFolder, noteProblem)) {
        problem = "cannot write in " + saves.path + " (" + noteProblem + ")";
        removeTempFolder(saves.folder);
        saves.path.clear();
        return false;
    }
    for (const std::string& name : folderFiles(gameFolder)) {
        if (!isSaveGameName(name)) continue;
        // Of two files for one slot, the one the program reads.
        std::string engineName = lowerCase(name);
        // With both "DOOMSAV0.DSG" and "doomsav0.dsg" present, both give the same engineName, and
        // folderFileNamed settles on one of them. copySaveBack asks it the same question, so the
        // file copied here is also the one replaced later.
        if (folderFileNamed(gameFolder, engineName) != name) continue;
        const FileBytes read = readRegularFile(gameFolder + "/" + name, saveLimit);
        if (!read.ok) {
            // The kind of failure is told by the start of the problem text, here and in
            // copySaveBack, so the wording "is larger" in readRegularFile must not change alone.
            // Other unreadable files are passed over without a note.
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
        // The starting point for later comparisons: until the engine writes different bytes to
        // this slot, copySaveBack leaves the game folder's file untouched.
        saves.inGameFolder[engineName] = read.bytes;
    }
    return true;
}

// True also covers a save that needed no copying because its bytes match the map. This function
// does not raise saves.keep itself; the callers here do so on false, and any new caller must too
// if the folder is to survive closeSaveFolder.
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
    // If the game folder has "DOOMSAV0.DSG", that name is written to for the engine's
    // "doomsav0.dsg", so no second file for the slot appears. Only a slot not yet there gets the
    // engine's own spelling.
    if (target.empty()) target = engineName;
    if (!replaceFile(saves.gameFolder + "/" + target, read.bytes, problem)) return false;
    // Updated only after the replacement succeeded, so a save that failed to copy still differs
    // from the map and is tried again on the next call.
    saves.inGameFolder[engineName] = read.bytes;
    return true;
}

std::vector<std::string> copyAllSavesBack(SaveFolder& saves) {
    std::vector<std::string> problems;
    for (const std::string& name : folderFiles(saves.path)) {
        if (!isSaveGameName(name)) continue;
        std::string problem;
        // One failure does not end the loop: the remaining saves still get their chance, and keep
        // makes closeSaveFolder leave the folder in place.
        if (!copySaveBack(saves, name, problem)) {
            problems.push_back(problem);
            saves.keep = true;
        }
    }
    return problems;
}

// The new saves, finished by the engine or not.
static std::vector<std::string> newSaves(SaveFolder& saves) {
    std::vector<std::string> names;
    for (const std::string& name : folderFiles(saves.path)) {
        if (!isSaveGameName(name)) continue;
        const FileBytes read = readRegularFile(saves.path + "/" + name, saveLimit);
        auto known = saves.inGameFolder.find(name);
        // An unreadable save counts as new too, so that it is judged against the journal instead
        // of being dropped unseen.
        if (!read.ok || known == saves.inGameFolder.end() || known->second != read.bytes) names.push_back(name);
    }
    return names;
}

std::vector<std::string> copyFinishedSavesBack(SaveFolder& saves) {
    const std::optional<std::string> journal = readWholeFile(saves.path + "/" + finishedNote);
    const std::vector<std::string> finished = journal ? dosTextLines(*journal) : std::vector<std::string>{};
    std::vector<std::string> lines;
    for (const std::string& name : newSaves(saves)) {
        std::string line = finishedLine(saves.path, name);
        // The journal has been split into lines, so the line end added by finishedLine must come
        // off before the comparison.
        if (!line.empty()) line.pop_back();
        std::string problem;
        // If the journal says 1000 bytes for a slot and the file now has 600, the lines differ:
        // the engine had begun writing it again. Such a save never overwrites the one in the game
        // folder; it is reported and kept where it is.
        if (std::find(finished.begin(), finished.end(), line) == finished.end()) {
            lines.push_back(name + " may be torn: the engine was stopped before it had finished it");
            saves.keep = true;
        } else if (!copySaveBack(saves, name, problem)) {
            lines.push_back(problem);
            saves.keep = true;
        }
    }
    return lines;
}

std::vector<std::string> recoverLeftSaveFolders(const std::string& gameFolder) {
    std::vector<std::string> lines;
    for (const std::string& left : staleTempFolders("kelv-engine-saves")) {
        const std::optional<std::string> owner = readWholeFile(left + "/" + gameFolderNote);
        // The owner is compared as exact text, so a leftover folder is taken up only when
        // gameFolder is spelled as it was in the earlier run. Folders without a readable note are
        // left alone.
        if (!owner || *owner != gameFolder) continue;
        SaveFolder saves;
        saves.gameFolder = gameFolder;
        saves.path = left;
        // What the game folder holds now is what a save is compared with.
        for (const std::string& name : folderFiles(left)) {
            if (!isSaveGameName(name)) continue;
            const std::string inGame = folderFileNamed(gameFolder, name);
            const FileBytes read = inGame.empty() ? FileBytes{} : readRegularFile(gameFolder + "/" + inGame, saveLimit);
            if (read.ok) saves.inGameFolder[name] = read.bytes;
        }
        for (const std::string& line : copyFinishedSavesBack(saves)) lines.push_back(line);
        // saves.folder was never filled here, only path, so the folder is removed by its path and
        // not through closeSaveFolder.
        if (saves.keep) lines.push_back("the games an engine saved before it was stopped are kept in " + left);
        else removeTree(left);
    }
    return lines;
}

void closeSaveFolder(SaveFolder& saves) {
    // An empty path means openSaveFolder failed or never ran, so there is nothing to release or
    // remove.
    if (saves.path.empty()) return;
    if (saves.keep) releaseTempFolder(saves.folder);
    else removeTempFolder(saves.folder);
}

// Saved games. The engine loads and saves in a private folder: the game
// folder's saved games (doomsav<n>.dsg in any case) are copied there under
// the names the engine looks for, and every game the engine saves is copied
// back to the game folder as soon as it is written, so that the program's
// saved-game chooser shows it next time, whatever becomes of the engine. A
// file of the game folder is only ever replaced by a complete new one.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/host/tempfolder.h"

struct SaveFolder {
    std::string gameFolder;
    TempFolder folder;
    std::string path;  // the private folder
    // What the game folder holds for each of the engine's names, so that
    // only a game saved anew is copied back.
    std::map<std::string, std::string> inGameFolder;
    bool keep = false;               // a save could not be copied back: it stays here
    std::vector<std::string> notes;  // files of the game folder left out, one line each
};

// doomsav<n>.dsg, any case.
bool isSaveGameName(const std::string& name);

// Makes the private folder under TMPDIR (or /tmp) and fills it.
bool openSaveFolder(SaveFolder& saves, const std::string& gameFolder, std::string& problem);

// Copies one of the engine's saved games back when it is new; false with
// the reason when it could not.
bool copySaveBack(SaveFolder& saves, const std::string& engineName, std::string& problem);

// Notes that the engine has finished writing that save (a rename, or a
// close while it ran on), so that a later start can copy it back if this
// run could not.
void markFinished(SaveFolder& saves, const std::string& engineName);

// Copies back every new saved game; the reasons of those that failed.
std::vector<std::string> copyAllSavesBack(SaveFolder& saves);

// After an engine killed while it may have been writing: copies back only
// the saves it had finished, keeps the folder for any other new one, and
// says which.
std::vector<std::string> copyFinishedSavesBack(SaveFolder& saves);

// The private folders of runs of this game folder that were killed: their
// finished saves are copied back and they are removed, or, holding a save
// that may be torn, kept. What was done, one line each.
std::vector<std::string> recoverLeftSaveFolders(const std::string& gameFolder);

// Removes the private folder, unless a save could not be copied back.
void closeSaveFolder(SaveFolder& saves);

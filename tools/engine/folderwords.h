// The words a game folder gives a native engine of its own accord (the
// user's kelv.prm after the program's lines, and the batch line's): a
// folder from someone else must not reach outside itself through them, as
// under DOSBox it can only ever reach drive C.
#pragma once
#include <string>
#include <vector>

// Why the words cannot be given to the engine, in one line naming the
// word; "" when they can. Every file an option names must be a plain name
// of the game folder, and no link there that leads out of it; a response
// file, and the options that would move the engine's own settings or saves,
// are refused.
std::string folderWordsProblem(const std::vector<std::string>& words, const std::string& folder);

// A name of the game folder as the engine must be given it so that it
// cannot take it as an option or a response file: "./@EVIL.WAD".
std::string asFolderFile(const std::string& name);

// True when the engine would read the word as an option or a response file.
bool readAsOption(const std::string& word);

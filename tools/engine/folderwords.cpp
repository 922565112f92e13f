#include "tools/engine/folderwords.h"

#include "tools/dosline/doswords.h"

namespace {

// How many of the words after an option name files: one, or every word up
// to the next option.
enum class Files { one, list };

struct FileOption {
    const char* word;
    Files files;
};

// The options of chocolate-doom and crispy-doom that read or write a file
// they are given.
// clang-format off
const FileOption fileOptions[] = {
    {"-file", Files::list},     {"-merge", Files::list},      {"-nwtmerge", Files::list},
    {"-deh", Files::list},      {"-aa", Files::list},         {"-af", Files::list},
    {"-as", Files::list},       {"-playdemo", Files::one},    {"-timedemo", Files::one},
    {"-record", Files::one},    {"-statdump", Files::one},    {"-dumpsubstconfig", Files::one},
    {"-lumpdump", Files::one},  {"-mergedump", Files::one},
};
// clang-format on

// The engine's own configuration, saves, IWAD and response files stay
// where kelv-engine puts them.
const char* const privateOptions[] = {"-config", "-extraconfig", "-savedir", "-iwad", "-response", "-cdrom"};

const FileOption* fileOption(const std::string& word) {
    for (const FileOption& option : fileOptions)
        if (sameNameIgnoringCase(word, option.word)) return &option;
    return nullptr;
}

bool isPrivateOption(const std::string& word) {
    for (const char* option : privateOptions)
        if (sameNameIgnoringCase(word, option)) return true;
    return false;
}

// A name of a file in the current folder, and nowhere else.
bool isFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\:") != std::string::npos) return false;
    return name[0] != '@';
}

}  // namespace

bool readAsOption(const std::string& word) { return !word.empty() && (word[0] == '-' || word[0] == '@'); }

std::string asFolderFile(const std::string& name) { return readAsOption(name) ? "./" + name : name; }

std::string folderWordsProblem(const std::vector<std::string>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!word.empty() && word[0] == '@')
            return word + ": a native engine would read its parameters from that file; give them in kelv.prm";
        if (isPrivateOption(word))
            return word + ": a native engine keeps its own settings, saves and IWAD where kelv-engine puts them";
        const FileOption* option = fileOption(word);
        if (option == nullptr) continue;
        for (std::size_t at = i + 1; at < words.size(); ++at) {
            if (option->files == Files::list && !words[at].empty() && words[at][0] == '-') break;
            if (!isFolderName(words[at]))
                return word + " " + words[at] + ": a native engine is given only files of the game folder, by plain names";
            if (option->files == Files::one) break;
        }
    }
    return "";
}

#include "tools/engine/folderwords.h"

#include <filesystem>

#include "tools/dosline/doswords.h"

namespace {

// How many of the words after an option name files: one, or every word up
// to the next option.
enum class Files { one, list };

struct FileOption {
    const char* word;
    Files files;
    bool writes;            // the engine writes the file (else it reads it)
    const char* extension;  // what the engine adds to the name it is given, or ""
};

// The options of chocolate-doom and crispy-doom that read or write a file
// they are given.
// clang-format off
const FileOption fileOptions[] = {
    {"-file", Files::list, false, ""},      {"-merge", Files::list, false, ""},
    {"-nwtmerge", Files::list, false, ""},  {"-deh", Files::list, false, ""},
    {"-aa", Files::list, false, ""},        {"-af", Files::list, false, ""},
    {"-as", Files::list, false, ""},        {"-playdemo", Files::one, false, ".lmp"},
    {"-timedemo", Files::one, false, ".lmp"}, {"-record", Files::one, true, ".lmp"},
    {"-statdump", Files::one, true, ""},    {"-dumpsubstconfig", Files::one, true, ""},
    {"-lumpdump", Files::one, true, ""},    {"-mergedump", Files::one, true, ""},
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

// A link of the folder under the name (or the name the engine makes of it)
// must not lead out of the folder when the engine writes the file: it would
// write through it. A PWAD linked from elsewhere is only read, as under DOSBox.
bool leadsOutside(const std::string& folder, const std::string& name, const char* extension) {
    std::error_code error;
    const std::filesystem::path inside = std::filesystem::weakly_canonical(folder, error);
    if (error) return true;
    for (const std::string& candidate : {name, name + extension}) {
        const std::filesystem::path path = std::filesystem::path(folder) / candidate;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) continue;
        const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
        const std::filesystem::path within = target.lexically_relative(inside);
        if (error || within.empty() || *within.begin() == "..") return true;
    }
    return false;
}

}  // namespace

bool readAsOption(const std::string& word) { return !word.empty() && (word[0] == '-' || word[0] == '@'); }

std::string asFolderFile(const std::string& name) { return readAsOption(name) ? "./" + name : name; }

std::string folderWordsProblem(const std::vector<std::string>& words, const std::string& folder) {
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
                return word + " " + words[at] +
                       ": a native engine is given only files of the game folder, by plain names";
            if (option->writes && leadsOutside(folder, words[at], option->extension))
                return word + " " + words[at] + ": a link that leads out of the game folder";
            if (option->files == Files::one) break;
        }
    }
    return "";
}

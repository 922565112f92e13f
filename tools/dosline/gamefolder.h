// The game folder as the DOS game sees it: names without regard to case,
// and long or clashing names under the 8.3 aliases DOSBox gives them.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The names of the folder's regular files (links followed), in the order
// the directory gives them.
std::vector<std::string> folderFiles(const std::string& folder);

// The name on disk of the file a DOS name opens, resolved exactly as the
// program's own DOS files resolve it; "" when no regular file has it.
std::string folderFileNamed(const std::string& folder, const std::string& dosName);

// The launch's text files (batch and response files) are small: a larger
// file of that name is none of the program's.
inline constexpr std::size_t textFileLimit = 1 << 20;

// The bytes of the file a DOS name opens; nothing when there is none or it
// cannot be read.
std::optional<std::string> readFolderFile(const std::string& folder, const std::string& dosName);

// The bytes of a regular host file of at most limit bytes; nothing when it
// cannot be read.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit = textFileLimit);

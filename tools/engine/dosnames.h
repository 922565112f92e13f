// The game folder as the DOS game sees it: names without regard to case.
#pragma once
#include <string>
#include <vector>

bool sameNameIgnoringCase(const std::string& a, const std::string& b);

// The names of the folder's regular files (links followed), in the order
// the directory gives them.
std::vector<std::string> folderFiles(const std::string& folder);

// The file a DOS name opens: the exact name when it exists, else the first
// file of that name in any case, as the program's own DOS files resolve
// it; "" when there is none.
std::string folderFileNamed(const std::string& folder, const std::string& dosName);

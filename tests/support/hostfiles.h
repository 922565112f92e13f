// Files of the host machine, for the tests that look at what a real run
// wrote: whole files as bytes, and a fresh folder for one test.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// "" when there is no file of that name.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// A regular file, links followed.
bool isFile(const std::filesystem::path& path);

// A WAD of this type ("IWAD" or "PWAD") whose directory names these lumps,
// all empty.
std::string wadWithLumps(const char* type, const std::vector<std::string>& lumps);
// An IWAD that holds MAP01 to MAP32.
std::string iwadWithAllLevels();

// The lines of a text, each without its line end.
std::vector<std::string> linesOf(const std::string& text);

// A fresh directory for one test, removed with everything in it.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

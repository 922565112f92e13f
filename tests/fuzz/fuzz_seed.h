// Tests leave their fixtures as seed inputs for the fuzz targets, in
// <build tree>/corpus/<fuzz target>/, where the test script hands them on.
#pragma once
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

inline void saveFuzzSeed(const std::string& target, const std::string& caseName, const std::string& bytes) {
    std::filesystem::path folder = std::filesystem::path(KELV_BUILD_DIR) / "corpus" / target;
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) return;
    std::string fileName;
    for (unsigned char c : caseName) fileName += std::isalnum(c) ? static_cast<char>(c) : '_';
    std::ofstream(folder / fileName, std::ios::binary | std::ios::trunc) << bytes;
}

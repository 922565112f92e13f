/*
 * Reads and writes whole files as raw bytes, splits text into lines, builds small WADs in memory
 * and keeps a temporary folder for as long as its object lives.
 */
#include "tests/support/hostfiles.h"

#include <cstdint>

#include <unistd.h>

#include <fstream>
#include <sstream>

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A folder of that name reads as nothing: the stream's copy catches the
    // error that reading it raises.
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// A line end closes a line rather than opening another: "a\r\n\nb\n" gives "a", "" and "b", with
// no empty line last.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TempDir::TempDir() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "kelv-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, and canonical resolves links in the result. If no folder
    // could be made, path stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) path = std::filesystem::canonical(pattern, error);
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string wadWithLumps(const char* type, const std::vector<std::string>& lumps) {
    std::string bytes = type;
    auto put32 = [&](std::uint32_t value) {
        // Lowest byte first: 12 becomes 0C 00 00 00.
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put32(static_cast<std::uint32_t>(lumps.size()));
    // The directory starts right after the 12-byte header, as no lump data comes between. Each
    // entry takes 16 bytes, so 32 lumps make 12 + 32 * 16 = 524 bytes.
    put32(12);
    for (const std::string& name : lumps) {
        put32(0);
        put32(0);
        std::string padded = name;
        // Names fill exactly 8 bytes: shorter ones are padded with NULs, longer ones cut.
        padded.resize(8, '\0');
        bytes += padded;
    }
    return bytes;
}

std::string iwadWithAllLevels() {
    std::vector<std::string> levels;
    for (int level = 1; level <= 32; ++level) levels.push_back((level < 10 ? "MAP0" : "MAP") + std::to_string(level));
    return wadWithLumps("IWAD", levels);
}

// Writes small WAD files for the tests: a 12-byte header, a few bytes of
// lump data and a 16-byte directory entry for each lump.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline std::string littleEndian32(int64_t value) {
    auto v = static_cast<uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
            static_cast<char>(v >> 24 & 0xFF)};
}

inline std::string wadHeaderBytes(const std::string& magic, int64_t lumpCount, int64_t directoryOffset) {
    return magic.substr(0, 4) + littleEndian32(lumpCount) + littleEndian32(directoryOffset);
}

// The name is cut or padded with NUL bytes to the 8 bytes of the field; a
// name may hold bytes after an embedded NUL.
inline std::string wadDirEntryBytes(const std::string& name, int64_t lumpOffset = 12, int64_t lumpSize = 0) {
    std::string field = name.substr(0, 8);
    field.resize(8, '\0');
    return littleEndian32(lumpOffset) + littleEndian32(lumpSize) + field;
}

// A whole file: the header, four bytes of data per lump, then the directory.
inline std::string wadFile(const std::vector<std::string>& lumpNames, const std::string& magic = "PWAD") {
    std::string data;
    std::string directory;
    for (size_t i = 0; i < lumpNames.size(); ++i) {
        directory += wadDirEntryBytes(lumpNames[i], 12 + 4 * static_cast<int64_t>(i), 4);
        data += "lump";
    }
    return wadHeaderBytes(magic, static_cast<int64_t>(lumpNames.size()), 12 + static_cast<int64_t>(data.size())) +
           data + directory;
}

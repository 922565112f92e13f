/*
 * Builds WAD and demo files in memory as byte strings, reads a demo's header back and changes a
 * lump in an existing WAD. Maps are put together from little-endian numbers and fixed-width names,
 * lump by lump. A packer then places the lumps between a header and a directory.
 */
#include "tests/terminal/doomfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "tests/support/hostprograms.h"

namespace {

// Negative values wrap, so -1 becomes FF FF. The braces make a string of two characters, so zero
// bytes are kept.
std::string le16(int value) {
    auto v = static_cast<uint16_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string le32(int64_t value) {
    auto v = static_cast<uint32_t>(value);
    return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16));
}

// Lump and texture names take exactly eight bytes: longer ones are cut, shorter ones filled with
// zero bytes.
std::string name8(const std::string& name) {
    std::string field = name.substr(0, 8);
    field.resize(8, '\0');
    return field;
}

struct Lump {
    std::string name, data;
};

// Data begins after the 12-byte header, and after the loop at is where the directory starts. Sizes
// 0 and 10 give offsets 12 and 12 and a directory at 22.
std::string wad(const std::vector<Lump>& lumps) {
    std::string data, directory;
    int64_t at = 12;
    for (const Lump& lump : lumps) {
        directory += le32(at) + le32(static_cast<int64_t>(lump.data.size())) + name8(lump.name);
        data += lump.data;
        at += static_cast<int64_t>(lump.data.size());
    }
    return "PWAD" + le32(static_cast<int64_t>(lumps.size())) + le32(at) + data + directory;
}

}  // namespace

std::string installedEngine(const std::string& name) {
    if (const std::optional<std::filesystem::path> found = findOnPath(name)) return found->string();
    const std::string games = "/usr/games/" + name;
    return access(games.c_str(), X_OK) == 0 ? games : "";
}

std::string levelEndingWad(const std::string& mapName) {
    // The room's corners, and its walls from corner to corner clockwise,
    // so that each wall's front side faces into the room.
    const int corners[4][2] = {{0, 0}, {0, 256}, {256, 256}, {256, 0}};
    const int walls[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    std::string vertexes, linedefs, sidedefs, segs;
    for (const auto& corner : corners) vertexes += le16(corner[0]) + le16(corner[1]);
    for (int i = 0; i < 4; ++i) {
        int from = walls[i][0], to = walls[i][1];
        // Impassable, one-sided, no special; front side i, no back side.
        linedefs += le16(from) + le16(to) + le16(1) + le16(0) + le16(0) + le16(i) + le16(-1);
        sidedefs += le16(0) + le16(0) + name8("-") + name8("-") + name8("STARTAN3") + le16(0);
        double angle = std::atan2(corners[to][1] - corners[from][1], corners[to][0] - corners[from][0]);
        // A full circle is 65536: north gives 16384, and south, -16384 before the mask, becomes
        // 49152.
        int binaryAngle = static_cast<int>(std::lround(angle / (2 * M_PI) * 65536)) & 0xFFFF;
        segs += le16(from) + le16(to) + le16(binaryAngle) + le16(i) + le16(0) + le16(0);
    }
    // Sector special 11: damage, and the end of the level at health 10.
    std::string sectors = le16(0) + le16(128) + name8("FLOOR4_8") + name8("CEIL3_5") + le16(160) + le16(11) + le16(0);
    // One convex room is one subsector: no nodes are needed.
    std::string subsectors = le16(4) + le16(0);
    // Player 1 in the middle, facing north, on every skill.
    std::string things = le16(128) + le16(128) + le16(90) + le16(1) + le16(7);
    // A 3x3 block map in which every block lists all four walls.
    std::string blockmap = le16(-8) + le16(-8) + le16(3) + le16(3);
    // Offsets count 16-bit words from the start of the lump: 4 of header and 9 offsets put the
    // shared list at word 13.
    for (int block = 0; block < 9; ++block) blockmap += le16(4 + 9);
    // The list opens with a 0 that is no wall, then names walls 0 to 3 and ends with -1.
    blockmap += le16(0) + le16(0) + le16(1) + le16(2) + le16(3) + le16(-1);
    // The engine finds a map's lumps by their place after the marker, so the order is fixed and
    // the empty NODES must stay.
    return wad({{mapName, ""},
                {"THINGS", things},
                {"LINEDEFS", linedefs},
                {"SIDEDEFS", sidedefs},
                {"VERTEXES", vertexes},
                {"SEGS", segs},
                {"SSECTORS", subsectors},
                {"NODES", ""},
                {"SECTORS", sectors},
                {"REJECT", std::string(1, '\0')},
                {"BLOCKMAP", blockmap}});
}

// skill counts from 1 here. The slot sits from bit 2 up: slot 2 gives 128 | 2 | 8 = 138.
std::string savingDemo(int skill, int map, int slot) {
    // Version 106 is v1.666; skill counts from 0; one player, player 1.
    std::string demo = {106, static_cast<char>(skill - 1), 1, static_cast<char>(map), 0, 0, 0, 0, 0, 1, 0, 0, 0};
    const std::string still(4, '\0');
    for (int tic = 0; tic < 10; ++tic) demo += still;
    // A tic's buttons: "special" (128) with "save game" (2) and the slot.
    demo += std::string(3, '\0') + static_cast<char>(128 | 2 | slot << 2);
    // The save is carried out on a tic after the button, so the demo must run on.
    for (int tic = 0; tic < 5; ++tic) demo += still;
    return demo + '\x80';
}

// Nine single bytes and four player flags make the 13. Bytes are read unsigned, so those from 128
// up do not turn negative.
std::optional<DemoHeader> demoHeader(const std::string& bytes) {
    if (bytes.size() < 13) return std::nullopt;
    auto at = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(bytes[i])); };
    DemoHeader header{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), 0};
    for (size_t i = 9; i < 13; ++i) header.playersInGame += at(i) != 0;
    return header;
}

std::string withLumpByteChanged(std::string wadBytes, const std::string& lumpName) {
    auto at32 = [&](size_t i) {
        uint32_t v = 0;
        for (size_t b = 0; b < 4; ++b) v |= uint32_t(static_cast<unsigned char>(wadBytes[i + b])) << (8 * b);
        return static_cast<size_t>(v);
    };
    if (wadBytes.size() < 12) return "";
    const size_t lumps = at32(4), directory = at32(8);
    for (size_t i = 0; i < lumps && directory + 16 * (i + 1) <= wadBytes.size(); ++i) {
        const size_t entry = directory + 16 * i;
        // All eight bytes are compared, padding included, so a name that merely begins alike does
        // not match.
        if (wadBytes.compare(entry + 8, 8, name8(lumpName)) != 0) continue;
        const size_t start = at32(entry), size = at32(entry + 4);
        if (size == 0 || start + size > wadBytes.size()) return "";
        // Flipping one bit always changes the byte, while the lump's size and the directory stay
        // as they were.
        wadBytes[start + size / 2] = static_cast<char>(wadBytes[start + size / 2] ^ 0x01);
        return wadBytes;
    }
    return "";
}

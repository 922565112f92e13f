/*
 * Builds the description of a game from its response file and the folder it is played in. The
 * words of the text are read first, with no disk access, and give the modes, the numbers and the
 * file names. The names are then looked up in the folder and filled in with size, SHA-256 and
 * level bits. A number out of range falls back to a default and a missing WAD keeps its name
 * alone, so neither stops the description.
 */
#include "tools/call/gamefacts.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/dosline/doswords.h"
#include "tools/dosline/gamefolder.h"

#ifndef KELV_VERSION
// Used when the build defines no version of its own; describeResponse puts it in each description.
#define KELV_VERSION "unknown"
#endif

namespace {

// A WAD's header and directory, read however large the file is: the
// header's 12 bytes, then the 16-byte entries where it says they are.
constexpr std::size_t wadHeaderBytes = 12, wadEntryBytes = 16;

// WAD numbers are little-endian: the bytes 10 02 00 00 in hex give 0x210, or 528. Each byte is
// widened before its shift, since 0x80 or more shifted by 24 would overflow a signed int.
std::uint32_t little32(const unsigned char* b) {
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// The name is the directory's 8-byte field, which has no terminator when it is full, so its bytes
// are checked by position. MAP07 followed by three zeros gives 7; MAP7, MAP00, MAP33 and MAP01A
// give 0.
int levelOfLump(const char* name) {
    if (std::strncmp(name, "MAP", 3) != 0 || name[3] < '0' || name[3] > '9' || name[4] < '0' || name[4] > '9') return 0;
    for (int i = 5; i < 8; ++i)
        if (name[i] != '\0') return 0;
    const int level = (name[3] - '0') * 10 + (name[4] - '0');
    return level >= 1 && level <= 32 ? level : 0;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::uint32_t levelsInFile(std::FILE* file, std::uint64_t size) {
    unsigned char head[wadHeaderBytes];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, file) != sizeof head) return 0;
    if (std::memcmp(head, "IWAD", 4) != 0 && std::memcmp(head, "PWAD", 4) != 0) return 0;
    const std::uint64_t count = little32(head + 4), offset = little32(head + 8);
    std::uint32_t levels = 0;
    // Testing the offset first keeps size - offset from wrapping. With 100 bytes and the directory
    // at 60, 40 / 16 leaves room for 2 entries, so a count of 3 gives no levels.
    if (offset > size || count > (size - offset) / wadEntryBytes) return 0;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        unsigned char entry[wadEntryBytes];
        if (std::fread(entry, 1, sizeof entry, file) != sizeof entry) break;
        char name[8];
        std::memcpy(name, entry + 8, 8);
        // Level 1 is bit 0 and level 32 is bit 31, which just fills the mask. A level named twice
        // sets the same bit again.
        if (const int level = levelOfLump(name)) levels |= 1u << (level - 1);
    }
    return levels;
}

}  // namespace

// Applies the checks of levelsInFile to bytes already in memory, so the two have to change
// together.
std::uint32_t wadLevels(const std::string& bytes) {
    if (bytes.size() < wadHeaderBytes) return 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(data, "IWAD", 4) != 0 && std::memcmp(data, "PWAD", 4) != 0) return 0;
    const std::uint64_t count = little32(data + 4), offset = little32(data + 8);
    if (offset > bytes.size() || count > (bytes.size() - offset) / wadEntryBytes) return 0;
    std::uint32_t levels = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        char name[8];
        std::memcpy(name, data + offset + i * wadEntryBytes + 8, 8);
        if (const int level = levelOfLump(name)) levels |= 1u << (level - 1);
    }
    return levels;
}

std::optional<WadFacts> fileFacts(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    if (!file || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    WadFacts facts;
    unsigned char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got > 0 && EVP_DigestUpdate(context.get(), buffer, got) != 1) return std::nullopt;
        facts.size += got;
        // A short read means the end or an error, which ferror tells apart after the loop. A file
        // of exactly 65536 bytes takes a second read, which gets 0.
        if (got < sizeof buffer) break;
    }
    if (std::ferror(file.get())) return std::nullopt;
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), facts.digest.data(), &length) != 1 || length != facts.digest.size())
        return std::nullopt;
    facts.found = true;
    // The file is still open here, and levelsInFile seeks back to its start. The size it checks
    // against is the number of bytes just hashed.
    facts.levels = levelsInFile(file.get(), facts.size);
    return facts;
}

std::string saveTitle(const std::string& bytes) {
    std::string title = bytes.substr(0, 24);
    const std::size_t end = title.find('\0');
    // A title that fills all 24 bytes has no zero and is kept whole.
    if (end != std::string::npos) title.resize(end);
    return title;
}

GameDescription describeResponse(const std::string& responseText) {
    GameDescription d;
    d.programVersion = KELV_VERSION;
    const std::vector<std::string> words = dosWords(responseText);
    // The game's own reading: the first time a word stands, and the number
    // after it.
    auto at = [&](const std::string& word) {
        for (std::size_t i = 0; i < words.size(); ++i)
            if (sameNameIgnoringCase(words[i], word)) return i;
        return words.size();
    };
    auto has = [&](const std::string& word) { return at(word) < words.size(); };
    // Takes the word after the first match. At most 6 digits are accepted, so stoi cannot
    // overflow; "-SKILL 9", "-SKILL X" and a closing "-SKILL" all give the fallback 3.
    auto number = [&](const char* word, int low, int high, int fallback) {
        const std::size_t i = at(word);
        if (i + 1 >= words.size() || !allDigits(words[i + 1]) || words[i + 1].size() > 6) return fallback;
        const int value = std::stoi(words[i + 1]);
        return value < low || value > high ? fallback : value;
    };
    // -ALTDEATH wins when both words stand. The timer below counts only in these two modes.
    d.mode = has("-ALTDEATH") ? 2 : has("-DEATHMATCH") ? 1 : 0;
    d.skill = number("-SKILL", 1, 5, 3);
    d.level = number("-WARP", 1, 32, 1);
    d.noMonsters = has("-NOMONSTERS");
    d.respawn = has("-RESPAWN");
    d.fast = has("-FAST");
    d.timer = d.mode != 0 ? number("-TIMER", 0, 9999, 0) : 0;
    d.turbo = number("-TURBO", 0, 255, 0);
    d.loadSlot = number("-LOADGAME", 0, 5, -1);
    // The lowest number wins, whatever the order of the words: "-PLAYER2 -PLAYER1" gives 1.
    for (int player = 1; player <= 4; ++player)
        if (has("-PLAYER" + std::to_string(player)) && d.player == 0) d.player = player;
    // Without -FILE, at() gives words.size() and the loop starts past the end. "-FILE A.WAD B.WAD
    // -FAST" takes two names and stops at -FAST.
    for (std::size_t i = at("-FILE") + 1; i < words.size() && words[i][0] != '-'; ++i) {
        WadFacts wad;
        wad.name = words[i];
        d.files.push_back(wad);
    }
    if (has("-DIAL")) d.role = CallRole::calls;
    d.iwad.name = "DOOM2.WAD";
    return d;
}

bool settingsDrawLevel(const std::string& settingsBytes) {
    // Byte 9 is the level: 0 to 31 for MAP01 to MAP32, 32 and 33 the two
    // random modes.
    constexpr std::size_t levelAt = 9;
    // Fewer than ten bytes hold no level byte, which counts as no draw.
    if (settingsBytes.size() <= levelAt) return false;
    const int level = static_cast<unsigned char>(settingsBytes[levelAt]);
    return level == 32 || level == 33;
}

GameDescription describeGame(const std::string& responseText, const std::string& folder, GameEngine engine,
                             CallRole role) {
    GameDescription d = describeResponse(responseText);
    d.engine = engine;
    // Replaces the role that describeResponse took from -DIAL: here the caller decides.
    d.role = role;
    auto lookUp = [&](WadFacts& wad) {
        const std::string onDisk = folderFileNamed(folder, wad.name);
        const std::string name = wad.name;
        if (onDisk.empty()) return;
        if (std::optional<WadFacts> facts = fileFacts(folder + "/" + onDisk)) {
            // The facts replace the whole entry, name included, so the name from the response file
            // is put back after them.
            wad = *facts;
            wad.name = name;
        }
    };
    lookUp(d.iwad);
    // The settings are read only when no saved game is loaded, since a slot of -1 means none.
    d.levelDrawn = d.loadSlot < 0 && settingsDrawLevel(readFolderFile(folder, "KELV.DAT").value_or(""));
    for (WadFacts& wad : d.files) lookUp(wad);
    if (d.loadSlot >= 0) {
        const std::string saveName = "DOOMSAV" + std::to_string(d.loadSlot) + ".DSG";
        const std::string onDisk = folderFileNamed(folder, saveName);
        if (!onDisk.empty()) {
            std::optional<WadFacts> facts = fileFacts(folder + "/" + onDisk);
            const std::optional<std::string> bytes = readFolderFile(folder, saveName);
            // The digest and the title come from two separate reads, and both must succeed or the
            // save stays unset. Its name field then carries the title, not DOOMSAV and the slot.
            if (facts && bytes) {
                facts->levels = 0;
                facts->name = saveTitle(*bytes);
                d.save = facts;
            }
        }
    }
    return d;
}

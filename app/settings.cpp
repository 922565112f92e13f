/*
 * Keeps the shared settings record and moves it to and from a 20-byte file. Loading turns the
 * current record into bytes, reads the file over them, converts back and then replaces values out
 * of range; saving writes the same layout in the same two blocks. The two conversion functions
 * must agree on every offset, or files already saved would be misread.
 */
#include "app/settings.h"

#include <cstring>
#include <type_traits>

#include "platform/dosfiles.h"

Settings settings;

static const char settingsFileName[] = "kelv.dat";
// The first block is the three 16-bit fields at offsets 0 to 5, the second everything from skill
// on; together they must make 20, the size of the byte arrays.
constexpr int block1Size = 6;
constexpr int block2Size = 14;

// The file is the record's bytes: little-endian, 16-bit fields unaligned
// where they fall.
static void recordToBytes(const Settings& s, uint8_t out[20]) {
    // Low byte first: a turbo of 250 is 0x00FA, so 0xFA goes to offset 15 and 0x00 to 16.
    auto put16 = [&](int at, int16_t v) {
        out[at] = static_cast<uint8_t>(v & 0xFF);
        out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    put16(0, s.twoPlayer);
    put16(2, s.monstersOn);
    put16(4, s.playerNumber);
    out[6] = static_cast<uint8_t>(s.skill);
    out[7] = static_cast<uint8_t>(s.gameType);
    out[8] = static_cast<uint8_t>(s.monsterMode);
    out[9] = static_cast<uint8_t>(s.warpLevel);
    out[10] = static_cast<uint8_t>(s.comPort);
    out[11] = static_cast<uint8_t>(s.fast);
    out[12] = static_cast<uint8_t>(s.modemMode);
    put16(13, s.timer);
    put16(15, s.turbo);
    out[17] = static_cast<uint8_t>(s.joystick);
    out[18] = static_cast<uint8_t>(s.music);
    out[19] = static_cast<uint8_t>(s.sound);
}

static void bytesToRecord(const uint8_t in[20], Settings& s) {
    // The cast brings the sign back: bytes FF FF make 65535, which becomes -1 and can then fail
    // the range check.
    auto get16 = [&](int at) { return static_cast<int16_t>(in[at] | (in[at + 1] << 8)); };
    s.twoPlayer = get16(0);
    s.monstersOn = get16(2);
    s.playerNumber = get16(4);
    s.skill = static_cast<int8_t>(in[6]);
    s.gameType = static_cast<int8_t>(in[7]);
    s.monsterMode = static_cast<int8_t>(in[8]);
    s.warpLevel = static_cast<int8_t>(in[9]);
    s.comPort = static_cast<int8_t>(in[10]);
    s.fast = static_cast<int8_t>(in[11]);
    s.modemMode = static_cast<int8_t>(in[12]);
    s.timer = get16(13);
    s.turbo = get16(15);
    s.joystick = static_cast<int8_t>(in[17]);
    s.music = static_cast<int8_t>(in[18]);
    s.sound = static_cast<int8_t>(in[19]);
}

// The menu derives field numbers and table indexes from these values, so a
// damaged file must not bring in one the menu could never produce: such a
// field takes its default instead.
static void replaceOutOfRange(Settings& s) {
    // Both bounds are allowed: a turbo of 250 stays and 251 becomes 0. The field comes in by
    // reference, so the reference must be stripped from its type before the cast.
    auto keep = [](auto& field, int low, int high, int fallback) {
        if (field < low || field > high) field = static_cast<std::remove_reference_t<decltype(field)>>(fallback);
    };
    keep(s.twoPlayer, 0, 1, 0);
    keep(s.monstersOn, 0, 1, 1);
    keep(s.skill, 0, 4, 0);
    keep(s.gameType, 0, 2, 0);
    keep(s.monsterMode, 0, 2, 0);
    keep(s.warpLevel, 0, 33, 0);
    keep(s.comPort, 0, 3, 0);
    keep(s.fast, 0, 1, 0);
    keep(s.modemMode, 0, 2, 0);
    keep(s.timer, 0, 99, 0);
    keep(s.turbo, 0, 250, 0);
    keep(s.joystick, 0, 1, 1);
    keep(s.music, 0, 1, 1);
    keep(s.sound, 0, 1, 1);
}

void loadSettings() {
    // With no file, comPort, timer and turbo are not set here and keep the values they had.
    if (!dosExists(settingsFileName)) {
        settings.twoPlayer = 0;
        settings.monstersOn = 1;
        settings.skill = 0;
        settings.gameType = 0;
        settings.monsterMode = 0;
        settings.warpLevel = 0;
        settings.fast = 0;
        settings.modemMode = 0;
        settings.joystick = 1;
        settings.music = 1;
        settings.sound = 1;
    } else if (DosFile* file = dosOpen(settingsFileName, "rb")) {
        // A short file sets only the bytes it covers, as a read into the
        // record in memory would.
        uint8_t bytes[20];
        // Fills the buffer with the current record first, so bytes the file lacks keep their
        // present values. A 10-byte file gives 6 bytes, then 4, and the fields from comPort on
        // stay as they were.
        recordToBytes(settings, bytes);
        size_t got = dosRead(file, bytes, block1Size);
        if (got == block1Size) dosRead(file, bytes + block1Size, block2Size);
        dosClose(file);
        bytesToRecord(bytes, settings);
        replaceOutOfRange(settings);
    }
    // Applies on every path, so the player number stored in the file never carries over; this is
    // also why replaceOutOfRange does not check it.
    settings.playerNumber = 0;
}

void saveSettings() {
    DosFile* file = dosOpen(settingsFileName, "wb");
    // When the file cannot be opened the settings go unsaved, and the caller is not told.
    if (!file) return;
    uint8_t bytes[20];
    recordToBytes(settings, bytes);
    dosWrite(file, bytes, block1Size);
    dosWrite(file, bytes + block1Size, block2Size);
    dosClose(file);
}

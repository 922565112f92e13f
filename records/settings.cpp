#include "records/settings.h"

#include <cstring>

#include "platform/dosfiles.h"

Settings settings;

static const char settingsFileName[] = "kelv.dat";
constexpr int settingsFileSize = 20;
constexpr int block1Size = 6;
constexpr int block2Size = 14;

namespace {

// One field of the record: where it lies in kelv.dat (little-endian, 16-bit
// fields unaligned where they fall), the values the menu can give it, and
// its default. A missing file sets the default only where
// `defaultWhenMissing` says so; a value of a damaged file outside the range
// always takes it.
struct SettingsField {
    int offset;
    int width;  // bytes, 1 or 2
    int8_t Settings::*narrow;
    int16_t Settings::*wide;
    int low, high;
    int defaultValue;
    bool defaultWhenMissing;
};

constexpr SettingsField oneByte(int offset, int8_t Settings::*member, int low, int high, int defaultValue,
                                bool defaultWhenMissing) {
    return {offset, 1, member, nullptr, low, high, defaultValue, defaultWhenMissing};
}

constexpr SettingsField twoBytes(int offset, int16_t Settings::*member, int low, int high, int defaultValue,
                                 bool defaultWhenMissing) {
    return {offset, 2, nullptr, member, low, high, defaultValue, defaultWhenMissing};
}

// The menu derives field numbers and table indexes from these values, so a
// damaged file must not bring in one the menu could never produce.
// comPort, timer and turbo keep what memory holds when the file is missing;
// playerNumber is written as it stands and set to 0 by every load.
// clang-format off
constexpr SettingsField settingsFields[] = {
    twoBytes(0, &Settings::twoPlayer, 0, 1, 0, true),
    twoBytes(2, &Settings::monstersOn, 0, 1, 1, true),
    twoBytes(4, &Settings::playerNumber, 0, 4, 0, false),
    oneByte(6, &Settings::skill, 0, 4, 0, true),
    oneByte(7, &Settings::gameType, 0, 2, 0, true),
    oneByte(8, &Settings::monsterMode, 0, 2, 0, true),
    oneByte(9, &Settings::warpLevel, 0, 33, 0, true),
    oneByte(10, &Settings::comPort, 0, 3, 0, false),
    oneByte(11, &Settings::fast, 0, 1, 0, true),
    oneByte(12, &Settings::modemMode, 0, 2, 0, true),
    twoBytes(13, &Settings::timer, 0, 99, 0, false),
    twoBytes(15, &Settings::turbo, 0, 250, 0, false),
    oneByte(17, &Settings::joystick, 0, 1, 1, true),
    oneByte(18, &Settings::music, 0, 1, 1, true),
    oneByte(19, &Settings::sound, 0, 1, 1, true),
};
// clang-format on

// The fields lie one after the other and fill the file.
constexpr bool fieldsFillTheFile() {
    int next = 0;
    for (const SettingsField& field : settingsFields) {
        if (field.offset != next) return false;
        next += field.width;
    }
    return next == settingsFileSize;
}
static_assert(fieldsFillTheFile(), "kelv.dat is the record's 20 bytes");

int fieldValue(const Settings& s, const SettingsField& field) {
    return field.width == 1 ? s.*field.narrow : s.*field.wide;
}

void setFieldValue(Settings& s, const SettingsField& field, int value) {
    if (field.width == 1) s.*field.narrow = static_cast<int8_t>(value);
    else s.*field.wide = static_cast<int16_t>(value);
}

void recordToBytes(const Settings& s, uint8_t out[settingsFileSize]) {
    for (const SettingsField& field : settingsFields) {
        auto value = static_cast<uint16_t>(fieldValue(s, field));
        out[field.offset] = static_cast<uint8_t>(value & 0xFF);
        if (field.width == 2) out[field.offset + 1] = static_cast<uint8_t>(value >> 8);
    }
}

void bytesToRecord(const uint8_t in[settingsFileSize], Settings& s) {
    for (const SettingsField& field : settingsFields) {
        int value = field.width == 1 ? static_cast<int8_t>(in[field.offset])
                                     : static_cast<int16_t>(in[field.offset] | in[field.offset + 1] << 8);
        setFieldValue(s, field, value);
    }
}

void replaceOutOfRange(Settings& s) {
    for (const SettingsField& field : settingsFields) {
        int value = fieldValue(s, field);
        if (value < field.low || value > field.high) setFieldValue(s, field, field.defaultValue);
    }
}

void applyMissingFileDefaults(Settings& s) {
    for (const SettingsField& field : settingsFields)
        if (field.defaultWhenMissing) setFieldValue(s, field, field.defaultValue);
}

}  // namespace

void loadSettings() {
    if (!dosExists(settingsFileName)) {
        applyMissingFileDefaults(settings);
    } else if (DosFile* file = dosOpen(settingsFileName, "rb")) {
        // A short file sets only the bytes it covers, as a read into the
        // record in memory would.
        uint8_t bytes[settingsFileSize];
        recordToBytes(settings, bytes);
        size_t got = dosRead(file, bytes, block1Size);
        if (got == block1Size) dosRead(file, bytes + block1Size, block2Size);
        dosClose(file);
        bytesToRecord(bytes, settings);
        replaceOutOfRange(settings);
    }
    settings.playerNumber = 0;
}

// The old file stays as it was unless all 20 new bytes reached the disk: a
// full disk must not cost the user the settings saved before.
bool saveSettings() {
    DosFile* file = dosCreateReplacing(settingsFileName, "wb");
    if (!file) return false;
    uint8_t bytes[settingsFileSize];
    recordToBytes(settings, bytes);
    dosWrite(file, bytes, block1Size);
    dosWrite(file, bytes + block1Size, block2Size);
    return dosClose(file);
}

/*
 * Turns a GameDescription into lines of text and back. encodeDescription writes a header with the
 * version, a line for each fact as key, blank and value, and a closing end; decodeDescription
 * splits the same form and refuses the whole text at the first line that fails its check. The
 * small writers and readers must agree on field order, width and characters, so a change to one
 * side needs the same change on the other.
 */
#include "tools/call/description.h"

#include <cstdio>
#include <map>

namespace {

const char* const header = "kelv-call";

std::string hex(const Sha256& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string hex32(std::uint32_t value) {
    // Room for eight digits and the closing zero byte. The width is fixed because readWad takes
    // this field as exactly 4 bytes: 0x40 must go out as "00000040".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

// A name or title as it may stand on a line: printable ASCII, no more than
// the bound; blanks only where the line's last field allows them.
bool isPlainText(const std::string& text, bool blanks) {
    if (text.empty() || text.size() > descriptionMaxText) return false;
    for (char c : text)
        if (c < (blanks ? ' ' : '!') || c > '~') return false;
    return true;
}

// What the other side may be shown of a text of ours: only what reads
// back, cut to the bound.
std::string plainOrMark(const std::string& text, bool blanks) {
    // Characters that do not pass are dropped: with blanks off, "MY MAP.WAD" goes out as
    // "MYMAP.WAD". When nothing is left the mark stands in, because isPlainText refuses an empty
    // text and the whole description would fail with it.
    std::string kept;
    for (char c : text)
        if (kept.size() < descriptionMaxText && c >= (blanks ? ' ' : '!') && c <= '~') kept += c;
    return kept.empty() ? "?" : kept;
}

// The name goes last because it may hold blanks, and fields() gives its last field the rest of the
// line. With a four-letter key a line is at most 135 bytes, so an IWAD, 32 files and a save come
// to 4590, inside descriptionMaxBytes.
std::string wadLine(const char* key, const WadFacts& wad, bool blanks) {
    return std::string(key) + " " + (wad.found ? "1" : "0") + " " + std::to_string(wad.size) + " " + hex(wad.digest) +
           " " + hex32(wad.levels) + " " + plainOrMark(wad.name, blanks) + "\n";
}

std::string flag(bool value) { return value ? "1" : "0"; }

// Returns nothing when the line has too few blanks for count fields. With count 5, "1 20 ab cd MY
// GAME" gives "1", "20", "ab", "cd" and "MY GAME".
std::vector<std::string> fields(const std::string& line, std::size_t count) {
    // The first count-1 fields are blank-separated; the last is the rest.
    std::vector<std::string> out;
    std::size_t at = 0;
    while (out.size() + 1 < count) {
        const std::size_t blank = line.find(' ', at);
        if (blank == std::string::npos) return {};
        out.push_back(line.substr(at, blank - at));
        at = blank + 1;
    }
    out.push_back(line.substr(at));
    return out;
}

bool readNumber(const std::string& text, std::uint64_t limit, std::uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the number neither passes limit nor wraps. With limit
        // 1000000 and number 100000, digit 0 passes (100000 is not above 100000) and digit 1 is
        // refused (999999 / 10 is 99999). A limit below 9 could make limit - digit wrap.
        if (number > (limit - digit) / 10) return false;
        number = number * 10 + digit;
    }
    value = number;
    return true;
}

bool readInt(const std::string& text, int low, int high, int& value) {
    std::uint64_t number = 0;
    const bool negative = !text.empty() && text[0] == '-';
    // The sign comes off first because readNumber takes digits only, and the cap keeps the value
    // inside int before the real range is tested. "-1" is read as 1, then negated.
    if (!readNumber(negative ? text.substr(1) : text, 1000000, number)) return false;
    const long long signedNumber = negative ? -static_cast<long long>(number) : static_cast<long long>(number);
    if (signedNumber < low || signedNumber > high) return false;
    value = static_cast<int>(signedNumber);
    return true;
}

bool readHex(const std::string& text, std::uint8_t* out, std::size_t bytes) {
    if (text.size() != bytes * 2) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        int nibble;
        if (c >= '0' && c <= '9') nibble = c - '0';
        else if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
        else return false;
        // An even position sets the high half and an odd one fills in the low: "3f" gives 0x30,
        // then 0x3f. A refusal further on leaves out partly written.
        out[i / 2] = static_cast<std::uint8_t>(i % 2 == 0 ? nibble << 4 : out[i / 2] | nibble);
    }
    return true;
}

bool readWad(const std::string& rest, bool blanks, WadFacts& wad) {
    const std::vector<std::string> parts = fields(rest, 5);
    std::uint64_t size = 0;
    std::uint8_t levels[4];
    if (parts.size() != 5 || (parts[0] != "0" && parts[0] != "1") || !readNumber(parts[1], UINT64_MAX, size) ||
        !readHex(parts[2], wad.digest.data(), wad.digest.size()) || !readHex(parts[3], levels, 4) ||
        !isPlainText(parts[4], blanks))
        return false;
    wad.found = parts[0] == "1";
    wad.size = size;
    // The first byte is the highest, as hex32 writes it, whatever the machine's byte order.
    // "00000040" becomes 0x40, which is bit 6 and so MAP07.
    wad.levels =
        std::uint32_t(levels[0]) << 24 | std::uint32_t(levels[1]) << 16 | std::uint32_t(levels[2]) << 8 | levels[3];
    wad.name = parts[4];
    return true;
}

bool readFlag(const std::string& text, bool& value) {
    if (text != "0" && text != "1") return false;
    value = text == "1";
    return true;
}

}  // namespace

std::string encodeDescription(const GameDescription& d) {
    std::string text = std::string(header) + " " + std::to_string(descriptionVersion) + "\n";
    text += "program " + plainOrMark(d.programVersion, false) + "\n";
    text += std::string("engine ") + (d.engine == GameEngine::native ? "native" : "dos") + "\n";
    text += std::string("role ") + (d.role == CallRole::calls ? "calls" : "waits") + "\n";
    text += wadLine("iwad", d.iwad, false);
    for (std::size_t i = 0; i < d.files.size() && i < descriptionMaxFiles; ++i)
        text += wadLine("file", d.files[i], false);
    // The numbers go out without a range check: a level of 33 would be sent, and decodeDescription
    // on the other side would refuse the whole description.
    text += "mode " + std::to_string(d.mode) + "\n";
    text += "skill " + std::to_string(d.skill) + "\n";
    text += "level " + std::to_string(d.level) + "\n";
    text += "drawn " + flag(d.levelDrawn) + "\n";
    text += "nomonsters " + flag(d.noMonsters) + "\n";
    text += "respawn " + flag(d.respawn) + "\n";
    text += "fast " + flag(d.fast) + "\n";
    text += "timer " + std::to_string(d.timer) + "\n";
    text += "turbo " + std::to_string(d.turbo) + "\n";
    text += "player " + std::to_string(d.player) + "\n";
    text += "load " + std::to_string(d.loadSlot) + "\n";
    if (d.save) text += wadLine("save", *d.save, true);
    text += "end\n";
    return text;
}

std::optional<GameDescription> decodeDescription(const std::string& bytes) {
    // The split below relies on the closing newline: without it find would return npos, end + 1
    // would wrap to 0 and the loop would never finish.
    if (bytes.size() > descriptionMaxBytes || bytes.empty() || bytes.back() != '\n') return std::nullopt;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\n', at);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 2 || lines.front() != std::string(header) + " " + std::to_string(descriptionVersion) ||
        lines.back() != "end")
        return std::nullopt;

    GameDescription d;
    std::map<std::string, int> seen;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, blank), rest = line.substr(blank + 1);
        // A repeated fact is refused, so a later line cannot override an earlier one; only file
        // may repeat, and its lines keep their order. The counts also serve the check for required
        // keys.
        if (key != "file" && seen[key]++ > 0) return std::nullopt;
        bool ok = true;
        if (key == "program") {
            ok = isPlainText(rest, false);
            d.programVersion = rest;
        } else if (key == "engine") {
            ok = rest == "dos" || rest == "native";
            d.engine = rest == "native" ? GameEngine::native : GameEngine::dos;
        } else if (key == "role") {
            ok = rest == "waits" || rest == "calls";
            d.role = rest == "calls" ? CallRole::calls : CallRole::waits;
        } else if (key == "iwad") {
            ok = readWad(rest, false, d.iwad);
        } else if (key == "file") {
            WadFacts wad;
            ok = d.files.size() < descriptionMaxFiles && readWad(rest, false, wad);
            d.files.push_back(wad);
        } else if (key == "save") {
            WadFacts save;
            ok = readWad(rest, true, save);
            d.save = save;
        } else if (key == "mode") {
            ok = readInt(rest, 0, 2, d.mode);
        } else if (key == "skill") {
            ok = readInt(rest, 1, 5, d.skill);
        } else if (key == "level") {
            ok = readInt(rest, 1, 32, d.level);
        } else if (key == "drawn") {
            ok = readFlag(rest, d.levelDrawn);
        } else if (key == "nomonsters") {
            ok = readFlag(rest, d.noMonsters);
        } else if (key == "respawn") {
            ok = readFlag(rest, d.respawn);
        } else if (key == "fast") {
            ok = readFlag(rest, d.fast);
        } else if (key == "timer") {
            ok = readInt(rest, 0, 9999, d.timer);
        } else if (key == "turbo") {
            ok = readInt(rest, 0, 255, d.turbo);
        } else if (key == "player") {
            ok = readInt(rest, 0, 4, d.player);
        } else if (key == "load") {
            ok = readInt(rest, -1, 5, d.loadSlot);
        } else {
            // A fact a later version adds: passed over, held to the same
            // characters.
            ok = isPlainText(key, false);
        }
        if (!ok) return std::nullopt;
    }
    // Known keys outside this list may be missing, and then keep the defaults of GameDescription,
    // such as no timer and no save.
    for (const char* required : {"program", "engine", "role", "iwad", "mode", "skill", "level", "load"})
        if (seen[required] == 0) return std::nullopt;
    return d;
}

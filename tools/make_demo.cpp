// make_demo: writes a small game folder to try the program in.
//
//     make_demo FOLDER [STANDIN]
//
// STANDIN is the stand-in game (standin.com); it becomes doom2.exe and
// SERSETUP.EXE. Without it both are a tiny program that only exits, enough
// for the start-up checks.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

void putInt32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void putInt16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

struct Lump {
    std::string name;
    Bytes data;
};

// The game's WAD layout: a 12-byte header (kind, lump count, directory
// offset), the lump data, then 16 bytes a lump: offset, size, name padded
// with NULs to 8 characters.
Bytes wadImage(const char* kind, const std::vector<Lump>& lumps) {
    Bytes data;
    Bytes directory;
    const std::uint32_t headerSize = 12;
    for (const Lump& lump : lumps) {
        putInt32(directory, headerSize + static_cast<std::uint32_t>(data.size()));
        putInt32(directory, static_cast<std::uint32_t>(lump.data.size()));
        Bytes name = lump.name;
        name.resize(8, '\0');
        directory += name;
        data += lump.data;
    }
    Bytes image = kind;
    putInt32(image, static_cast<std::uint32_t>(lumps.size()));
    putInt32(image, headerSize + static_cast<std::uint32_t>(data.size()));
    return image + data + directory;
}

// A level as the game stores it: an empty marker lump named after the level,
// then its data lumps. One player start is all the demo needs.
void addLevel(std::vector<Lump>& lumps, const std::string& level) {
    Bytes things;
    putInt16(things, 0);   // x
    putInt16(things, 0);   // y
    putInt16(things, 90);  // angle
    putInt16(things, 1);   // player 1 start
    putInt16(things, 7);   // on every skill
    lumps.push_back({level, {}});
    lumps.push_back({"THINGS", things});
}

Bytes levelWad(const std::vector<std::string>& levels) {
    std::vector<Lump> lumps;
    for (const std::string& level : levels) addLevel(lumps, level);
    return wadImage("PWAD", lumps);
}

// A sound lump in the game's format (format 3, rate, sample count, samples).
Bytes soundWad() {
    Bytes sound;
    putInt16(sound, 3);
    putInt16(sound, 11025);
    putInt32(sound, 8);
    sound += Bytes("\x80\xC0\xFF\xC0\x80\x40\x00\x40", 8);
    return wadImage("PWAD", {{"DSPISTOL", sound}});
}

// A saved game: its first 24 bytes are the title, NUL-padded, then the game's
// version string and a little of its state.
Bytes savedGame(const std::string& title) {
    Bytes save = title;
    save.resize(24, '\0');
    Bytes version = "version 109";
    version.resize(16, '\0');
    save += version;
    save += Bytes("\x02\x01\x07\x00\x01\x00\x00\x00", 8);
    return save;
}

struct PhoneBookEntry {
    const char* name;
    const char* number;
    const char* note;
};

const PhoneBookEntry demoPhoneBook[] = {
    {"Alice at home", "555-0101", ""},
    {"Bob", "555-0102", "evenings only"},
    {"Carol's BBS", "1-800-555-0103", ""},
    {"Dave (work)", "555-0104", ""},
    {"Eve", "555-0105", "fast modem"},
    {"Frank", "555-0106", ""},
    {"Grace", "555-0107", ""},
    {"Heidi", "555-0108", "call first"},
    {"Ivan", "555-0109", ""},
    {"Judy", "555-0110", ""},
    {"Mallory", "555-0111", ""},
    {"The DOOM club", "555-0112", "Friday nights"},
};

// Groups of three lines: name, number, a spare line; DOS line ends.
Bytes phoneList() {
    Bytes text;
    for (const PhoneBookEntry& entry : demoPhoneBook) {
        text += entry.name;
        text += "\r\n";
        text += entry.number;
        text += "\r\n";
        text += entry.note;
        text += "\r\n";
    }
    return text;
}

// mov ax, 4C00h; int 21h: a DOS program that ends at once with code 0.
const Bytes placeholderProgram("\xB8\x00\x4C\xCD\x21", 5);

bool readFile(const std::filesystem::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

struct DemoFile {
    const char* name;
    Bytes bytes;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_demo FOLDER [STANDIN]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];

    Bytes game = placeholderProgram;
    if (argc == 3 && !readFile(argv[2], game)) {
        std::fprintf(stderr, "make_demo: cannot read the stand-in game %s\n", argv[2]);
        return 1;
    }

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make_demo: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }

    // CASTLE.WAD and TOWER.WAD both replace MAP07, so tagging both shows the
    // level conflict; ARENA.WAD and SOUNDS.WAD go with anything.
    const DemoFile files[] = {
        {"doom2.exe", game},
        {"SERSETUP.EXE", game},
        {"doom2.wad", wadImage("IWAD", {})},
        {"doomsav0.dsg", savedGame("Demo save in MAP01")},
        {"doomsav3.dsg", savedGame("Before the last fight")},
        {"CASTLE.WAD", levelWad({"MAP01", "MAP07"})},
        {"TOWER.WAD", levelWad({"MAP07", "MAP12"})},
        {"ARENA.WAD", levelWad({"MAP30"})},
        {"SOUNDS.WAD", soundWad()},
        {"BROKEN.WAD", "This is not a WAD file.\r\n"},
        {"modem.num", phoneList()},
        {"kelv.prm", "-devparm\r\n"},
    };
    for (const DemoFile& file : files) {
        if (!writeFile(folder / file.name, file.bytes)) {
            std::fprintf(stderr, "make_demo: cannot write %s\n", (folder / file.name).c_str());
            return 1;
        }
    }
    std::printf("Demo game folder ready: %s\n", argv[1]);
    return 0;
}

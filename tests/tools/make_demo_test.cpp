// The demo game folder: each file in the format the program reads it in.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"

namespace {

// Goes from the highest byte down, so the bytes are read as little-endian: 10 00 00 00 gives 16.
// The cast keeps a byte of 0x80 or more from being sign-extended. The caller makes sure that at +
// 3 lies inside the string.
std::uint32_t int32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct WadDirectory {
    std::string kind;  // "IWAD" or "PWAD"
    std::vector<std::string> lumps;
};

// Reads a WAD's directory; nullopt when the file is not laid out as one.
std::optional<WadDirectory> readWad(const std::string& bytes) {
    if (bytes.size() < 12) return std::nullopt;
    WadDirectory wad{bytes.substr(0, 4), {}};
    const std::uint32_t count = int32At(bytes, 4);
    const std::uint32_t offset = int32At(bytes, 8);
    // A directory entry takes 16 bytes. 16ull carries the sum out in 64 bits; in 32 bits a count
    // of 0x10000000 would multiply to 0 and pass.
    if ((wad.kind != "IWAD" && wad.kind != "PWAD") || offset + 16ull * count > bytes.size()) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = offset + 16 * i;
        // An entry holds the lump's position, its size and an 8-byte name. Widening the first
        // number keeps the sum from wrapping round to a small one.
        if (std::uint64_t{int32At(bytes, entry)} + int32At(bytes, entry + 4) > bytes.size()) return std::nullopt;
        const std::string name = bytes.substr(entry + 8, 8);
        // Shorter names are padded with zero bytes; a name of 8 characters has none, and find's
        // npos then keeps it whole.
        wad.lumps.push_back(name.substr(0, name.find('\0')));
    }
    return wad;
}

// Keeps the directory's order, which the test compares; the two characters after MAP are not
// checked for digits.
std::vector<std::string> levelsOf(const WadDirectory& wad) {
    std::vector<std::string> levels;
    for (const std::string& lump : wad.lumps)
        if (lump.size() == 5 && lump.rfind("MAP", 0) == 0) levels.push_back(lump);
    return levels;
}

// Runs make_demo on construction and keeps its result and files until it goes out of scope. root
// must stay declared before folder, which is initialised from it. The demo folder does not exist
// beforehand, so the tool has to create it.
struct DemoFolder {
    TempDir root;
    std::filesystem::path folder = root.path / "demo";
    ToolRun run;

    explicit DemoFolder(const std::vector<std::string>& extra) {
        std::vector<std::string> argv = {(buildDir() / "tools" / "make_demo").string(), folder.string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        run = runTool(argv, root.path);
    }

    std::string file(const char* name) const { return readFile(folder / name); }
};

TEST(MakeDemo, WritesTheGameFolder) {
    // As the build's demo target makes it: with the stand-in game when nasm
    // could build it.
    const std::filesystem::path standin = buildDir() / "standin.com";
    const bool withStandin = std::filesystem::exists(standin);
    DemoFolder demo(withStandin ? std::vector<std::string>{standin.string()} : std::vector<std::string>{});
    ASSERT_EQ(demo.run.status, 0) << demo.run.err;

    if (withStandin) {
        EXPECT_EQ(demo.file("doom2.exe"), readFile(standin));
        EXPECT_EQ(demo.file("SERSETUP.EXE"), readFile(standin));
    }

    const std::optional<WadDirectory> iwad = readWad(demo.file("doom2.wad"));
    ASSERT_TRUE(iwad.has_value());
    EXPECT_EQ(iwad->kind, "IWAD");

    // CASTLE and TOWER share MAP07: the conflict to show in the WAD dialog.
    struct Pwad {
        const char* name;
        std::vector<std::string> levels;
    };
    const Pwad pwads[] = {
        {"CASTLE.WAD", {"MAP01", "MAP07"}},
        {"TOWER.WAD", {"MAP07", "MAP12"}},
        {"ARENA.WAD", {"MAP30"}},
        {"SOUNDS.WAD", {}},
    };
    for (const Pwad& pwad : pwads) {
        SCOPED_TRACE(pwad.name);
        const std::optional<WadDirectory> wad = readWad(demo.file(pwad.name));
        ASSERT_TRUE(wad.has_value());
        EXPECT_EQ(wad->kind, "PWAD");
        EXPECT_EQ(levelsOf(*wad), pwad.levels);
        // SOUNDS.WAD is expected to have no levels, so this tells a WAD of other lumps from an
        // empty one.
        EXPECT_FALSE(wad->lumps.empty());
    }
    EXPECT_NE(demo.file("BROKEN.WAD").substr(0, 4), "PWAD");

    struct Save {
        const char* name;
        const char* title;
    };
    for (const Save& save :
         {Save{"doomsav0.dsg", "Demo save in MAP01"}, Save{"doomsav3.dsg", "Before the last fight"}}) {
        SCOPED_TRACE(save.name);
        const std::string bytes = demo.file(save.name);
        // The title takes the first 24 bytes, padded with zeros; a save must hold something after
        // it.
        ASSERT_GT(bytes.size(), 24u);
        const std::string title = bytes.substr(0, 24);
        EXPECT_EQ(title.substr(0, title.find('\0')), save.title);
    }

    // modem.num: groups of name, number and a spare line, names and numbers
    // short enough to be shown whole, every line ended by CR LF.
    const std::string phones = demo.file("modem.num");
    const std::vector<std::string> lines = linesOf(phones);
    EXPECT_EQ(lines.size(), 36u);
    std::size_t lineEnds = 0;
    for (std::size_t at = phones.find('\n'); at != std::string::npos; at = phones.find('\n', at + 1)) {
        EXPECT_EQ(phones[at - 1], '\r');
        ++lineEnds;
    }
    // linesOf also counts a last line that has no ending, so the numbers agree only when that line
    // is ended too: "a", CR, LF, "b" makes two lines but one line end.
    EXPECT_EQ(lineEnds, lines.size());
    // Line i is the name and i + 1 the number; the spare line goes unchecked. The bound is needed
    // because a wrong line count above does not stop the test.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 3) {
        EXPECT_FALSE(lines[i].empty());
        EXPECT_LE(lines[i].size(), 19u) << lines[i];
        EXPECT_FALSE(lines[i + 1].empty());
        EXPECT_LE(lines[i + 1].size(), 19u) << lines[i + 1];
    }

    EXPECT_EQ(demo.file("kelv.prm"), "-devparm\r\n");
}

TEST(MakeDemo, WithoutTheStandInTheProgramsOnlyExit) {
    DemoFolder demo({});
    ASSERT_EQ(demo.run.status, 0) << demo.run.err;

    // mov ax, 4C00h; int 21h
    EXPECT_EQ(demo.file("doom2.exe"), std::string("\xB8\x00\x4C\xCD\x21", 5));
    EXPECT_EQ(demo.file("SERSETUP.EXE"), demo.file("doom2.exe"));
}

// A regular file stands where the parent folder would be, so making the folder fails whatever
// rights the tests run with.
TEST(MakeDemo, ReportsAFolderItCannotMake) {
    TempDir root;
    writeFile(root.path / "file", "");

    const ToolRun run =
        runTool({(buildDir() / "tools" / "make_demo").string(), (root.path / "file" / "demo").string()}, root.path);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
}

}  // namespace

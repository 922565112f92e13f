// DOSBox's aliases for host names that do not fit DOS. The expected names
// are the ones DOSBox 0.74 itself listed for the same names read in the
// same order (DIR /B on a mounted folder).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/shortnames.h"
#include "tests/support/hostfiles.h"
#include "tests/support/machine.h"

namespace {

struct NamingCase {
    const char* name;
    std::vector<std::string> hostNames;  // in the order the directory lists them
    std::vector<std::string> dosNames;
};

// clang-format off
const NamingCase namingCases[] = {
    {"names that fit are upper-cased",
     {"doom2.wad", "Mixed3.Wad", "~kelv~.bat", "README.", "a.b.c"},
     {"DOOM2.WAD", "MIXED3.WAD", "~KELV~.BAT", "README", "A.B.C"}},
    {"a long base keeps six letters", {"eviternity.wad", "toolongname"}, {"EVITER~1.WAD", "TOOLON~1"}},
    {"blanks are dropped and call for an alias", {"my maps.wad", "b c.wad", "ab cd1"},
     {"MYMAPS~1.WAD", "BC~1.WAD", "ABCD1~1"}},
    {"a long or second extension keeps the last three letters",
     {"two.dots.wad", "toolongnamez.wadx", "Q.2.toolong", ".hidden.wad", "..x.wadxx"},
     {"TWO~1.WAD", "TOOLON~1.WAD", "Q~1.TOO", "HIDDEN~1.WAD", "X~1.WAD"}},
    // The numbers follow the listing order, not the sorted one.
    {"a shared prefix counts up in listing order",
     {"eviternity_dir", "eviternity2.wad", "evitern2.wad", "eviternity.wad", "evitexxx.wad"},
     {"EVITER~1", "EVITER~2.WAD", "EVITERN2.WAD", "EVITER~3.WAD", "EVITEXXX.WAD"}},
    {"the same name in another case gets an alias", {"MIXED3.WAD", "Mixed3.Wad"}, {"MIXED3.WAD", "MIXED3~1.WAD"}},
    {"so does a name that clashes with an alias", {"a.wad", "A.WAD", "a~1.wad", "A.wad"},
     {"A.WAD", "A~1.WAD", "A~1~2.WAD", "A~3.WAD"}},
    {"from the tenth alias the prefix shrinks",
     {"verylongname1", "verylongname2", "verylongname3", "verylongname4", "verylongname5", "verylongname6",
      "verylongname7", "verylongname8", "verylongname9", "verylongname10", "verylongname11"},
     {"VERYLO~1", "VERYLO~2", "VERYLO~3", "VERYLO~4", "VERYLO~5", "VERYLO~6", "VERYLO~7", "VERYLO~8", "VERYLO~9",
      "VERYL~10", "VERYL~11"}},
    // DOSBox's own search stops counting for a prefix this short once the
    // tenth alias is there: it gives ~10 again, and so must we.
    {"a one-letter prefix repeats its tenth alias",
     {"Q.1.toolong", "Q.2.toolong", "Q.3.toolong", "Q.4.toolong", "Q.5.toolong", "Q.6.toolong", "Q.7.toolong",
      "Q.8.toolong", "Q.9.toolong", "Q.10.toolong", "Q.11.toolong"},
     {"Q~1.TOO", "Q~2.TOO", "Q~3.TOO", "Q~4.TOO", "Q~5.TOO", "Q~6.TOO", "Q~7.TOO", "Q~8.TOO", "Q~9.TOO", "Q~10.TOO",
      "Q~10.TOO"}},
};
// clang-format on

TEST(ShortNames, AliasesAsDosboxGivesThem) {
    for (const NamingCase& c : namingCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dosNamesInOrder(c.hostNames), c.dosNames);
    }
}

// The order of a real directory is whatever the host lists; the aliases of
// its regular files follow it, with entries of other kinds taking numbers.
TEST(ShortNames, DirectoryListsRegularFilesInHostOrder) {
    TestMachine pc;
    for (const char* name : {"eviternity.wad", "eviternal.wad", "doom2.wad", "my maps.wad"}) pc.writeFile(name, "PWAD");
    mkdir((pc.dir + "/eviternity maps").c_str(), 0755);
    ASSERT_EQ(symlink("doom2.wad", (pc.dir + "/evitlink.wad").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (pc.dir + "/broken.wad").c_str()), 0);

    std::vector<std::string> listed;
    DIR* dir = opendir(pc.dir.c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent* entry = readdir(dir)) listed.push_back(entry->d_name);
    closedir(dir);
    const std::vector<std::string> names = dosNamesInOrder(listed);
    std::vector<ShortName> expected;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string& host = listed[i];
        if (host != "." && host != ".." && host != "eviternity maps" && host != "broken.wad")
            expected.push_back({host, names[i]});
    }

    const std::vector<ShortName> found = dosShortNames(pc.dir);

    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].hostName, expected[i].hostName);
        EXPECT_EQ(found[i].dosName, expected[i].dosName) << found[i].hostName;
    }
    EXPECT_TRUE(dosShortNames(pc.dir + "/missing").empty());
}

// A table is kept only once the directory's times lie before the clock
// that stamps them; this waits, on that clock, for the directory to settle.
void waitUntilSettled(const std::string& directory) {
    struct stat info;
    ASSERT_EQ(stat(directory.c_str(), &info), 0);
    timespec tick;
    clock_getres(CLOCK_REALTIME_COARSE, &tick);
    for (;;) {
        timespec now;
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        auto after = [&now](const timespec& t) {
            return t.tv_sec < now.tv_sec || (t.tv_sec == now.tv_sec && t.tv_nsec < now.tv_nsec);
        };
        if (after(info.st_mtim) && after(info.st_ctim)) return;
        nanosleep(&tick, nullptr);
    }
}

std::vector<std::string> hostAndDosNames(const std::string& directory) {
    std::vector<std::string> names;
    for (const ShortName& file : dosShortNames(directory)) names.push_back(file.hostName + "=" + file.dosName);
    std::sort(names.begin(), names.end());
    return names;
}

// The table read once is given back while nothing changed, and every change
// of the directory's entries, or of what a link leads to, is seen at once.
TEST(ShortNames, TableIsKeptUntilTheDirectoryChanges) {
    struct Case {
        const char* name;
        std::function<void(TestMachine&, const std::string& outside)> change;
        std::vector<std::string> after;
    };
    // clang-format off
    const Case cases[] = {
        {"a file added", [](TestMachine& pc, const std::string&) { pc.writeFile("my maps.wad", "PWAD"); },
         {"doom2.wad=DOOM2.WAD", "eviternity.wad=EVITER~1.WAD", "my maps.wad=MYMAPS~1.WAD"}},
        {"a file removed", [](TestMachine& pc, const std::string&) { pc.removeFile("doom2.wad"); },
         {"eviternity.wad=EVITER~1.WAD"}},
        {"a file renamed",
         [](TestMachine& pc, const std::string&) {
             std::filesystem::rename(pc.dir + "/doom2.wad", pc.dir + "/doom.wad");
         },
         {"doom.wad=DOOM.WAD", "eviternity.wad=EVITER~1.WAD"}},
        {"a file replaced by a folder",
         [](TestMachine& pc, const std::string&) {
             pc.removeFile("doom2.wad");
             std::filesystem::create_directory(pc.dir + "/doom2.wad");
         },
         {"eviternity.wad=EVITER~1.WAD"}},
        {"the file a link leads to appears elsewhere",
         [](TestMachine&, const std::string& outside) { writeFile(outside + "/maps.wad", "PWAD"); },
         {"doom2.wad=DOOM2.WAD", "eviternity.wad=EVITER~1.WAD", "link.wad=LINK.WAD"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine pc;
        TempDir outside;
        pc.writeFile("eviternity.wad", "PWAD");
        pc.writeFile("doom2.wad", "IWAD");
        ASSERT_EQ(symlink((outside.path / "maps.wad").c_str(), (pc.dir + "/link.wad").c_str()), 0);
        waitUntilSettled(pc.dir);
        EXPECT_EQ(hostAndDosNames(pc.dir),
                  (std::vector<std::string>{"doom2.wad=DOOM2.WAD", "eviternity.wad=EVITER~1.WAD"}));
        EXPECT_EQ(dosDirectoryNames(pc.dir), dosDirectoryNames(pc.dir));

        c.change(pc, outside.path.string());

        EXPECT_EQ(hostAndDosNames(pc.dir), c.after);
    }
}

}  // namespace

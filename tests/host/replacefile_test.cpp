// Replacing a file at once: what the folder holds while the new bytes are
// written, and what takes the old file's name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/host/replacefile.h"
#include "tests/support/hostfiles.h"

namespace {

std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// A run killed while it writes leaves nothing: until the new file takes its
// place it has no name in the folder.
TEST(ReplaceFile, LeavesNoNameWhileItWrites) {
    TempDir folder;
    writeFile(folder.path / "kelv.dat", "old");
    ReplacingFile file;
    std::string problem;
    ASSERT_TRUE(replacingOpen(file, (folder.path / "kelv.dat").string(), problem)) << problem;
    ASSERT_TRUE(writeAll(file.fd, "new", 3));
    EXPECT_EQ(namesIn(folder.path), std::set<std::string>{"kelv.dat"});
    EXPECT_EQ(readFile(folder.path / "kelv.dat"), "old");
    ASSERT_TRUE(replacingCommit(file, problem)) << problem;
    EXPECT_EQ(namesIn(folder.path), std::set<std::string>{"kelv.dat"});
    EXPECT_EQ(readFile(folder.path / "kelv.dat"), "new");
}

TEST(ReplaceFile, TakesThePlaceOfWhatStandsThere) {
    struct Case {
        const char* name;
        const char* stands;  // "file", "link" (to a file outside), "folder", "" for nothing
        bool replaced;
    };
    const Case cases[] = {
        {"nothing", "", true},
        {"a file, its permissions kept", "file", true},
        {"a link, replaced itself", "link", true},
        {"a folder, refused", "folder", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder, outside;
        const std::filesystem::path path = folder.path / "doomsav1.dsg";
        const std::string stands = c.stands;
        writeFile(outside.path / "target", "outside");
        if (stands == "file") {
            writeFile(path, "old");
            chmod(path.c_str(), 0640);
        }
        if (stands == "link") std::filesystem::create_symlink(outside.path / "target", path);
        if (stands == "folder") std::filesystem::create_directory(path);
        std::string problem;
        EXPECT_EQ(replaceFile(path.string(), "new", problem), c.replaced) << problem;
        EXPECT_EQ(readFile(outside.path / "target"), "outside");
        if (!c.replaced) {
            EXPECT_EQ(problem, "cannot replace " + path.string() + ": Is a directory");
            continue;
        }
        EXPECT_EQ(readFile(path), "new");
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::regular);
        if (stands == "file") {
            struct stat info;
            ASSERT_EQ(stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0640u);
        }
        EXPECT_EQ(namesIn(folder.path), std::set<std::string>{"doomsav1.dsg"});
    }
}

// On a file system without files of no name, a run killed while it wrote
// left a hidden file; the next write of that name takes away what runs that
// have gone left, and nothing of a run still going.
TEST(ReplaceFile, TakesAwayWhatGoneRunsLeft) {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string goneRun = std::to_string(gone), runningRun = "1";
    TempDir folder;
    const std::set<std::string> left = {".kelv.dat." + goneRun + ".a1B2c3", ".kelv-new." + goneRun + ".0"};
    const std::set<std::string> kept = {".kelv.dat." + runningRun + ".d4E5f6", ".kelv-new." + runningRun + ".0",
                                        ".kelv.drf." + goneRun + ".g7H8i9", ".kelv.dat.old", "kelv.dat"};
    for (const std::string& name : left) writeFile(folder.path / name, "torn");
    for (const std::string& name : kept) writeFile(folder.path / name, "kept");
    std::string problem;
    ASSERT_TRUE(replaceFile((folder.path / "kelv.dat").string(), "new", problem)) << problem;
    EXPECT_EQ(namesIn(folder.path), kept);
}

}  // namespace

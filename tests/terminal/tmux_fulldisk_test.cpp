// The real program in a real terminal (tmux) with its game folder on a full
// disk: a tmpfs of its own, in a private mount namespace, filled to the last
// byte. A launch names the file it could not write and runs nothing, the
// menu comes back with the user's choices, and the settings file saved
// before stays byte for byte.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/hostfiles.h"
#include "tmuxsession.h"

namespace {

constexpr const char* mark = "\u25A0";

std::string namesIn(const std::string& folder) {
    std::string names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names += name + " ";
        }
        closedir(dir);
    }
    return names;
}

// Runs the rest of its command line in the game folder (the current one)
// put on a full tmpfs, then copies what the folder holds to $1.
constexpr const char* fullDiskScript = R"(after=$1
shift
game=$(pwd)
stash=$(mktemp -d)
for f in "$game"/* "$game"/.[!.]*; do [ -f "$f" ] && cp "$f" "$stash"/; done
mount -t tmpfs -o size=256k tmpfs "$game" || exit 97
cd "$game" || exit 98
cp "$stash"/* .
rm -rf "$stash"
mkdir .fill
dd if=/dev/zero of=.fill/pages bs=4096 2>/dev/null
dd if=/dev/zero of=.fill/bytes bs=1 2>/dev/null
"$@"
code=$?
mkdir -p "$after"
for f in * .[!.]*; do [ -f "$f" ] && cp "$f" "$after"/; done
exit $code
)";

}  // namespace

TEST(RealTerminalFullDisk, LaunchNamesTheFileAndTheOldSettingsStay) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed: the real-terminal tests are skipped";
    if (std::system("unshare -m --propagation private true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespaces here: the full-disk test is skipped";
    char pattern[] = "/tmp/kelv-full-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string outside = pattern;
    struct RemovedAtTheEnd {
        std::string folder;
        ~RemovedAtTheEnd() { std::filesystem::remove_all(folder); }
    } removed{outside};
    writeFile(outside + "/full.sh", fullDiskScript);

    TmuxSession session;
    // Single player, skill 1, saved before.
    const std::string oldSettings("\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\1\1", 20);
    writeFile(session.dir + "/kelv.dat", oldSettings);
    session.start("KELV_COLOURS=24bit COMSPEC=/bin/true unshare -m --propagation private sh " + outside + "/full.sh " +
                  outside + "/after");
    ASSERT_TRUE(session.waitFor(menuWaiting)) << session.capture().all();
    session.literal("3");  // skill 3, not saved yet
    session.keys("F1");
    ASSERT_TRUE(session.waitForText("ESC for DOS, any other key to return to Morvane...")) << session.capture().all();
    std::string text = session.capture().all();
    EXPECT_NE(
        text.find("Saving configuration...\nCan't write kelv.dat!\nBuilding response file...\nCan't write kelv.drf!\n\n"
                  "ESC for DOS, any other key to return to Morvane..."),
        std::string::npos)
        << text;

    // Back at the menu, skill 3 is still the choice.
    session.literal("x");
    ASSERT_TRUE(session.waitFor(menuWaiting)) << session.capture().all();
    PaneScreen menu = session.capture();
    EXPECT_EQ(menu.at(27, 9).glyph, mark);
    EXPECT_EQ(menu.at(27, 7).glyph, " ");
    session.keys("Escape");
    ASSERT_TRUE(session.waitForText("(key for DOS)")) << session.capture().all();
    session.keys("Enter");
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.exitCode(), 0);

    // Neither the launch nor the normal end could save: the old file stands,
    // and nothing was left beside it.
    std::string after = outside + "/after";
    EXPECT_EQ(readFile(after + "/kelv.dat"), oldSettings);
    std::string names = namesIn(after);
    EXPECT_EQ(names.find("kelv.drf"), std::string::npos) << names;
    EXPECT_EQ(names.find("~kelv~.bat"), std::string::npos) << names;
    EXPECT_EQ(names.find(".kelv"), std::string::npos) << names;
}

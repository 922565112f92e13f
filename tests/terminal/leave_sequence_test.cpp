// What the real program sends its terminal on the way in and out, byte for
// byte: kelv on a pseudo-terminal of 80x25, everything it writes read back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "ptyprogram.h"

namespace {

// Console mode: the alternate screen, then button and any-event mouse
// tracking in SGR form.
const std::string enterSequence = "\x1b[?1049h\x1b[?1000h\x1b[?1003h\x1b[?1006h";
// Back: mouse reporting off in the reverse order, colours reset, the cursor
// shown, the normal screen, and the cursor's own shape.
const std::string leaveSequence = "\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l\x1b[0 q";

struct WayOut {
    const char* name;
    int signal;  // 0: the key that closes the exit screen
};

const WayOut waysOut[] = {{"normalEnd", 0}, {"terminated", SIGTERM}, {"hungUp", SIGHUP}};

class TerminalGivenBack : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalGivenBack, ByteForByte) {
    const WayOut& way = GetParam();
    PtyProgram kelv;
    ASSERT_GT(kelv.pid, 0);
    ASSERT_TRUE(kelv.readUntil("\x1b[?1049h")) << kelv.output;
    size_t entered = kelv.output.find("\x1b[?1049h");
    EXPECT_EQ(kelv.output.substr(entered, enterSequence.size()), enterSequence);

    // Q quits to the exit screen, which waits for a key.
    ASSERT_EQ(write(kelv.master, "q", 1), 1);
    ASSERT_TRUE(kelv.readUntil("(key for DOS)", entered)) << kelv.output;
    size_t exitScreen = kelv.output.rfind("(key for DOS)");
    if (way.signal) kill(kelv.pid, way.signal);
    else ASSERT_EQ(write(kelv.master, "x", 1), 1);
    ASSERT_TRUE(kelv.readToTheEnd());

    // After the exit screen's last frame the program sends the way back and
    // nothing else; no mode sequence is part of any frame.
    size_t back = kelv.output.find("\x1b[?10", exitScreen);
    ASSERT_NE(back, std::string::npos) << "nothing given back";
    EXPECT_EQ(kelv.output.substr(back), leaveSequence);
    int status = kelv.waitForExit();
    if (way.signal) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.signal);
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TerminalGivenBack, ::testing::ValuesIn(waysOut),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

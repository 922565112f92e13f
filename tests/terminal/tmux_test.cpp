// The real program in a real terminal (tmux): keys and mouse reports in,
// the screen with its colours out, and the terminal given back.
#include <gtest/gtest.h>

#include <csignal>

#include "tmuxsession.h"

namespace {

class RealTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed: the real-terminal tests are skipped";
    }

    // The exit screen, in 24-bit colour under the menu palette.
    void expectExitScreen(const PaneScreen& screen) {
        EXPECT_EQ(screen.text(36, 1, 9), "Morvane 2");
        EXPECT_EQ(screen.at(36, 1).foreground, "215,174,0");  // colour 10, amber
        EXPECT_EQ(screen.at(36, 1).background, "0,0,0");
    }

    // The terminal shows what it showed before the program, with the
    // start-up lines after it, and nothing of the console.
    void expectGivenBack(TmuxSession& session) {
        ASSERT_TRUE(session.waitForText("after the program")) << session.capture().all();
        std::string text = session.capture().all();
        size_t before = text.find("before the program");
        size_t initializing = text.find("Initializing Morvane II...");
        size_t version = text.find("Morvane II v1.0 BETA");
        size_t after = text.find("after the program");
        EXPECT_NE(before, std::string::npos) << text;
        EXPECT_TRUE(before < initializing && initializing < version && version < after) << text;
        EXPECT_EQ(text.find("(key for DOS)"), std::string::npos) << text;
        EXPECT_EQ(session.record("stty.after"), session.record("stty.before"));
        EXPECT_FALSE(session.record("stty.before").empty());
    }
};

TEST_F(RealTerminal, NormalEndGivesTheTerminalBack) {
    TmuxSession session;
    session.start("KELV_COLOURS=24bit");
    session.literal("q");
    ASSERT_TRUE(session.waitForText("(key for DOS)")) << session.capture().all();
    expectExitScreen(session.capture());
    session.literal("x");
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.exitCode(), 0);
    expectGivenBack(session);
}

TEST_F(RealTerminal, RightClickQuits) {
    TmuxSession session;
    session.start("KELV_COLOURS=24bit");
    session.bytes("\x1b[<2;40;12M\x1b[<2;40;12m");
    ASSERT_TRUE(session.waitForText("(key for DOS)")) << session.capture().all();
    session.keys("Enter");
    ASSERT_TRUE(session.waitForExit());
    expectGivenBack(session);
}

// Ended from outside or by a crash signal, in console mode.
TEST_F(RealTerminal, SignalsGiveTheTerminalBack) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGABRT}) {
        TmuxSession session;
        session.start("KELV_COLOURS=24bit");
        session.literal("q");
        ASSERT_TRUE(session.waitForText("(key for DOS)")) << session.capture().all();
        ASSERT_GT(session.programPid(), 0);
        kill(session.programPid(), signal);
        ASSERT_TRUE(session.waitForExit());
        EXPECT_EQ(session.exitCode(), 128 + signal);
        expectGivenBack(session);
    }
}

TEST_F(RealTerminal, TooSmallTerminalIsRefused) {
    TmuxSession session;
    session.start("", "", 60, 20);
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.exitCode(), 1);
    EXPECT_EQ(session.record("stderr.txt"), "kelv: the terminal is 60x20; Morvane II needs at least 80x25\n");
    EXPECT_EQ(session.record("stty.after"), session.record("stty.before"));
    std::string text = session.capture().all();
    EXPECT_EQ(text.find("Initializing"), std::string::npos) << text;
}

}  // namespace

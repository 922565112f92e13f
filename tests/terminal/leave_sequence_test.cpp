// What the real program sends its terminal on the way in and out, byte for
// byte: kelv on a pseudo-terminal of 80x25, everything it writes read back.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// Console mode: the alternate screen, then button and any-event mouse
// tracking in SGR form.
const std::string enterSequence = "\x1b[?1049h\x1b[?1000h\x1b[?1003h\x1b[?1006h";
// Back: mouse reporting off in the reverse order, colours reset, the cursor
// shown, the normal screen, and the cursor's own shape.
const std::string leaveSequence = "\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l\x1b[0 q";

double seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct PtyProgram {
    pid_t pid = -1;
    int master = -1;
    std::string dir;
    std::string output;  // everything written so far

    PtyProgram() {
        char pattern[] = "/tmp/kelv-pty-XXXXXX";
        dir = mkdtemp(pattern);
        for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"}) std::ofstream(dir + "/" + name) << "x";
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            setenv("TERM", "xterm-256color", 1);
            execl(KELV_BUILD_DIR "/kelv", "kelv", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~PtyProgram() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // Reads until the output holds `text` (from `from` on); false when the
    // output ended or a minute passed first.
    bool readUntil(const std::string& text, size_t from = 0) {
        double end = seconds() + 60;
        while (output.find(text, from) == std::string::npos) {
            if (!readSome(end)) return false;
        }
        return true;
    }

    // Reads until the program has closed the terminal.
    bool readToTheEnd() {
        double end = seconds() + 60;
        while (readSome(end)) {
        }
        return seconds() < end;
    }

    bool readSome(double end) {
        int left = static_cast<int>((end - seconds()) * 1000);
        if (left <= 0) return false;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        output.append(buffer, static_cast<size_t>(n));
        return true;
    }
};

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
    int status = 0;
    ASSERT_EQ(waitpid(kelv.pid, &status, 0), kelv.pid);
    if (way.signal) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.signal);
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TerminalGivenBack, ::testing::ValuesIn(waysOut),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The program in a real xterm (TERM=xterm, 16 colours) on an X server of
// the test's own: the menu's colours are the VGA's, read off the screen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/netns.h"
#include "tests/window/xserver.h"

namespace {

double seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// How many pixels of the window have each colour (0xRRGGBB).
std::map<unsigned long, long> coloursOf(Display* x, Window window) {
    std::map<unsigned long, long> counts;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes)) return counts;
    XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return counts;
    for (int py = 0; py < attributes.height; py++)
        for (int px = 0; px < attributes.width; px++) counts[XGetPixel(image, px, py) & 0xFFFFFF]++;
    XDestroyImage(image);
    return counts;
}

struct Xterm {
    pid_t pid = -1;
    std::string dir;

    explicit Xterm(const std::string& display) {
        char pattern[] = "/tmp/kelv-xterm-XXXXXX";
        dir = mkdtemp(pattern);
        for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"}) std::ofstream(dir + "/" + name) << "x";
        pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            unsetenv("COLORTERM");
            unsetenv("KELV_COLOURS");
            setenv("KELV_AUDIO_DEVICE", "hw:99", 1);
            execlp("xterm", "xterm", "-display", display.c_str(), "-tn", "xterm", "-geometry", "80x25", "-fa",
                   "Monospace", "-fs", "10", "-title", "kelv-palette", "-e", KELV_BUILD_DIR "/kelv",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Xterm() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

TEST(RealXterm, MenuBackgroundIsTheVgasNavy) {
    // The X server's sockets stay in a network of the test's own.
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    XServer server;
    ASSERT_TRUE(server.running());
    Xterm xterm(server.display);
    ASSERT_GT(xterm.pid, 0);

    // The menu is up once most of the window is one colour that is not the
    // terminal's black: its background.
    const unsigned long navy = 0x000051;
    std::map<unsigned long, long> colours;
    long total = 0;
    double end = seconds() + 60;
    for (;;) {
        Window window = shownWindowTitled(server.connection, "kelv-palette");
        if (window) {
            colours = coloursOf(server.connection, window);
            total = 0;
            for (const auto& [colour, count] : colours) total += count;
            if (total > 0 && colours[navy] * 3 > total) break;
        }
        if (seconds() > end) break;
        usleep(200 * 1000);
    }
    ASSERT_GT(total, 0) << "no xterm window";
    EXPECT_GT(colours[navy] * 3, total) << "navy pixels: " << colours[navy] << " of " << total;
    // Nor anywhere xterm's own blues.
    EXPECT_EQ(colours[0x0000EE], 0);
    EXPECT_EQ(colours[0x0000CD], 0);
}

}  // namespace

// The real program in a real terminal (tmux): keys and mouse reports in,
// the screen with its colours out, and the terminal given back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/hostfiles.h"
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

// Colours as tmux reports them for the menu palette in 24-bit colour.
constexpr const char* blue = "0,0,81";        // 1
constexpr const char* grey = "162,162,162";   // 7
constexpr const char* dim = "121,121,121";    // 8
constexpr const char* amber = "215,174,0";    // 10
constexpr const char* cyan = "0,255,255";     // 11
constexpr const char* red = "255,0,0";        // 12
constexpr const char* yellow = "255,255,0";   // 14
constexpr const char* white = "255,255,255";  // 15
constexpr const char* mark = "\u25A0";

// The menu is up and waits: the title is drawn and the pointer shown (as
// the inverted top-left cell).
bool menuShown(const PaneScreen& s) {
    return s.text(27, 3, 27) == "Morvane 2 for DOOM 2 v1.666" && s.at(1, 1).background == grey;
}

struct CellCase {
    const char* what;
    int column, row;
    const char* glyph;
    const char* foreground;  // null: not checked
    const char* background;
};

// The menu at start, with no settings file: single player, skill 1,
// monsters, joystick, music and sound on.
const CellCase menuCells[] = {
    {"title box corner", 1, 2, "\u2554", white, blue},
    {"title", 27, 3, "M", cyan, blue},
    {"heading", 3, 6, "P", amber, blue},
    {"single player mark", 4, 7, mark, yellow, blue},
    {"two player unmarked", 4, 8, " ", nullptr, blue},
    {"dimmed game type", 9, 9, "C", dim, blue},
    {"nightmare", 31, 11, "N", red, blue},
    {"skill 1 mark", 27, 7, mark, yellow, blue},
    {"plain label", 31, 7, "I", grey, blue},
    {"music box", 68, 21, mark, yellow, blue},
    {"commands box corner", 79, 23, "\u255D", white, blue},
};

void expectCells(const PaneScreen& screen, const CellCase* cases, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const CellCase& c = cases[i];
        const PaneCell& cell = screen.at(c.column, c.row);
        EXPECT_EQ(cell.glyph, c.glyph) << c.what;
        if (c.foreground) {
            EXPECT_EQ(cell.foreground, c.foreground) << c.what;
        }
        if (c.background) {
            EXPECT_EQ(cell.background, c.background) << c.what;
        }
    }
}

TEST_F(RealTerminal, MenuCharactersAndColours) {
    TmuxSession session;
    session.start("KELV_COLOURS=24bit");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    expectCells(session.capture(), menuCells, std::size(menuCells));

    // The pointer follows the mouse as an overlay: the cell it left is as
    // before, the one under it is inverted.
    session.bytes("\x1b[<35;31;7M");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.at(1, 1).background == "0,0,0"; }))
        << session.capture().all();
    PaneCell under = session.capture().at(31, 7);
    EXPECT_EQ(under.glyph, "I");
    // 7 on 1 turns 0 on 6, dark yellow under the menu palette.
    EXPECT_EQ(under.foreground, "0,0,0");
    EXPECT_EQ(under.background, "255,255,0");
}

TEST_F(RealTerminal, KeysChangeFields) {
    TmuxSession session;
    session.start("KELV_COLOURS=24bit");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    session.literal("t3");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.at(27, 9).glyph == mark; }))
        << session.capture().all();
    PaneScreen screen = session.capture();
    EXPECT_EQ(screen.at(4, 8).glyph, mark);
    EXPECT_EQ(screen.at(4, 7).glyph, " ");
    EXPECT_EQ(screen.at(27, 7).glyph, " ");
    EXPECT_EQ(screen.at(9, 9).foreground, yellow);  // two-player labels undimmed
    session.literal("S");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.at(9, 9).foreground == dim; }))
        << session.capture().all();
}

struct ClickCase {
    const char* name;
    const char* report;  // press and release at a cell
    int column, row;     // the cell that changes
    const char* glyph;   // to this
};

// Clicks on options act like their keys: Two Player (T), skill 3, F9.
const ClickCase clickCases[] = {
    {"twoPlayer", "\x1b[<0;4;8M\x1b[<0;4;8m", 4, 8, mark},
    {"skill3", "\x1b[<0;40;9M\x1b[<0;40;9m", 27, 9, mark},
    {"musicF9", "\x1b[<0;60;21M\x1b[<0;60;21m", 68, 21, " "},
};

TEST_F(RealTerminal, ClicksActLikeTheirKeys) {
    TmuxSession session;
    session.start("KELV_COLOURS=24bit");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    for (const ClickCase& c : clickCases) {
        session.bytes(c.report);
        EXPECT_TRUE(session.waitFor([&](const PaneScreen& s) { return s.at(c.column, c.row).glyph == c.glyph; }))
            << c.name << "\n"
            << session.capture().all();
    }
}

struct KeySequenceCase {
    const char* name;
    const char* bytes;  // null: the tmux key name
    const char* tmuxKey;
    int column, row;
    const char* glyph;
};

// Function keys in the forms terminals send them: the toggles of F8, F9
// and F10 show in their boxes.
const KeySequenceCase functionKeys[] = {
    {"f9ByTmux", nullptr, "F9", 68, 21, " "},
    {"f8Vt220", "\x1b[19~", nullptr, 68, 20, " "},
    {"f10Vt220", "\x1b[21~", nullptr, 68, 22, " "},
    {"f9AgainXtermModified", "\x1b[20;1~", nullptr, 68, 21, mark},
};

TEST_F(RealTerminal, FunctionKeysAndAltDigitsAreDecoded) {
    TmuxSession session;
    session.start("KELV_COLOURS=24bit");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    for (const KeySequenceCase& c : functionKeys) {
        if (c.bytes) session.bytes(c.bytes);
        else session.keys(c.tmuxKey);
        EXPECT_TRUE(session.waitFor([&](const PaneScreen& s) { return s.at(c.column, c.row).glyph == c.glyph; }))
            << c.name << "\n"
            << session.capture().all();
    }
    // Alt+3 forces player 3, which only the settings file shows.
    session.keys("M-3");
    session.keys("Escape");
    ASSERT_TRUE(session.waitForText("(key for DOS)")) << session.capture().all();
    session.keys("Enter");
    ASSERT_TRUE(session.waitForExit());
    std::string saved = session.record("kelv.dat");
    ASSERT_EQ(saved.size(), 20u);
    EXPECT_EQ(saved[4], 3);
    EXPECT_EQ(saved[5], 0);
    expectGivenBack(session);
}

TEST_F(RealTerminal, ResizeRepaints) {
    TmuxSession session;
    session.start("KELV_COLOURS=24bit");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    session.tmux("resize-window -t kelv -x 100 -y 30");
    session.literal("t");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.at(4, 8).glyph == mark; }))
        << session.capture().all();
    PaneScreen screen = session.capture();
    expectCells(screen, menuCells, 3);
    EXPECT_EQ(screen.at(90, 10).background, "");  // beside the screen: the terminal's own
}

// A stand-in command interpreter, command.sh in the session's folder: by
// default it notes the terminal settings it was given and writes a line as
// a game would.
void writeInterpreter(TmuxSession& session,
                      const char* script = "#!/bin/sh\nstty -g > child.stty\necho \"the game ran: $*\"\n") {
    std::string path = session.dir + "/command.sh";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(script, file);
    std::fclose(file);
    chmod(path.c_str(), 0755);
}

const char* const prompt = "ESC for DOS, any other key to return to Morvane...";

// What a launch leaves on the normal screen, in order.
void expectLaunchLines(TmuxSession& session, const std::string& gameLine) {
    std::string text = session.capture().all();
    size_t version = text.find("Morvane II v1.0 BETA");
    size_t saving = text.find("Saving configuration...");
    size_t game = text.find(gameLine);
    size_t asked = text.find(prompt);
    EXPECT_TRUE(version != std::string::npos && version < saving && saving < game && game < asked) << text;
    EXPECT_EQ(text.find("Morvane 2 for DOOM 2"), std::string::npos) << text;
    // The game had the terminal as the user had it.
    EXPECT_EQ(session.record("child.stty"), session.record("stty.before"));
}

TEST_F(RealTerminal, GameRunsInTextModeAndTheMenuComesBack) {
    TmuxSession session;
    writeInterpreter(session);
    session.start("KELV_COLOURS=24bit COMSPEC=" + session.dir + "/command.sh");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    session.keys("F3");
    ASSERT_TRUE(session.waitForText(prompt)) << session.capture().all();
    expectLaunchLines(session, "the game ran: /C doom2.exe");

    // Any other key: the menu is drawn again in full.
    session.literal("x");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    expectCells(session.capture(), menuCells, std::size(menuCells));
    session.keys("Escape");
    ASSERT_TRUE(session.waitForText("(key for DOS)")) << session.capture().all();
    session.keys("Enter");
    ASSERT_TRUE(session.waitForExit());
    expectGivenBack(session);
    // The shell's next line starts below the prompt.
    EXPECT_NE(session.capture().all().find(std::string(prompt) + "\n"), std::string::npos);
}

// The terminal program maps no window libraries (SDL and what it brings):
// the game it runs reads what its parent has mapped.
TEST_F(RealTerminal, LoadsNoWindowLibraries) {
    TmuxSession session;
    writeInterpreter(session, "#!/bin/sh\ncat /proc/$PPID/maps > kelv.maps\necho \"the game ran: $*\"\n");
    session.start("KELV_COLOURS=24bit COMSPEC=" + session.dir + "/command.sh");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    session.keys("F3");
    ASSERT_TRUE(session.waitForText(prompt)) << session.capture().all();
    std::string maps = readFile(session.dir + "/kelv.maps");
    EXPECT_NE(maps.find(session.program), std::string::npos) << "the maps are not kelv's:\n" << maps;
    for (const char* library : {"libSDL2", "libX11", "libz.so"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library;
    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit());
}

TEST_F(RealTerminal, EscapeAfterTheGameLeaves) {
    TmuxSession session;
    writeInterpreter(session);
    session.start("KELV_COLOURS=24bit COMSPEC=" + session.dir + "/command.sh");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    session.bytes("\x1b[11~");  // F1 as VT220 sends it: a one-player game
    ASSERT_TRUE(session.waitForText(prompt)) << session.capture().all();
    expectLaunchLines(session, "the game ran: /C ~kelv~.bat");
    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.exitCode(), 0);
    expectGivenBack(session);
    std::string text = session.capture().all();
    EXPECT_NE(text.find(std::string(prompt) + "\nafter the program"), std::string::npos) << text;
}

// Keys typed into the terminal while the game runs (in a window of its
// own, say) are not an answer to the prompt after it: an ESC typed then
// does not leave the program.
TEST_F(RealTerminal, KeysTypedWhileTheGameRunsDoNotAnswerThePrompt) {
    TmuxSession session;
    const std::string release = session.dir + "/release.fifo";
    ASSERT_EQ(mkfifo(release.c_str(), 0600), 0);
    // The game waits, without reading the terminal, until the test lets it end.
    writeInterpreter(session, "#!/bin/sh\necho 'the game waits'\nread line < release.fifo\n");
    session.start("KELV_COLOURS=24bit COMSPEC=" + session.dir + "/command.sh");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    session.keys("F3");
    ASSERT_TRUE(session.waitForText("the game waits")) << session.capture().all();
    session.keys("Escape");
    // The terminal echoes it as the game's: it waits in the terminal's input.
    ASSERT_TRUE(session.waitForText("the game waits\n^[")) << session.capture().all();
    std::FILE* fifo = std::fopen(release.c_str(), "w");
    ASSERT_NE(fifo, nullptr);
    std::fputs("end\n", fifo);
    std::fclose(fifo);
    ASSERT_TRUE(session.waitForText(prompt)) << session.capture().all();
    // ENTER, not a letter: an ESC left over and a letter right after it
    // would make one Alt key, which returns to the menu as well.
    session.keys("Enter");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    EXPECT_EQ(session.record("exit.code"), "");
    session.keys("Escape");
    ASSERT_TRUE(session.waitForText("(key for DOS)")) << session.capture().all();
    session.keys("Enter");
    ASSERT_TRUE(session.waitForExit());
    expectGivenBack(session);
}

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

// The differences between two captures of the 80x25 screen that can be
// seen, "" when there are none. A blank shows no foreground, and tmux does
// not say the colour of a blank erased to the end of its line.
std::string screenDifferences(const PaneScreen& have, const PaneScreen& want) {
    std::string report;
    for (int row = 1; row <= 25; row++)
        for (int column = 1; column <= 80; column++) {
            const PaneCell& a = have.at(column, row);
            const PaneCell& b = want.at(column, row);
            bool blank = a.glyph == " " && b.glyph == " ";
            bool colourKnown = a.reported && b.reported;
            if (a.glyph != b.glyph || (!blank && a.foreground != b.foreground) ||
                (colourKnown && a.background != b.background))
                report += "(" + std::to_string(column) + "," + std::to_string(row) + ") '" + a.glyph + "' " +
                          a.foreground + "/" + a.background + " instead of '" + b.glyph + "' " + b.foreground + "/" +
                          b.background + "\n";
        }
    return report;
}

// Shrunk below 80x25 while the menu runs, the terminal shows the message of
// the start-up instead, until it is large enough again; the menu then comes
// back exactly, and what was typed meanwhile is carried out. A click made
// on the message is not a click on the menu.
TEST_F(RealTerminal, ShrunkTerminalShowsTheMessageUntilItGrows) {
    TmuxSession session;
    session.start("KELV_COLOURS=24bit");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    PaneScreen before = session.capture();
    const std::string message = "kelv: the terminal is 60x20; Morvane II needs at least 80x25";
    auto messageShown = [&](const PaneScreen& s) {
        return s.text(1, 1, 60) == message && s.all().find("Morvane 2 for DOOM 2") == std::string::npos;
    };

    session.tmux("resize-window -t kelv -x 60 -y 20");
    ASSERT_TRUE(session.waitFor(messageShown)) << session.capture().all();
    session.tmux("resize-window -t kelv -x 80 -y 25");
    ASSERT_TRUE(session.waitFor([&](const PaneScreen& s) { return screenDifferences(s, before).empty(); }))
        << screenDifferences(session.capture(), before);

    session.tmux("resize-window -t kelv -x 70 -y 24");
    ASSERT_TRUE(session.waitForText("kelv: the terminal is 70x24; Morvane II needs at least 80x25"))
        << session.capture().all();
    session.bytes("\x1b[<0;4;8M\x1b[<0;4;8m");  // where Two Player stands
    session.literal("3");
    EXPECT_NE(session.capture().all().find("70x24"), std::string::npos);
    session.tmux("resize-window -t kelv -x 80 -y 25");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.at(27, 9).glyph == mark; }))
        << session.capture().all();
    PaneScreen after = session.capture();
    EXPECT_EQ(after.at(27, 7).glyph, " ");
    EXPECT_EQ(after.at(4, 8).glyph, " ");
    EXPECT_EQ(after.at(4, 7).glyph, mark);
    EXPECT_EQ(after.text(27, 3, 27), "Morvane 2 for DOOM 2 v1.666");
}

// The bytes the process has read so far, files and terminal alike.
long long bytesRead(int pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long long value = -1;
    while (io >> name >> value)
        if (name == "rchar:") return value;
    return -1;
}

// Three megabytes of a key that is no command (each beeps for 50 ms) make
// no difference: the keyboard buffer keeps 15, and ESC typed a second after
// the paste quits. Unbounded, the paste alone would take 40 hours.
TEST_F(RealTerminal, EscapeAfterAHugePasteIsAnswered) {
    TmuxSession session;
    session.start("KELV_COLOURS=24bit");
    ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
    const long long pasteBytes = 3 << 20;
    {
        std::ofstream paste(session.dir + "/paste.txt", std::ios::binary);
        paste << std::string(static_cast<size_t>(pasteBytes), 'x');
    }
    int pid = session.programPid();
    long long before = bytesRead(pid);
    ASSERT_GE(before, 0) << "cannot read /proc/" << pid << "/io";
    session.tmux("load-buffer -b paste " + session.dir + "/paste.txt");
    session.tmux("paste-buffer -d -b paste -t kelv");
    // The whole paste has reached the program once it has read it all.
    for (int i = 0; i < 1200 && bytesRead(pid) - before < pasteBytes; i++) usleep(50000);
    ASSERT_GE(bytesRead(pid) - before, pasteBytes);
    sleep(1);
    session.keys("Escape");
    ASSERT_TRUE(session.waitForText("(key for DOS)", 60)) << session.capture().all();
    session.keys("Enter");
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.exitCode(), 0);
    expectGivenBack(session);
}

// One row or one column short is as much too small as any other size.
TEST_F(RealTerminal, TooSmallTerminalIsRefused) {
    struct Case {
        int columns, rows;
    } cases[] = {{60, 20}, {80, 24}, {79, 25}};
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.columns) + "x" + std::to_string(c.rows);
        SCOPED_TRACE(size);
        TmuxSession session;
        session.start("", "", c.columns, c.rows);
        ASSERT_TRUE(session.waitForExit());
        EXPECT_EQ(session.exitCode(), 1);
        EXPECT_EQ(session.record("stderr.txt"),
                  "kelv: the terminal is " + size + "; Morvane II needs at least 80x25\n");
        EXPECT_EQ(session.record("stty.after"), session.record("stty.before"));
        std::string text = session.capture().all();
        EXPECT_EQ(text.find("Initializing"), std::string::npos) << text;
    }
}

// A recording file that is a FIFO nobody reads would hold the program in
// its open with the terminal taken: it is refused first, in one line.
TEST_F(RealTerminal, SpeakerWavThatIsNoFileIsRefused) {
    TmuxSession session;
    const std::string fifo = session.dir + "/sound.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    session.start("KELV_SPEAKER_WAV=" + fifo);
    ASSERT_TRUE(session.waitForExit());
    EXPECT_EQ(session.exitCode(), 1);
    EXPECT_EQ(session.record("stderr.txt"), "kelv: KELV_SPEAKER_WAV=" + fifo + " is a FIFO, not a regular file\n");
    EXPECT_EQ(session.record("stty.after"), session.record("stty.before"));
}

TEST_F(RealTerminal, OneRowOrColumnShortWhileRunningShowsTheMessage) {
    struct Case {
        int columns, rows;
    } cases[] = {{80, 24}, {79, 25}};
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.columns) + "x" + std::to_string(c.rows);
        SCOPED_TRACE(size);
        TmuxSession session;
        session.start("KELV_COLOURS=24bit");
        ASSERT_TRUE(session.waitFor(menuShown)) << session.capture().all();
        PaneScreen before = session.capture();
        session.tmux("resize-window -t kelv -x " + std::to_string(c.columns) + " -y " + std::to_string(c.rows));
        ASSERT_TRUE(session.waitForText("kelv: the terminal is " + size + "; Morvane II needs at least 80x25"))
            << session.capture().all();
        session.tmux("resize-window -t kelv -x 80 -y 25");
        ASSERT_TRUE(session.waitFor([&](const PaneScreen& s) { return screenDifferences(s, before).empty(); }))
            << screenDifferences(session.capture(), before);
    }
}

}  // namespace

// A setting that is wrong, in the settings file or the environment: its
// line stands in the terminal, which was never taken over, and the program
// ends with 1 at once.
TEST(RealTerminalSettings, BadSettingIsOneLineBeforeTheScreen) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* name;
        const char* environment;
        const char* file;  // the settings file's text, null for none
        std::string line;  // after "kelv: ", the file's path before it where there is one
    } cases[] = {
        {"unknown key", "", "# mine\nprot = 2400\n", ":2: there is no setting \"prot\""},
        {"bad value in the file", "", "port = 99999\n", ":1: port = 99999 is not a port number (1-65535)"},
        {"bad variable over a good file", "KELV_DISPLAY=tv", "display = terminal\n",
         "KELV_DISPLAY=tv is not terminal or window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmuxSession session;
        const std::string config = session.dir + "/config";
        const std::string file = config + "/morvane2/morvane2.conf";
        if (c.file) {
            mkdir(config.c_str(), 0700);
            mkdir((config + "/morvane2").c_str(), 0700);
            writeFile(file, c.file);
        }
        session.errorsInPane = true;
        // Wide enough for the line to stand on one row. KELV_PORT is unset so
        // that only the file's port is read; nothing is launched and no
        // socket opened, so no network namespace is needed.
        session.start("-u KELV_PORT -u KELV_DISPLAY XDG_CONFIG_HOME=" + config + " KELV_COLOURS=24bit " + c.environment,
                      "", 160);
        ASSERT_TRUE(session.waitForExit()) << session.capture().all();
        EXPECT_EQ(session.exitCode(), 1);
        const std::string shown = session.capture().all();
        const std::string line = "kelv: " + (c.line[0] == ':' ? file : "") + c.line + "\n";
        EXPECT_NE(shown.find("before the program\n" + line + "after the program"), std::string::npos) << shown;
    }
}

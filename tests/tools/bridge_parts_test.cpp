// The bridge's reading of response files, settings and batch lines, and the
// DOSBox configuration it writes, as functions. Nothing here opens a socket,
// so these tests need no network namespace; the links themselves are tried
// in bridge_test.cpp and dosbox_test.cpp, each in a namespace of its own.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "tests/fuzz/fuzz_seed.h"
#include "tools/bridge/dosboxconf.h"
#include "tools/bridge/launchline.h"
#include "tools/bridge/linkchoice.h"
#include "tools/bridge/network.h"
#include "tools/bridge/response.h"

namespace {

// Reads whole response files as kelv would leave them for a serial driver and checks the port, the
// kind of link and the number to dial. A file with neither -ANSWER nor -DIAL means a null-modem
// cable.
TEST(BridgeResponseFile, TwoPlayerSetup) {
    struct Case {
        const char* name;
        const char* text;
        int comPort;
        LinkMode mode;
        const char* number;
    };
    // The rows also fix what happens with odd input: of two valid -COM switches the later one
    // counts (-com1 then -Com2 gives 2), a port outside the accepted ones leaves COM1 in place,
    // and the last line needs no line break. An empty -DIAL still means dialling, with an empty
    // number, so the mode alone does not promise a number to call.
    const Case cases[] = {
        {"wait for call", "-WARP 1\r\n-COM2\r\n-ANSWER\r\n", 2, LinkMode::answer, ""},
        {"dial", "-COM4\r\n-DIAL friend.example:2400\r\n-NOJOY\r\n", 4, LinkMode::dial, "friend.example:2400"},
        {"already connected", "-COM3\r\n", 3, LinkMode::cable, ""},
        {"any case, kelv.prm's words too", "-com1\r\n-dial 127.0.0.1\r\n-Com2", 2, LinkMode::dial, "127.0.0.1"},
        // An empty dial number leaves -DIAL followed by the next switch.
        {"no number picked", "-COM1\r\n-DIAL \r\n-NOJOY\r\n", 1, LinkMode::dial, ""},
        {"no -COM: COM1", "-ANSWER", 1, LinkMode::answer, ""},
        {"a port DOS has not", "-COM5\r\n-COM0\r\n", 1, LinkMode::cable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TwoPlayerSetup setup = readTwoPlayerSetup(c.text);
        EXPECT_EQ(setup.comPort, c.comPort);
        EXPECT_EQ(setup.mode, c.mode);
        EXPECT_EQ(setup.number, c.number);
    }
}

// Where the bridge dials a number, as DOSBox's modem would have.
TEST(BridgeResponseFile, DialNumberLeadsToAHostAndPort) {
    const struct {
        const char* number;
        bool valid;
        const char* host;
        unsigned port;
    } numbers[] = {
        {"127.0.0.1", true, "127.0.0.1", 2342},
        {"friend.example", true, "friend.example", 2342},
        {"friend.example:4000", true, "friend.example", 4000},
        // Twelve digits are an address written as a phone number, more a port.
        {"127000000001", true, "127.0.0.1", 2342},
        {"0250010010014000", true, "25.1.1.1", 4000},
        {"5551234", true, "5551234", 2342},
        {"[2001:db8::7]:4000", true, "2001:db8::7", 4000},
        {"[2001:db8::7]", true, "2001:db8::7", 2342},
        {"2001:db8::7", true, "2001:db8::7", 2342},
        {"friend.example:", false, "", 0},
        {"friend.example:0", false, "", 0},
        {"friend.example:70000", false, "", 0},
        {"friend.example:23x", false, "", 0},
        {"[2001:db8::7", false, "", 0},
        {"[2001:db8::7]4000", false, "", 0},
        {"", false, "", 0},
        {":4000", false, "", 0},
        {"-NOJOY", false, "", 0},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.number);
        // The second argument is the port for numbers that name none, which is why those rows
        // expect 2342.
        const DialTarget target = dialTarget(n.number, 2342);
        EXPECT_EQ(target.valid, n.valid);
        // Host and port are compared only for valid numbers; the values in the refused rows are
        // fillers.
        if (n.valid) {
            EXPECT_EQ(target.host, n.host);
            EXPECT_EQ(target.port, n.port);
        }
    }

    // Only the text after -DIAL changes, and the lines around it must come back byte for byte. An
    // empty number stays empty and a file without -DIAL is returned as it was, so this cannot turn
    // a waiting side into a dialling one.
    EXPECT_EQ(withDialNumber("-WARP 1\r\n-COM1\r\n-DIAL friend.example\r\n-NOJOY\r\n", "127.0.0.1:4100"),
              "-WARP 1\r\n-COM1\r\n-DIAL 127.0.0.1:4100\r\n-NOJOY\r\n");
    EXPECT_EQ(withDialNumber("-COM1\r\n-DIAL \r\n-NOJOY\r\n", "127.0.0.1:4100"), "-COM1\r\n-DIAL \r\n-NOJOY\r\n");
    EXPECT_EQ(withDialNumber("-COM1\r\n-ANSWER\r\n", "127.0.0.1:4100"), "-COM1\r\n-ANSWER\r\n");
}

TEST(BridgeSettings, PortsAndLinks) {
    // The arguments are the values of KELV_PORT, KELV_LINK and KELV_LINK_WAIT in that order, and a
    // null pointer stands for an unset variable. With all three unset the settings are valid: port
    // 2342, no link, 30 seconds of waiting.
    NetworkSettings unset = readNetworkSettings(nullptr, nullptr, nullptr);
    EXPECT_TRUE(unset.valid);
    EXPECT_EQ(unset.port, 2342u);
    EXPECT_FALSE(unset.linked);
    EXPECT_EQ(unset.waitSeconds, 30);

    // The side's own port and the port of the link are separate settings, so the two values differ
    // here to catch a mix-up.
    NetworkSettings set = readNetworkSettings("5000", "friend.example:4000", "5");
    EXPECT_TRUE(set.valid);
    EXPECT_EQ(set.port, 5000u);
    EXPECT_TRUE(set.linked);
    EXPECT_EQ(set.linkHost, "friend.example");
    EXPECT_EQ(set.linkPort, 4000u);
    EXPECT_EQ(set.waitSeconds, 5);

    struct Bad {
        const char* port;
        const char* link;
        const char* wait;
        const char* message;
    };
    // The link's host reaches DOSBox's setup: nothing but a host name may.
    const Bad bad[] = {
        {"0", nullptr, nullptr, "KELV_PORT=0 is not a port number (1-65535)"},
        {"65536", nullptr, nullptr, "KELV_PORT=65536 is not a port number (1-65535)"},
        {"23a", nullptr, nullptr, "KELV_PORT=23a is not a port number (1-65535)"},
        {nullptr, "friend.example", nullptr,
         "KELV_LINK=friend.example is not host:port (a host name or address, a port 1-65535)"},
        {nullptr, "a b:1", nullptr, "KELV_LINK=a b:1 is not host:port (a host name or address, a port 1-65535)"},
        {nullptr, "x\n[autoexec]:1", nullptr,
         "KELV_LINK=x\n[autoexec]:1 is not host:port (a host name or address, a port 1-65535)"},
        {nullptr, ":4000", nullptr, "KELV_LINK=:4000 is not host:port (a host name or address, a port 1-65535)"},
        {nullptr, nullptr, "soon", "KELV_LINK_WAIT=soon is not a number of seconds (0-3600)"},
    };
    for (const Bad& b : bad) {
        const NetworkSettings settings = readNetworkSettings(b.port, b.link, b.wait);
        EXPECT_FALSE(settings.valid) << b.message;
        // The whole message is compared, and it quotes the refused value unchanged, line break
        // included.
        EXPECT_EQ(settings.error, b.message);
    }
}

// A driver may be named on the command line itself or inside a batch file the line runs, with or
// without "call". A response file alone does not make a driver run: GAME.BAT hands kelv.drf to
// doom2.exe and must not be found.
TEST(BridgeLaunchLine, FindsTheDriverRun) {
    const std::map<std::string, std::string> files = {
        {"~kelv~.bat", "@echo off\r\nSERSETUP.EXE @kelv.drf < NUL\r\n"},
        {"GAME.BAT", "@echo off\r\ndoom2.exe @kelv.drf < NUL\r\n"},
        {"IPX.BAT", "@echo off\r\nipxsetup.exe @kelv.drf < NUL\r\n"},
    };
    // Stands in for reading the game folder. Names are matched exactly as the map spells them, so
    // findDriverRun has to ask for a file as the line wrote it; nullopt means there is no such
    // file.
    const auto read = [&](const std::string& name) -> std::optional<std::string> {
        const auto found = files.find(name);
        if (found == files.end()) return std::nullopt;
        return found->second;
    };
    struct Case {
        const char* line;
        bool found;
        const char* program;
        const char* batchFile;
        bool ipx;
    };
    // The program keeps the spelling of the place it was found in, and batchFile stays empty when
    // the driver stands on the line itself.
    const Case cases[] = {
        {"~kelv~.bat", true, "SERSETUP.EXE", "~kelv~.bat", false},
        {"call ~kelv~.bat", true, "SERSETUP.EXE", "~kelv~.bat", false},
        {"GAME.BAT", false, "", "", false},
        {"IPX.BAT", true, "ipxsetup.exe", "IPX.BAT", true},
        {"SERSETUP.EXE @kelv.drf", true, "SERSETUP.EXE", "", false},
        {"doom2.exe @kelv.drf", false, "", "", false},
        {"doom2.exe", false, "", "", false},
        {"MISSING.BAT", false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const DriverRun run = findDriverRun(c.line, read);
        EXPECT_EQ(run.found, c.found);
        EXPECT_EQ(run.program, c.program);
        EXPECT_EQ(run.batchFile, c.batchFile);
        // The response file's name comes without its @ and without the "< NUL" after it. The ipx
        // column has a meaning only for rows with a driver.
        if (run.found) {
            EXPECT_EQ(run.responseFile, "kelv.drf");
            EXPECT_EQ(isIpxDriver(run.program), c.ipx);
        }
    }
}

// What DOSBox is given to reach the other side, from the driver the line
// runs, its response file and whether KELV_LINK is set.
TEST(BridgeLinkChoice, FollowsTheDriverTheModeAndKelvLink) {
    struct Case {
        const char* name;
        bool driverFound;
        const char* program;
        LinkMode mode;
        bool linked;
        Link link;
    };
    // With a serial driver the mode decides first: answering and dialling use the modem whether or
    // not KELV_LINK is set, and only a cable looks at it, to link instead of listen. Without a
    // driver nothing is set up, even with KELV_LINK. The driver is known by its name in either
    // case, with or without an extension or a DOS path before it.
    const Case cases[] = {
        {"a game alone", false, "", LinkMode::cable, false, Link::none},
        {"a game alone, KELV_LINK set", false, "", LinkMode::cable, true, Link::none},
        {"IPX waits", true, "IPXSETUP.EXE", LinkMode::cable, false, Link::ipxServer},
        {"IPX connects", true, "ipxsetup", LinkMode::dial, true, Link::ipxClient},
        {"modem answers", true, "SERSETUP.EXE", LinkMode::answer, false, Link::modemAnswer},
        {"modem answers, KELV_LINK set", true, "SERSETUP.EXE", LinkMode::answer, true, Link::modemAnswer},
        {"modem dials", true, "SERSETUP.EXE", LinkMode::dial, false, Link::modemDial},
        {"modem dials, KELV_LINK set", true, "SERSETUP.EXE", LinkMode::dial, true, Link::modemDial},
        {"cable listens", true, "SERSETUP.EXE", LinkMode::cable, false, Link::cableListen},
        {"cable links", true, "C:\\SER\\SERSETUP.EXE", LinkMode::cable, true, Link::cableLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both structs are filled by hand, so a failure here points at chooseLink and not at the
        // readers tested above.
        DriverRun driver;
        driver.found = c.driverFound;
        driver.program = c.program;
        TwoPlayerSetup twoPlayer;
        twoPlayer.mode = c.mode;
        EXPECT_EQ(chooseLink(driver, twoPlayer, c.linked), c.link);
    }
}

// The user's [autoexec] could mount C elsewhere: it is left out as DOSBox
// 0.74 would read it, every other line kept as it stands.
TEST(BridgeDosboxConf, UserAutoexecIsLeftOut) {
    // A section is dropped from its header up to the next header DOSBox would recognise, and this
    // may happen more than once in a file. What looks like a header but is not one to DOSBox does
    // not end the dropped part, or the mount lines after it would slip through into the kept text.
    struct Case {
        const char* name;
        const char* user;
        const char* kept;
    };
    // clang-format off
    const Case cases[] = {
        {"sections of any case", "# my settings\n[sdl]\nfullscreen=true\n\n[autoexec]\nmount c /somewhere/else\nc:\n"
                                 "[CPU]\ncycles=12000\n[AUTOEXEC]\nkeyb gr\n",
         "# my settings\n[sdl]\nfullscreen=true\n\n[CPU]\ncycles=12000\n"},
        {"autoexec alone", "[autoexec]\nmount c /x", ""},
        {"header with blanks and more after it", "  [autoexec] now\t\r\nmount c /x\n[sdl]\nfullscreen=true\n",
         "[sdl]\nfullscreen=true\n"},
        // DOSBox trims a form feed too.
        {"form feed before the header", "[sdl]\n\f[autoexec]\nmount f /etc\n", "[sdl]\n"},
        // A header DOSBox does not know leaves the lines in [autoexec].
        {"unknown section inside", "[autoexec]\n[bogus]\nmount f /etc\n", ""},
        {"blanks inside the brackets", "[autoexec]\n[ cpu ]\ncycles=12000\n", ""},
        {"no closing bracket", "[autoexec]\n[sdl\nmount f /etc\n", ""},
        // A vertical tab is not trimmed: the line is no header to DOSBox.
        {"vertical tab before the header", "[sdl]\n\v[autoexec]\nfullscreen=true\n",
         "[sdl]\n\v[autoexec]\nfullscreen=true\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is also saved as a fuzzing seed, with one zero byte in front. The byte is built
        // by count because a "\0" literal converted to a string would come out empty. The check
        // below uses the text without it.
        saveFuzzSeed("fuzz_gamefolderwords", c.name, std::string(1, '\0') + c.user);
        EXPECT_EQ(withoutAutoexec(c.user), c.kept);
    }
}

}  // namespace

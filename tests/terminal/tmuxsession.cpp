// Driving tmux for the tests of the real program.
#include "tmuxsession.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/codepage.h"
#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"

namespace {

// Runs a program inside a private tmux server and turns what its pane shows into cells that tests
// can check. The constructor makes a scratch folder, start() launches a script there, and keys(),
// literal() and bytes() send input. capture() parses tmux's text and colour sequences into a
// PaneScreen, which the wait functions poll. Results of the run come back as small files in the
// folder, read through record(). Input and captures need start() first, since it creates the
// session they name.
std::string run(const std::string& command) { return runShell(command).output; }

// The colour of one SGR colour sequence, in the form PaneCell uses.
size_t takeColour(const std::vector<int>& n, size_t i, std::string& colour) {
    // Returns the index of the last number used, so the caller's i++ steps past the sequence. For
    // 38;2;215;174;0 the colour becomes "215,174,0" and the index moves on by 4; a sequence cut
    // short leaves both unchanged.
    if (i + 1 < n.size() && n[i + 1] == 5 && i + 2 < n.size()) {
        colour = "p" + std::to_string(n[i + 2]);
        return i + 2;
    }
    if (i + 1 < n.size() && n[i + 1] == 2 && i + 4 < n.size()) {
        colour = std::to_string(n[i + 2]) + "," + std::to_string(n[i + 3]) + "," + std::to_string(n[i + 4]);
        return i + 4;
    }
    return i;
}

// Changes the colours in place, so whatever a sequence does not mention carries on from earlier
// ones. Bright codes continue the palette at 8: 92 gives "p10".
void applySgr(const std::string& parameters, std::string& foreground, std::string& background) {
    std::vector<int> n;
    std::stringstream in(parameters);
    std::string part;
    while (std::getline(in, part, ';')) n.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
    // A sequence with no numbers is a reset, the same as 0.
    if (n.empty()) n.push_back(0);
    for (size_t i = 0; i < n.size(); i++) {
        int p = n[i];
        if (p == 0) foreground = background = "";
        else if (p == 39) foreground = "";
        else if (p == 49) background = "";
        else if (p == 38) i = takeColour(n, i, foreground);
        else if (p == 48) i = takeColour(n, i, background);
        else if (p >= 30 && p <= 37) foreground = "p" + std::to_string(p - 30);
        else if (p >= 90 && p <= 97) foreground = "p" + std::to_string(p - 90 + 8);
        else if (p >= 40 && p <= 47) background = "p" + std::to_string(p - 40);
        else if (p >= 100 && p <= 107) background = "p" + std::to_string(p - 100 + 8);
    }
}

}  // namespace

// Columns and rows count from 1, and count is in cells, not bytes. A row outside the screen gives
// "", and a range past the row's end is cut short.
std::string PaneScreen::text(int column, int row, int count) const {
    std::string t;
    if (row < 1 || row > static_cast<int>(rows.size())) return t;
    for (int c = column; c < column + count && c <= static_cast<int>(rows[row - 1].size()); c++)
        t += rows[row - 1][c - 1].glyph;
    return t;
}

std::string PaneScreen::all() const {
    std::string t;
    for (size_t r = 0; r < rows.size(); r++) {
        std::string line = text(1, static_cast<int>(r + 1), 1000);
        // On a blank line the search gives npos, and npos + 1 is 0, so the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        t += line + "\n";
    }
    t.erase(t.find_last_not_of('\n') + 1);
    return t + "\n";
}

// Compares a 24-bit colour, so a screen captured in palette colours ("p7") never matches.
bool menuWaiting(const PaneScreen& screen) {
    return screen.text(27, 3, 27) == "Morvane 2 for DOOM 2 v1.666" && screen.at(1, 1).background == "162,162,162";
}

bool promptWaiting(const PaneScreen& screen) {
    std::string text = screen.all();
    text.erase(text.find_last_not_of(" \n") + 1);
    // Only the last line with text counts, so an earlier prompt higher up does not match.
    return text.substr(text.rfind('\n') + 1) == returnPrompt;
}

int Deadline::secondsLeft() const {
    auto left = std::chrono::duration_cast<std::chrono::seconds>(end - std::chrono::steady_clock::now());
    // Never less than 1, even after the deadline, so a wait given this value still looks at the
    // screen.
    return std::max(1, static_cast<int>(left.count()));
}

TmuxSession::TmuxSession() {
    char pattern[] = "/tmp/kelv-tmux-XXXXXX";
    dir = mkdtemp(pattern);
    // The server's socket lives in the folder, so it goes with it.
    socket = dir + "/tmux.socket";
    for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"}) writeFile(dir + "/" + name, "x");
}

TmuxSession::~TmuxSession() {
    // Must come before the folder goes: the server is reached through the socket in it.
    tmux("kill-server");
    run("rm -rf " + shellQuoted(dir));
}

bool TmuxSession::available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

std::string TmuxSession::tmux(const std::string& arguments) {
    // Own socket and empty configuration keep the user's tmux server and settings out of the
    // tests.
    return run("tmux -S " + shellQuoted(socket) + " -f /dev/null " + arguments + " 2>/dev/null");
}

void TmuxSession::start(const std::string& environment, const std::string& arguments, int columns, int rows) {
    // The inner sh notes its process id and then becomes the program through exec, so kelv.pid
    // names the program itself. exit.code is written after stty.after, so once it has content both
    // can be read; the "after the program" line may still be on its way. The final sleep keeps the
    // pane open for captures.
    std::string script = "cd " + shellQuoted(dir) +
                         "\n"
                         "printf 'before the program\\n'\n"
                         "stty -g > stty.before\n"
                         "env " +
                         environment + " sh -c 'echo $$ > kelv.pid; exec \"$0\" \"$@\"' " + shellQuoted(program) + " " +
                         arguments + (errorsInPane ? "\n" : " 2> stderr.txt\n") +
                         "code=$?\n"
                         "stty -g > stty.after\n"
                         "echo $code > exit.code\n"
                         "printf 'after the program\\n'\n"
                         "exec sleep 100000\n";
    writeFile(dir + "/run.sh", script);
    // Quoted twice: one layer is for the shell that runs tmux, the other for the shell tmux starts
    // in the pane.
    tmux("new-session -d -s kelv -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         shellQuoted("sh " + shellQuoted(dir + "/run.sh")));
}

void TmuxSession::keys(const std::string& tmuxKeyNames) { tmux("send-keys -t kelv " + tmuxKeyNames); }

// With -l a text such as "Enter" is typed as five letters, and -- lets it begin with a dash.
void TmuxSession::literal(const std::string& text) { tmux("send-keys -t kelv -l -- " + shellQuoted(text)); }

void TmuxSession::bytes(const std::string& raw) {
    std::string hex;
    char byte[4];
    // Unsigned, because a negative char would print as ffffff.. and be cut to "fff".
    for (unsigned char c : raw) {
        std::snprintf(byte, sizeof byte, "%02x", c);
        hex += std::string(" ") + byte;
    }
    tmux("send-keys -t kelv -H" + hex);
}

PaneScreen TmuxSession::capture() {
    std::string out = tmux("capture-pane -p -e -N -t kelv");
    PaneScreen screen;
    // Kept across rows, as a colour stays in force until a later sequence changes it.
    std::string foreground, background;
    std::vector<PaneCell> row;
    for (size_t i = 0; i < out.size();) {
        unsigned char b = static_cast<unsigned char>(out[i]);
        if (b == '\n') {
            screen.rows.push_back(row);
            row.clear();
            i++;
        } else if (b == 0x1B && i + 1 < out.size() && out[i + 1] == '[') {
            size_t j = i + 2;
            while (j < out.size() && (out[j] < 0x40 || out[j] > 0x7E)) j++;
            // Other control sequences are skipped whole; one cut off at the end of the output ends
            // the loop.
            if (j < out.size() && out[j] == 'm') applySgr(out.substr(i + 2, j - i - 2), foreground, background);
            i = j + 1;
        } else if (b == 0x1B) {
            i += 2;
        } else {
            // The first byte of a UTF-8 character tells its length: 0xE2 starts three bytes, which
            // together fill one cell.
            size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            row.push_back({out.substr(i, length), foreground, background});
            i += length;
        }
    }
    if (!row.empty()) screen.rows.push_back(row);
    // Cells past the end of a captured line are blank.
    for (auto& r : screen.rows)
        while (r.size() < 200) r.push_back({" ", "", "", false});
    while (screen.rows.size() < 60) screen.rows.push_back(std::vector<PaneCell>(200, {" ", "", "", false}));
    return screen;
}

bool TmuxSession::waitFor(const std::function<bool(const PaneScreen&)>& condition, int seconds) {
    // Twenty looks per second asked for, 50 ms apart; the captures take time too, so the full wait
    // runs somewhat longer.
    for (int i = 0; i < seconds * 20; i++) {
        if (condition(capture())) return true;
        usleep(50000);
    }
    return false;
}

bool TmuxSession::waitForText(const std::string& text, int seconds) {
    return waitFor([&](const PaneScreen& s) { return s.all().find(text) != std::string::npos; }, seconds);
}

bool TmuxSession::waitForExit(int seconds) {
    for (int i = 0; i < seconds * 20; i++) {
        if (!record("exit.code").empty()) return true;
        usleep(50000);
    }
    return false;
}

std::string TmuxSession::record(const std::string& name) const { return readFile(dir + "/" + name); }

int TmuxSession::exitCode() const {
    std::string code = record("exit.code");
    // -1 means not ended yet, which keeps it apart from a real exit code of 0.
    return code.empty() ? -1 : std::atoi(code.c_str());
}

// Gives 0 while no id is recorded; check for that before kill(), where 0 means the caller's whole
// process group.
int TmuxSession::programPid() const { return std::atoi(record("kelv.pid").c_str()); }

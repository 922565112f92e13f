// The program in a game folder of 10,000 PWADs, once with long names
// ("long wad name 00001.wad", which DOSBox names by aliases) and once with
// short ones (W0000001.WAD): the time of each operation the user meets, as
// the ratio of the long names' time to the short names'. The target is a
// ratio within 1.5 for every operation. The program runs whole, on the
// scripted machine, whose pauses take no time: what is timed is the work.
//   start-up     from the start to the menu waiting for its first key
//   F4           the WAD dialog opened: the folder listed, 30 files read
//   tag          SPACE on the first file: its levels read and marked
//   launch       F1 to the command interpreter's start: the settings, the
//                response file with the tagged file and the batch file
//   back         the key after the game to the menu waiting again
// Each is the median of several rounds. An argument sets the number of files.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/boot.h"
#include "platform/scripted/scripted_backend.h"

namespace {

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The moments the program started waiting for a key and was given one,
// and those it started a child. Each key comes 20 ms after the wait began,
// as no user types faster: the folder's times then lie in the past, as they
// do when a user starts the program or presses the next key.
struct TimedMachine : ScriptedBackend {
    std::vector<double> waitBegins, waitEnds, childStarts;
    void waitForInput() override {
        waitBegins.push_back(seconds());
        const timespec userTime{0, 20'000'000};
        nanosleep(&userTime, nullptr);
        ScriptedBackend::waitForInput();
        waitEnds.push_back(seconds());
    }
    int runChild(const std::vector<std::string>& argv, const std::string& directory) override {
        childStarts.push_back(seconds());
        return ScriptedBackend::runChild(argv, directory);
    }
};

// A PWAD of one empty MAP01 lump.
std::string pwad() {
    std::string bytes = std::string("PWAD") + std::string("\x01\x00\x00\x00\x0c\x00\x00\x00", 8);
    bytes += std::string(8, '\0') + "MAP01" + std::string(3, '\0');
    return bytes;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return close(fd) == 0 && written;
}

std::string gameFolder(int files, bool longNames) {
    char pattern[] = "/tmp/kelv-scale-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    std::string dir = pattern;
    for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"})
        if (!writeFile(dir + "/" + name, "x")) return "";
    const std::string bytes = pwad();
    for (int i = 1; i <= files; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, longNames ? "long wad name %05d.wad" : "W%07d.WAD", i);
        if (!writeFile(dir + "/" + name, bytes)) return "";
    }
    return dir;
}

const char* const operations[] = {"start-up", "F4", "tag", "launch", "back"};
constexpr int operationCount = 5;

// One run of the program: the times of the operations, in seconds; empty
// when the run did not go as planned.
std::vector<double> timedRun(const std::string& dir) {
    const timespec settle{0, 20'000'000};
    nanosleep(&settle, nullptr);
    TimedMachine machine;
    ScriptParse parsed = parseScript("key F4\nkey SPACE\nkey ESC\nkey F1\nkey SPACE\nkey ESC\nkey ENTER\n");
    machine.steps = parsed.steps;
    const double start = seconds();
    try {
        bootProgram(machine, BootRun{dir, false, {}});
    } catch (const ScriptEnded&) {
        return {};
    }
    if (machine.childStarts.size() != 1 || machine.waitBegins.size() < 6) return {};
    const std::vector<double>& begins = machine.waitBegins;
    const std::vector<double>& ends = machine.waitEnds;
    // Waits: 0 the menu, 1 the dialog, 2 after the tag, 3 the menu again,
    // 4 the prompt after the game, 5 the menu after it.
    return {begins[0] - start, begins[1] - ends[0], begins[2] - ends[1], machine.childStarts[0] - ends[3],
            begins[5] - ends[4]};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[0];
}

// The median time of each operation over the rounds, in seconds.
std::vector<double> medianTimes(const std::string& dir, int rounds) {
    std::vector<std::vector<double>> times(operationCount);
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> run = timedRun(dir);
        if (run.empty()) return {};
        for (int i = 0; i < operationCount; ++i) times[i].push_back(run[i]);
    }
    std::vector<double> medians;
    for (const auto& t : times) medians.push_back(median(t));
    return medians;
}

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = 7;
    const std::string longDir = gameFolder(files, true);
    const std::string shortDir = gameFolder(files, false);
    if (longDir.empty() || shortDir.empty()) {
        std::fprintf(stderr, "scale bench: cannot write the game folders in /tmp\n");
        return 1;
    }
    // The folders settle first: the DOS names of a folder whose times are as
    // recent as the clock that stamps them are read again at each use.
    sleep(1);
    const std::vector<double> longTimes = medianTimes(longDir, rounds);
    const std::vector<double> shortTimes = medianTimes(shortDir, rounds);
    std::system(("rm -rf '" + longDir + "' '" + shortDir + "'").c_str());
    if (longTimes.empty() || shortTimes.empty()) {
        std::fprintf(stderr, "scale bench: a run did not reach every operation\n");
        return 1;
    }
    std::printf("%d PWADs, median of %d runs     long names   short names   ratio\n", files, rounds);
    bool met = true;
    for (int i = 0; i < operationCount; ++i) {
        const double ratio = longTimes[i] / shortTimes[i];
        met = met && ratio <= 1.5;
        std::printf("  %-10s %19.2f ms %10.2f ms %7.2f\n", operations[i], longTimes[i] * 1000, shortTimes[i] * 1000,
                    ratio);
    }
    std::printf("every ratio within 1.5: %s\n", met ? "yes" : "no");
    return met ? 0 : 1;
}

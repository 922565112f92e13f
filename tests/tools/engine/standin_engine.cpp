// A stand-in for a native DOOM engine, for kelv-engine's tests. It notes
// how it was started in the folder STANDIN_RECORD names, says one line on
// standard output, then takes the steps STANDIN_DO lists, separated by
// blanks:
//   save<n>   saves a game as the engines do: written to temp.dsg in the
//             save folder, then renamed to doomsav<n>.dsg
//   await<n>  waits (up to 20 s) until that game has reached doomsav<n>.dsg
//             of the game folder in any case, and notes whether it did
//   twopart<n> writes game n into doomsav<n>.dsg in place, in two parts
//             with a pause between, and notes whether the game folder ever
//             held the first part alone
//   torn<n>   writes the first part of game n over doomsav<n>.dsg in place
//             and is killed there
//   big<n>    makes doomsav<n>.dsg a sparse file of 3 GB
//   ready     writes its process id to the FIFO STANDIN_READY names
//   hang      waits up to 30 s for a signal
//   crash     ends by a segmentation fault
//   hangup    sends SIGHUP to its parent, then waits for a signal and notes it
// and ends with the exit status STANDIN_STATUS (0 when unset).
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string recordDir() {
    const char* dir = std::getenv("STANDIN_RECORD");
    return dir ? dir : ".";
}

void note(const std::string& name, const std::string& text, bool append = false) {
    std::ofstream out(recordDir() + "/" + name, append ? std::ios::app : std::ios::trunc);
    out << text;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> filesOf(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string savedText(int slot) { return "game " + std::to_string(slot) + " saved in the engine"; }

void save(const std::string& saveDir, int slot) {
    std::string temporary = saveDir + "/temp.dsg";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << savedText(slot);
    }
    std::rename(temporary.c_str(), (saveDir + "/doomsav" + std::to_string(slot) + ".dsg").c_str());
}

bool gameFolderHas(int slot) {
    std::string wanted = "doomsav" + std::to_string(slot) + ".dsg";
    for (const std::string& name : filesOf("."))
        if (strcasecmp(name.c_str(), wanted.c_str()) == 0 && slurp(name) == savedText(slot)) return true;
    return false;
}

void await(int slot) {
    int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, ".", IN_MOVED_TO | IN_CLOSE_WRITE);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool copied = gameFolderHas(slot);
    while (!copied && std::chrono::steady_clock::now() < end) {
        pollfd wait = {watch, POLLIN, 0};
        if (poll(&wait, 1, 1000) > 0) {
            char buffer[4096];
            if (read(watch, buffer, sizeof buffer) < 0) break;
        }
        copied = gameFolderHas(slot);
    }
    close(watch);
    note("awaited", "await" + std::to_string(slot) + (copied ? " copied\n" : " not copied\n"), true);
}

void pause(int milliseconds) {
    timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
    }
}

// The two parts of game n as written in place.
void writeInTwoParts(const std::string& saveDir, int slot, bool killedBetween) {
    const std::string text = savedText(slot);
    const std::string path = saveDir + "/doomsav" + std::to_string(slot) + ".dsg";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::size_t half = text.size() / 2;
    if (write(fd, text.data(), half) != static_cast<ssize_t>(half)) _exit(3);
    if (killedBetween) raise(SIGKILL);
    // Time enough for a watcher that copied unfinished files to copy this one.
    pause(300);
    bool seenHalf = false;
    for (const std::string& name : filesOf("."))
        if (strcasecmp(name.c_str(), ("doomsav" + std::to_string(slot) + ".dsg").c_str()) == 0 &&
            slurp(name) == text.substr(0, half))
            seenHalf = true;
    if (write(fd, text.data() + half, text.size() - half) != static_cast<ssize_t>(text.size() - half)) _exit(3);
    close(fd);
    note("twopart", "twopart" + std::to_string(slot) + (seenHalf ? " seen half\n" : " never half\n"), true);
}

void makeBig(const std::string& saveDir, int slot) {
    const std::string path = saveDir + "/doomsav" + std::to_string(slot) + ".dsg";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ftruncate(fd, 3LL << 30) != 0) _exit(3);
    close(fd);
}

void ready() {
    const char* fifo = std::getenv("STANDIN_READY");
    if (!fifo) return;
    const std::string pid = std::to_string(getpid()) + "\n";
    const int fd = open(fifo, O_WRONLY);
    if (fd < 0 || write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) _exit(3);
    close(fd);
}

void hang() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    timespec limit = {30, 0};
    sigtimedwait(&set, nullptr, &limit);
}

void hangUp() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    kill(getppid(), SIGHUP);
    timespec limit = {20, 0};
    int signal = sigtimedwait(&set, nullptr, &limit);
    note("signal", signal == SIGHUP ? "HUP\n" : signal == SIGTERM ? "TERM\n" : "none\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string args, saveDir;
    for (int i = 1; i < argc; ++i) {
        args += std::string(argv[i]) + "\n";
        if (std::string(argv[i]) == "-savedir" && i + 1 < argc) saveDir = argv[i + 1];
    }
    note("args", args);
    char here[PATH_MAX];
    note("cwd", getcwd(here, sizeof here) ? here : "");
    char input[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/fd/0", input, sizeof input - 1);
    note("stdin", length > 0 ? std::string(input, static_cast<size_t>(length)) : "");
    std::string saves;
    for (const std::string& name : filesOf(saveDir)) saves += name + "=" + slurp(saveDir + "/" + name) + "\n";
    note("saves", saves);
    note("savedir", saveDir);
    std::printf("the stand-in engine runs\n");
    std::fflush(stdout);

    std::istringstream steps(std::getenv("STANDIN_DO") ? std::getenv("STANDIN_DO") : "");
    std::string step;
    while (steps >> step) {
        if (step.rfind("save", 0) == 0) save(saveDir, std::atoi(step.c_str() + 4));
        else if (step.rfind("await", 0) == 0) await(std::atoi(step.c_str() + 5));
        else if (step.rfind("twopart", 0) == 0) writeInTwoParts(saveDir, std::atoi(step.c_str() + 7), false);
        else if (step.rfind("torn", 0) == 0) writeInTwoParts(saveDir, std::atoi(step.c_str() + 4), true);
        else if (step.rfind("big", 0) == 0) makeBig(saveDir, std::atoi(step.c_str() + 3));
        else if (step == "ready") ready();
        else if (step == "hang") hang();
        else if (step == "crash") {
            signal(SIGSEGV, SIG_DFL);
            raise(SIGSEGV);
        } else if (step == "hangup") hangUp();
    }
    const char* status = std::getenv("STANDIN_STATUS");
    return status ? std::atoi(status) : 0;
}

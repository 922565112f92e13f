// A stand-in for a native DOOM engine, for kelv-engine's tests, which
// start it only inside their own network namespace. It notes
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
//   play      plays over UDP for up to 20 s, noting in "played" what it
//             heard: with -privateserver -port P it answers status queries
//             on 0.0.0.0:P and "hello" with "welcome" (until the hellos
//             have stopped for 2 s); with -connect A:P it
//             sends "hello" there until "welcome" comes
// and ends with the exit status STANDIN_STATUS (0 when unset).
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/socket.h>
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

void play(const std::vector<std::string>& arguments) {
    std::string connect, port;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-connect") connect = arguments[i + 1];
        if (arguments[i] == "-port") port = arguments[i + 1];
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (!connect.empty()) {
        const std::size_t colon = connect.rfind(':');
        address.sin_port = htons(static_cast<uint16_t>(std::atoi(connect.c_str() + colon + 1)));
        if (inet_pton(AF_INET, connect.substr(0, colon).c_str(), &address.sin_addr) != 1) _exit(3);
    } else {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<uint16_t>(std::atoi(port.c_str())));
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!connect.empty()) sendto(fd, "hello", 5, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 250) != 1) continue;
        char packet[512];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t got = recvfrom(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (got <= 0) continue;
        const std::string said(packet, static_cast<std::size_t>(got));
        if (said == std::string("\0\15", 2)) {
            sendto(fd, "\0\16", 2, 0, reinterpret_cast<sockaddr*>(&from), size);
        } else if (said == "hello" && connect.empty()) {
            sendto(fd, "welcome", 7, 0, reinterpret_cast<sockaddr*>(&from), size);
            note("played", "heard hello\n");
            // The welcome may be lost: the server stays while hellos come.
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        } else if (said == "welcome") {
            note("played", "heard welcome\n");
            break;
        }
    }
    close(fd);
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
        else if (step == "play") play(std::vector<std::string>(argv + 1, argv + argc));
    }
    const char* status = std::getenv("STANDIN_STATUS");
    return status ? std::atoi(status) : 0;
}

// A stand-in for a native DOOM engine, for kelv-engine's tests. It notes
// how it was started in the folder STANDIN_RECORD names, says one line on
// standard output, then takes the steps STANDIN_DO lists, separated by
// blanks:
//   save<n>   saves a game as the engines do: written to temp.dsg in the
//             save folder, then renamed to doomsav<n>.dsg
//   await<n>  waits (up to 20 s) until that game has reached doomsav<n>.dsg
//             of the game folder in any case, and notes whether it did
//   crash     ends by a segmentation fault
//   hangup    sends SIGHUP to its parent, then waits for a signal and notes it
// and ends with the exit status STANDIN_STATUS (0 when unset).
#include <dirent.h>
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
        else if (step == "crash") {
            signal(SIGSEGV, SIG_DFL);
            raise(SIGSEGV);
        } else if (step == "hangup") hangUp();
    }
    const char* status = std::getenv("STANDIN_STATUS");
    return status ? std::atoi(status) : 0;
}

/*
 * Forks the built kelv onto a pseudo-terminal and drives it from the master side. readUntil and
 * readToTheEnd both loop over readSome, which adds each chunk to output and writes back what
 * answer returns, so queries are answered only while a test is reading. pid stays positive until
 * waitForExit reaps the child, and the destructor goes by that.
 */
#include "ptyprogram.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

// Monotonic, so setting the wall clock can't stretch or cut a deadline.
double seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::pair<std::string, std::string>>& environment,
                       std::function<std::string(const std::string&)> answerer)
    : answer(std::move(answerer)) {
    char pattern[] = "/tmp/kelv-pty-XXXXXX";
    dir = mkdtemp(pattern);
    for (const char* name : {"doom2.exe", "doom2.wad", "SERSETUP.EXE"}) std::ofstream(dir + "/" + name) << "x";
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid = forkpty(&master, nullptr, nullptr, &size);
    // The child leaves only by exec or _exit; returning would run the tests a second time in it.
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        unsetenv("COLORTERM");
        unsetenv("KELV_COLOURS");
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        execl(KELV_BUILD_DIR "/kelv", "kelv", static_cast<char*>(nullptr));
        _exit(127);
    }
}

PtyProgram::~PtyProgram() {
    // WNOHANG gives 0 only while the child still runs; one that has ended is reaped by this call.
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    std::system(("rm -rf '" + dir + "'").c_str());
}

bool PtyProgram::readUntil(const std::string& text, size_t from) {
    double end = seconds() + 60;
    while (output.find(text, from) == std::string::npos) {
        if (!readSome(end)) return false;
    }
    return true;
}

bool PtyProgram::readToTheEnd() {
    double end = seconds() + 60;
    while (readSome(end)) {
    }
    // readSome's false doesn't tell a timeout from the end of the output, so the clock decides.
    return seconds() < end;
}

bool PtyProgram::readSome(double end) {
    int left = static_cast<int>((end - seconds()) * 1000);
    if (left <= 0) return false;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    // Linux reports a closed slave side as a read error, so an error counts as the end too.
    if (n <= 0) return false;
    output.append(buffer, static_cast<size_t>(n));
    if (answer) type(answer(output));
    return true;
}

bool PtyProgram::type(const std::string& keys) {
    return keys.empty() || write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

int PtyProgram::waitForExit() {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // Keeps the destructor from killing a process that has since been given the same id.
    pid = -1;
    return status;
}

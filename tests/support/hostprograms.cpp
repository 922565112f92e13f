/*
 * Runs other programs for the tests and collects their status and output. runTool starts a program
 * directly, with its own folder, environment, input and time limit, and catches its output in
 * files of a temporary folder; typedInput makes a descriptor that can serve as that input.
 * runShell hands a command line to the shell instead, for which shellQuoted prepares single
 * arguments. Both report a death by signal as 128 plus the signal number.
 */
#include "tests/support/hostprograms.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "tests/support/hostfiles.h"

extern char** environ;

std::filesystem::path buildDir() { return KELV_BUILD_DIR; }

namespace {

// The map keeps one entry per name, so a change replaces the inherited value instead of adding a
// second one; a change without a value removes the variable.
std::vector<std::string> environmentWith(const EnvChanges& changes) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals != nullptr) variables[std::string(*entry, static_cast<std::size_t>(equals - *entry))] = equals + 1;
    }
    for (const auto& [name, value] : changes) {
        if (value) variables[name] = *value;
        else variables.erase(name);
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
    return result;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them and stay
// unchanged. exec needs the null at the end.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& argv, const std::filesystem::path& dir, const EnvChanges& env,
                int seconds, int input) {
    TempDir capture;
    const std::string outPath = (capture.path / "out").string();
    const std::string errPath = (capture.path / "err").string();

    // timeout sends TERM after `seconds` and KILL 10 seconds later if the program is still there.
    // Its own status for a run out of time is 124.
    std::vector<std::string> args = {"timeout", "-k", "10", std::to_string(seconds)};
    args.insert(args.end(), argv.begin(), argv.end());
    // Built before the fork, because allocating memory in the child is not safe there.
    std::vector<std::string> variables = environmentWith(env);
    std::vector<char*> argp = pointersTo(args);
    std::vector<char*> envp = pointersTo(variables);

    ToolRun run;
    const pid_t child = fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        setsid();
        const int in = input >= 0 ? input : open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(126);
        // The copies made by dup2 do not inherit close-on-exec, so a pipe from typedInput reaches
        // the program as its standard input.
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    if (child < 0) return run;
    int status = 0;
    // A program killed by signal 9 gives 137, as in a shell.
    if (waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) run.status = 128 + WTERMSIG(status);
    }
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

// The bytes are written before anyone reads, so they must fit in the pipe's buffer. The caller
// owns the returned read end, which runTool does not close in the parent.
int typedInput(const std::string& bytes) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    const bool written = write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // With the last write end closed, the reader gets end of file after the bytes instead of
    // waiting for more.
    close(ends[1]);
    if (!written) {
        close(ends[0]);
        return -1;
    }
    return ends[0];
}

ShellRun runShell(const std::string& command) {
    ShellRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::optional<std::filesystem::path> findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string rest = path;
    while (true) {
        const std::size_t colon = rest.find(':');
        // Without a further colon the count is npos, which takes the whole rest as the last
        // folder.
        const std::string dir = rest.substr(0, colon);
        if (!dir.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            // Folders can pass the X_OK test too, hence the check for a regular file.
            if (access(candidate.c_str(), X_OK) == 0 && isFile(candidate)) return candidate;
        }
        if (colon == std::string::npos) return std::nullopt;
        rest.erase(0, colon + 1);
    }
}

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Takes the first number in the kernel's list of children of the parent's main thread. The result
// is 0 when the list is empty or cannot be read.
pid_t firstChild(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

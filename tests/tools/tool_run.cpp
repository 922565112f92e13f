/*
 * Runs a program as a child process with a chosen folder, environment and time limit, and hands
 * back its exit status and output. The child writes into files of a temporary folder, which are
 * read once it has ended and removed when the run returns. Argument and environment lists are
 * built before the fork, so that the child need not allocate memory. The helpers for files, PATH
 * and lines stand on their own.
 */
#include "tests/tools/tool_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

extern char** environ;

std::filesystem::path buildDir() { return KELV_BUILD_DIR; }

// mkdtemp puts the final name over the X's in pattern itself. When it fails, path stays empty, and
// that is the only sign. canonical resolves symbolic links, so path matches what a process started
// there gets from getcwd.
TempDir::TempDir() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string pattern = (base / "kelv-tools-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        path = std::filesystem::canonical(pattern, error);
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove_all(path, ignored);
}

namespace {

// The time limit of one run, far above what any tool needs.
const char* const runSeconds = "60";

// Starts from this process's variables; a change with a value sets or replaces one, a change
// without a value removes it. The map keeps each name once.
std::vector<std::string> environmentWith(const EnvChanges& changes) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals != nullptr)
            variables[std::string(*entry, static_cast<std::size_t>(equals - *entry))] = equals + 1;
    }
    for (const auto& [name, value] : changes) {
        if (value)
            variables[name] = *value;
        else
            variables.erase(name);
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables)
        result.push_back(name + "=" + value);
    return result;
}

// The pointers lead into the strings themselves, so the vector must outlive them unchanged. exec
// needs the null at the end.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                const EnvChanges& env) {
    // Files, unlike pipes, cannot fill up and block the child while the parent sits in waitpid.
    TempDir capture;
    const std::string outPath = (capture.path / "out").string();
    const std::string errPath = (capture.path / "err").string();

    // timeout sends TERM after 60 seconds and KILL 10 seconds later if the program is still there.
    std::vector<std::string> args = {"timeout", "-k", "10", runSeconds};
    args.insert(args.end(), argv.begin(), argv.end());
    std::vector<std::string> variables = environmentWith(env);
    std::vector<char*> argp = pointersTo(args);
    std::vector<char*> envp = pointersTo(variables);

    ToolRun run;
    const pid_t child = fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        setsid();
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Looks for timeout on this process's PATH, not the one in envp, so a test may change PATH
        // for the tool.
        execvpe(argp[0], argp.data(), envp.data());
        // Reached only when exec failed. _exit leaves out the exit handlers and stdio buffers
        // copied from the parent.
        _exit(127);
    }
    if (child < 0)
        return run;
    int status = 0;
    if (waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            run.status = 128 + WTERMSIG(status);
    }
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::filesystem::path> findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return std::nullopt;
    std::string rest = path;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        // Empty PATH entries are passed over, though a shell takes them for the current folder.
        if (!dir.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            std::error_code error;
            // Folders usually carry the execute bit too, so access alone would accept them.
            if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate, error))
                return candidate;
        }
        if (colon == std::string::npos)
            return std::nullopt;
        rest.erase(0, colon + 1);
    }
}

// A line end closes a line and opens no new one: "a", CR, LF, LF, "b" gives "a", "" and "b", and
// empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

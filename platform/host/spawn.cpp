/*
 * Starts a child with fork and execve and tells the caller whether the program really began.
 * startChild prepares the arrays and a pipe, then forks; becomeChild sets up signals, terminal,
 * descriptors and directory in that order before execve. The errno of a failed terminal,
 * descriptor, directory or exec step comes back through the pipe, which keeps a failed start apart
 * from the program's own exit status. runChild and spawnAndWait add the wait on top.
 */
#include "platform/host/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// The pointers borrow the text of strings, which must outlive them unchanged; the closing null is
// how execve finds the end.
std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void becomeChild(const ChildSetup& setup, char* const* args, char* const* envp, pid_t parent, int report) {
    int failure = 0;
    if (setup.endsWithParent) {
        // The parent may have died before the request took hold.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    }
    // Ignored signals stay ignored across exec, so they are set back here; doing it before the
    // mask is cleared keeps this program's handlers from running in the child.
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!setup.terminal.empty()) {
        // A session leader that opens a terminal makes it its controlling one.
        const int terminal = setsid() < 0 ? -1 : open(setup.terminal.c_str(), O_RDWR);
        if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) failure = errno;
        for (int target = 0; target < 3 && failure == 0; ++target)
            if (dup2(terminal, target) < 0) failure = errno;
        if (terminal > 2) close(terminal);
    }
    // This comes after the terminal step, so a descriptor given here replaces the terminal on that
    // one stream.
    int input = setup.input;
    if (setup.inputFromNull) input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input == -1 && setup.inputFromNull) failure = errno;
    const int wanted[3] = {input, setup.output, setup.errors};
    for (int target = 0; target < 3 && failure == 0; ++target)
        if (wanted[target] >= 0 && wanted[target] != target && dup2(wanted[target], target) < 0) failure = errno;
    // A descriptor given as itself keeps its place across exec.
    for (int target = 0; target < 3 && failure == 0; ++target)
        if (wanted[target] == target) fcntl(target, F_SETFD, 0);
    if (failure == 0 && !setup.directory.empty() && chdir(setup.directory.c_str()) != 0) failure = errno;
    if (failure == 0) {
        execve(args[0], args, envp);
        failure = errno;
    }
    ssize_t ignored = write(report, &failure, sizeof failure);
    (void)ignored;
    _exit(127);
}

}  // namespace

Child startChild(const ChildSetup& setup) {
    Child child;
    if (setup.argv.empty()) {
        child.error = ENOENT;
        return child;
    }
    // The child reports a failed start through this pipe, which closes
    // unwritten on a successful exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        child.error = errno;
        return child;
    }
    // Built before the fork, because allocating memory in the child could hang on a lock that
    // another thread held.
    const std::vector<char*> args = pointersTo(setup.argv);
    std::vector<char*> ownEnvironment;
    if (setup.environment) ownEnvironment = pointersTo(*setup.environment);
    char* const* envp = setup.environment ? ownEnvironment.data() : environ;
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid < 0) {
        child.error = errno;
        close(report[0]);
        close(report[1]);
        return child;
    }
    if (pid == 0) {
        close(report[0]);
        becomeChild(setup, args.data(), envp, parent, report[1]);
    }
    // While this end stayed open, the read below would never see the end of the pipe after a
    // successful exec.
    close(report[1]);
    int failure = 0;
    ssize_t got;
    do got = read(report[0], &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof failure)) {
        // Reaps the child, which exits right after its report, so that no zombie stays.
        waitForChild(pid);
        child.error = failure != 0 ? failure : ENOEXEC;
        return child;
    }
    child.pid = pid;
    return child;
}

// Exit code 3 gives 3; death by SIGKILL, signal 9, gives 137.
int exitStatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

int waitForChild(pid_t pid) {
    int waitStatus = 0;
    pid_t done;
    do done = waitpid(pid, &waitStatus, 0);
    while (done < 0 && errno == EINTR);
    return done == pid ? exitStatusOf(waitStatus) : -1;
}

int runChild(const ChildSetup& setup) {
    const Child child = startChild(setup);
    return child.pid < 0 ? -1 : waitForChild(child.pid);
}

int spawnAndWait(const std::vector<std::string>& argv, const std::string& directory,
                 const std::vector<std::string>& environment) {
    ChildSetup setup;
    setup.argv = argv;
    setup.directory = directory;
    // Setting the optional, even to an empty list, means the child does not inherit environ.
    setup.environment = environment;
    return runChild(setup);
}

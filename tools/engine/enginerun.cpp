#include "tools/engine/enginerun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/host/spawn.h"

namespace {

// Signals taken through a descriptor while the engine runs. Ctrl-C and
// Ctrl-\ reach the engine from the terminal itself and are the engine's to
// act on; TERM and HUP, sent to this program, are passed on to it. Either
// way this program stays until the engine has ended and its saves are out.
sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
    return set;
}

// Whether the engine runs on: not ended, nor ending. A file it closes while
// it ends was closed by its end, perhaps half-written.
bool stillRunning(pid_t engine) {
    char line[1024];
    const std::string path = "/proc/" + std::to_string(engine) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t got = read(fd, line, sizeof line - 1);
    close(fd);
    if (got <= 0) return false;
    line[got] = 0;
    // After the name: state, parent, group, session, terminal, its group, flags.
    const char* after = std::strrchr(line, ')');
    char state = 0;
    unsigned long flags = 0;
    if (after == nullptr || std::sscanf(after + 1, " %c %*d %*d %*d %*d %*d %lu", &state, &flags) != 2) return false;
    constexpr unsigned long exiting = 0x4;
    return state != 'Z' && state != 'X' && (flags & exiting) == 0;
}

// A save is finished once the engine has put it in place by a rename, or
// closed it while it runs on. A save that cannot be copied now is tried
// again, and reported, when the engine has ended.
void takeSaveEvent(SaveFolder& saves, const inotify_event& event, pid_t engine) {
    if (event.len == 0 || !isSaveGameName(event.name)) return;
    if ((event.mask & IN_MOVED_TO) == 0 && !stillRunning(engine)) return;
    markFinished(saves, event.name);
    std::string problem;
    copySaveBack(saves, event.name, problem);
}

// Copies the saves named by the events waiting on the watch.
void takeSaveEvents(int watch, SaveFolder& saves, pid_t engine) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t got = read(watch, buffer, sizeof buffer);
        if (got <= 0) return;
        for (char* at = buffer; at < buffer + got;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            takeSaveEvent(saves, *event, engine);
            at += sizeof(inotify_event) + event->len;
        }
    }
}

using Clock = std::chrono::steady_clock;
constexpr int engineEndMs = 3000;

int msUntil(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

EngineEnd runEngine(const std::vector<std::string>& argv, bool inputFromNul, SaveFolder& saves, CallLink& link) {
    EngineEnd end;
    sigset_t watched = watchedSignals();
    sigprocmask(SIG_BLOCK, &watched, nullptr);
    int signals = signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);
    // Without the watch the saves are still copied when the engine ends.
    int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0 && inotify_add_watch(watch, saves.path.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        close(watch);
        watch = -1;
    }

    // The engine ends with this program, however it ends, instead of
    // playing on with saves that would never reach the game folder.
    ChildSetup setup;
    setup.argv = argv;
    setup.inputFromNull = inputFromNul;
    setup.endsWithParent = true;
    const Child child = startChild(setup);
    const pid_t engine = child.pid;
    const int failed = child.error;

    if (failed != 0) {
        end.problem = std::string("cannot start ") + argv[0] + ": " + std::strerror(failed);
    } else if (signals < 0) {
        end.status = waitForChild(engine);
    } else {
        bool running = true;
        // An engine asked to end may ask its player first: it is killed
        // once it has had its time.
        std::optional<Clock::time_point> killAt;
        while (running) {
            pollfd waits[3] = {{signals, POLLIN, 0}, {watch, POLLIN, 0}, {link.fd(), POLLIN, 0}};
            const int ready = poll(waits, 3, killAt ? msUntil(*killAt) : -1);
            if (ready < 0 && errno != EINTR) {
                end.status = waitForChild(engine);
                break;
            }
            if (ready == 0 && killAt) {
                kill(engine, SIGKILL);
                killAt.reset();
            }
            if (watch >= 0 && (waits[1].revents & POLLIN)) takeSaveEvents(watch, saves, engine);
            if (waits[2].revents != 0 && link.take() == LinkNews::cut) {
                end.cut = true;
                kill(engine, SIGTERM);
                killAt = Clock::now() + std::chrono::milliseconds(engineEndMs);
            }
            signalfd_siginfo info;
            while (read(signals, &info, sizeof info) == sizeof info) {
                int signal = static_cast<int>(info.ssi_signo);
                if (signal == SIGTERM || signal == SIGHUP) {
                    end.passedOn = signal;
                    kill(engine, signal);
                }
            }
            int waitStatus;
            pid_t done = waitpid(engine, &waitStatus, WNOHANG);
            if (done == engine) {
                end.status = exitStatusOf(waitStatus);
                end.killed = WIFSIGNALED(waitStatus);
                running = false;
            } else if (done < 0 && errno != EINTR) {
                running = false;
            }
        }
        // A save written just before the end may still wait on the watch.
        if (watch >= 0) takeSaveEvents(watch, saves, engine);
    }

    // The signals stay held: a late TERM must not cut short the copying
    // that still follows.
    if (watch >= 0) close(watch);
    if (signals >= 0) close(signals);
    return end;
}

#include "tools/engine/enginerun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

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

// A save that cannot be copied now is tried again, and reported, when the
// engine has ended.
void copyNamedSave(SaveFolder& saves, const std::string& name) {
    std::string problem;
    if (isSaveGameName(name)) copySaveBack(saves, name, problem);
}

// Copies the saves named by the events waiting on the watch.
void takeSaveEvents(int watch, SaveFolder& saves) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t got = read(watch, buffer, sizeof buffer);
        if (got <= 0) return;
        for (char* at = buffer; at < buffer + got;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            if (event->len > 0) copyNamedSave(saves, event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
}

int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

int waitForEnd(pid_t engine) {
    int waitStatus = 0;
    pid_t done;
    do done = waitpid(engine, &waitStatus, 0);
    while (done < 0 && errno == EINTR);
    return done == engine ? statusOf(waitStatus) : -1;
}

}  // namespace

EngineEnd runEngine(const std::vector<std::string>& argv, bool inputFromNul, SaveFolder& saves) {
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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFromNul) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &watched);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t engine = -1;
    int failed = posix_spawn(&engine, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    if (failed != 0) {
        end.problem = std::string("cannot start ") + argv[0] + ": " + std::strerror(failed);
    } else if (signals < 0) {
        end.status = waitForEnd(engine);
    } else {
        bool running = true;
        while (running) {
            pollfd waits[2] = {{signals, POLLIN, 0}, {watch, POLLIN, 0}};
            if (poll(waits, watch >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) {
                end.status = waitForEnd(engine);
                break;
            }
            if (watch >= 0 && (waits[1].revents & POLLIN)) takeSaveEvents(watch, saves);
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
                end.status = statusOf(waitStatus);
                running = false;
            } else if (done < 0 && errno != EINTR) {
                running = false;
            }
        }
        // A save written just before the end may still wait on the watch.
        if (watch >= 0) takeSaveEvents(watch, saves);
    }

    // The signals stay held: a late TERM must not cut short the copying
    // that still follows.
    if (watch >= 0) close(watch);
    if (signals >= 0) close(signals);
    return end;
}

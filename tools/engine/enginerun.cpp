#include "tools/engine/enginerun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
        while (running) {
            pollfd waits[2] = {{signals, POLLIN, 0}, {watch, POLLIN, 0}};
            if (poll(waits, watch >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) {
                end.status = waitForChild(engine);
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
                end.status = exitStatusOf(waitStatus);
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

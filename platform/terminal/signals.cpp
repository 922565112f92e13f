// Signal handlers. Whatever ends the program gives the terminal back first
// and closes the audio output (both safe in a handler), then the signal
// takes its default action.
#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include "platform/host/audio.h"
#include "platform/terminal/termdevice.h"

namespace {

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t notices = 0;
volatile sig_atomic_t childRunning = 0;

// Room to run the crash handler when the stack itself has overflowed.
alignas(16) char alternateStack[64 * 1024];

void wake(int notice) {
    notices = notices | notice;
    int saved = errno;
    char byte = 1;
    if (write(wakePipe[1], &byte, 1) < 0) {
        // The pipe is full: a wake-up is already waiting.
    }
    errno = saved;
}

void onResize(int) { wake(noticeResized); }

void onContinue(int) {
    if (childRunning) return;
    int saved = errno;
    terminalReapplyMode();
    errno = saved;
    wake(noticeContinued);
}

void onStop(int) {
    int saved = errno;
    if (!childRunning) terminalSuspend();
    // The stop itself; the continue runs onContinue before this returns.
    raise(SIGSTOP);
    errno = saved;
}

void onTerminate(int signal) {
    if (childRunning && (signal == SIGINT || signal == SIGQUIT)) return;
    terminalGiveBack();
    audioClose();
    // Delivered with the default action once this handler returns.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void onCrash(int signal) {
    terminalGiveBack();
    audioClose();
    // The handler was reset on entry and the signal is not blocked: this
    // ends the program with the signal's own action (and core dump).
    raise(signal);
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void signalsInstall() {
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) < 0) {
        wakePipe[0] = wakePipe[1] = -1;
    }
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    install(SIGWINCH, onResize, SA_RESTART);
    install(SIGCONT, onContinue, SA_RESTART);
    install(SIGTSTP, onStop, SA_RESTART);
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) install(signal, onTerminate, 0);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        install(signal, onCrash, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
}

int signalWakeFd() { return wakePipe[0]; }

int signalsTake() {
    char buffer[64];
    while (wakePipe[0] >= 0 && read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
    // Held back while the notices are taken, so none slips in between.
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, SIGWINCH);
    sigaddset(&held, SIGCONT);
    sigprocmask(SIG_BLOCK, &held, &before);
    int taken = notices;
    notices = 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return taken;
}

void signalsChildRunning(bool running) { childRunning = running ? 1 : 0; }

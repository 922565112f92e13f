#include "tools/router/routerlease.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>

void RouterLease::hold(const std::vector<PortMapping>& mappings) {
    release();
    mappings_.clear();
    for (const PortMapping& mapping : mappings)
        if (mapping.answer == RouterAnswer::opened) mappings_.push_back(mapping);
    if (mappings_.empty()) return;
    stop_ = false;
    // The worker takes no signals, from its first instruction: they stay
    // for the thread that waits for the game, which may read them through
    // a descriptor (a child's end among them) and would never hear of one
    // the worker took.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    worker_ = std::thread(&RouterLease::renewUntilReleased, this);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void RouterLease::release() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    released_.notify_all();
    worker_.join();
}

void RouterLease::renewUntilReleased() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!released_.wait_for(lock, std::chrono::seconds(routerLeaseSeconds / 2), [this] { return stop_; })) {
        lock.unlock();
        for (const PortMapping& mapping : mappings_) renewRouterPort(mapping, routerLeaseSeconds);
        lock.lock();
    }
    lock.unlock();
    for (const PortMapping& mapping : mappings_) closeRouterPort(mapping);
}

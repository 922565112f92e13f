#include "tools/router/routerlease.h"

#include <chrono>

void RouterLease::hold(const PortMapping& mapping) {
    release();
    if (mapping.answer != RouterAnswer::opened) return;
    mapping_ = mapping;
    stop_ = false;
    worker_ = std::thread(&RouterLease::renewUntilReleased, this);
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
        renewRouterPort(mapping_, routerLeaseSeconds);
        lock.lock();
    }
    lock.unlock();
    closeRouterPort(mapping_);
}

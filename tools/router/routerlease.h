// A router's port mapping held for as long as a game runs: renewed at half
// its lease, taken back when the holder goes, whatever ended the game. A
// program that dies without taking it back leaves it open only until the
// lease runs out.
#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/router/portmapping.h"

// Short, so that a crash leaves the door open for two minutes at most.
inline constexpr int routerLeaseSeconds = 120;

class RouterLease {
public:
    RouterLease() = default;
    RouterLease(const RouterLease&) = delete;
    RouterLease& operator=(const RouterLease&) = delete;
    ~RouterLease() { release(); }

    // Keeps the opened ones of the mappings (the game's port, and the
    // call's beside it); any other answer holds nothing.
    void hold(const std::vector<PortMapping>& mappings);
    // Takes the mapping back now.
    void release();

private:
    void renewUntilReleased();

    std::vector<PortMapping> mappings_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stop_ = false;
    std::thread worker_;
};

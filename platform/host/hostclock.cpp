/*
 * Reads the host's monotonic clock for measuring spans of time, and its local time for the time of
 * day.
 */
#include "platform/host/hostclock.h"

#include <ctime>

int64_t monotonicUs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

long localSecondsOfDay() {
    time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    return local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
}

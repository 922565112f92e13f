/*
 * Writes a tool's messages to standard error behind one shared name, "kelv" until a tool sets its
 * own.
 */
#include "tools/toolkit/reporter.h"

#include <cstdio>

namespace {
std::string name = "kelv";
}

void reporterName(const std::string& tool) { name = tool; }
const std::string& reporterName() { return name; }

void report(const std::string& line) { std::fprintf(stderr, "%s: %s\n", name.c_str(), line.c_str()); }

int fail(const std::string& line, int status) {
    report(line);
    return status;
}

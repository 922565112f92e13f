/*
 * Keeps the environment in one map of the process, which starts empty; reads and writes go to this
 * map and leave the host environment as it is.
 */
#include "platform/environment.h"

extern char** environ;

static std::map<std::string, std::string> variables;

const char* environmentGet(const char* name) {
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
}

void environmentSet(const std::string& name, const std::string& value) { variables[name] = value; }
void environmentUnset(const std::string& name) { variables.erase(name); }
void environmentClear() { variables.clear(); }
const std::map<std::string, std::string>& environmentAll() { return variables; }

std::vector<std::string> environmentEntries() {
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    return entries;
}

void environmentFromHost() {
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        // The first '=' splits the entry, so "A=b=c" sets A to "b=c"; an entry without one is
        // skipped.
        if (eq != std::string::npos) variables[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
}

// The environment the virtual PC was started with.
#pragma once
#include <map>
#include <string>
#include <vector>

// Null when the variable is not set.
const char* environmentGet(const char* name);
void environmentSet(const std::string& name, const std::string& value);
void environmentUnset(const std::string& name);
// Copies the host environment (the real program does this at start).
void environmentFromHost();
void environmentClear();
const std::map<std::string, std::string>& environmentAll();
// The whole environment as "NAME=value" entries, as a child is given it.
std::vector<std::string> environmentEntries();

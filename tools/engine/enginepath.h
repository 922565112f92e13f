// Which engine runs the game: KELV_ENGINE names it (unset, the first
// installed of chocolate-doom and crispy-doom), a bare name is looked for on PATH and then in /usr/games, where
// Debian puts the engines, and a path is taken as it stands.
#pragma once
#include <string>

struct EngineChoice {
    std::string path;
    std::string problem;  // one line saying what to install, "" when found
};

EngineChoice chooseEngine(const char* setting, const char* searchPath);

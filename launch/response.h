#pragma once

#include "launch/launch.h"

// Writes kelv.drf for a one-player (1) or two-player (2) launch; false when
// the file cannot be created or not every byte of it could be written (the
// file then stays as it was before).
bool buildResponseFile(GameLaunch kind);

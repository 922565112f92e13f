#pragma once

// Writes kelv.drf for a one-player (1) or two-player (2) launch; false when
// the file cannot be created.
bool buildResponseFile(int kind);

#include "launch/launch.h"

void launchGame(int) {}

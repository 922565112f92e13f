// Checks that tests of several areas make on what a run left behind.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/support/machine.h"

// A whole run of the program ended the normal way: exit code 0, before
// the script ran out.
testing::AssertionResult endedNormally(const ProgramRun& run);

// Paints the main menu once more and tells what that changed on the
// screen: "" when the menu was the last thing painted.
std::string changesOnRepaint();

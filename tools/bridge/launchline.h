// The two-player driver's run in a DOS command line: the driver program
// with its response file, on the line itself or in the batch file it calls.
#pragma once
#include <string>

#include "tools/dosline/launchcommand.h"

struct DriverRun {
    bool found = false;
    std::string program;       // as written: SERSETUP.EXE, IPXSETUP.EXE, ...
    std::string responseFile;  // as written after "@": kelv.drf
    std::string batchFile;     // the batch file that runs it, "" when the line itself does
};

// DOS runs every line of a batch file, so the driver's run is the first of
// its commands that is a driver given a response file. The game itself
// (DOOM2) is never the driver.
DriverRun findDriverRun(const std::string& line, const ReadDosFile& readFile);

// A pseudo-terminal for a child the program runs, so that the program sees
// what the child writes and gives it what the user types.
#pragma once
#include <string>

// The near end, to read the child's output from and write its input to
// (non-blocking), and the far end, the child's terminal. The far end stays
// open here as well, so that the near end never reads as hung up before
// the child has opened it.
struct PseudoTerminal {
    int near = -1, far = -1;
    std::string farPath;
};

// Opens one of this many columns and rows, with the line discipline's
// defaults (lines edited and echoed); false when the system gives none.
bool openPseudoTerminal(PseudoTerminal& terminal, int columns, int rows);
void closePseudoTerminal(PseudoTerminal& terminal);

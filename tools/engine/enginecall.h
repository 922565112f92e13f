// The call before a native two-player game. The engines' own traffic is
// UDP; the two programs meet first over TCP on the same port number, so
// that neither engine ever sees a byte of it. The dialling side tries that
// port for a moment; the waiting side takes whichever comes first, a call
// of this program or the first packet of an engine that is not.
#pragma once
#include <string>
#include <vector>

#include "tools/engine/calllink.h"

// arguments: the engine's, as the response file gave them (-connect or
// -privateserver ... -port). exitOk to go on to the engine; otherwise the
// call, or the wait for it, ended the launch, its lines have been said, and
// this is the status to end with. A call agreed with this program is kept
// in link for the game.
int callBeforeEngine(const std::vector<std::string>& arguments, const std::string& responseText,
                     const std::string& folder, CallLink& link);

// The call on DOSBox's modem: the softmodem hands every byte of its
// connection to the DOS driver, so the two bridges tell each other their
// games on a second TCP connection, to the port after the modem's (the
// one before it for 65535). Only the dialling side makes it, right after
// its modem connection; the answering side takes it from the same address
// as the modem's caller. Without it the call could not be checked.
#pragma once

// How long each side gives the other to make the call's connection.
inline constexpr int sideChannelWaitMs = 2000;

unsigned callPortFor(unsigned modemPort);

// The call's connection to the host the modem connection leads to; -1
// when nobody takes it within the wait.
int connectSideChannel(int modem, unsigned callPort, int waitMs);

// The call's connection from the modem caller's address, taken from the
// listener within the wait; -1 when none came. Others are closed unheard.
int acceptSideChannel(int listener, int modem, int waitMs);

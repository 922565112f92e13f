// What DOSBox is given to reach the other player, chosen from the driver
// the line runs, its response file and KELV_LINK.
#pragma once
#include "tools/bridge/launchline.h"
#include "tools/bridge/response.h"

enum class Link {
    none,         // no two-player driver: a game alone
    ipxServer,    // IPXSETUP, waiting: DOSBox's IPX server on KELV_PORT
    ipxClient,    // IPXSETUP with KELV_LINK: DOSBox's IPX network connects there
    modemAnswer,  // -ANSWER: a modem listening on KELV_PORT
    modemDial,    // -DIAL: a modem that dials the number
    cableListen,  // neither: a null-modem cable listening on KELV_PORT
    cableLink,    // neither, with KELV_LINK: the bridge connects, DOSBox's cable takes the connection
};

Link chooseLink(const DriverRun& driver, const TwoPlayerSetup& twoPlayer, bool linked);

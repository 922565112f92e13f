/*
 * Narrows a launch to one Link, testing the driver before the response file's mode.
 */
#include "tools/bridge/linkchoice.h"

Link chooseLink(const DriverRun& driver, const TwoPlayerSetup& twoPlayer, bool linked) {
    if (!driver.found) return Link::none;
    if (isIpxDriver(driver.program)) return linked ? Link::ipxClient : Link::ipxServer;
    switch (twoPlayer.mode) {
    // Both modem modes ignore linked; dialling with it set still gives modemDial.
    case LinkMode::answer: return Link::modemAnswer;
    case LinkMode::dial: return Link::modemDial;
    case LinkMode::cable: break;
    }
    return linked ? Link::cableLink : Link::cableListen;
}

/*
 * Turns the outcome of asking the router into the text the waiting player reads. Answers with a
 * text of their own return from the switch; a refusal leaves it for the longer advice at the end.
 */
#include "tools/router/routerlines.h"

std::string waitingLines(const PortMapping& mapping, bool routerAsked) {
    const std::string port = std::to_string(mapping.port);
    const std::string transport = transportName(mapping.transport);
    const std::string waiting = "Waiting for a call on port " + port + " (" + transport + ")";
    const std::string giveUp = "ESC or Ctrl-C gives up.\n";
    // A mapping nobody asked for still carries its default answer, refused, so without this test
    // the player would read of a refusal that never happened.
    if (!routerAsked) return waiting + ". " + giveUp;
    switch (mapping.answer) {
    case RouterAnswer::none: return waiting + ". " + giveUp;
    case RouterAnswer::opened: return waiting + ". Your friend dials " + mapping.publicAddress + "\n" + giveUp;
    case RouterAnswer::shared:
        return "Your provider shares one address among many homes: calls cannot reach you; let your friend wait "
               "for the call\n" +
               waiting + ". " + giveUp;
    case RouterAnswer::refused: break;
    }
    const std::string computer = mapping.localAddress.empty() ? "" : " (" + mapping.localAddress + ")";
    return "Your router did not open port " + port + ": forward " + transport + " port " + port + " to this computer" +
           computer + ", or let your friend wait for the call instead\n" + waiting + ". " + giveUp;
}

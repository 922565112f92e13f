/*
 * Keeps one process-wide copy; until set, nothing is stood in for.
 */
#include "platform/standins.h"

static GameStandIns current;

void setGameStandIns(const GameStandIns& standIns) { current = standIns; }
const GameStandIns& gameStandIns() { return current; }

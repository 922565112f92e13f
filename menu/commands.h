#pragma once

// One pass of the main menu; true when the user asked to quit.
bool mainMenuStep();
void setPlayerNumber(int n);

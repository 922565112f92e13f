// The two entry boxes of the main menu's F7 and F6.
#pragma once
#include <cstdint>

// Each asks for its value in a three-digit field and stores what the field
// holds whatever key ended the edit (an empty field is 0), with the box's
// upper limit: turbo above 250 becomes 250, timer above 99 becomes 99. The
// screen under the box is put back when it closes.
void editTurboValue(int16_t& turbo);
void editTimerValue(int16_t& timer);

#pragma once

// The two entry boxes of the main menu's F7 and F6.
void editTurboValue();
void editTimerValue();

#pragma once

// Paints the whole main menu from the settings and the run's selections.
void drawMainMenu();

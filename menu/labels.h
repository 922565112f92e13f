// The 36 fixed labels of the main menu, in the order the menu draws them.
#pragma once

struct MenuLabel {
    int column, row;
    const char* text;
    bool twoPlayerOnly;  // greyed out while single player is selected
};

extern const MenuLabel menuLabels[36];

// The labels the mode fields draw again with dim rules of their own, by
// their number in the table (entry n - 1 for label n).
enum MenuLabelNumber {
    labelCooperative = 4,
    labelDeathmatch = 5,
    labelDeathmatch2 = 6,
    labelWaitForCall = 8,
    labelDial = 9,
    labelAlreadyConnected = 10,
    labelComPort = 11,
    labelTimer = 26,
    labelRunTwoPlayer = 29,
};

inline const MenuLabel& menuLabel(int number) { return menuLabels[number - 1]; }

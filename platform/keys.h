// The PC's key codes as DOS delivers them. An ordinary key reads as its
// character code; an extended key reads as 0 and then its scan code, so
// the scan codes below are only ever seen as the second read.
#pragma once

// Ordinary keys.
constexpr int keyBackspace = 8;
constexpr int keyTab = 9;
constexpr int keyEnter = 13;
constexpr int keyEscape = 27;

// The first read of an extended key.
constexpr int keyExtended = 0;

// Scan codes of the extended keys the program acts on.
constexpr int scanHome = 71;
constexpr int scanUp = 72;
constexpr int scanPageUp = 73;
constexpr int scanLeft = 75;
constexpr int scanRight = 77;
constexpr int scanEnd = 79;
constexpr int scanDown = 80;
constexpr int scanPageDown = 81;
constexpr int scanInsert = 82;
constexpr int scanDelete = 83;

// F1 to F10 are 59 to 68 in order: scanF1 + n - 1 is Fn.
constexpr int scanF1 = 59;
constexpr int scanF2 = 60;
constexpr int scanF3 = 61;
constexpr int scanF4 = 62;
constexpr int scanF5 = 63;
constexpr int scanF6 = 64;
constexpr int scanF7 = 65;
constexpr int scanF8 = 66;
constexpr int scanF9 = 67;
constexpr int scanF10 = 68;

// Alt+1 to Alt+4 are 120 to 123 in order: scanAlt1 + n - 1 is Alt+n.
constexpr int scanAlt1 = 120;
constexpr int scanAlt4 = 123;

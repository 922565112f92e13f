// Checks shared by the PWAD reader and WAD dialog tests.
#pragma once
#include <string>

#include "choosers/pwad.h"
#include "choosers/wadtag.h"
#include "records/selections.h"
#include "tests/support/machine.h"

// Every message box opens with the 100 Hz error beep.
inline int messageBoxesShown(const TestMachine& pc) {
    int boxes = 0;
    for (const auto& change : pc.scripted.speakerChanges)
        if (change.requested == 100) ++boxes;
    return boxes;
}

// The levels in use, as "MAP07:1 MAP12:2", for readable expectations.
inline std::string usedLevels() {
    std::string text;
    for (int i = 0; i < 32; ++i) {
        if (levelUse[i] == 0) continue;
        char item[16];
        std::snprintf(item, sizeof item, "%sMAP%02d:%d", text.empty() ? "" : " ", i + 1, levelUse[i]);
        text += item;
    }
    return text;
}

// The cell of level n's mark, between the brackets of its grid entry.
struct MarkCell {
    int column, row;
};
inline MarkCell levelMarkCell(int n) {
    if (n <= 11) return {46, n + 5};
    if (n <= 22) return {53, n - 6};
    return {60, n - 17};
}

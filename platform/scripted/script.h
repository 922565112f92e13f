// The input script of the scripted backend: what the user does, one step a
// line.
//
//   key NAME...          keys by name: ESC ENTER SPACE TAB BS UP DOWN LEFT
//                        RIGHT HOME END PGUP PGDN INS DEL F1-F12 ALT+1-ALT+0
//                        ALT+A-ALT+Z, a single character, or CODE:n / SCAN:n
//   text STRING          each character of the rest of the line as a key
//   paste STRING         the same keys arriving at once, as a paste does
//   click COL ROW [BTN]  press and release at a cell; BTN left (default),
//                        right, middle, both
//   press COL ROW [BTN]  press at a cell (buttons held: BTN)
//   release COL ROW      every button up at a cell
//   move COL ROW         the pointer to a cell, buttons unchanged
//   mouse X Y BUTTONS    a raw driver report in pixels
//   checkpoint NAME      record the screen as the program next waits
//   close                the user closes the machine's screen (as the
//                        window's close button) where the program waits
//   # comment
#pragma once
#include <string>
#include <vector>

#include "platform/keyboard.h"

struct ScriptStep {
    enum Kind { input, checkpoint, close } kind;
    InputEvent event;
    std::string name;  // checkpoint
    // Input that arrives in the same wait as the step before it.
    bool together = false;
};

struct ScriptParse {
    std::vector<ScriptStep> steps;
    std::string error;  // empty when the script is good
};

ScriptParse parseScript(const std::string& text);

// The key event of a key name (as in "key"), false for an unknown name.
bool keyByName(const std::string& name, InputEvent* event);

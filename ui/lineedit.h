// The line editor: a short text edited in a one-line field of fixed width.
#pragma once

// Edits text in the field of `width` cells from (column, row), in the
// field's colours, with Home, End, Left, Right, Backspace, Del and Ins
// (overwrite and insert mode, shown by the cursor's shape). Typed letters
// are stored in upper case; a character outside `allowed` (empty: any is
// allowed), or one that no longer fits, beeps. ENTER, ESC and every other
// extended key end the edit.
//
// text holds the initial text (at most width characters; room for
// width + 1) and receives the edited text without its trailing blanks,
// whatever key ended the edit. Returns that key: 13 for ENTER, 27 for
// ESC, else the extended key's scan code (so it does not tell an extended
// key from an ordinary one). Without heap room for its two copies the
// editor leaves the field and the text alone and returns 27. The colours
// current before the call are current again afterwards, and the cursor is
// hidden.
int editLine(int column, int row, int width, char* text, int foreground, int background, const char* allowed);

#pragma once

// Edits text in a one-line field of width cells; see the line editor.
void editLine(int column, int row, int width, char* text, int* lastKey,
              int foreground, int background, const char* allowed);

// Colour-markup text ("~N~" switches the foreground to N), centred text and
// framed boxes with a drop shadow.
#pragma once

#include "ui/rect.h"

// Writes text from (column, row), each marker switching the foreground.
// With dim set every marker switches to dimColour instead, so the whole
// string comes out in one colour; text before the first marker is in
// dimColour either way. The background is left as it is.
void drawMarkup(int column, int row, const char* text, bool dim, int dimColour);
// Writes plain text (no markup) on the row, centred on 80 columns.
void printCentered(int row, const char* text);
// A double frame in frameColour on fillColour, from (left, top) to
// (right, bottom) inclusive, with a black shadow one cell right and one
// down; the caller is left in frameColour on fillColour.
void drawBox(const Rect& box, int frameColour, int fillColour);

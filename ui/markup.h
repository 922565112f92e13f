// Colour-markup text ("~N~" switches the foreground to N), centred text and
// framed boxes with a drop shadow.
#pragma once

void drawMarkup(int column, int row, const char* text, int dim, int dimColour);
void printCentered(int row, const char* text);
void drawBox(int left, int top, int right, int bottom, int frameColour, int fillColour);

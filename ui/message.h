#pragma once

// Shows a one-line message in the red-framed box and waits for a key or a
// click.
void showMessage(const char* text);

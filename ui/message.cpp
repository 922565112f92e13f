#include "ui/message.h"

void showMessage(const char*) {}

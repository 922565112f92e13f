#include "choosers/phonelist.h"

PhoneEntry phoneList[30];

void readPhoneList() {}
void phoneChooser(int) {}
void drawPhoneRow(int, int, int) {}
int phoneChooserHit(int, int, int*, int*, int) { return 1; }

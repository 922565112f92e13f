#pragma once

struct PhoneEntry {
    char name[20];
    char number[20];
};

extern PhoneEntry phoneList[30];

void readPhoneList();
void phoneChooser(int count);
void drawPhoneRow(int row, int index, int highlighted);
int phoneChooserHit(int x, int y, int* row, int* index, int count);

// The one record of user choices that outlives a run, stored as the 20
// bytes of kelv.dat.
#pragma once
#include <cstdint>

struct Settings {
    // Block 1: 6 bytes.
    int16_t twoPlayer;     // 0 single, 1 two player
    int16_t monstersOn;    // 1 monsters present (mode 0 or 1)
    int16_t playerNumber;  // forced player 0 none, 1-4; reset by every load
    // Block 2: 14 bytes.
    int8_t skill;        // 0-4
    int8_t gameType;     // 0 cooperative, 1 deathmatch, 2 deathmatch 2.0
    int8_t monsterMode;  // 0 monsters, 1 respawn, 2 none
    int8_t warpLevel;    // 0-31 MAP01-MAP32, 32 random mode 1, 33 random mode 2
    int8_t comPort;      // 0-3 COM1-COM4
    int8_t fast;         // 0 off, 1 on
    int8_t modemMode;    // 0 wait for call, 1 dial, 2 already connected
    int16_t timer;       // 0 off, 1-99
    int16_t turbo;       // 0 off, 1-250
    int8_t joystick;
    int8_t music;
    int8_t sound;
};

extern Settings settings;

void loadSettings();
// True when kelv.dat now holds the record; when it could not be written
// whole, the file stays as it was (nothing is reported).
bool saveSettings();

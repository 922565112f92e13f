/*
 * Models the palette ports of a VGA card on one shared DacState. A program selects a register
 * through an index port, then passes red, green and blue one at a time through the data port,
 * after which the index moves on by itself, from 255 back to 0. Reading and writing keep separate
 * indexes and component counts, so neither moves the other's place.
 */
#include "platform/dac.h"

DacState dac;

void dacResetState() {
    // Mode 3 loads the 64-colour EGA table: bits 0-2 are the 2/3 blue, green
    // and red, bits 3-5 the 1/3 ones.
    for (int i = 0; i < 256; ++i) {
        // For i = 20, binary 010100, red is 42 from bit 2, green 21 from bit 4 and blue 0.
        if (i < 64) {
            dac.registers[i][0] = static_cast<uint8_t>(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
            dac.registers[i][1] = static_cast<uint8_t>(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
            dac.registers[i][2] = static_cast<uint8_t>((i & 1) * 42 + ((i >> 3) & 1) * 21);
        } else {
            dac.registers[i][0] = dac.registers[i][1] = dac.registers[i][2] = 0;
        }
    }
    dac.readIndex = dac.writeIndex = 0;
    dac.readComponent = dac.writeComponent = 0;
    dac.log.clear();
    dac.version = 0;
}

void portWrite(int port, int value) {
    switch (port) {
    case 0x3C7:
        dac.readIndex = value & 0xFF;
        dac.readComponent = 0;
        break;
    case 0x3C8:
        dac.writeIndex = value & 0xFF;
        dac.writeComponent = 0;
        break;
    case 0x3C9:
        // The register changes only when the third byte arrives; a new index on 3C8h before that
        // drops the bytes gathered.
        dac.pending[dac.writeComponent++] = static_cast<uint8_t>(value & 0x3F);
        if (dac.writeComponent == 3) {
            auto* reg = dac.registers[dac.writeIndex];
            reg[0] = dac.pending[0];
            reg[1] = dac.pending[1];
            reg[2] = dac.pending[2];
            dac.log.push_back({dac.writeIndex, reg[0], reg[1], reg[2]});
            dac.writeIndex = (dac.writeIndex + 1) & 0xFF;
            dac.writeComponent = 0;
            ++dac.version;
        }
        break;
    default: break;
    }
}

int portRead(int port) {
    if (port != 0x3C9) return 0;
    int value = dac.registers[dac.readIndex][dac.readComponent++];
    if (dac.readComponent == 3) {
        dac.readIndex = (dac.readIndex + 1) & 0xFF;
        dac.readComponent = 0;
    }
    return value;
}

// The VGA DAC: 256 colour registers of 6-bit red, green and blue, reached
// through ports 3C7h (read index), 3C8h (write index) and 3C9h (data).
#pragma once
#include <cstdint>
#include <vector>

struct DacWrite {
    int reg;
    uint8_t red, green, blue;
};

struct DacState {
    uint8_t registers[256][3];
    int readIndex, writeIndex;
    int readComponent, writeComponent;
    uint8_t pending[3];
    std::vector<DacWrite> log;  // every completed register write, in order
    uint64_t version;           // raised on every completed write
};

extern DacState dac;

// The power-on values of text mode 3: the 64-colour EGA table in 0-63.
void dacResetState();

void portWrite(int port, int value);
int portRead(int port);

// The register that text colour c shows: c for 0-7, c + 48 for 8-15.
inline int dacRegisterOfColour(int colour) { return colour < 8 ? colour : colour + 48; }

// Colour matching for terminals that cannot take 24-bit colour.
#include "platform/terminal/colourmap.h"

#include <cstring>

namespace {

// The steps are uneven (95, then 40 each), so nearestCubeLevel searches the table instead of
// dividing.
constexpr int cubeLevels[6] = {0, 95, 135, 175, 215, 255};

int distance2(int r1, int g1, int b1, int r2, int g2, int b2) {
    int dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    // Weights close to the eye's sensitivity keep greens from drifting.
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

// Returns the index, not the level. A tie keeps the lower one: 115 is 20 away from both 95 and 135
// and gives index 1.
int nearestCubeLevel(int value) {
    int best = 0;
    for (int i = 1; i < 6; i++)
        if ((value - cubeLevels[i]) * (value - cubeLevels[i]) < (value - cubeLevels[best]) * (value - cubeLevels[best]))
            best = i;
    return best;
}

bool contains(const char* text, const char* part) { return text && std::strstr(text, part); }

}  // namespace

int nearest256(Rgb colour) {
    int r = colour.red, g = colour.green, b = colour.blue;
    int ri = nearestCubeLevel(r), gi = nearestCubeLevel(g), bi = nearestCubeLevel(b);
    int cube = 16 + 36 * ri + 6 * gi + bi;
    int cubeDistance = distance2(r, g, b, cubeLevels[ri], cubeLevels[gi], cubeLevels[bi]);

    // The grey ramp runs 8, 18, ..., 238.
    int average = (r + g + b) / 3;
    // Rounds to the nearest step: an average of 12 gives step 0 (grey 8), 13 gives step 1 (grey
    // 18). White would reach step 25, hence the limit below.
    int step = average < 8 ? 0 : (average - 8 + 5) / 10;
    if (step > 23) step = 23;
    int grey = 8 + 10 * step;
    int greyDistance = distance2(r, g, b, grey, grey, grey);
    // A tie goes to the cube. For AA AA AA (170) the cube offers 175 at distance 225 and the ramp
    // 168 at distance 36, so the result is 232 + 16 = 248.
    return greyDistance < cubeDistance ? 232 + step : cube;
}

int nearest16(Rgb colour) {
    int r = colour.red, g = colour.green, b = colour.blue;
    int top = r > g ? (r > b ? r : b) : (g > b ? g : b);
    if (top < 32) return 0;
    // A component counts as lit when it reaches half of the strongest one;
    // the PC's brown (AA 55 00) thus stays with the yellows.
    int lit = (r * 2 >= top ? 1 : 0) | (g * 2 >= top ? 2 : 0) | (b * 2 >= top ? 4 : 0);
    // All three lit means a grey, graded by its strongest component: 55 55 55 (85) gives 8, AA AA
    // AA (170) gives 7 and FF FF FF gives 15.
    if (lit == 7) {
        if (top < 64) return 0;
        if (top < 128) return 8;
        if (top < 213) return 7;
        return 15;
    }
    // 213 lies midway between AA (170) and FF (255): 00 00 AA gives 4, and 55 55 FF, where only
    // blue is lit, gives 12.
    return top < 213 ? lit : lit + 8;
}

ColourMode colourModeFrom(const char* setting, const char* colorterm, const char* term) {
    ColourChoice choice = ColourChoice::found;
    parseColourChoice(setting, choice);
    switch (choice) {
    case ColourChoice::trueColour: return {ColourDepth::trueColour, PaletteUse::never};
    case ColourChoice::palette256: return {ColourDepth::palette256, PaletteUse::never};
    case ColourChoice::standard16: return {ColourDepth::standard16, PaletteUse::never};
    case ColourChoice::palette: return {ColourDepth::terminalPalette, PaletteUse::always};
    case ColourChoice::found: break;
    }
    if (colorterm && (!std::strcmp(colorterm, "truecolor") || !std::strcmp(colorterm, "24bit")))
        return {ColourDepth::trueColour, PaletteUse::never};
    if (term && !std::strcmp(term, "linux")) return {ColourDepth::terminalPalette, PaletteUse::always};
    // The depth here is the fallback; chooseColours replaces it with terminalPalette once the
    // terminal has answered.
    return {contains(term, "256col") ? ColourDepth::palette256 : ColourDepth::standard16, PaletteUse::ifAnswered};
}

uint32_t terminalColour(Rgb colour, ColourDepth depth) {
    switch (depth) {
    case ColourDepth::trueColour: return (uint32_t{colour.red} << 16) | (uint32_t{colour.green} << 8) | colour.blue;
    case ColourDepth::palette256: return static_cast<uint32_t>(nearest256(colour));
    case ColourDepth::standard16:
    case ColourDepth::terminalPalette: break;
    }
    // terminalPalette gets the nearest standard colour here, but textColours does not ask for it
    // at that depth: it uses the colour's own number.
    return static_cast<uint32_t>(nearest16(colour));
}

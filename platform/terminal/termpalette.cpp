// Palette sequences: OSC 4 with every changed entry in one string, and the
// Linux console's ESC ] P nrrggbb.
#include "platform/terminal/termpalette.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
constexpr char stringEnd[] = "\x1b\\";

// The high digit comes first and a leading zero is kept, so 5 gives "05"; the fixed-length Linux
// console sequence depends on that.
void appendHex2(std::string& out, int value) {
    out += hexDigits[(value >> 4) & 15];
    out += hexDigits[value & 15];
}

bool same(const Rgb& a, const Rgb& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// "rgb:" and three groups of 1 to 4 hex digits: the form terminals answer
// in, and nothing that could carry a control character back out.
bool isColourValue(const std::string& text) {
    if (text.compare(0, 4, "rgb:") != 0) return false;
    size_t i = 4;
    for (int group = 0; group < 3; group++) {
        size_t start = i;
        while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])) && i - start < 4) i++;
        if (i == start) return false;
        if (group < 2) {
            if (i >= text.size() || text[i] != '/') return false;
            i++;
        }
    }
    // Each group stops after four digits, so a fifth digit in the last group, as in
    // "rgb:0/0/00000", is left over and refuses the text here.
    return i == text.size();
}

}  // namespace

void paletteStart(TerminalPalette& palette, PaletteStyle style) {
    palette.style = style;
    for (std::string& own : palette.own) own.clear();
    paletteForget(palette);
}

// Clearing the bits is enough, since renderPalette compares an entry of shown only when its bit is
// set. The answered colours in own stay, so paletteGiveBack still has them.
void paletteForget(TerminalPalette& palette) { palette.known = 0; }

void renderPalette(TerminalPalette& palette, const Rgb colours[16], uint16_t used, std::string& out) {
    bool opened = false;
    for (int n = 0; n < 16; n++) {
        uint16_t bit = static_cast<uint16_t>(1u << n);
        if (!(used & bit) || ((palette.known & bit) && same(palette.shown[n], colours[n]))) continue;
        // Recorded before the styles part, so both keep the same account. The account runs ahead
        // of the terminal until out is sent; if out is dropped, paletteForget must follow.
        palette.shown[n] = colours[n];
        palette.known |= bit;
        if (palette.style == PaletteStyle::linuxConsole) {
            out += "\x1b]P";
            // One digit for the entry and six for the colour make the length fixed, so no end is
            // appended: entry 12 as 255, 85, 85 is ESC ] P c ff5555.
            out += hexDigits[n];
            appendHex2(out, colours[n].red);
            appendHex2(out, colours[n].green);
            appendHex2(out, colours[n].blue);
            continue;
        }
        // Only the first changed entry opens the string and later ones join with ";", as in
        // "4;1;rgb:aa/00/00;4;rgb:00/00/aa". When nothing changed, out gets nothing, not even the
        // end.
        out += opened ? ";" : "\x1b]4;";
        opened = true;
        out += std::to_string(n);
        out += ";rgb:";
        appendHex2(out, colours[n].red);
        out += '/';
        appendHex2(out, colours[n].green);
        out += '/';
        appendHex2(out, colours[n].blue);
    }
    if (opened) out += stringEnd;
}

std::string paletteGiveBack(const TerminalPalette& palette) {
    if (palette.style == PaletteStyle::linuxConsole) return "\x1b]R";
    std::string answered, reset;
    for (int n = 0; n < 16; n++) {
        // Both lists start each item with ";", so they can follow "4" or "104" directly: an
        // answered entry 1 adds ";1;rgb:cdcd/0000/0000", an unanswered one just ";1".
        std::string& to = palette.own[n].empty() ? reset : answered;
        to += ';';
        to += std::to_string(n);
        if (!palette.own[n].empty()) to += ";" + palette.own[n];
    }
    std::string out;
    if (!answered.empty()) out += "\x1b]4" + answered + stringEnd;
    // Every entry reset at once in the form every terminal takes.
    if (answered.empty()) out += std::string("\x1b]104") + stringEnd;
    else if (!reset.empty()) out += "\x1b]104" + reset + stringEnd;
    return out;
}

std::string paletteQuery() {
    std::string out;
    for (int n = 0; n < 16; n++) out += "\x1b]4;" + std::to_string(n) + ";?" + stringEnd;
    out += "\x1b[c";
    return out;
}

bool takePaletteAnswer(TerminalPalette& palette, const std::string& osc) {
    if (osc.compare(0, 2, "4;") != 0) return false;
    // At most two digits are read, so in "4;123;..." the 3 stands where ";" must be and the answer
    // is refused; atoi never sees a long number.
    size_t i = 2, start = 2;
    while (i < osc.size() && i - start < 2 && std::isdigit(static_cast<unsigned char>(osc[i]))) i++;
    if (i == start || i >= osc.size() || osc[i] != ';') return false;
    int entry = std::atoi(osc.substr(start, i - start).c_str());
    std::string colourValue = osc.substr(i + 1);
    // Two digits can still say 16 to 99, so the range is checked before the number indexes own.
    if (entry > 15 || !isColourValue(colourValue)) return false;
    palette.own[entry] = colourValue;
    return true;
}

bool paletteAnswered(const TerminalPalette& palette) {
    for (const std::string& own : palette.own)
        if (!own.empty()) return true;
    return false;
}

/*
 * Strict parsers for setting values: the whole text has to match, with no blanks trimmed and no
 * change of case, or the result is empty or false. parseHostAndPort relies on parsePort for its
 * number, and that on parseNumberIn for digits and range.
 */
#include "platform/settingvalues.h"

#include <cstring>

std::optional<int> parseNumberIn(const std::string& text, int low, int high) {
    // Nine digits give at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high) return std::nullopt;
    return number;
}

std::optional<unsigned> parsePort(const std::string& text) {
    // Refuses "080"; a lone "0" passes here and fails the range instead.
    if (text.size() > 1 && text[0] == '0') return std::nullopt;
    std::optional<int> number = parseNumberIn(text, 1, 65535);
    if (!number) return std::nullopt;
    return static_cast<unsigned>(*number);
}

std::optional<bool> parseSwitch(const std::string& text) {
    static const char* const on[] = {"1", "on", "yes", nullptr};
    static const char* const off[] = {"0", "off", "no", nullptr};
    if (isOneOf(text, on)) return true;
    if (isOneOf(text, off)) return false;
    return std::nullopt;
}

// Host names and IPv4 addresses only: the name reaches DOSBox's setup and
// the engine's command line, where a blank or a line end would change what
// they say.
static bool isHostName(const std::string& host) {
    // A leading "-" is refused although the character is allowed further on.
    if (host.empty() || host.size() > 253 || host[0] == '-' || host[0] == '.') return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    return true;
}

std::optional<HostAndPort> parseHostAndPort(const std::string& text) {
    // Splits at the last colon: "a:b:80" gives "a:b" and 80, and isHostName then refuses the colon
    // left in the host.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    HostAndPort link{text.substr(0, colon), 0};
    std::optional<unsigned> port = parsePort(text.substr(colon + 1));
    if (!isHostName(link.host) || !port) return std::nullopt;
    link.port = *port;
    return link;
}

// The list has to end with a null, the only thing that stops the loop when no word matches.
bool isOneOf(const std::string& text, const char* const* words) {
    for (; *words; ++words)
        if (text == *words) return true;
    return false;
}

bool parseColourChoice(const char* text, ColourChoice& choice) {
    struct Value {
        const char* text;
        ColourChoice choice;
    };
    // clang-format off
    static constexpr Value values[] = {
        {"24bit", ColourChoice::trueColour}, {"truecolor", ColourChoice::trueColour},
        {"256", ColourChoice::palette256},   {"16", ColourChoice::standard16},
        {"palette", ColourChoice::palette},
    };
    // clang-format on
    if (!text) return false;
    for (const Value& value : values)
        if (!std::strcmp(text, value.text)) {
            choice = value.choice;
            return true;
        }
    return false;
}

// The values the program's settings take, one parser each: the settings
// reader checks every value with these, and whoever uses a setting reads
// it with the same one, so a value means one thing to every program.
#pragma once
#include <optional>
#include <string>

// A TCP or UDP port: 1 to 65535 in decimal digits, no sign, no leading zero.
std::optional<unsigned> parsePort(const std::string& text);

// A whole number from low to high in decimal digits.
std::optional<int> parseNumberIn(const std::string& text, int low, int high);

// "1", "on", "yes" or "0", "off", "no".
std::optional<bool> parseSwitch(const std::string& text);

// What is said of a router setting that is not a switch.
inline constexpr const char* routerSettingProblem =
    "is neither yes nor no (whether to ask the router to open the port)";

// host:port, the host a name or an IPv4 address.
struct HostAndPort {
    std::string host;
    unsigned port = 0;
};
std::optional<HostAndPort> parseHostAndPort(const std::string& text);

// What the colours setting asks for; `found` leaves it to the terminal.
enum class ColourChoice { found, trueColour, palette256, standard16, palette };

// One value of the colours setting: "24bit" (or "truecolor"), "256", "16"
// or "palette". False, with the choice untouched, for anything else.
bool parseColourChoice(const char* text, ColourChoice& choice);

// Whether a word is one of a list that ends with a null.
bool isOneOf(const std::string& text, const char* const* words);

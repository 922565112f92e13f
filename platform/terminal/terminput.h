// The bytes a terminal sends for keys and mouse reports, read one by one
// and turned into the keys and mouse changes of the PC: xterm, VT220, rxvt
// and Linux console key sequences, and SGR (or plain X10) mouse reports.
// The terminal's answers to queries (OSC strings, its attributes) are kept
// apart and never read as keys, also when they come late.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"

struct InputParser {
    enum class State { ground, escape, csi, ss3, linuxFunction, x10Mouse, utf8, osc, oscEnd } state;
    char parameters[32];  // of the sequence being read
    int parameterLength;
    bool tooLong;        // parameters past the room are dropped with their sequence
    uint32_t codePoint;  // of the UTF-8 character being read
    int continuationsLeft, utf8Length;
    uint8_t x10Bytes[3];
    int x10Count;
    int buttons;                       // the mouse buttons held, as reported so far
    int lastX, lastY, lastButtons;     // the mouse change pushed last
    std::vector<std::string> replies;  // OSC strings read, without ESC ] and end
    int attributeReplies;              // answers to the primary device attributes request
};

// The most OSC strings kept until the backend takes them.
constexpr size_t maxReplies = 32;

void parserStart(InputParser& parser);

// Reads bytes as they came, appending the keys and mouse changes they make.
void parserFeed(InputParser& parser, const uint8_t* bytes, size_t count, std::vector<InputEvent>& out);

// True while a sequence has begun but not ended: more bytes may follow.
inline bool parserWaiting(const InputParser& parser) { return parser.state != InputParser::State::ground; }

// No more bytes came within the wait: a lone ESC is the ESC key, an ESC
// before O or [ is that Alt key, anything else begun is dropped.
void parserTimeout(InputParser& parser, std::vector<InputEvent>& out);

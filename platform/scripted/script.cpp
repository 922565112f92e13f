/*
 * Turns script text into a flat list of steps, in script order, and stops at the first bad line.
 * parseScript takes a verb from each line and reads the rest by that verb, with keyByName and
 * buttonsByName for the names. After an error the steps read so far are still in the result, so
 * the error has to be looked at before the steps are used.
 */
#include "platform/scripted/script.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/display/pckeys.h"
#include "platform/keys.h"

static std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool keyByName(const std::string& name, InputEvent* event) {
    static const std::map<std::string, int> ordinary = {{"ESC", keyEscape},   {"ENTER", keyEnter},
                                                        {"SPACE", ' '},       {"TAB", keyTab},
                                                        {"BS", keyBackspace}, {"BACKSPACE", keyBackspace}};
    static const std::map<std::string, PcKey> extended = {
        {"HOME", PcKey::home},   {"UP", PcKey::up},   {"PGUP", PcKey::pageUp}, {"LEFT", PcKey::left},
        {"RIGHT", PcKey::right}, {"END", PcKey::end}, {"DOWN", PcKey::down},   {"PGDN", PcKey::pageDown},
        {"INS", PcKey::insert},  {"DEL", PcKey::del}};
    // Taken before upper-casing, so "a" and "A" stay different keys.
    if (name.size() == 1) {
        *event = keyEvent(static_cast<unsigned char>(name[0]));
        return true;
    }
    std::string n = upper(name);
    if (auto it = ordinary.find(n); it != ordinary.end()) {
        *event = keyEvent(it->second);
        return true;
    }
    if (auto it = extended.find(n); it != extended.end()) {
        *event = pcKeyEvent(it->second, 0);
        return true;
    }
    if (n.size() >= 2 && n[0] == 'F' && std::isdigit(static_cast<unsigned char>(n[1]))) {
        int f = std::atoi(n.c_str() + 1);
        // Rebuilding the name refuses what atoi lets through: "F01" and "F1X" both give 1, but
        // neither equals "F1".
        if (f >= 1 && f <= 12 && n == "F" + std::to_string(f)) {
            *event = pcKeyEvent(functionKey(f), 0);
            return true;
        }
    }
    // Five characters leave room for just one after "ALT+"; it is already upper case here, so
    // alt+a and ALT+A are the same.
    if (n.rfind("ALT+", 0) == 0 && n.size() == 5 && std::isalnum(static_cast<unsigned char>(n[4])))
        return pcCharacterEvent(n[4], modifierAlt, event);
    // The number is cut to its low byte: CODE:321 gives 65. Text that is no number gives 0 and so
    // counts as an unknown name, as CODE:256 does.
    if (n.rfind("CODE:", 0) == 0) {
        *event = keyEvent(std::atoi(n.c_str() + 5) & 0xFF);
        return event->code != 0;
    }
    if (n.rfind("SCAN:", 0) == 0) {
        *event = extendedKeyEvent(std::atoi(n.c_str() + 5) & 0xFF);
        return true;
    }
    return false;
}

// Gives the button bits, both being 1 + 2 = 3. No name means left, and -1 is an unknown name.
static int buttonsByName(const std::string& name) {
    std::string n = upper(name);
    if (n.empty() || n == "LEFT") return 1;
    if (n == "RIGHT") return 2;
    if (n == "MIDDLE") return 4;
    if (n == "BOTH") return 3;
    return -1;
}

ScriptParse parseScript(const std::string& text) {
    ScriptParse result;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Lines ending in CR LF keep their CR after getline; it would otherwise become a key at
        // the end of a text step.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string verb;
        // Blank lines and comments are skipped after the count, so that error messages give the
        // true line.
        if (!(words >> verb) || verb[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            result.error = "script line " + std::to_string(number) + ": " + why;
        };
        auto push = [&](const InputEvent& e) { result.steps.push_back({ScriptStep::input, e, {}}); };
        if (verb == "key") {
            std::string name;
            bool any = false;
            while (words >> name) {
                InputEvent e;
                if (!keyByName(name, &e)) {
                    fail("unknown key " + name);
                    return result;
                }
                push(e);
                any = true;
            }
            if (!any) {
                fail("key needs a name");
                return result;
            }
        } else if (verb == "text" || verb == "paste") {
            // Just one character after the verb is the separator, so further blanks are typed:
            // "text  a" gives a blank and then "a". The verb alone pushes nothing.
            auto start = line.find(verb) + verb.size() + 1;
            for (size_t i = start; i < line.size(); ++i) {
                push(keyEvent(static_cast<unsigned char>(line[i])));
                // The first character opens a wait and the others join it: for "paste abc", b and
                // c are marked and a is not.
                result.steps.back().together = verb == "paste" && i > start;
            }
        } else if (verb == "click" || verb == "press" || verb == "release" || verb == "move") {
            int column = 0, row = 0;
            std::string button;
            if (!(words >> column >> row)) {
                fail(verb + " needs a column and a row");
                return result;
            }
            // With no button on the line this read leaves the name empty, which means left. A
            // wrong name fails a release or a move too, though neither uses the button.
            words >> button;
            int buttons = buttonsByName(button);
            if (buttons < 0) {
                fail("unknown button " + button);
                return result;
            }
            if (verb == "click") {
                // Two steps without the together mark, so the press and the release arrive in
                // separate waits.
                push(mouseEventAtCell(column, row, buttons));
                push(mouseEventAtCell(column, row, 0));
            } else if (verb == "press") {
                push(mouseEventAtCell(column, row, buttons));
            } else if (verb == "release") {
                push(mouseEventAtCell(column, row, 0));
            } else {
                // A move keeps the buttons as they are: -1 asks the backend for that.
                push(mouseEventAtCell(column, row, -1));
            }
        } else if (verb == "mouse") {
            int x = 0, y = 0, buttons = 0;
            if (!(words >> x >> y >> buttons)) {
                fail("mouse needs x, y and buttons");
                return result;
            }
            push(mouseEvent(x, y, buttons));
        } else if (verb == "checkpoint") {
            std::string name;
            words >> name;
            result.steps.push_back({ScriptStep::checkpoint, {}, name});
        } else if (verb == "close") {
            result.steps.push_back({ScriptStep::close, {}, ""});
        } else {
            fail("unknown step " + verb);
            return result;
        }
    }
    return result;
}

#include "tools/engine/parameters.h"

#include <cctype>

#include "responsefile/lines.h"
#include "tools/dosline/doswords.h"
#include "tools/engine/folderwords.h"
#include "tools/router/numberlookup.h"

// What the engine gets for a line of the program's own.
enum class Use {
    keep,     // the same words: the engines spell these as the game does
    respell,  // the file names as they are on disk
    drop,     // no native meaning (serial port, forced player number, joystick)
    serve,    // wait for the call: a private server for two
    dial,     // dial: connect to the number
};

static Use useOf(ResponseWord name) {
    switch (name) {
    case ResponseWord::file: return Use::respell;
    case ResponseWord::com:
    case ResponseWord::player:
    case ResponseWord::noJoy: return Use::drop;
    case ResponseWord::answer: return Use::serve;
    case ResponseWord::dial: return Use::dial;
    default: return Use::keep;
    }
}

// Whether the line has the form, and the text after its word.
static bool lineHasForm(const std::string& line, const ResponseLine& form, std::string& value) {
    std::string word = form.word;
    if (line.compare(0, word.size(), word) != 0) return false;
    std::string after = line.substr(word.size());
    switch (form.shape) {
    case ResponseShape::bare: return after.empty();
    case ResponseShape::number:
        value = after.size() > 1 && after[0] == ' ' ? after.substr(1) : "";
        return allDigits(value);
    case ResponseShape::digit: return after.size() == 1 && std::isdigit(static_cast<unsigned char>(after[0]));
    case ResponseShape::rest:
        if (!after.empty() && after[0] != ' ') return false;
        value = after.empty() ? "" : after.substr(1);
        return true;
    }
    return false;
}

// The words of a response file as an engine reads them: a quoted piece is
// one word.
static std::vector<std::string> responseWords(const std::string& text) { return dosWords(text, Quotes::groupWords); }

static std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

EngineParameters engineParameters(const std::string& responseText, LaunchKind kind, const std::string& port,
                                  const DiskNameOf& diskName) {
    EngineParameters result;
    std::vector<std::string>& out = result.arguments;
    std::vector<std::string> lines = dosTextLines(responseText);
    bool answering = false, dialling = false;

    // Each line is the program's when it has the form of a line that may
    // still follow the last one; the first that is not starts the user's.
    size_t next = 0, line = 0;
    for (; line < lines.size(); ++line) {
        std::string value;
        size_t form = next;
        while (form < std::size(responseLines) && ((responseLines[form].twoPlayer && kind != LaunchKind::driver) ||
                                                   !lineHasForm(lines[line], responseLines[form], value)))
            ++form;
        if (form == std::size(responseLines)) break;
        next = form + 1;
        const ResponseLine& found = responseLines[form];
        switch (useOf(found.name)) {
        case Use::keep:
            for (const std::string& word : responseWords(lines[line])) out.push_back(word);
            break;
        case Use::respell:
            out.push_back(found.word);
            for (const std::string& name : responseWords(value)) {
                std::string onDisk = diskName(name);
                out.push_back(asFolderFile(onDisk.empty() ? name : onDisk));
            }
            break;
        case Use::drop: break;
        case Use::serve:
            answering = result.usesPort = result.serves = true;
            for (const char* word : {"-privateserver", "-nodes", "2", "-port"}) out.push_back(word);
            out.push_back(port);
            break;
        case Use::dial: {
            dialling = result.usesPort = true;
            std::string number = trimmed(value);
            if (number.empty()) {
                result.problem = "no number to dial: pick one from the phone list (F5)";
                return result;
            }
            // The engine would take it as an option or a response file.
            if (readAsOption(number)) {
                result.problem = "the number " + number + " cannot be dialled on a native engine";
                return result;
            }
            // A number without a port is called on the same port as
            // the other side waits on.
            out.push_back("-connect");
            result.connectAt = out.size();
            result.dialled = namesPort(number) ? number : number + ":" + port;
            out.push_back(result.dialled);
            break;
        }
        }
    }

    if (kind == LaunchKind::driver && !answering && !dialling) {
        result.problem = "\"Already connected\" has no native meaning: wait for call or dial";
        return result;
    }

    std::string rest;
    for (; line < lines.size(); ++line) rest += lines[line] + "\n";
    result.folderWords = responseWords(rest);
    return result;
}

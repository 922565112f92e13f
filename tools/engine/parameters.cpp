#include "tools/engine/parameters.h"

#include <cctype>

#include "tools/dosline/doswords.h"
#include "tools/engine/folderwords.h"

// How a line of the program's own stands in the response file.
enum class Shape {
    bare,    // "-FAST"
    number,  // "-WARP 12"
    digit,   // "-COM2"
    rest,    // "-FILE A.WAD B.WAD ", "-DIAL 555-1234": the rest of the line
};

// What the engine gets for it.
enum class Use {
    keep,     // the same words: the engines spell these as the game does
    respell,  // the file names as they are on disk
    drop,     // no native meaning (serial port, forced player number, joystick)
    serve,    // wait for the call: a private server for two
    dial,     // dial: connect to the number
};

struct ProgramLine {
    const char* word;
    Shape shape;
    Use use;
    bool twoPlayer;  // written for the driver's launch only
};

// The program's lines in the order it writes them.
static const ProgramLine programLines[] = {
    {"-LOADGAME", Shape::number, Use::keep, false},
    {"-WARP", Shape::number, Use::keep, false},
    {"-SKILL", Shape::number, Use::keep, false},
    {"-RESPAWN", Shape::bare, Use::keep, false},
    {"-NOMONSTERS", Shape::bare, Use::keep, false},
    {"-FAST", Shape::bare, Use::keep, false},
    {"-TURBO", Shape::number, Use::keep, false},
    {"-FILE", Shape::rest, Use::respell, false},
    {"-ALTDEATH", Shape::bare, Use::keep, true},
    {"-DEATHMATCH", Shape::bare, Use::keep, true},
    {"-TIMER", Shape::number, Use::keep, true},
    {"-COM", Shape::digit, Use::drop, true},
    {"-ANSWER", Shape::bare, Use::serve, true},
    {"-DIAL", Shape::rest, Use::dial, true},
    {"-PLAYER", Shape::digit, Use::drop, true},
    {"-NOJOY", Shape::bare, Use::drop, false},
    {"-NOMUSIC", Shape::bare, Use::keep, false},
    {"-NOSFX", Shape::bare, Use::keep, false},
};

// Whether the line has the form, and the text after its word.
static bool lineHasForm(const std::string& line, const ProgramLine& form, std::string& value) {
    std::string word = form.word;
    if (line.compare(0, word.size(), word) != 0) return false;
    std::string after = line.substr(word.size());
    switch (form.shape) {
        case Shape::bare:
            return after.empty();
        case Shape::number:
            value = after.size() > 1 && after[0] == ' ' ? after.substr(1) : "";
            return allDigits(value);
        case Shape::digit:
            return after.size() == 1 && std::isdigit(static_cast<unsigned char>(after[0]));
        case Shape::rest:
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
        while (form < std::size(programLines) &&
               ((programLines[form].twoPlayer && kind != LaunchKind::driver) ||
                !lineHasForm(lines[line], programLines[form], value)))
            ++form;
        if (form == std::size(programLines)) break;
        next = form + 1;
        const ProgramLine& found = programLines[form];
        switch (found.use) {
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
            case Use::drop:
                break;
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
                result.dialled = number.find(':') == std::string::npos ? number + ":" + port : number;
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

// The test build of the program: the system on the scripted backend, driven
// by a script file, reporting what it did.
//
//   kelv_scripted --dir DIR --script FILE [--report FILE] [--run-children]
//                 -- [program arguments]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/boot.h"
#include "platform/dac.h"
#include "platform/scripted/scripted_backend.h"

// Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an empty
// string, the same text main passes on when there is no --script.
static std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Two digits a byte, high half first: 0x1f gives "1f".
static std::string hex(const uint8_t* bytes, int count) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Below the text comes one attr line for each row, made from byte 1 of its cells, two digits a
// column.
static void writeScreen(std::ostream& out, const uint8_t cells[screenRows][screenColumns][2]) {
    out << screenText(cells);
    for (int r = 0; r < screenRows; ++r) {
        uint8_t attrs[screenColumns];
        for (int c = 0; c < screenColumns; ++c) attrs[c] = cells[r][c][1];
        out << "attr " << hex(attrs, screenColumns) << "\n";
    }
}

int main(int argc, char** argv) {
    std::string directory = ".", scriptPath, reportPath;
    bool runChildren = false;
    std::vector<std::string> programArgs;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        // An option with a value matches only when another argument follows, so a trailing --dir
        // ends up in the unknown-option branch.
        if (a == "--dir" && i + 1 < argc) directory = argv[++i];
        else if (a == "--script" && i + 1 < argc) scriptPath = argv[++i];
        else if (a == "--report" && i + 1 < argc) reportPath = argv[++i];
        else if (a == "--run-children") runChildren = true;
        else if (a == "--") {
            // Steps past the -- itself, so the next loop starts at the first program argument.
            // Without a --, i has reached argc and the program gets no arguments.
            ++i;
            break;
        } else {
            std::fprintf(stderr, "kelv_scripted: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    for (; i < argc; ++i) programArgs.push_back(argv[i]);

    ScriptParse parsed = parseScript(scriptPath.empty() ? "" : readWhole(scriptPath));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kelv_scripted: %s\n", parsed.error.c_str());
        return 2;
    }

    ScriptedBackend scripted;
    scripted.steps = parsed.steps;
    scripted.runChildrenForReal = runChildren;
    // Stays -1 when ScriptEnded cuts the run short, and the report then shows that -1.
    int code = -1;
    try {
        code = bootProgram(scripted, {directory, true, programArgs});
    } catch (const ScriptEnded&) {
        std::fprintf(stderr, "kelv_scripted: the script ran out while the program waited for input\n");
    }

    // Runs after either ending, so a script that ran out still leaves a report of what happened up
    // to then.
    if (!reportPath.empty()) {
        std::ofstream out(reportPath, std::ios::binary);
        out << "exit " << code << "\n";
        out << "script-ran-out " << (scripted.scriptRanOut ? 1 : 0) << "\n";
        out << "clock-ms " << scripted.clock << "\n";
        for (const auto& change : scripted.speakerChanges)
            out << "speaker " << change.atMs << " " << change.requested << " " << change.hertz << "\n";
        for (const auto& child : scripted.children) {
            out << "child";
            for (const auto& a : child.argv) out << " [" << a << "]";
            out << "\n";
        }
        // Three components for each of 16 colours, in colour order: component 2 of colour 5 goes
        // to index 5 * 3 + 2 = 17. The 48 bytes print as 96 digits.
        uint8_t registers[16 * 3];
        for (int c = 0; c < 16; ++c)
            for (int k = 0; k < 3; ++k) registers[c * 3 + k] = dac.registers[dacRegisterOfColour(c)][k];
        out << "palette " << hex(registers, sizeof registers) << "\n";
        out << "stdout-begin\n" << scripted.stdoutText << "\nstdout-end\n";
        for (const auto& shot : scripted.checkpoints) {
            out << "checkpoint " << shot.name << "\n";
            writeScreen(out, shot.cells);
        }
        out << "final-screen\n";
        // bootProgram takes only the backend out of use when it ends, so console still holds the
        // last screen here.
        writeScreen(out, console.cells);
    }
    // A script that ran out gives 3 whatever the code is; otherwise a negative code becomes 4, and
    // the program's own code passes through.
    if (scripted.scriptRanOut) return 3;
    return code < 0 ? 4 : code;
}

/*
 * Splits DOS text into words or lines and compares names without regard to case. dosWordsAt does
 * the splitting in one pass and dosWords keeps just its texts. Ctrl-Z only separates words there,
 * while dosTextLines stops at it.
 */
#include "tools/dosline/doswords.h"

#include <cctype>
#include <utility>

// The casts matter: toupper is undefined for a negative char, which bytes above 127 can be.
bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

static bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == 26; }

// With groupWords, "a b"c in quotes as written is one word, a bc, with start 0 and end 6, so end -
// start can exceed the text's length. An unclosed quote runs to the end of the text.
std::vector<DosWord> dosWordsAt(const std::string& text, Quotes quotes) {
    std::vector<DosWord> words;
    DosWord word;
    bool inWord = false, quoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (!quoted && isBlank(c)) {
            if (inWord) {
                word.end = at;
                words.push_back(word);
            }
            word = DosWord{};
            inWord = false;
            continue;
        }
        if (!inWord) word.start = at;
        inWord = true;
        // A pair of quotes with nothing between them is still a word.
        if (c == '"' && quotes == Quotes::groupWords) quoted = !quoted;
        else word.text += c;
    }
    if (inWord) {
        word.end = text.size();
        words.push_back(word);
    }
    return words;
}

std::vector<std::string> dosWords(const std::string& text, Quotes quotes) {
    std::vector<std::string> words;
    for (DosWord& word : dosWordsAt(text, quotes)) words.push_back(std::move(word.text));
    return words;
}

std::vector<std::string> dosTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    // Tells an unfinished last line from none: "a\n\nb" gives a, an empty line and b, while "a\n"
    // gives just a.
    bool open = false;
    for (char c : text) {
        if (c == 26) break;
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            continue;
        }
        line += c;
        open = true;
    }
    if (open) lines.push_back(line);
    return lines;
}

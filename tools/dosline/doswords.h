// Words and lines of DOS text, as the launch's command lines, batch files
// and response files are read by the programs that read them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

bool sameNameIgnoringCase(const std::string& a, const std::string& b);
// Digits and nothing else, at least one.
bool allDigits(const std::string& text);

// Blanks, tabs, line ends and Ctrl-Z separate words for every reader. A DOS
// program takes a quote as a character like any other; a native engine
// takes a quoted piece as one word, blanks and all.
enum class Quotes { asCharacters, groupWords };

struct DosWord {
    std::size_t start = 0;  // where it stands in the text, its quotes included
    std::size_t end = 0;    // just after it
    std::string text;       // the word, its quotes taken off
};

std::vector<DosWord> dosWordsAt(const std::string& text, Quotes quotes = Quotes::asCharacters);
// The same, the words alone.
std::vector<std::string> dosWords(const std::string& text, Quotes quotes = Quotes::asCharacters);

// The lines of a DOS text file: CR is dropped, Ctrl-Z ends the text.
std::vector<std::string> dosTextLines(const std::string& text);

#include "tools/bridge/response.h"

#include <vector>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 26; }

struct Word {
    std::size_t start;
    std::string text;  // in upper case
};

std::vector<Word> wordsOf(const std::string& text) {
    std::vector<Word> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at])) ++at;
        const std::size_t start = at;
        std::string word;
        for (; at < text.size() && !isBlank(text[at]); ++at)
            word += text[at] >= 'a' && text[at] <= 'z' ? static_cast<char>(text[at] - 'a' + 'A') : text[at];
        if (!word.empty()) words.push_back({start, word});
    }
    return words;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The index of the word after -DIAL, when there is one that can be a number.
std::size_t dialNumberIndex(const std::vector<Word>& words) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i].text == "-DIAL" && words[i + 1].text[0] != '-') return i + 1;
    return words.size();
}

}  // namespace

TwoPlayerSetup readTwoPlayerSetup(const std::string& responseText) {
    TwoPlayerSetup setup;
    const std::vector<Word> words = wordsOf(responseText);
    bool answer = false;
    bool dial = false;
    for (const Word& word : words) {
        if (word.text.size() == 5 && word.text.compare(0, 4, "-COM") == 0 && word.text[4] >= '1' && word.text[4] <= '4')
            setup.comPort = word.text[4] - '0';
        if (word.text == "-ANSWER") answer = true;
        if (word.text == "-DIAL") dial = true;
    }
    if (dial) {
        setup.mode = LinkMode::dial;
        const std::size_t number = dialNumberIndex(words);
        if (number < words.size())
            setup.number = responseText.substr(words[number].start, words[number].text.size());
    } else if (answer) {
        setup.mode = LinkMode::answer;
    }
    return setup;
}

std::string numberWithPort(const std::string& number, unsigned port) {
    if (number.empty() || number[0] == '-' || number.find(':') != std::string::npos) return number;
    if (allDigits(number) && number.size() >= 12) return number.size() == 12 ? number + std::to_string(port) : number;
    return number + ":" + std::to_string(port);
}

std::string withDialPort(const std::string& responseText, unsigned port) {
    const std::vector<Word> words = wordsOf(responseText);
    const std::size_t index = dialNumberIndex(words);
    if (index == words.size()) return responseText;
    const Word& word = words[index];
    const std::string number = responseText.substr(word.start, word.text.size());
    std::string result = responseText;
    result.replace(word.start, word.text.size(), numberWithPort(number, port));
    return result;
}

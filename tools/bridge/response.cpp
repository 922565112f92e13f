/*
 * Reads the two-player words of a response file, replaces the dial number in it, and splits such a
 * number into host and port. The functions that take the text each cut it into words afresh and
 * keep nothing between calls. Reading and replacing both find the number through dialNumberIndex,
 * so the number reported is also the one replaced.
 */
#include "tools/bridge/response.h"

#include <vector>

#include "responsefile/lines.h"
#include "tools/dosline/doswords.h"

namespace {

const std::string comWord = responseLine(ResponseWord::com).word;
const std::string answerWord = responseLine(ResponseWord::answer).word;
const std::string dialWord = responseLine(ResponseWord::dial).word;

// The index of the word after -DIAL, when there is one that can be a number.
std::size_t dialNumberIndex(const std::vector<DosWord>& words) {
    // Comparing i + 1 with the size keeps the look-ahead in range, also for an empty list. A dial
    // word followed by another option is passed over, and a later one can still supply the number.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (sameNameIgnoringCase(words[i].text, dialWord) && words[i + 1].text[0] != '-') return i + 1;
    return words.size();
}

}  // namespace

TwoPlayerSetup readTwoPlayerSetup(const std::string& responseText) {
    TwoPlayerSetup setup;
    const std::vector<DosWord> words = dosWordsAt(responseText);
    bool answer = false;
    bool dial = false;
    for (const DosWord& word : words) {
        const std::string& text = word.text;
        const std::size_t digit = comWord.size();
        // The length test comes first, so text[digit] exists. When several words match, the last
        // one sets the port.
        if (text.size() == digit + 1 && sameNameIgnoringCase(text.substr(0, digit), comWord) && text[digit] >= '1' &&
            text[digit] <= '4')
            setup.comPort = text[digit] - '0';
        if (sameNameIgnoringCase(text, answerWord)) answer = true;
        if (sameNameIgnoringCase(text, dialWord)) dial = true;
    }
    // Dialling outranks answering, whichever word comes first. The mode is dial even when no
    // number follows; number then stays empty.
    if (dial) {
        setup.mode = LinkMode::dial;
        const std::size_t number = dialNumberIndex(words);
        if (number < words.size()) setup.number = words[number].text;
    } else if (answer) {
        setup.mode = LinkMode::answer;
    }
    return setup;
}

DialTarget dialTarget(const std::string& number, unsigned port) {
    DialTarget target;
    std::string host = number;
    std::string portText;
    if (allDigits(number) && number.size() >= 12) {
        // Each group of three digits is one part of the address.
        host.clear();
        for (std::size_t part = 0; part < 4; ++part)
            host += (part > 0 ? "." : "") + std::to_string(std::stoul(number.substr(part * 3, 3)));
        portText = number.substr(12);
    } else if (!number.empty() && number[0] == '[') {
        const std::size_t close = number.find(']');
        if (close == std::string::npos) return target;
        host = number.substr(1, close - 1);
        if (close + 1 < number.size()) {
            if (number[close + 1] != ':') return target;
            portText = number.substr(close + 2);
            if (portText.empty()) return target;
        }
    } else if (const std::size_t colon = number.find(':');
               colon != std::string::npos && number.find(':', colon + 1) == std::string::npos) {
        // Just one colon separates host and port. With two or more, as in a bare IPv6 address, the
        // whole text stays the host.
        host = number.substr(0, colon);
        portText = number.substr(colon + 1);
        if (portText.empty()) return target;
    }
    if (host.empty() || host[0] == '-') return target;
    target.host = host;
    target.port = port;
    if (!portText.empty()) {
        // Five digits at most keep stoul from throwing on a huge number; 99999 passes here and
        // fails the range test below. Host and port are already filled by now, so only valid tells
        // success.
        if (!allDigits(portText) || portText.size() > 5) return target;
        target.port = static_cast<unsigned>(std::stoul(portText));
    }
    target.valid = target.port >= 1 && target.port <= 65535;
    return target;
}

std::string withDialNumber(const std::string& responseText, const std::string& number) {
    const std::vector<DosWord> words = dosWordsAt(responseText);
    const std::size_t index = dialNumberIndex(words);
    if (index == words.size()) return responseText;
    const DosWord& word = words[index];
    std::string result = responseText;
    // start and end are offsets into responseText, so the words must come from this same text.
    result.replace(word.start, word.end - word.start, number);
    return result;
}

int ipxNodes(const std::string& responseText) {
    const std::vector<DosWord> words = dosWordsAt(responseText);
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (sameNameIgnoringCase(words[i].text, "-NODES")) {
            const std::string& count = words[i + 1].text;
            // The first -NODES with a word after it decides: "4" gives 4, while "0", "12" or "x"
            // give 0, which callers can tell from the default of 2.
            return count.size() == 1 && count[0] >= '1' && count[0] <= '9' ? count[0] - '0' : 0;
        }
    return 2;
}

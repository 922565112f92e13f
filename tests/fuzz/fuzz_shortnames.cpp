// Any folder can be the game folder: its names, in any order, get exactly
// the DOS names of a plain reading of DOSBox's naming, which keeps its
// aliases in one sorted array and steps through every alias of a prefix to
// number the next. The input is the folder's names, separated by "/" or NUL
// (which no name holds).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/shortnames.h"

namespace {

struct PlainAlias {
    std::string name;
    // Kept beside the name so that the next number can be counted on without reading digits back
    // out of the text.
    unsigned number;
};

// Raises only the ASCII letters a to z, whatever the locale; other bytes pass unchanged.
std::string upper(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// Drops one final dot, so that "X." and "X" count as the same name; "." and ".." stay as they are.
std::string withoutTrailingDot(std::string name) {
    if (name.size() > 1 && name.back() == '.' && name != "..") name.pop_back();
    return name;
}

// Orders a name against an alias by what stands before the alias's number; zero means the alias is
// of the name's prefix. For LONGFILENAME.TXT and LONGFI~1.TXT the tilde is at 6 and "~1" takes 2,
// so six characters are compared and match.
int compareWithAlias(const std::string& name, const std::string& alias) {
    const std::size_t tilde = alias.find('~');
    if (tilde == std::string::npos) return name.compare(alias);
    const std::size_t dot = alias.find('.', tilde);
    const std::size_t numberSize = (dot == std::string::npos ? alias.size() : dot) - tilde;
    const std::size_t base =
        std::min(name.find('.') == std::string::npos ? name.size() : name.find('.'), std::size_t{8});
    std::size_t count = tilde;
    // A longer base is compared past the tilde, so that a short name's alias is not taken for its
    // own: ABCDEFGHI against AB~1 has 8 > 2 + 2, and ABCDEF differs from AB~1.
    if (base > count + numberSize) count = base - numberSize;
    return name.substr(0, count).compare(alias.substr(0, count));
}

// The result depends on the order of the input, since clashes and numbers look only at the names
// already handled.
std::vector<std::string> plainNames(const std::vector<std::string>& hostNames) {
    std::set<std::string> given;
    std::vector<PlainAlias> aliases;
    std::vector<std::string> names;
    for (const std::string& hostName : hostNames) {
        std::string name = upper(hostName);
        bool needsAlias = false;
        const auto blanks = std::remove(name.begin(), name.end(), ' ');
        if (blanks != name.end()) {
            name.erase(blanks, name.end());
            needsAlias = true;
        }
        std::size_t dot = name.find('.');
        // Measured from the first dot, so a second dot can lead here as well as a long extension:
        // A.B.TXT has 6 characters from there. Leading dots then go, .BASHRC becoming BASHRC, so
        // the dot must be looked for again.
        if (dot != std::string::npos && name.size() - dot > 4) {
            const std::size_t first = name.find_first_not_of('.');
            name.erase(0, first == std::string::npos ? name.size() : first);
            needsAlias = true;
            dot = name.find('.');
        }
        const std::size_t baseLength = dot == std::string::npos ? name.size() : dot;
        if (baseLength > 8) needsAlias = true;
        // Host names that differ only in case meet here: after "a", "A" becomes A~1.
        if (!needsAlias && given.count(withoutTrailingDot(name))) needsAlias = true;
        std::string dosName = name;
        if (needsAlias) {
            long low = 0, high = static_cast<long>(aliases.size()) - 1;
            unsigned last = 0;
            while (low <= high) {
                long mid = (low + high) / 2;
                const int order = compareWithAlias(name, aliases[static_cast<std::size_t>(mid)].name);
                if (order > 0) {
                    low = mid + 1;
                } else if (order < 0) {
                    high = mid - 1;
                } else {
                    // From the hit, walks to the end of the matching run; the last alias in text
                    // order gives the number to follow.
                    do {
                        last = aliases[static_cast<std::size_t>(mid)].number;
                        ++mid;
                    } while (static_cast<std::size_t>(mid) < aliases.size() &&
                             compareWithAlias(name, aliases[static_cast<std::size_t>(mid)].name) == 0);
                    break;
                }
            }
            const unsigned number = last + 1;
            const std::string digits = std::to_string(number);
            // Base, tilde and digits share eight characters: LONGFILENAME keeps six for ~1 and
            // five for ~10.
            const std::size_t kept = baseLength + digits.size() + 1 > 8 ? 8 - digits.size() - 1 : baseLength;
            dosName = name.substr(0, kept) + "~" + digits;
            if (dot != std::string::npos) dosName += name.substr(name.rfind('.'), 4);
            if (dosName.size() > 12) dosName.resize(12);
            // The binary search above needs the array sorted by name.
            const auto at = std::upper_bound(aliases.begin(), aliases.end(), dosName,
                                             [](const std::string& a, const PlainAlias& b) { return a < b.name; });
            aliases.insert(at, PlainAlias{dosName, number});
        }
        dosName = withoutTrailingDot(dosName);
        given.insert(dosName);
        names.push_back(dosName);
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> hostNames;
    std::string name;
    // The extra step at i == size ends the last name, which has no separator after it.
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '/' || data[i] == 0) {
            if (!name.empty()) hostNames.push_back(name);
            name.clear();
        } else {
            name += static_cast<char>(data[i]);
        }
    }
    if (dosNamesInOrder(hostNames) != plainNames(hostNames)) {
        std::fprintf(stderr, "the DOS names differ from a plain reading of the naming\n");
        std::abort();
    }
    return 0;
}

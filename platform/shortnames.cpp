#include "platform/shortnames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace {

// DOS names are at most 8 + 1 + 3 characters.
const std::size_t baseLimit = 8;
const std::size_t nameLimit = 12;

struct Alias {
    std::string name;
    unsigned number;
};

// The names given so far in one directory: every name, to see clashes, and
// the aliases, kept sorted by name, to number the next one.
struct Naming {
    std::set<std::string> given;
    std::vector<Alias> aliases;
};

std::string upperCase(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// DOSBox keeps "." and "..", and drops one trailing dot of any other name
// ("README." is README).
std::string withoutTrailingDot(std::string name) {
    if (name.size() > 1 && name.back() == '.' && name != "..") name.pop_back();
    return name;
}

// How a full upper-case name compares with an alias when DOSBox looks for
// the aliases that share its prefix: as many letters as the alias keeps
// before "~", or more when the name's base is longer than the alias leaves
// room for (so EVITERNITY.WAD matches both EVITER~1.WAD and EVITE~10.WAD).
int compareWithAlias(const std::string& name, const std::string& alias) {
    const std::size_t tilde = alias.find('~');
    if (tilde == std::string::npos) return name.compare(alias);
    const std::size_t dot = alias.find('.', tilde);
    const std::size_t numberSize = (dot == std::string::npos ? alias.size() : dot) - tilde;
    const std::size_t base = std::min(name.find('.') == std::string::npos ? name.size() : name.find('.'), baseLimit);
    std::size_t count = tilde;
    if (base > count + numberSize) count = base - numberSize;
    return name.substr(0, count).compare(alias.substr(0, count));
}

// The number of the next alias for a name: one above the number of the last
// alias with the same prefix, found by the same halving search over the
// sorted aliases that DOSBox makes, so that its numbers come out here too.
unsigned nextAliasNumber(const Naming& naming, const std::string& name) {
    const std::vector<Alias>& aliases = naming.aliases;
    long low = 0;
    long high = static_cast<long>(aliases.size()) - 1;
    unsigned last = 0;
    while (low <= high) {
        long mid = (low + high) / 2;
        const int order = compareWithAlias(name, aliases[static_cast<std::size_t>(mid)].name);
        if (order > 0) {
            low = mid + 1;
        } else if (order < 0) {
            high = mid - 1;
        } else {
            do {
                last = aliases[static_cast<std::size_t>(mid)].number;
                ++mid;
            } while (static_cast<std::size_t>(mid) < aliases.size() &&
                     compareWithAlias(name, aliases[static_cast<std::size_t>(mid)].name) == 0);
            break;
        }
    }
    return last + 1;
}

std::string dosNameFor(Naming& naming, const std::string& hostName) {
    std::string name = upperCase(hostName);
    bool needsAlias = false;
    const auto blanks = std::remove(name.begin(), name.end(), ' ');
    if (blanks != name.end()) {
        name.erase(blanks, name.end());
        needsAlias = true;
    }
    // An extension longer than three letters (which a name with several
    // dots also has) needs an alias; leading dots are dropped then.
    std::size_t dot = name.find('.');
    if (dot != std::string::npos && name.size() - dot > 4) {
        name.erase(0, name.find_first_not_of('.') == std::string::npos ? name.size() : name.find_first_not_of('.'));
        needsAlias = true;
        dot = name.find('.');
    }
    const std::size_t baseLength = dot == std::string::npos ? name.size() : dot;
    if (baseLength > baseLimit) needsAlias = true;
    if (!needsAlias && naming.given.count(withoutTrailingDot(name)) != 0) needsAlias = true;

    std::string dosName = name;
    if (needsAlias) {
        const unsigned number = nextAliasNumber(naming, name);
        const std::string digits = std::to_string(number);
        const std::size_t kept = baseLength + digits.size() + 1 > baseLimit ? baseLimit - digits.size() - 1 : baseLength;
        dosName = name.substr(0, kept) + "~" + digits;
        if (dot != std::string::npos) dosName += name.substr(name.rfind('.'), 4);
        if (dosName.size() > nameLimit) dosName.resize(nameLimit);
        const auto at = std::upper_bound(naming.aliases.begin(), naming.aliases.end(), dosName,
                                         [](const std::string& a, const Alias& b) { return a < b.name; });
        naming.aliases.insert(at, Alias{dosName, number});
    }
    dosName = withoutTrailingDot(dosName);
    naming.given.insert(dosName);
    return dosName;
}

}  // namespace

std::vector<std::string> dosNamesInOrder(const std::vector<std::string>& hostNames) {
    Naming naming;
    std::vector<std::string> names;
    names.reserve(hostNames.size());
    for (const std::string& hostName : hostNames) names.push_back(dosNameFor(naming, hostName));
    return names;
}

std::vector<ShortName> dosShortNames(const std::string& directory) {
    std::vector<std::string> entries;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) entries.push_back(entry->d_name);
        closedir(dir);
    }
    const std::vector<std::string> names = dosNamesInOrder(entries);
    std::vector<ShortName> files;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        struct stat info;
        const std::string path = directory + "/" + entries[i];
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) files.push_back(ShortName{entries[i], names[i]});
    }
    return files;
}

#include "platform/shortnames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <bit>
#include <ctime>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// DOS names are at most 8 + 1 + 3 characters.
const std::size_t baseLimit = 8;
const std::size_t nameLimit = 12;

// The aliases given so far in one directory, sorted by name as DOSBox keeps
// them, each with its number. An alias given twice sorts after the earlier
// one (the second field counts the aliases given).
using AliasKey = std::pair<std::string, std::size_t>;
using Alias = std::pair<AliasKey, unsigned>;
// A tree that counts its nodes, to find the alias at a position.
using AliasTree = __gnu_pbds::tree<AliasKey, unsigned, std::less<AliasKey>, __gnu_pbds::rb_tree_tag,
                                   __gnu_pbds::tree_order_statistics_node_update>;

// The names given so far in one directory: every name, to see clashes, and
// the aliases, to number the next one. The aliases that share the letters
// up to and including their first "~" sort together (a run); for each run,
// the fewest characters its numbers take from "~" to the extension.
//
// The halving search reads the aliases by position. A list of them in order
// gives each at once, and stays in order while each new alias sorts last, as
// the aliases of one prefix do (~1 to ~9, then ~10 on). The first alias that
// sorts before others makes the tree, which from then on holds them all and
// finds the one at a position in a walk from its root; the list, left
// behind, is made again from the tree once enough searches have gone to the
// tree to pay for it.
struct Naming {
    std::unordered_set<std::string> given;
    std::unordered_map<std::string, std::size_t> shortestNumberOfRun;
    std::vector<Alias> inOrder;
    bool inOrderCurrent = true;
    bool treeMade = false;
    AliasTree tree;
    std::size_t searchesSinceBehind = 0;
};

std::size_t aliasCount(const Naming& naming) { return naming.treeMade ? naming.tree.size() : naming.inOrder.size(); }

// The alias at a position of the sorted aliases.
Alias aliasAt(const Naming& naming, std::size_t position) {
    if (naming.inOrderCurrent) return naming.inOrder[position];
    const auto at = naming.tree.find_by_order(position);
    return Alias{at->first, at->second};
}

// The position of the first alias from a key on.
std::size_t positionOf(const Naming& naming, const AliasKey& key) {
    if (!naming.inOrderCurrent) return naming.tree.order_of_key(key);
    const auto at = std::lower_bound(naming.inOrder.begin(), naming.inOrder.end(), key,
                                     [](const Alias& alias, const AliasKey& k) { return alias.first < k; });
    return static_cast<std::size_t>(at - naming.inOrder.begin());
}

// Before a search: the list made again when the searches the tree has
// answered since it fell behind have cost as much as making it (each costs
// a walk from the root for each of its steps).
void bringListUpToDate(Naming& naming) {
    if (naming.inOrderCurrent) return;
    const std::size_t depth = std::bit_width(naming.tree.size());
    if (++naming.searchesSinceBehind * depth * depth < naming.tree.size()) return;
    naming.inOrder.assign(naming.tree.begin(), naming.tree.end());
    naming.inOrderCurrent = true;
}

// The characters from an alias's first "~" to its extension.
std::size_t numberSizeOf(const std::string& alias, std::size_t tilde) {
    const std::size_t dot = alias.find('.', tilde);
    return (dot == std::string::npos ? alias.size() : dot) - tilde;
}

void addAlias(Naming& naming, const std::string& name, unsigned number) {
    const Alias alias{AliasKey{name, aliasCount(naming)}, number};
    const bool last = naming.inOrder.empty() || !(alias.first < naming.inOrder.back().first);
    if (!naming.treeMade && !last) {
        for (const Alias& earlier : naming.inOrder) naming.tree.insert(earlier);
        naming.treeMade = true;
    }
    if (naming.treeMade) naming.tree.insert(alias);
    if (naming.inOrderCurrent && last) {
        naming.inOrder.push_back(alias);
    } else {
        naming.inOrderCurrent = false;
        naming.searchesSinceBehind = 0;
    }
    const std::size_t tilde = name.find('~');
    const std::size_t numberSize = numberSizeOf(name, tilde);
    const auto run = naming.shortestNumberOfRun.try_emplace(name.substr(0, tilde + 1), numberSize);
    run.first->second = std::min(run.first->second, numberSize);
}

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

// The length of a name's base as the alias search counts it: at most 8.
std::size_t comparedBase(const std::string& name) {
    return std::min(name.find('.') == std::string::npos ? name.size() : name.find('.'), baseLimit);
}

// How a full upper-case name compares with an alias when DOSBox looks for
// the aliases that share its prefix: as many letters as the alias keeps
// before "~", or more when the name's base is longer than the alias leaves
// room for (so EVITERNITY.WAD matches both EVITER~1.WAD and EVITE~10.WAD).
int compareWithAlias(const std::string& name, const std::string& alias) {
    const std::size_t tilde = alias.find('~');
    if (tilde == std::string::npos) return name.compare(alias);
    const std::size_t numberSize = numberSizeOf(alias, tilde);
    const std::size_t base = comparedBase(name);
    std::size_t count = tilde;
    if (base > count + numberSize) count = base - numberSize;
    return std::string_view(name).substr(0, count).compare(std::string_view(alias).substr(0, count));
}

// The number of the next alias for a name: one above the number of the last
// alias with the same prefix, found by the same halving search over the
// sorted aliases that DOSBox makes, so that its numbers come out here too.
// DOSBox then steps on alias by alias while they match; here the current
// alias's whole run is passed at once when all of it must match: when no
// alias of the run leaves the name's base room for comparing past the "~"
// (EVITERNITY.WAD against EVITER~1 to EVITER~9, or LON~1000 on). A name
// matches at most one run for each place of the "~", so a prefix with
// thousands of aliases costs a few searches, not a step for each.
unsigned nextAliasNumber(Naming& naming, const std::string& name) {
    bringListUpToDate(naming);
    const std::size_t count = aliasCount(naming);
    long low = 0;
    long high = static_cast<long>(count) - 1;
    while (low <= high) {
        const long mid = (low + high) / 2;
        Alias at = aliasAt(naming, static_cast<std::size_t>(mid));
        const int order = compareWithAlias(name, at.first.first);
        if (order > 0) {
            low = mid + 1;
        } else if (order < 0) {
            high = mid - 1;
        } else {
            const std::size_t base = comparedBase(name);
            std::size_t position = static_cast<std::size_t>(mid);
            unsigned last = 0;
            for (;;) {
                const std::string& alias = at.first.first;
                const std::size_t tilde = alias.find('~');
                if (tilde != std::string::npos &&
                    base <= tilde + naming.shortestNumberOfRun.at(alias.substr(0, tilde + 1))) {
                    std::string pastRun = alias.substr(0, tilde);
                    pastRun += static_cast<char>('~' + 1);
                    position = positionOf(naming, AliasKey{pastRun, 0});
                    last = aliasAt(naming, position - 1).second;
                } else {
                    last = at.second;
                    ++position;
                }
                if (position >= count) break;
                at = aliasAt(naming, position);
                if (compareWithAlias(name, at.first.first) != 0) break;
            }
            return last + 1;
        }
    }
    return 1;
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

    std::string dosName;
    if (!needsAlias) {
        dosName = std::move(name);
    } else {
        const unsigned number = nextAliasNumber(naming, name);
        const std::string digits = std::to_string(number);
        const std::size_t kept =
            baseLength + digits.size() + 1 > baseLimit ? baseLimit - digits.size() - 1 : baseLength;
        dosName = name.substr(0, kept) + "~" + digits;
        if (dot != std::string::npos) dosName += name.substr(name.rfind('.'), 4);
        if (dosName.size() > nameLimit) dosName.resize(nameLimit);
        addAlias(naming, dosName, number);
    }
    dosName = withoutTrailingDot(std::move(dosName));
    naming.given.insert(dosName);
    return dosName;
}

// What of a directory shows that its entries may have changed: any entry
// added, removed or renamed sets its modification and change times.
struct DirectoryStamp {
    dev_t device;
    ino_t inode;
    timespec modified, changed;
};

bool stampOf(const std::string& directory, DirectoryStamp& stamp) {
    struct stat info;
    if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    stamp = DirectoryStamp{info.st_dev, info.st_ino, info.st_mtim, info.st_ctim};
    return true;
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool sameStamp(const DirectoryStamp& a, const DirectoryStamp& b) {
    return a.device == b.device && a.inode == b.inode && sameTime(a.modified, b.modified) &&
           sameTime(a.changed, b.changed);
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A link counts as what it leads to, which can change outside the
// directory: each link is looked at again before the table is used.
struct LinkSeen {
    std::string path;
    bool regular;
};

struct KeptTable {
    std::string directory;
    DirectoryStamp stamp{};
    std::vector<LinkSeen> links;
    std::shared_ptr<const DirectoryNames> names;
};

KeptTable kept;

bool keptTableHolds(const std::string& directory) {
    if (!kept.names || kept.directory != directory) return false;
    DirectoryStamp now;
    if (!stampOf(directory, now) || !sameStamp(now, kept.stamp)) return false;
    for (const LinkSeen& link : kept.links)
        if (isRegularFile(link.path) != link.regular) return false;
    return true;
}

}  // namespace

std::vector<std::string> dosNamesInOrder(const std::vector<std::string>& hostNames) {
    Naming naming;
    std::vector<std::string> names;
    names.reserve(hostNames.size());
    for (const std::string& hostName : hostNames) names.push_back(dosNameFor(naming, hostName));
    return names;
}

std::shared_ptr<const DirectoryNames> dosDirectoryNames(const std::string& directory) {
    if (keptTableHolds(directory)) return kept.names;
    kept.names.reset();

    // Time stamps come from the system's coarse clock: a change made within
    // the same tick as this reading could leave the directory's times as
    // they are now. A table read while its times are that recent is used
    // once and not kept.
    timespec readingStarts;
    clock_gettime(CLOCK_REALTIME_COARSE, &readingStarts);
    DirectoryStamp stampBefore;
    const bool stamped = stampOf(directory, stampBefore);

    auto names = std::make_shared<DirectoryNames>();
    std::vector<unsigned char> types;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            names->entries.push_back(entry->d_name);
            types.push_back(entry->d_type);
        }
        closedir(dir);
    }
    std::vector<std::string> dosNames = dosNamesInOrder(names->entries);
    std::vector<LinkSeen> links;
    for (std::size_t i = 0; i < names->entries.size(); ++i) {
        bool regular = types[i] == DT_REG;
        if (types[i] == DT_LNK || types[i] == DT_UNKNOWN) {
            const std::string path = directory + "/" + names->entries[i];
            struct stat info;
            const bool link = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
            regular = isRegularFile(path);
            if (link) links.push_back(LinkSeen{path, regular});
        }
        if (regular) names->files.push_back(ShortName{names->entries[i], std::move(dosNames[i])});
    }

    DirectoryStamp stampAfter;
    if (stamped && stampOf(directory, stampAfter) && sameStamp(stampBefore, stampAfter) &&
        before(stampAfter.modified, readingStarts) && before(stampAfter.changed, readingStarts))
        kept = KeptTable{directory, stampAfter, std::move(links), names};
    return names;
}

std::vector<ShortName> dosShortNames(const std::string& directory) { return dosDirectoryNames(directory)->files; }

// The DOS names that DOSBox gives the files of a host directory it mounts.
// A name that does not fit 8.3 (too long a base or extension, blanks, more
// than one dot), or that clashes in upper case with a name given before it,
// becomes an alias: up to six letters of its base, "~", a number, and the
// first three letters of its last extension (EVITER~1.WAD). The numbers count
// up per prefix in the order DOSBox reads the directory, which is the order
// the host lists it in, not sorted order.
#pragma once
#include <memory>
#include <string>
#include <vector>

struct ShortName {
    std::string hostName;  // the name on the host, as it is on disk
    std::string dosName;   // the name DOS programs see, in upper case
};

struct DirectoryNames {
    std::vector<std::string> entries;  // every entry, in the order the host lists them
    std::vector<ShortName> files;      // the regular files among them, with their DOS names
};

// The names of a directory, read once for each state of it: the same table
// is given back while no entry has been added, removed or renamed and every
// link leads to what it led to. Empty when the directory cannot be read.
std::shared_ptr<const DirectoryNames> dosDirectoryNames(const std::string& directory);

// Every regular file of the directory (a link counts as what it leads to),
// in the order the host lists them, with its DOS name.
std::vector<ShortName> dosShortNames(const std::string& directory);

// The same naming for a list of host names, in the order given: directories
// and other entries take alias numbers too, so they are named here as well.
std::vector<std::string> dosNamesInOrder(const std::vector<std::string>& hostNames);

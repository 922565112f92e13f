// The DOS names that DOSBox gives the files of a host directory it mounts.
// A name that does not fit 8.3 (too long a base or extension, blanks, more
// than one dot), or that clashes in upper case with a name given before it,
// becomes an alias: up to six letters of its base, "~", a number, and the
// first three letters of its last extension (EVITER~1.WAD). The numbers count
// up per prefix in the order DOSBox reads the directory, which is the order
// the host lists it in, not sorted order.
#pragma once
#include <string>
#include <vector>

struct ShortName {
    std::string hostName;  // the name on the host, as it is on disk
    std::string dosName;   // the name DOS programs see, in upper case
};

// Every regular file of the directory (a link counts as what it leads to),
// in the order the host lists them, with its DOS name. Empty when the
// directory cannot be read.
std::vector<ShortName> dosShortNames(const std::string& directory);

// The same naming for a list of host names, in the order given: directories
// and other entries take alias numbers too, so they are named here as well.
std::vector<std::string> dosNamesInOrder(const std::vector<std::string>& hostNames);

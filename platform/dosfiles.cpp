#include "platform/dosfiles.h"
#include "platform/host/replacefile.h"

#include "platform/shortnames.h"
#include "platform/text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

struct DosFile {
    FILE* stream;
    bool text;
    bool ended;
    bool writing;
    bool failed;               // a write did not take every byte
    ReplacingFile* replacing;  // of dosCreateReplacing: the new file that takes the old one's place
};

static std::string directory = ".";
static int openFiles = 0;

void dosSetDirectory(const std::string& path) { directory = path; }
const std::string& dosDirectory() { return directory; }

static bool sameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

static std::string upperCase(const char* name) {
    std::string upper = name;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// A DOS name names a file of the current directory only: no separators and
// no parent references, so no name can reach outside it, and no control
// characters, which no DOS name holds (a line break in a name written into
// a batch file would give it a line of its own).
static bool isPlainName(const char* name) {
    if (!name || !*name) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
    for (const char* c = name; *c; ++c)
        if (static_cast<unsigned char>(*c) < 32 || *c == 127) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// What the operations look up in the directory's names, made once for
// each table of them.
struct DirectoryIndex {
    std::shared_ptr<const DirectoryNames> names;
    std::unordered_map<std::string, std::size_t> fileByDosName;  // the first file listed under it
    std::vector<std::size_t> foundFiles;                         // those find-first reports, by name
};

static const DirectoryIndex& directoryIndex(const std::string& folder) {
    static DirectoryIndex index;
    std::shared_ptr<const DirectoryNames> names = dosDirectoryNames(folder);
    if (names == index.names) return index;
    index = DirectoryIndex{names, {}, {}};
    const std::vector<ShortName>& files = names->files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        index.fileByDosName.try_emplace(files[i].dosName, i);
        if (dosIsValidName(files[i].dosName)) index.foundFiles.push_back(i);
    }
    // A name DOSBox gives twice opens the first file listed under it.
    auto byName = [&files](std::size_t a, std::size_t b) { return files[a].dosName < files[b].dosName; };
    std::stable_sort(index.foundFiles.begin(), index.foundFiles.end(), byName);
    auto sameName = [&files](std::size_t a, std::size_t b) { return files[a].dosName == files[b].dosName; };
    index.foundFiles.erase(std::unique(index.foundFiles.begin(), index.foundFiles.end(), sameName),
                           index.foundFiles.end());
    return index;
}

std::string dosHostPath(const char* name) { return dosHostPathIn(directory, name); }

std::string dosHostPathIn(const std::string& folder, const char* name) {
    // The file DOSBox would open under this name: its own alias of a long
    // or clashing host name, or the file whose name matches in upper case.
    const DirectoryIndex& index = directoryIndex(folder);
    const std::string dosName = upperCase(name);
    if (auto file = index.fileByDosName.find(dosName); file != index.fileByDosName.end())
        return folder + "/" + index.names->files[file->second].hostName;
    std::string exact = folder + "/" + name;
    struct stat info;
    if (stat(exact.c_str(), &info) == 0) return exact;
    for (const std::string& entry : index.names->entries)
        if (sameNameIgnoringCase(entry.c_str(), name)) return folder + "/" + entry;
    return exact;
}

DosFile* dosOpen(const char* name, const char* mode) {
    if (!isPlainName(name) || !mode) return nullptr;
    bool writing = mode[0] == 'w';
    if (!writing && mode[0] != 'r') return nullptr;
    bool text = std::strchr(mode, 'b') == nullptr;
    std::string path = dosHostPath(name);
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return nullptr;
    FILE* stream = std::fopen(path.c_str(), writing ? "wb" : "rb");
    if (!stream) return nullptr;
    ++openFiles;
    return new DosFile{stream, text, false, writing, false, nullptr};
}

DosFile* dosCreateReplacing(const char* name, const char* mode) {
    if (!isPlainName(name) || !mode || mode[0] != 'w') return nullptr;
    const std::string path = dosHostPath(name);
    // A read-only file stays as it is; a link is replaced itself, so no
    // file of the folder can lead a write outside it.
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), W_OK) != 0) return nullptr;
    auto* replacing = new ReplacingFile;
    std::string problem;
    if (!replacingOpen(*replacing, path, problem)) {
        delete replacing;
        return nullptr;
    }
    // The stream has a descriptor of its own: the replacement's stays open
    // until it takes its place.
    const int own = dup(replacing->fd);
    FILE* stream = own >= 0 ? fdopen(own, "wb") : nullptr;
    if (!stream) {
        if (own >= 0) close(own);
        replacingAbandon(*replacing);
        delete replacing;
        return nullptr;
    }
    ++openFiles;
    return new DosFile{stream, std::strchr(mode, 'b') == nullptr, false, true, false, replacing};
}

// One character in text mode: CR is dropped and Ctrl-Z ends the file.
static int readTextChar(DosFile* file) {
    for (;;) {
        int c = std::fgetc(file->stream);
        if (c == EOF || c == 26) {
            file->ended = true;
            return EOF;
        }
        if (c != '\r') return c;
    }
}

size_t dosRead(DosFile* file, void* buffer, size_t bytes) {
    if (!file || file->ended) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    if (!file->text) {
        size_t got = std::fread(out, 1, bytes, file->stream);
        if (got < bytes) file->ended = true;
        return got;
    }
    size_t got = 0;
    while (got < bytes) {
        int c = readTextChar(file);
        if (c == EOF) break;
        out[got++] = static_cast<unsigned char>(c);
    }
    return got;
}

int dosReadLine(DosFile* file, char* buffer, int size) {
    if (!file || size <= 0) return 0;
    int got = 0;
    while (got < size - 1 && !file->ended) {
        int c = file->text ? readTextChar(file) : std::fgetc(file->stream);
        if (c == EOF) {
            file->ended = true;
            break;
        }
        buffer[got++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[got] = 0;
    return got;
}

void dosWrite(DosFile* file, const void* data, size_t bytes) {
    if (!file || file->failed) return;
    const auto* in = static_cast<const unsigned char*>(data);
    if (!file->text) {
        if (std::fwrite(in, 1, bytes, file->stream) != bytes) file->failed = true;
        return;
    }
    for (size_t i = 0; i < bytes && !file->failed; ++i) {
        if (in[i] == '\n' && std::fputc('\r', file->stream) == EOF) file->failed = true;
        if (std::fputc(in[i], file->stream) == EOF) file->failed = true;
    }
}

void dosPuts(DosFile* file, const char* text) { dosWrite(file, text, std::strlen(text)); }

void dosPrintf(DosFile* file, const char* format, ...) {
    va_list values;
    va_start(values, format);
    const std::string text = formatTextList(format, values);
    va_end(values);
    if (!text.empty()) dosWrite(file, text.data(), text.size());
}

bool dosSeek(DosFile* file, long offset) {
    if (!file || offset < 0) return false;
    if (std::fseek(file->stream, offset, SEEK_SET) != 0) return false;
    file->ended = false;
    return true;
}

bool dosEof(DosFile* file) { return !file || file->ended; }

bool dosClose(DosFile* file) {
    if (!file) return false;
    bool whole = !file->failed;
    // Buffered bytes meet a full disk only here.
    if (file->writing && std::fflush(file->stream) != 0) whole = false;
    if (std::fclose(file->stream) != 0) whole = false;
    if (file->replacing) {
        std::string problem;
        if (whole) whole = replacingCommit(*file->replacing, problem);
        else replacingAbandon(*file->replacing);
        delete file->replacing;
    }
    --openFiles;
    delete file;
    return whole;
}

int dosOpenFileCount() { return openFiles; }

bool dosExists(const char* name) {
    if (!isPlainName(name)) return false;
    struct stat info;
    return stat(dosHostPath(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool dosDelete(const char* name) {
    if (!isPlainName(name) || !dosExists(name)) return false;
    return unlink(dosHostPath(name).c_str()) == 0;
}

bool dosIsValidName(const std::string& name) {
    static const char* extra = "!#$%&'()-@^_`{}~";
    auto dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (unsigned char c : base + ext)
        if (!std::isalnum(c) && !std::strchr(extra, c)) return false;
    return true;
}

static bool wildcardMatch(const char* pattern, const char* name) {
    if (*pattern == 0) return *name == 0;
    if (*pattern == '*') return wildcardMatch(pattern + 1, name) || (*name && wildcardMatch(pattern, name + 1));
    if (*name == 0) return false;
    if (*pattern == '?' ||
        std::toupper(static_cast<unsigned char>(*pattern)) == std::toupper(static_cast<unsigned char>(*name)))
        return wildcardMatch(pattern + 1, name + 1);
    return false;
}

static std::vector<ShortName> findMatches(const std::string& pattern) {
    const DirectoryIndex& index = directoryIndex(directory);
    std::vector<ShortName> files;
    for (std::size_t i : index.foundFiles) {
        const ShortName& file = index.names->files[i];
        if (wildcardMatch(pattern.c_str(), file.dosName.c_str())) files.push_back(file);
    }
    return files;
}

static bool reportMatch(DosFindState* state) {
    if (state->next >= state->matches.size()) return false;
    const ShortName& file = state->matches[state->next];
    std::snprintf(state->name, sizeof state->name, "%s", file.dosName.c_str());
    state->hostName = file.hostName;
    ++state->next;
    return true;
}

bool dosFindFirst(const char* pattern, int attributes, DosFindState* state) {
    (void)attributes;  // only ordinary files are ever reported
    state->matches = findMatches(pattern ? pattern : "");
    state->next = 0;
    state->name[0] = 0;
    state->hostName.clear();
    return reportMatch(state);
}

bool dosFindNext(DosFindState* state) { return reportMatch(state); }

#include "platform/dosfiles.h"

#include "platform/shortnames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

struct DosFile {
    FILE* stream;
    bool text;
    bool ended;
};

static std::string directory = ".";

void dosSetDirectory(const std::string& path) { directory = path; }
const std::string& dosDirectory() { return directory; }

static bool sameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// A DOS name names a file of the current directory only: no separators and
// no parent references, so no name can reach outside it.
static bool isPlainName(const char* name) {
    if (!name || !*name) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

std::string dosHostPath(const char* name) {
    // The file DOSBox would open under this name: its own alias of a long
    // or clashing host name, or the file whose name matches in upper case.
    std::string dosName = name;
    for (auto& c : dosName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const ShortName& file : dosShortNames(directory))
        if (file.dosName == dosName) return directory + "/" + file.hostName;
    std::string exact = directory + "/" + name;
    struct stat info;
    if (stat(exact.c_str(), &info) == 0) return exact;
    std::string found;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (sameNameIgnoringCase(entry->d_name, name)) {
                found = directory + "/" + entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found.empty() ? exact : found;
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
    return new DosFile{stream, text, false};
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

bool dosReadLine(DosFile* file, char* buffer, int size) {
    if (!file || size <= 0) return false;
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
    return got > 0;
}

void dosWrite(DosFile* file, const void* data, size_t bytes) {
    if (!file) return;
    const auto* in = static_cast<const unsigned char*>(data);
    if (!file->text) {
        std::fwrite(in, 1, bytes, file->stream);
        return;
    }
    for (size_t i = 0; i < bytes; ++i) {
        if (in[i] == '\n') std::fputc('\r', file->stream);
        std::fputc(in[i], file->stream);
    }
}

void dosPuts(DosFile* file, const char* text) { dosWrite(file, text, std::strlen(text)); }

void dosPrintf(DosFile* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        std::vector<char> buffer(length + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        dosWrite(file, buffer.data(), length);
    }
    va_end(args);
}

bool dosSeek(DosFile* file, long offset) {
    if (!file || offset < 0) return false;
    if (std::fseek(file->stream, offset, SEEK_SET) != 0) return false;
    file->ended = false;
    return true;
}

bool dosEof(DosFile* file) { return !file || file->ended; }

void dosClose(DosFile* file) {
    if (!file) return;
    std::fclose(file->stream);
    delete file;
}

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
    if (*pattern == '?' || std::toupper(static_cast<unsigned char>(*pattern)) == std::toupper(static_cast<unsigned char>(*name)))
        return wildcardMatch(pattern + 1, name + 1);
    return false;
}

static std::vector<std::string> findMatches(const std::string& pattern) {
    std::vector<std::string> names;
    for (const ShortName& file : dosShortNames(directory))
        if (dosIsValidName(file.dosName) && wildcardMatch(pattern.c_str(), file.dosName.c_str()))
            names.push_back(file.dosName);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

static bool reportMatch(DosFindState* state) {
    if (state->next >= state->matches.size()) return false;
    std::snprintf(state->name, sizeof state->name, "%s", state->matches[state->next].c_str());
    ++state->next;
    return true;
}

bool dosFindFirst(const char* pattern, int attributes, DosFindState* state) {
    (void)attributes;  // only ordinary files are ever reported
    state->matches = findMatches(pattern ? pattern : "");
    state->next = 0;
    state->name[0] = 0;
    return reportMatch(state);
}

bool dosFindNext(DosFindState* state) { return reportMatch(state); }

/*
 * Sends text to the backend, to the console when that is standard output or no backend exists, and
 * to the copy kept since the last clear, which stdoutSinceClear hands out by reference.
 */
#include "platform/stdout.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/text.h"

static std::string sinceClear;

const std::string& stdoutSinceClear() { return sinceClear; }
void stdoutResetState() { sinceClear.clear(); }
void stdoutNoteClear() { sinceClear.clear(); }

void stdoutWrite(const char* text) {
    int length = static_cast<int>(std::strlen(text));
    if (length == 0) return;
    if (backend) backend->stdoutWritten(text, length);
    if (!backend || backend->stdoutIsConsole()) consoleTtyWrite(text, length);
    sinceClear.append(text, length);
}

void stdoutPrintf(const char* format, ...) {
    va_list values;
    va_start(values, format);
    const std::string text = formatTextList(format, values);
    va_end(values);
    // Goes through a C string, so output ends at a NUL.
    stdoutWrite(text.c_str());
}

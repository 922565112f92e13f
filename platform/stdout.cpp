#include "platform/stdout.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/console.h"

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
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    stdoutWrite(buffer);
}

/*
 * Formats printf-style into a std::string: formatText gathers its arguments for formatTextList,
 * which runs vsnprintf twice, first to measure and then to write.
 */
#include "platform/text.h"

#include <cstdio>

std::string formatText(const char* format, ...) {
    va_list values;
    va_start(values, format);
    std::string text = formatTextList(format, values);
    va_end(values);
    return text;
}

std::string formatTextList(const char* format, va_list values) {
    va_list measuring;
    // The measuring pass uses up its list, so it gets a copy.
    va_copy(measuring, values);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length <= 0) return "";
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, values);
    return text;
}

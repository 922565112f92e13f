// Text into fixed arrays and printf into text, one way each.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Copies text into a fixed array: at most N - 1 characters (it stops at a
// NUL in the text), a NUL after them and the rest of the array zeroed.
// False when the text was cut to fit.
template <std::size_t N>
bool copyText(char (&to)[N], std::string_view text) {
    static_assert(N > 0, "an array holds at least its NUL");
    text = text.substr(0, text.find('\0'));
    const std::size_t length = text.size() < N ? text.size() : N - 1;
    std::memcpy(to, text.data(), length);
    std::memset(to + length, 0, N - length);
    return length == text.size();
}

// The text printf makes of the format and its values, however long.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatTextList(const char* format, va_list values);

#include "core/device_label.h"

#include <algorithm>

namespace kaldeo {

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool containsWord(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [](char fromText, char fromWord) { return asciiLower(fromText) == fromWord; }) != text.end();
}

struct Family {
    std::string_view word;  // lowercase ASCII
    std::string_view label;
};

// In the order they are tried: an iPhone's text also names "Mac OS X", an Android one "Linux".
constexpr Family families[] = {
    {"android", "Téléphone / Tablette Android"},
    {"iphone", "iPhone / iPad"},
    {"ipad", "iPhone / iPad"},
    {"ios", "iPhone / iPad"},
    {"windows", "Ordinateur Windows"},
    {"mac", "Ordinateur Mac"},
};

}  // namespace

std::string deviceLabel(std::string_view userAgent) {
    for (const Family& family : families)
        if (containsWord(userAgent, family.word)) return std::string(family.label);
    return "Navigateur collaborateur";
}

}  // namespace kaldeo

#pragma once
// A screen's message line: what the last action came to, or why it failed. Views show it as a
// status box, marked as an alert when it is an error; an empty text shows nothing.
#include <string>

namespace kaldeo::ui {

struct Notice {
    std::string text;
    bool isError = false;

    bool empty() const { return text.empty(); }
    void clear() { *this = {}; }
};

}  // namespace kaldeo::ui

#pragma once
// The texts of a pdfmake layout, for tests that read what a page prints.
#include <string>
#include <vector>

#include "core/json_access.h"

namespace kaldeo::testing {

// Every "text" of a node and its children, in document order.
inline void collectTexts(const Json& node, std::vector<std::string>& out) {
    if (node.is_object()) {
        if (const Json* text = member(node, "text"); text && text->is_string()) out.push_back(text->get<std::string>());
        for (const auto& [key, child] : node.items())
            if (key != "text") collectTexts(child, out);
    } else if (node.is_array()) {
        for (const Json& child : node) collectTexts(child, out);
    }
}

inline std::vector<std::string> textsOf(const Json& node) {
    std::vector<std::string> out;
    collectTexts(node, out);
    return out;
}

}  // namespace kaldeo::testing

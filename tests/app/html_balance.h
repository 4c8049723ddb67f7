#pragma once
// Checks that a drawn page closes every element it opens, in order.
#include <string>
#include <string_view>
#include <vector>

namespace kaldeo::testing {

// The first fault found ("</div> closes <section>", "<form> left open"), or "" when balanced.
// Attribute values are escaped by the writer, so a '<' or '>' is always markup.
inline std::string htmlBalanceFault(std::string_view html) {
    static constexpr std::string_view voidElements[] = {"area", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "wbr"};
    std::vector<std::string> open;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        const std::size_t end = html.find('>', at);
        if (end == std::string_view::npos) return "unterminated tag";
        const bool closing = html[at + 1] == '/';
        const std::size_t nameStart = at + (closing ? 2 : 1);
        std::size_t nameEnd = nameStart;
        while (nameEnd < end && html[nameEnd] != ' ' && html[nameEnd] != '/') ++nameEnd;
        const std::string name(html.substr(nameStart, nameEnd - nameStart));
        at = end + 1;
        if (name.empty() || name[0] == '!') continue;
        if (closing) {
            if (open.empty()) return "</" + name + "> closes nothing";
            if (open.back() != name) return "</" + name + "> closes <" + open.back() + ">";
            open.pop_back();
            continue;
        }
        bool isVoid = html[end - 1] == '/';
        for (std::string_view element : voidElements) isVoid = isVoid || element == name;
        if (!isVoid) open.push_back(name);
    }
    return open.empty() ? "" : "<" + open.back() + "> left open";
}

}  // namespace kaldeo::testing

#pragma once
// A small HTML writer for views. Every text and attribute value goes through escaping; element
// and attribute names are literals of the views themselves.
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/json_access.h"

namespace kaldeo::ui {

struct Attr {
    std::string_view name;
    std::string value;
    bool present = true;  // a false `present` leaves the attribute out
};

// Attribute included only when `condition` holds (boolean attributes take an empty value).
inline Attr attrIf(bool condition, std::string_view name, std::string value = {}) {
    return Attr{name, std::move(value), condition};
}

// The message a click, input or submit sends to the application, as a data- attribute.
Attr onClick(const Json& message);
Attr onInput(const Json& message);
Attr onChange(const Json& message);
Attr onFocus(const Json& message);
Attr onBlur(const Json& message);
// Sent with the rows of the element in view ({premier, nombre, defilement}) as the page scrolls;
// the element carries its row height in data-hauteur-ligne.
Attr onScroll(const Json& message);
Attr testId(std::string value);

std::string escapeHtml(std::string_view text);

class Html {
public:
    Html& open(std::string_view tag, std::initializer_list<Attr> attrs = {});
    Html& close(std::string_view tag);
    Html& text(std::string_view content);
    // A void element such as <img> or <input>.
    Html& single(std::string_view tag, std::initializer_list<Attr> attrs = {});
    // <tag attrs>text</tag>
    Html& element(std::string_view tag, std::initializer_list<Attr> attrs, std::string_view content);
    // Square SVG icon of the icon folder, with an empty alternative text.
    Html& icon(std::string_view name, int size = 18);

    const std::string& str() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void writeAttrs(std::initializer_list<Attr> attrs);
    std::string out_;
};

}  // namespace kaldeo::ui

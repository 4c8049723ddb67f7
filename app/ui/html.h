#pragma once
// A small HTML writer for views. Every text and attribute value goes through escaping; element
// and attribute names are literals of the views themselves.
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/ui/message_codec.h"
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

// The message an event sends to the application, as a data- attribute: a click, a double click, an
// input (the runtime adds the field's "valeur"), a change, the focus arriving or leaving, a submit, a
// press outside the element (an open pop-up), a double tap on a date segment, the system date picker.
template <class M>
std::string messageText(const M& message) {
    return dumpJson(encodeMessage(message));
}
template <class M> Attr onClick(const M& message) { return Attr{"data-on-click", messageText(message)}; }
template <class M> Attr onDoubleClick(const M& message) { return Attr{"data-on-dblclick", messageText(message)}; }
template <class M> Attr onInput(const M& message) { return Attr{"data-on-input", messageText(message)}; }
template <class M> Attr onChange(const M& message) { return Attr{"data-on-change", messageText(message)}; }
template <class M> Attr onFocus(const M& message) { return Attr{"data-on-focus", messageText(message)}; }
template <class M> Attr onBlur(const M& message) { return Attr{"data-on-blur", messageText(message)}; }
template <class M> Attr onSubmit(const M& message) { return Attr{"data-on-submit", messageText(message)}; }
template <class M> Attr onOutside(const M& message) { return Attr{"data-on-outside", messageText(message)}; }
template <class M> Attr onSegment(const M& message) { return Attr{"data-on-segment", messageText(message)}; }
template <class M> Attr onSystemDate(const M& message) { return Attr{"data-on-system-date", messageText(message)}; }
template <class M> Attr onFile(const M& message) { return Attr{"data-on-file", messageText(message)}; }
// The chosen file is read as UTF-8 text and sent as {…message, fichier: {nom, texte}}, or with
// "erreur" when it cannot be read or is not valid UTF-8.
template <class M> Attr onTextFile(const M& message) { return Attr{"data-on-text-file", messageText(message)}; }
// The chosen file's text stays in the runtime, which sends {…message, fichier: {nom, taille}}; a
// native command argument {"fichierRetenu": true} is replaced by that text when the command leaves.
template <class M> Attr onHeldFile(const M& message) { return Attr{"data-on-held-file", messageText(message)}; }
// Sent with the rows of the element in view ({premier, nombre, defilement}) as the page scrolls;
// the element carries its row height in data-hauteur-ligne.
template <class M> Attr onScroll(const M& message) { return Attr{"data-on-scroll", messageText(message)}; }
// Sent with the element's inner size ({largeur, hauteur}: clientWidth and clientHeight, padding
// included, scroll bar excluded) and, when a descendant is marked data-mesure-hauteur, that
// descendant's laid-out height ({hauteurMesuree}, which a CSS transform does not change): on the
// frame after the element appears and whenever one of these numbers changes.
template <class M> Attr onResize(const M& message) { return Attr{"data-on-resize", messageText(message)}; }
Attr testId(std::string value);

std::string escapeHtml(std::string_view text);

class Html {
public:
    // Closes its element when it goes out of scope, so that a view cannot leave one open.
    class Scope {
    public:
        Scope(Html& html, std::string_view tag) : html_(&html), tag_(tag) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { html_->close(tag_); }

    private:
        Html* html_;
        std::string_view tag_;
    };

    // Opens `tag` (a literal) until the returned scope ends.
    [[nodiscard]] Scope scope(std::string_view tag, std::initializer_list<Attr> attrs = {}) {
        open(tag, attrs);
        return Scope(*this, tag);
    }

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

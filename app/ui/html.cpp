/*
 * Builds a view's markup by appending to one output string. `open` and `close` write tags, and
 * `text` and attribute values are escaped on the way in. `element`, `single` and `icon` are built
 * from those calls. Callers must close every element they open, in order.
 */
#include "app/ui/html.h"

#include "core/html_escape.h"

namespace kaldeo::ui {

std::string escapeHtml(std::string_view text) {
    std::string out;
    appendEscapedHtml(out, text);
    return out;
}

Attr testId(std::string value) { return Attr{"data-testid", std::move(value)}; }

void Html::writeAttrs(std::initializer_list<Attr> attrs) {
    for (const Attr& attr : attrs) {
        // An attribute made by `attrIf` with a false condition is skipped entirely, name included.
        if (!attr.present) continue;
        out_ += ' ';
        out_ += attr.name;
        out_ += "=\"";
        // Values are escaped, so quotes in a value cannot end the attribute early.
        appendEscapedHtml(out_, attr.value);
        out_ += '"';
    }
}

Html& Html::open(std::string_view tag, std::initializer_list<Attr> attrs) {
    out_ += '<';
    out_ += tag;
    writeAttrs(attrs);
    out_ += '>';
    return *this;
}

Html& Html::close(std::string_view tag) {
    out_ += "</";
    out_ += tag;
    out_ += '>';
    return *this;
}

Html& Html::text(std::string_view content) {
    appendEscapedHtml(out_, content);
    return *this;
}

// Writes the opening tag only; a void element takes no closing tag.
Html& Html::single(std::string_view tag, std::initializer_list<Attr> attrs) {
    return open(tag, attrs);
}

Html& Html::element(std::string_view tag, std::initializer_list<Attr> attrs, std::string_view content) {
    open(tag, attrs);
    text(content);
    return close(tag);
}

Html& Html::icon(std::string_view name, int size) {
    // Drawn from the page's own icon set, so a redraw never asks the network for it.
    const std::string px = std::to_string(size);
    open("svg", {{"class", "icone"}, {"width", px}, {"height", px}, {"aria-hidden", "true"}, {"focusable", "false"}});
    // The icon is drawn by referencing the page's symbol with the id "icone-" followed by the
    // name.
    open("use", {{"href", "#icone-" + std::string(name)}});
    return close("use").close("svg");
}

}  // namespace kaldeo::ui

/*
 * Renders the orientation selector group, with one button per orientation that carries the
 * attribute the caller's choose builds for it.
 */
#include "app/documents/orientation_selector.h"

namespace kaldeo::documents {

void viewOrientationSelector(ui::Html& html, const OrientationSelector& selector, const std::function<ui::Attr(Orientation)>& choose) {
    const bool compact = selector.form == SelectorForm::Compact;
    html.open("div", {{"class", compact ? "selecteur-orientation compact" : "selecteur-orientation"}, {"role", "group"},
                      {"aria-label", "Orientation du document A4 (impression et PDF)"}, ui::testId(selector.prefix + "-selecteur")});
    html.element("span", {{"class", "selecteur-legende"}}, "Orientation :");
    // Portrait comes first; only the button equal to selector.current gets the actif class and
    // aria-pressed true.
    for (Orientation orientation : {Orientation::Portrait, Orientation::Landscape}) {
        const bool current = orientation == selector.current;
        html.element("button", {{"type", "button"}, {"class", current ? "bouton-orientation actif" : "bouton-orientation"},
                                {"aria-pressed", current ? "true" : "false"},
                                ui::testId(selector.prefix + "-" + std::string(orientationValue(orientation))), choose(orientation)},
                     orientationShortName(orientation));
    }
    // Only the full form shows the recommended orientation for selector.kind; the compact form
    // stops after the buttons.
    if (!compact)
        html.element("span", {{"class", "selecteur-recommande"}},
                     "(Recommandé : " + std::string(orientationShortName(recommendedOrientation(selector.kind))) + ")");
    html.close("div");
}

}  // namespace kaldeo::documents

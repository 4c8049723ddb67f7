/*
 * Draws the toolbar that sets the alignment and spacing of table cells: a label naming the chosen
 * cell, a scope toggle, three groups of option buttons and a reset. Each option is a CellAlignment
 * with one member set. Pressing it sends ApplyAlignmentMsg with that partial value, and it shows
 * as pressed when that member equals the alignment resolved for the chosen cell. The horizontal
 * and vertical groups need a chosen cell whose field the module knows, while spacing stays enabled
 * without one.
 */
#include <span>

#include "app/modules/module_screen_steps.h"
#include "app/modules/module_views.h"

namespace kaldeo::modules {

using ui::Html;
using ui::onClick;
using ui::testId;

namespace {

// Each constant below sets exactly one of h, v or pad and leaves the others empty, which both
// matches and optionGroup rely on.
struct AlignOption {
    CellAlignment partial;  // the one member the button sets
    const char* label;
};

constexpr AlignOption horizontalOptions[] = {{{HorizontalAlignment::Left, {}, {}}, "Gauche"},
                                             {{HorizontalAlignment::Center, {}, {}}, "Centré"},
                                             {{HorizontalAlignment::Right, {}, {}}, "Droite"}};
constexpr AlignOption verticalOptions[] = {{{{}, VerticalAlignment::Top, {}}, "Haut"},
                                           {{{}, VerticalAlignment::Middle, {}}, "Milieu"},
                                           {{{}, VerticalAlignment::Bottom, {}}, "Bas"}};
constexpr AlignOption spacingOptions[] = {{{{}, {}, Density::Compact}, "Compact"},
                                          {{{}, {}, Density::Normal}, "Normal"},
                                          {{{}, {}, Density::Confort}, "Confort"}};

// Whether the members the option sets are those shown.
bool matches(const CellAlignment& partial, const CellAlignment& shown) {
    // Empty members of the option match anything, so Centré against a shown {Center, Middle,
    // Normal} is pressed and Droite is not.
    return (!partial.h || partial.h == shown.h) && (!partial.v || partial.v == shown.v) && (!partial.pad || partial.pad == shown.pad);
}

void pressButton(Html& html, bool pressed, const std::string& id, ui::Attr press, std::string_view label, bool enabled = true) {
    // aria-pressed mirrors the active class, and disabled is added only when enabled is false.
    html.element("button", {{"type", "button"}, {"class", pressed ? "bouton-align actif" : "bouton-align"}, {"aria-pressed", pressed ? "true" : "false"},
                            testId(id), ui::attrIf(!enabled, "disabled"), std::move(press)},
                 label);
}

void optionGroup(Html& html, std::string_view legend, std::span<const AlignOption> options, const CellAlignment& shown, bool enabled) {
    html.open("div", {{"class", "groupe-align"}, {"role", "group"}, {"aria-label", std::string(legend)}});
    html.element("span", {{"class", "legende-align"}}, legend);
    for (const AlignOption& option : options) {
        const Json words = cellAlignmentJson(option.partial);  // {"h": "left"}: the test id "align-h-left"
        // The key of the one member set names the axis, used both in the test id and to read the
        // value back out.
        const std::string axis = words.begin().key();
        pressButton(html, matches(option.partial, shown), "align-" + axis + "-" + textOr(words, axis), onClick(ApplyAlignmentMsg{option.partial}),
                    option.label, enabled);
    }
    html.close("div");
}

}  // namespace

void viewAlignmentBar(Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table) {
    // No chosen cell, or a key the module has no field for, leaves the placeholder label and the
    // default alignment below.
    const AlignedCell* cell = screen.alignedCell ? &*screen.alignedCell : nullptr;
    const FieldDefinition* field = cell ? module.field(cell->key) : nullptr;
    std::string target = "Cliquez sur une cellule du tableau";
    // With no cell, Gauche, Milieu and the option for the global density all show as pressed,
    // though only the spacing buttons can be used.
    CellAlignment shown{HorizontalAlignment::Left, VerticalAlignment::Middle, screen.alignment.densiteGlobale};
    if (field) {
        // A header is labelled by its field alone; a body cell also gets its row number, 0 when
        // the row cannot be located in the table.
        target = cell->isHeader() ? "En-tête · " + field->libelle
                                  : "Ligne " + std::to_string(alignedRowNumber(screen, table).value_or(0)) + " · " + field->libelle;
        // Resolved from the screen's alignment settings for this record, key and field type; this
        // is what every button is compared against.
        shown = resolveAlignment(screen.alignment, cell->recordId, cell->key, field->type);
    }
    html.open("div", {{"class", "barre-alignement"}, {"role", "toolbar"}, {"aria-label", "Alignement et espacement des cellules du tableau"},
                      testId("barre-alignement-cellules")});
    html.element("strong", {{"class", "cible-align"}, testId("align-cible-label")}, target);
    html.open("div", {{"class", "groupe-align"}, {"role", "group"}, {"aria-label", "Portée"}});
    html.element("span", {{"class", "legende-align"}}, "Portée");
    pressButton(html, screen.alignScope == AlignScope::Cellule, "align-portee-cellule", onClick(SetAlignScopeMsg{AlignScope::Cellule}), "Cellule");
    pressButton(html, screen.alignScope == AlignScope::Colonne, "align-portee-colonne", onClick(SetAlignScopeMsg{AlignScope::Colonne}), "Colonne");
    html.close("div");
    optionGroup(html, "Horizontal", horizontalOptions, shown, field != nullptr);
    optionGroup(html, "Vertical", verticalOptions, shown, field != nullptr);
    // Spacing stays enabled without a chosen cell, unlike the two groups above.
    optionGroup(html, "Marges", spacingOptions, shown, true);
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, testId("align-reset"), onClick(ResetAlignmentMsg{})},
                 "Réinitialiser");
    html.close("div");
}

}  // namespace kaldeo::modules

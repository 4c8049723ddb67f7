#pragma once
// How a field shows on screen, derived from its definition alone: a short label (documents keep
// the full one), the input's placeholder and help text, and how wide the label is, which decides
// whether two fields may share a phone screen's width.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/module_definition.h"

namespace kaldeo {

struct FieldPresentation {
    std::string label;         // short label; a money field ends with " ({devise})"
    std::string labelComplet;  // `libelle` (or the key when it has none), trimmed
    std::string placeholder;   // shown in the empty input
    std::string hint;          // under the field and as the input's tooltip
    std::string tooltip;       // the label's tooltip: "{labelComplet} — {hint}"
    double largeurEmEstimee = 0;  // width of `label`, with " *" for a mandatory field
    bool compatibleDemiColonne = false;  // may take half the width on a phone
    bool telephone = false;  // a `texte` field holding a telephone number: its input offers the phone keypad
};

// Whether a key names a telephone number: one of its "_"-separated segments, without trailing
// digits, is telephone, tel or whatsapp (telephone_whatsapp, tel2, numero_telephone; not hotel_nom).
bool isTelephoneKey(std::string_view key);

// `devise` is the organisation's currency text; empty means "FCFA".
FieldPresentation presentField(const FieldDefinition& field, std::string_view devise);

// Width of `text` in em, from rough per-character widths of the interface font, to two decimals.
double estimateWidthEm(std::string_view text);

enum class PhoneWidth { Half, Full };

// Width of each field (by key) on a phone screen: half-compatible fields pair up two by two in
// field order; a field left without a partner, and every other field, takes the full width.
std::map<std::string, PhoneWidth> phoneColumns(const std::vector<FieldDefinition>& fields, std::string_view devise);

}  // namespace kaldeo

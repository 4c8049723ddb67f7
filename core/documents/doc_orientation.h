#pragma once
// The page orientation remembered per kind of document on this device, stored as one JSON object
// {fiche, liste, vierge, contrat, derniere} under docOrientationKey. A stored member that is not
// exactly "portrait" or "landscape" reads as its kind's default, member by member.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/documents/a4_document.h"

namespace kaldeo {

inline constexpr std::string_view docOrientationKey = "kaldeo-doc-orientation-v1";

// The kinds a choice is made for; `derniere` is the member that follows every choice.
enum class OrientationKind { Fiche, Liste, Vierge, Contrat };
constexpr std::array<WireText<OrientationKind>, 4> wireTexts(OrientationKind) {
    return {{{OrientationKind::Fiche, "fiche"}, {OrientationKind::Liste, "liste"}, {OrientationKind::Vierge, "vierge"}, {OrientationKind::Contrat, "contrat"}}};
}

inline std::string_view orientationKindValue(OrientationKind kind) { return wireText(kind); }
inline std::optional<OrientationKind> parseOrientationKind(std::string_view text) { return fromWireText<OrientationKind>(text); }

// Landscape for registers and blank forms, portrait for the rest.
Orientation recommendedOrientation(OrientationKind kind);

struct OrientationPrefs {
    Orientation fiche = Orientation::Portrait;
    Orientation liste = Orientation::Landscape;
    Orientation vierge = Orientation::Landscape;
    Orientation contrat = Orientation::Portrait;
    Orientation derniere = Orientation::Portrait;  // the most recent choice, whatever its kind

    Orientation of(OrientationKind kind) const;
    bool operator==(const OrientationPrefs&) const = default;
};

// The stored text (none when the key is absent) read member by member; anything unreadable gives
// the defaults.
OrientationPrefs readOrientationPrefs(const std::optional<std::string>& stored);
Orientation readOrientation(const std::optional<std::string>& stored, OrientationKind kind);

struct OrientationChoice {
    OrientationPrefs prefs;
    std::string text;  // the whole object to store
};

// The stored preferences read again, with the kind and `derniere` set to the choice.
OrientationChoice chooseOrientation(const std::optional<std::string>& stored, OrientationKind kind, Orientation orientation);

std::string orientationPrefsText(const OrientationPrefs& prefs);

}  // namespace kaldeo

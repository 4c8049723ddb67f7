/*
 * Reads, updates and writes the per-kind orientation preferences. readOrientationPrefs parses the
 * stored JSON and falls back to the defaults member by member. chooseOrientation reads the stored
 * text again, sets the chosen kind and `derniere`, and returns the prefs together with the full
 * object text for the caller to store.
 */
#include "core/documents/doc_orientation.h"

#include "core/json_access.h"

namespace kaldeo {

namespace {

// The object's member when it holds one of the two values, else the fallback.
Orientation memberOr(const Json& stored, std::string_view key, Orientation fallback) {
    // No text under the key, or any word other than the two exact values (for example "Portrait"),
    // gives the fallback.
    const auto text = textAt(stored, key);
    return text ? parseOrientation(*text).value_or(fallback) : fallback;
}

// The kind's member, of const and mutable preferences alike.
template <class Prefs>
auto& memberOf(Prefs& prefs, OrientationKind kind) {
    // Returns a reference, const when prefs is const, so the same mapping serves both reading in
    // of() and assignment in chooseOrientation. Contrat, like any value outside the listed cases,
    // maps to contrat.
    switch (kind) {
        case OrientationKind::Fiche: return prefs.fiche;
        case OrientationKind::Liste: return prefs.liste;
        case OrientationKind::Vierge: return prefs.vierge;
        case OrientationKind::Contrat: break;
    }
    return prefs.contrat;
}

}  // namespace

Orientation recommendedOrientation(OrientationKind kind) {
    return kind == OrientationKind::Liste || kind == OrientationKind::Vierge ? Orientation::Landscape : Orientation::Portrait;
}

Orientation OrientationPrefs::of(OrientationKind kind) const { return memberOf(*this, kind); }

OrientationPrefs readOrientationPrefs(const std::optional<std::string>& stored) {
    const OrientationPrefs defaults;
    const auto parsed = stored ? parseJson(*stored) : std::nullopt;
    // Unparseable text, or JSON that is not an object such as "[]", gives all the defaults,
    // including `derniere` as Portrait.
    if (!parsed || !parsed->is_object()) return defaults;
    return OrientationPrefs{
        .fiche = memberOr(*parsed, "fiche", defaults.fiche),
        .liste = memberOr(*parsed, "liste", defaults.liste),
        .vierge = memberOr(*parsed, "vierge", defaults.vierge),
        .contrat = memberOr(*parsed, "contrat", defaults.contrat),
        .derniere = memberOr(*parsed, "derniere", defaults.derniere),
    };
}

Orientation readOrientation(const std::optional<std::string>& stored, OrientationKind kind) { return readOrientationPrefs(stored).of(kind); }

OrientationChoice chooseOrientation(const std::optional<std::string>& stored, OrientationKind kind, Orientation orientation) {
    OrientationPrefs prefs = readOrientationPrefs(stored);
    // The other kinds keep their stored values. For example, choosing Landscape for Fiche on empty
    // storage sets fiche and derniere to Landscape and leaves the rest at their defaults.
    memberOf(prefs, kind) = orientation;
    prefs.derniere = orientation;
    return {prefs, orientationPrefsText(prefs)};
}

std::string orientationPrefsText(const OrientationPrefs& prefs) {
    const auto value = [](Orientation o) { return std::string(orientationValue(o)); };
    // All five members are always written, so any unreadable member is stored back as the default
    // it was read as.
    return dumpJson(Json{{"fiche", value(prefs.fiche)}, {"liste", value(prefs.liste)}, {"vierge", value(prefs.vierge)},
                         {"contrat", value(prefs.contrat)}, {"derniere", value(prefs.derniere)}});
}

}  // namespace kaldeo

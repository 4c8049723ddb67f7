#pragma once
// The settings card of the default page orientations: one full selector per kind of document and
// the return to the recommended orientations.
#include <string>
#include <string_view>
#include <tuple>

#include "app/ui/message_codec.h"
#include "app/ui/html.h"
#include "core/documents/doc_orientation.h"

namespace kaldeo::settings {

struct ChooseDefaultOrientationMsg {
    static constexpr std::string_view wire = "chooseDefaultOrientation";
    OrientationKind kind = OrientationKind::Fiche;
    Orientation orientation = Orientation::Portrait;
    static constexpr auto fields() {
        return std::tuple{ui::field("genre", &ChooseDefaultOrientationMsg::kind),
                          ui::field("orientation", &ChooseDefaultOrientationMsg::orientation)};
    }
    bool valid() const { return kind != OrientationKind::Contrat; }
};
struct ResetOrientationsMsg { static constexpr std::string_view wire = "resetOrientations"; };

inline constexpr const char* orientationsResetMessage =
    "Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).";

// "Orientation des fiches individuelles enregistrée : Paysage." and the like.
std::string orientationChosenMessage(OrientationKind kind, Orientation orientation);

void viewOrientationCard(ui::Html& html, const OrientationPrefs& prefs);

}  // namespace kaldeo::settings

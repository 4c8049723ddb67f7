#pragma once
// The settings screen's organisation cards: identity, document visuals and default orientations.
// The profile itself lives in the shell (every screen and document reads it); this screen edits it
// and saves it. The orientations are the device's own, in its local storage.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/bridge/command_answer.h"
#include "app/settings/backup_dialog.h"
#include "app/settings/orientation_card.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/json_access.h"
#include "core/wire_texts.h"

namespace kaldeo::settings {

inline constexpr const char* defaultSaveMessage = "Identité et préférences documentaires enregistrées.";

struct SettingsScreen {
    std::string message;  // the banner's last message
    bool saving = false;
    std::optional<BackupDialog> backup;
    OrientationPrefs orientations;  // read again each time the screen opens
};

// The runtime adds the typed "valeur" to what the view writes.
struct FieldChangedMsg {
    static constexpr std::string_view wire = "profileFieldChanged";
    std::string champ;
    std::string valeur;
    static constexpr auto fields() {
        return std::tuple{ui::field("champ", &FieldChangedMsg::champ), ui::field("valeur", &FieldChangedMsg::valeur)};
    }
};
struct CountryChosenMsg {
    static constexpr std::string_view wire = "countryChosen";
    std::string code;
    static constexpr auto fields() { return std::tuple{ui::field("valeur", &CountryChosenMsg::code)}; }
};
struct SaveIdentityMsg { static constexpr std::string_view wire = "saveIdentity"; };
struct SwitchToggledMsg {
    static constexpr std::string_view wire = "profileSwitchToggled";
    std::string interrupteur;
    bool valeur = false;
    static constexpr auto fields() {
        return std::tuple{ui::field("interrupteur", &SwitchToggledMsg::interrupteur), ui::field("valeur", &SwitchToggledMsg::valeur)};
    }
};
// The runtime adds {fichier: {nom, type, dataUrl}} to what the view writes; an image it could not
// read comes without it.
struct ImageChosenMsg {
    static constexpr std::string_view wire = "profileImageChosen";
    std::string cle;
    std::optional<std::string> dataUrl;
    static constexpr auto fields() { return std::tuple{ui::field("cle", &ImageChosenMsg::cle)}; }
    static std::optional<ImageChosenMsg> decode(const Json& message, std::string_view payload);
};
struct BackToHandwrittenMsg { static constexpr std::string_view wire = "backToHandwritten"; };
struct CloseMessageMsg { static constexpr std::string_view wire = "closeSettingsMessage"; };
// The cards a compact screen's chips scroll to, by the id of their element.
enum class SettingsCard { Identite, Visuels, Ticket, Orientation, Affichage };
constexpr std::array<WireText<SettingsCard>, 5> wireTexts(SettingsCard) {
    return {{{SettingsCard::Identite, "param-identite"},
             {SettingsCard::Visuels, "param-visuels"},
             {SettingsCard::Ticket, "param-ticket"},
             {SettingsCard::Orientation, "param-orientation"},
             {SettingsCard::Affichage, "param-affichage"}}};
}
struct ScrollToCardMsg {
    static constexpr std::string_view wire = "scrollToCard";
    SettingsCard cible = SettingsCard::Identite;
    static constexpr auto fields() { return std::tuple{ui::field("cible", &ScrollToCardMsg::cible)}; }
};
struct LoadExamplesMsg { static constexpr std::string_view wire = "settingsLoadExamples"; };
struct EraseExamplesMsg { static constexpr std::string_view wire = "settingsEraseExamples"; };
using ExamplesLoadedMsg = bridge::AnswerMsg<"settingsExamplesLoaded">;
using ExamplesErasedMsg = bridge::AnswerMsg<"settingsExamplesErased">;
using ProfileSavedMsg = bridge::AnswerMsg<"profileSaved">;
using ProfileLoadedMsg = bridge::AnswerMsg<"profileLoaded">;
using SettingsMsg = std::variant<FieldChangedMsg, CountryChosenMsg, SaveIdentityMsg, SwitchToggledMsg, ImageChosenMsg, BackToHandwrittenMsg,
                                 CloseMessageMsg, ScrollToCardMsg, LoadExamplesMsg, EraseExamplesMsg, ExamplesLoadedMsg, ExamplesErasedMsg,
                                 ProfileSavedMsg, ProfileLoadedMsg, ChooseDefaultOrientationMsg, ResetOrientationsMsg>;

// Reads the stored profile at start-up.
ui::NativeCommand loadProfile();

struct SettingsContext {
    Json& profile;           // the profile in force
    const std::string& user; // the acting user's identifiant
    bool mayManage;          // peutGererParametres on the principal
    std::map<std::string, std::string>& localStore;  // the page's "kaldeo-" local storage keys
};

// The screen is shown: the device's stored orientations are read again.
void openSettingsScreen(SettingsScreen& screen, const std::map<std::string, std::string>& localStore);

ui::Effects updateSettings(SettingsScreen& screen, SettingsContext context, const SettingsMsg& message);
// The settings screen's message banner and organisation cards, inside the screen's section.
void viewSettings(ui::Html& html, const SettingsScreen& screen, const Json& profile, bool compactScreen);

}  // namespace kaldeo::settings

#pragma once
// The settings screen's organisation cards: identity and document visuals. The profile itself
// lives in the shell (every screen and document reads it); this screen edits it and saves it.
#include <optional>
#include <string>
#include <variant>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/json_access.h"

namespace kaldeo::settings {

inline constexpr const char* defaultSaveMessage = "Identité et préférences documentaires enregistrées.";

struct SettingsScreen {
    std::string message;  // the banner's last message
    bool saving = false;
};

struct FieldChangedMsg { std::string champ; std::string valeur; };             // "profileFieldChanged"
struct CountryChosenMsg { std::string code; };                                  // "countryChosen"
struct SaveIdentityMsg {};                                                      // "saveIdentity"
struct SwitchToggledMsg { std::string interrupteur; bool valeur; };            // "profileSwitchToggled"
struct ImageChosenMsg { std::string cle; std::optional<std::string> dataUrl; }; // "profileImageChosen"
struct BackToHandwrittenMsg {};                                                 // "backToHandwritten"
struct CloseMessageMsg {};                                                      // "closeSettingsMessage"
struct ScrollToCardMsg { std::string cible; };                                  // "scrollToCard"
struct LoadExamplesMsg {};                                                      // "loadExamples"
struct EraseExamplesMsg {};                                                     // "eraseExamples"
struct ExamplesDoneMsg { bool loaded; bridge::CommandAnswer answer; };          // "examplesLoaded" / "examplesErased"
struct ProfileSavedMsg { bridge::CommandAnswer answer; };                       // "profileSaved"
struct ProfileLoadedMsg { bridge::CommandAnswer answer; };                      // "profileLoaded"
using SettingsMsg = std::variant<FieldChangedMsg, CountryChosenMsg, SaveIdentityMsg, SwitchToggledMsg, ImageChosenMsg,
                                 BackToHandwrittenMsg, CloseMessageMsg, ScrollToCardMsg, LoadExamplesMsg, EraseExamplesMsg, ExamplesDoneMsg, ProfileSavedMsg, ProfileLoadedMsg>;

std::optional<SettingsMsg> decodeSettingsMsg(const Json& message);

// Reads the stored profile at start-up.
ui::NativeCommand loadProfile();

struct SettingsContext {
    Json& profile;           // the profile in force
    const std::string& user; // the acting user's identifiant
    bool mayManage;          // peutGererParametres on the principal
};

ui::Effects updateSettings(SettingsScreen& screen, SettingsContext context, const SettingsMsg& message);
// Opens the settings section and draws the organisation cards; the caller adds the other cards
// and closes the section.
void viewSettings(ui::Html& html, const SettingsScreen& screen, const Json& profile, bool compactScreen);

}  // namespace kaldeo::settings

/*
 * Handles the settings screen's messages and renders its cards. updateSettings edits the profile
 * in force directly through the context's reference; typing only changes it in memory, and a
 * submit, a switch, an image or the return to handwriting sends the whole profile in a saveProfile
 * command whose answer returns as ProfileSavedMsg. The screen's saving flag is set when that
 * command leaves and cleared when the answer arrives, and the identity and ticket buttons are
 * disabled meanwhile. Default orientations are kept apart from the profile, in the page's local
 * storage, through the documents layout store.
 */
#include "app/settings/settings_screen.h"

#include <array>

#include "app/documents/layout_store.h"
#include "core/counter/receipt.h"
#include "core/countries.h"
#include "core/host_commands.h"
#include "core/organisation_profile.h"
#include "core/overloaded.h"

namespace kaldeo::settings {

using ui::Html;

namespace {

// The text fields the identity card edits.
constexpr std::array<std::string_view, 6> editableFields = {"nomOrganisme", "villeSignature", "signataireFonction",
                                                            "signataireNom", "mentionsDroite", "messageTicket"};

// Only keys that are the switch of a profile image may be set by SwitchToggledMsg; any other key
// is dropped with no effect.
bool isSwitch(std::string_view key) {
    for (const ProfileImage& image : profileImages)
        if (image.switchKey == key) return true;
    return false;
}

// Returns the matching entry of profileImages, or nullptr for a key it does not know, which makes
// the image message a no-op.
const ProfileImage* imageFor(std::string_view imageKey) {
    for (const ProfileImage& image : profileImages)
        if (image.imageKey == imageKey) return &image;
    return nullptr;
}

// Without the right to manage settings nothing is saved and saving stays false, so the edits
// remain in the in-memory profile only. The banner text travels as the command's context and comes
// back in ProfileSavedMsg, where the handler reads its "message" member.
ui::Effects save(SettingsScreen& screen, const SettingsContext& context, std::string message) {
    if (!context.mayManage) return {};
    screen.saving = true;
    return {ui::NativeCommand{commands::saveProfile, Json{{"profil", context.profile}, {"utilisateur", context.user}},
                              ui::resultAs<ProfileSavedMsg>(), Json{{"message", std::move(message)}}}};
}

// A result that is not an integer (missing, null or text) counts as 0, so the banner reads "0
// exemples créés.".
std::int64_t exampleCount(const bridge::CommandAnswer& answer) {
    return answer.resultat.is_number_integer() ? answer.resultat.get<std::int64_t>() : 0;
}

}  // namespace

// The key is required and a message without it is rejected. A missing "fichier" object, or a
// dataUrl not starting with "data:image/" (for example "data:text/plain,..."), leaves dataUrl
// empty, which the handler turns into the load error banner.
std::optional<ImageChosenMsg> ImageChosenMsg::decode(const Json& message, std::string_view) {
    const auto key = textAt(message, "cle");
    if (!key) return std::nullopt;
    const Json* file = objectAt(message, "fichier");
    std::optional<std::string> dataUrl = file ? textAt(*file, "dataUrl") : std::nullopt;
    if (dataUrl && dataUrl->rfind("data:image/", 0) != 0) dataUrl.reset();
    return ImageChosenMsg{*key, dataUrl};
}

// Reads the "structure" row of the "parametres" table; the answer comes back as ProfileLoadedMsg.
ui::NativeCommand loadProfile() {
    return ui::NativeCommand{commands::readRow, Json{{"table", "parametres"}, {"cle", "structure"}}, ui::resultAs<ProfileLoadedMsg>()};
}

void openSettingsScreen(SettingsScreen& screen, const std::map<std::string, std::string>& localStore) {
    // The stored orientations replace the screen's copy on every opening, so a change made
    // elsewhere on this device shows up.
    screen.orientations = documents::storedOrientations(localStore);
}

ui::Effects updateSettings(SettingsScreen& screen, SettingsContext context, const SettingsMsg& message) {
    // A reference to the shell's profile, so every handler below writes the profile that all
    // screens read.
    Json& profile = context.profile;
    return std::visit(
        Overloaded{
            [&](const FieldChangedMsg& m) -> ui::Effects {
                // Only the six identity and ticket text fields are copied as typed; any other
                // field name is ignored, except the roll width below.
                for (std::string_view field : editableFields)
                    if (field == m.champ) profile[m.champ] = m.valeur;
                // The roll width is parsed and written back through rollWidthSetting, so what is
                // stored is always a setting text that function produces, not the raw option
                // value.
                if (m.champ == "largeurRouleau") profile[m.champ] = std::string(rollWidthSetting(rollWidthFromSetting(m.valeur)));
                return {};
            },
            [&](const CountryChosenMsg& m) -> ui::Effects {
                chooseCountry(profile, m.code);
                return {};
            },
            [&](const SaveIdentityMsg&) { return save(screen, context, defaultSaveMessage); },
            [&](const SwitchToggledMsg& m) -> ui::Effects {
                // A known switch is set and the profile saved at once, with no submit needed.
                if (!isSwitch(m.interrupteur)) return {};
                profile[m.interrupteur] = m.valeur;
                return save(screen, context, defaultSaveMessage);
            },
            [&](const ImageChosenMsg& m) -> ui::Effects {
                const ProfileImage* image = imageFor(m.cle);
                if (!image) return {};
                // Without readable image data the banner reports the failure and the profile is
                // neither changed nor saved.
                if (!m.dataUrl) {
                    screen.message = "Impossible de charger ce fichier image.";
                    return {};
                }
                // The image is stored and its switch turned on together, so an imported visual is
                // used straight away.
                profile[std::string(image->imageKey)] = *m.dataUrl;
                profile[std::string(image->switchKey)] = true;
                return save(screen, context, "Visuel importé et activé pour vos documents A4.");
            },
            [&](const BackToHandwrittenMsg&) {
                // Only the signature and stamp switches are turned off; their images and the logo
                // setting stay as they are.
                profile["apposerSignature"] = false;
                profile["apposerCachet"] = false;
                return save(screen, context, "Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.");
            },
            [&](const CloseMessageMsg&) -> ui::Effects {
                screen.message.clear();
                return {};
            },
            [&](const ScrollToCardMsg& m) -> ui::Effects { return {ui::ScrollIntoView{std::string(wireText(m.cible))}}; },
            [&](const LoadExamplesMsg&) -> ui::Effects {
                // Loading and erasing examples need the same right as saving; without it the
                // message does nothing.
                if (!context.mayManage) return {};
                return {ui::NativeCommand{commands::loadExamples, Json{{"utilisateur", context.user}}, ui::resultAs<ExamplesLoadedMsg>()}};
            },
            [&](const EraseExamplesMsg&) -> ui::Effects {
                if (!context.mayManage) return {};
                return {ui::NativeCommand{commands::eraseExamples, Json{{"utilisateur", context.user}}, ui::resultAs<ExamplesErasedMsg>()}};
            },
            [&](const ExamplesLoadedMsg& m) -> ui::Effects {
                // On success the banner shows the count the command returned, on failure the
                // command's error text.
                screen.message = m.answer.ok ? std::to_string(exampleCount(m.answer)) + " exemples créés." : m.answer.erreur;
                return {};
            },
            [&](const ExamplesErasedMsg& m) -> ui::Effects {
                screen.message = m.answer.ok ? std::to_string(exampleCount(m.answer)) + " exemples supprimés (vos fiches réelles sont préservées)."
                                             : m.answer.erreur;
                return {};
            },
            [&](const ProfileSavedMsg& m) -> ui::Effects {
                // Saving is cleared on success and on failure alike. On success the banner shows
                // the text sent with the save, or the default text when the context lacks it.
                screen.saving = false;
                screen.message = m.answer.ok ? textOr(m.answer.contexte, "message", defaultSaveMessage)
                                             : "Échec de l'enregistrement : " + m.answer.erreur;
                return {};
            },
            [&](const ChooseDefaultOrientationMsg& m) {
                ui::Effects effects;
                // The store writes the local storage key, appends its effects to this list and
                // returns the updated preferences, which the card then shows.
                screen.orientations = documents::storeOrientation(context.localStore, m.kind, m.orientation, effects);
                screen.message = orientationChosenMessage(m.kind, m.orientation);
                return effects;
            },
            [&](const ResetOrientationsMsg&) {
                ui::Effects effects;
                screen.orientations = documents::resetOrientations(context.localStore, effects);
                screen.message = orientationsResetMessage;
                return effects;
            },
            [&](const ProfileLoadedMsg& m) -> ui::Effects {
                // A failed read leaves the profile as it was. When the row has no "valeur", an
                // empty Json is merged, leaving whatever mergeOrganisationProfile fills in by
                // itself.
                if (m.answer.ok) profile = mergeOrganisationProfile(member(m.answer.resultat, "valeur") ? *member(m.answer.resultat, "valeur") : Json());
                return {};
            },
        },
        message);
}

namespace {

// A labelled text input bound to one profile field: it shows the field's current text and sends
// FieldChangedMsg with that field's name on each input; the test id attribute is added only when
// one is given.
void textField(Html& html, std::string_view id, std::string_view label, std::string_view champ, const Json& profile,
               const char* width, std::string testId = {}) {
    html.open("div", {{"class", std::string("champ ") + width}});
    html.element("label", {{"for", std::string(id)}, {"class", "champ-libelle"}}, label);
    html.single("input", {{"id", std::string(id)}, {"type", "text"}, {"class", "champ-saisie"}, {"value", textOr(profile, champ)},
                          ui::onInput(FieldChangedMsg{.champ = std::string(champ)}),
                          ui::attrIf(!testId.empty(), "data-testid", testId), {"autocomplete", "off"}});
    html.close("div");
}

// Submitting the form, by its button or by Enter in a field, sends SaveIdentityMsg; novalidate
// leaves all checking to the code rather than the browser.
void identityCard(Html& html, const Json& profile, bool saving) {
    html.open("form", {{"class", "carte"}, {"id", "param-identite"}, ui::testId("param-identite"),
                       ui::onSubmit(SaveIdentityMsg{}), {"novalidate", ""}});
    html.element("h3", {{"class", "carte-titre"}}, "Identité de votre entreprise et documents A4");
    html.open("div", {{"class", "grille-champs"}});
    textField(html, "st-org", "Entreprise *", "nomOrganisme", profile, "pleine-largeur", "param-nom-org");
    html.open("div", {{"class", "champ demi-largeur"}});
    html.element("label", {{"for", "st-pays"}, {"class", "champ-libelle"}}, "Pays & devise");
    html.open("select", {{"id", "st-pays"}, {"class", "champ-saisie"}, ui::onChange(CountryChosenMsg{})});
    const std::string current = textOr(profile, "paysCode");
    // The option whose code equals the profile's paysCode is selected; the runtime adds the chosen
    // option's value to CountryChosenMsg.
    for (const CountryEntry& country : countryTable()) {
        html.element("option", {{"value", std::string(country.code)}, ui::attrIf(country.code == current, "selected")},
                     std::string(country.nom) + " (" + std::string(country.indicatif) + " — " + std::string(country.deviseAffichee) + ")");
    }
    html.close("select").close("div");
    textField(html, "st-ville", "Ville signature", "villeSignature", profile, "demi-largeur");
    textField(html, "st-fct", "Fonction", "signataireFonction", profile, "demi-largeur");
    textField(html, "st-nom", "Signataire", "signataireNom", profile, "demi-largeur");
    html.open("div", {{"class", "champ pleine-largeur"}});
    html.element("label", {{"for", "st-mentions"}, {"class", "champ-libelle"}}, "Mentions en-tête A4");
    html.element("textarea", {{"id", "st-mentions"}, {"class", "champ-saisie"}, {"rows", "3"},
                              ui::onInput(FieldChangedMsg{.champ = "mentionsDroite"})},
                 textOr(profile, "mentionsDroite"));
    html.close("div");
    html.close("div");
    html.open("div", {{"class", "carte-actions"}});
    // The button is disabled and marked busy while a save is in flight, and its text shows the
    // save in progress.
    html.element("button", {{"type", "submit"}, {"class", "bouton bouton-principal"}, ui::testId("btn-sauver-structure"),
                            ui::attrIf(saving, "disabled"), ui::attrIf(saving, "aria-busy", "true")},
                 saving ? "Enregistrement..." : "Enregistrer l'identité");
    html.close("div");
    html.close("form");
}

// One row of the visuals card: the profile key of an image, the key of its switch and the texts
// around them.
struct VisualRow {
    std::string_view imageKey;
    std::string_view switchKey;
    std::string_view importLabel;
    std::string_view switchLabel;
    std::string_view alt;
    std::string_view thumbnailClass;
};

// Image and switch keys must match entries of profileImages, or imageFor and isSwitch make their
// messages no-ops.
constexpr VisualRow visualRows[] = {
    {"logoDataUrl", "afficherLogo", "Importer mon logo", "Afficher mon logo sur les PDF", "Aperçu logo", "miniature"},
    {"signatureDataUrl", "apposerSignature", "Importer ma signature", "Apposer ma signature", "Aperçu signature", "miniature"},
    {"cachetDataUrl", "apposerCachet", "Importer mon cachet", "Apposer mon cachet", "Aperçu cachet", "miniature miniature-cachet"},
};

void visualsCard(Html& html, const Json& profile) {
    html.open("section", {{"class", "carte"}, {"id", "param-visuels"}, ui::testId("param-visuels")});
    html.element("h3", {{"class", "carte-titre"}}, "Logo, signature et cachet client sur vos documents A4 (UNI-17)");
    for (const VisualRow& row : visualRows) {
        const std::string key(row.imageKey);
        html.open("div", {{"class", "ligne-visuel"}});
        html.open("label", {{"class", "bouton bouton-secondaire bouton-fichier"}});
        html.icon("image").element("span", {}, row.importLabel);
        // The file input is hidden visually inside its label, so the label styled as a button
        // opens the file picker; it offers PNG, JPEG and WebP.
        html.single("input", {{"type", "file"}, {"accept", "image/png,image/jpeg,image/webp"}, {"class", "visuellement-masque"},
                              ui::onFile(ImageChosenMsg{.cle = std::string(key)}),
                              ui::testId("import-" + key)});
        html.close("label");
        html.open("label", {{"class", "case-a-cocher"}});
        // The box is ticked when the profile holds true under the switch key; a missing or
        // non-boolean value counts as unticked.
        html.single("input", {{"type", "checkbox"}, ui::attrIf(booleanOr(profile, row.switchKey, false), "checked"),
                              ui::onChange(SwitchToggledMsg{.interrupteur = std::string(row.switchKey)}),
                              ui::testId("interrupteur-" + std::string(row.switchKey))});
        html.element("span", {}, row.switchLabel);
        html.close("label");
        // A thumbnail is shown only when the profile holds text under the image key.
        if (const auto image = textAt(profile, key))
            html.single("img", {{"class", std::string(row.thumbnailClass)}, {"src", *image}, {"alt", std::string(row.alt)}});
        html.close("div");
    }
    html.open("div", {{"class", "carte-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(BackToHandwrittenMsg{}),
                            ui::testId("btn-retour-manuscrit")},
                 "Retour au manuscrit");
    html.close("div");
    html.close("section");
}

// The counter's receipt: the roll the printer takes and the line that closes every receipt.
void receiptCard(Html& html, const Json& profile, bool saving) {
    // This form also sends SaveIdentityMsg, so saving the ticket saves the whole profile, identity
    // fields included.
    html.open("form", {{"class", "carte"}, {"id", "param-ticket"}, ui::testId("param-ticket"), ui::onSubmit(SaveIdentityMsg{}), {"novalidate", ""}});
    html.element("h3", {{"class", "carte-titre"}}, "Ticket de caisse");
    html.open("div", {{"class", "grille-champs"}});
    html.open("div", {{"class", "champ pleine-largeur"}});
    html.element("label", {{"for", "st-rouleau"}, {"class", "champ-libelle"}}, "Largeur du rouleau");
    html.open("select", {{"id", "st-rouleau"}, {"class", "champ-saisie"}, ui::testId("param-largeur-rouleau"),
                         ui::onChange(FieldChangedMsg{.champ = "largeurRouleau"})});
    // The current width comes from receiptSettings on the profile; the options come 80 mm first,
    // then 58 mm, each with its characters per line from rollColumns.
    const RollWidth current = receiptSettings(profile).width;
    for (const RollWidth width : {RollWidth::Mm80, RollWidth::Mm58}) {
        const std::string value(rollWidthSetting(width));
        html.element("option", {{"value", value}, ui::attrIf(width == current, "selected")},
                     value + " mm (" + std::to_string(rollColumns(width)) + " caractères par ligne)");
    }
    html.close("select").close("div");
    textField(html, "st-message-ticket", "Ligne de fin du ticket", "messageTicket", profile, "pleine-largeur", "param-message-ticket");
    html.close("div");
    html.open("div", {{"class", "carte-actions"}});
    html.element("button", {{"type", "submit"}, {"class", "bouton bouton-principal"}, ui::testId("btn-sauver-ticket"), ui::attrIf(saving, "disabled"),
                            ui::attrIf(saving, "aria-busy", "true")},
                 saving ? "Enregistrement..." : "Enregistrer le ticket");
    html.close("div");
    html.close("form");
}

}  // namespace

// Cards are drawn in a fixed order: identity, visuals, ticket, then orientation, which reads the
// screen's stored orientations rather than the profile.
void viewSettings(Html& html, const SettingsScreen& screen, const Json& profile, bool compactScreen) {
    // On compact screens a row of chips sits above the cards, each scrolling to its card by id.
    if (compactScreen) {
        html.open("nav", {{"class", "rubriques"}, {"aria-label", "Rubriques des paramètres"}});
        for (const auto& [label, target] : {std::pair{"Identité", SettingsCard::Identite}, std::pair{"Visuels A4", SettingsCard::Visuels},
                                            std::pair{"Ticket", SettingsCard::Ticket}, std::pair{"Orientation", SettingsCard::Orientation},
                                            std::pair{"Affichage", SettingsCard::Affichage}})
            html.element("button", {{"type", "button"}, {"class", "puce"}, ui::onClick(ScrollToCardMsg{target})}, label);
        html.close("nav");
    }
    // The banner appears only while a message is set; its close button clears it.
    if (!screen.message.empty()) {
        html.open("div", {{"class", "banniere-message"}, {"role", "status"}, ui::testId("message-parametres")});
        html.element("span", {}, screen.message);
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-lien"}, ui::onClick(CloseMessageMsg{})}, "Fermer");
        html.close("div");
    }
    identityCard(html, profile, screen.saving);
    visualsCard(html, profile);
    receiptCard(html, profile, screen.saving);
    viewOrientationCard(html, screen.orientations);
}

}  // namespace kaldeo::settings

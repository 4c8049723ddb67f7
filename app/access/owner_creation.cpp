/*
 * Runs the two-step owner creation form. restoreOwnerDraft rebuilds an OwnerCreation from the
 * stored draft, updateOwnerCreation applies field, step and submit messages plus the host's
 * answer, and viewOwnerCreation draws the current step. Each change to a kept entry or to the step
 * rewrites the whole draft under ownerDraftKey in local storage, and a successful creation erases
 * it. The PIN takes its own path: reduced to digits on input, never written to the draft, checked
 * on submit and cleared from the form once the command is built. ownerProfile turns the step-two
 * entries into the profile sent with the creation.
 */
#include "app/access/owner_creation.h"

#include "core/app_info.h"
#include "core/countries.h"
#include "core/host_commands.h"
#include "core/organisation_profile.h"
#include "core/overloaded.h"
#include "core/pin_rule.h"
#include "core/text_fold.h"

namespace kaldeo::access {

using ui::Html;

namespace {

// Trimmed as the host trims the owner's name, so that what is checked here is what gets stored.
std::string trimmed(std::string_view text) { return std::string(trimWhiteSpace(text)); }

// The entry kept in the draft; the PIN never is.
std::string* draftField(OwnerCreation& form, OwnerField champ) {
    // Maps each field to its string in the form. Returning null for Pin is what keeps the PIN out
    // of both the draft writes and the restore loop.
    switch (champ) {
        case OwnerField::Identifiant: return &form.identifiant;
        case OwnerField::Pin: return nullptr;
        case OwnerField::PaysCode: return &form.paysCode;
        case OwnerField::NomOrganisme: return &form.nomOrganisme;
        case OwnerField::VilleSignature: return &form.villeSignature;
        case OwnerField::SignataireNom: return &form.signataireNom;
        case OwnerField::SignataireFonction: return &form.signataireFonction;
    }
    // Reached only for a value outside the enumerators, which is then treated like the PIN.
    return nullptr;
}

// The draft holds the step and six text entries. The PIN, error and busy flag are left out, so a
// restored form starts idle and without a message.
ui::Effect writeDraft(const OwnerCreation& form) {
    const Json draft{{"etape", form.etape},           {"identifiant", form.identifiant},       {"nomOrganisme", form.nomOrganisme},
                     {"paysCode", form.paysCode},     {"villeSignature", form.villeSignature}, {"signataireNom", form.signataireNom},
                     {"signataireFonction", form.signataireFonction}};
    // Each call replaces the whole stored text, so the latest write holds every entry at once.
    return ui::StorageWrite{ui::StorageWrite::Area::Local, ownerDraftKey, dumpJson(draft)};
}

// Only champ is set; the header notes that the runtime adds the typed valeur.
OwnerFieldMsg fieldMessage(OwnerField champ) { return OwnerFieldMsg{.champ = champ}; }

// The width text is appended to the "champ " class; data-testid is emitted only when a testId is
// given.
void textField(Html& html, const char* id, const std::string& label, OwnerField champ, const std::string& value, const char* width,
               std::string testId = {}) {
    html.open("div", {{"class", std::string("champ ") + width}});
    html.element("label", {{"for", id}, {"class", "champ-libelle"}}, label);
    html.single("input", {{"id", id}, {"type", "text"}, {"class", "champ-saisie"}, {"value", value}, {"autocomplete", "off"},
                          ui::onInput(fieldMessage(champ)), ui::attrIf(!testId.empty(), "data-testid", testId)});
    html.close("div");
}

}  // namespace

// Starts from the defaults and overwrites only what the draft supplies.
OwnerCreation restoreOwnerDraft(const std::optional<std::string>& draftText) {
    OwnerCreation form;
    // Missing storage and unparseable text both end as nullopt, and a non-object is rejected next;
    // each case returns the default form.
    const auto draft = draftText ? parseJson(*draftText) : std::nullopt;
    if (!draft || !draft->is_object()) return form;
    // Any other step number, such as 0 or 3, is ignored and the form stays at step 1.
    if (const auto etape = integerAt(*draft, "etape"); etape && (*etape == 1 || *etape == 2)) form.etape = static_cast<int>(*etape);
    // Walks the same texts that writeDraft uses, so the keys match. The Pin entry finds no field
    // and is skipped, and a key for which textAt gives nothing keeps its default.
    for (const WireText<OwnerField>& entry : wireTexts(OwnerField{}))
        if (std::string* field = draftField(form, entry.value))
            if (const auto value = textAt(*draft, entry.text)) *field = *value;
    return form;
}

Json ownerProfile(const OwnerCreation& form) {
    // Starts from the default profile so its other keys are kept, then overwrites the owner's five
    // entries and the country.
    Json profile = defaultOrganisationProfile();
    const std::string nom = trimmed(form.nomOrganisme);
    const std::string ville = trimmed(form.villeSignature);
    const std::string fonction = trimmed(form.signataireFonction);
    // Blank entries, after trimming, fall back to fixed texts; for example, "   " as the structure
    // name becomes "Mon Entreprise". The signatory's name has no fallback and may stay empty.
    profile["nomOrganisme"] = nom.empty() ? "Mon Entreprise" : nom;
    // chooseCountry receives the code untrimmed, as picked in the select.
    chooseCountry(profile, form.paysCode);
    profile["villeSignature"] = ville.empty() ? "Brazzaville" : ville;
    profile["signataireNom"] = trimmed(form.signataireNom);
    profile["signataireFonction"] = fonction.empty() ? "Le Responsable" : fonction;
    return profile;
}

OwnerUpdate updateOwnerCreation(OwnerCreation& form, const OwnerMsg& message) {
    return std::visit(
        Overloaded{
            [&](const OwnerFieldMsg& m) -> OwnerUpdate {
                // The PIN is kept as pinDigits gives it, which lets a pasted "12 34 56" lose its
                // spaces; no draft is written for it.
                if (m.champ == OwnerField::Pin) {
                    form.pin = pinDigits(m.valeur);
                    return {};
                }
                std::string* field = draftField(form, m.champ);
                // draftField gives null only for Pin or an unknown value, so nothing is stored or
                // written then.
                if (!field) return {};
                *field = m.valeur;
                // Each keystroke in a kept field writes the whole draft again.
                return {{writeDraft(form)}, std::nullopt};
            },
            [&](const OwnerStepMsg& m) -> OwnerUpdate {
                // The step is stored as sent; the message type declares only 1 and 2 as valid.
                form.etape = m.etape;
                return {{writeDraft(form)}, std::nullopt};
            },
            [&](const CreateOwnerMsg&) -> OwnerUpdate {
                // A second submit while the host is working is dropped.
                if (form.busy) return {};
                // The identifier is checked and sent trimmed, while the draft keeps it as typed.
                const std::string identifiant = trimmed(form.identifiant);
                if (identifiant.empty()) {
                    form.error = "L'identifiant Propriétaire est obligatoire.";
                    return {};
                }
                // Checked on the digits-only PIN; the message states the rule of exactly 6 digits.
                if (!isValidPin(form.pin)) {
                    form.error = "Le code PIN doit comporter exactement 6 chiffres.";
                    return {};
                }
                form.error.clear();
                form.busy = true;
                // The profile is built now from the step-two entries, whichever step the person
                // submitted from.
                const Json args{{"identifiant", identifiant}, {"pin", form.pin}, {"profil", ownerProfile(form)}};
                form.pin.clear();  // the PIN leaves the interface's state as soon as it is sent
                // The answer returns as OwnerCreatedMsg; no account is handed back yet.
                return {{ui::NativeCommand{commands::createOwner, args, ui::resultAs<OwnerCreatedMsg>()}}, std::nullopt};
            },
            [&](const OwnerCreatedMsg& m) -> OwnerUpdate {
                // busy is cleared whatever the answer, so the submit button works again. After a
                // failure the draft remains but the PIN field is empty, since the PIN was cleared
                // on sending.
                form.busy = false;
                if (!m.answer.ok || !m.answer.resultat.is_object()) {
                    // A host error is shown exactly as the host wrote it.
                    form.error = m.answer.ok ? "Réponse de l'hôte illisible." : m.answer.erreur;
                    return {};
                }
                // Success erases the draft by writing no value under its key, and hands the
                // created account to the caller.
                return {{ui::StorageWrite{ui::StorageWrite::Area::Local, ownerDraftKey, std::nullopt}}, m.answer.resultat};
            },
        },
        message);
}

void viewOwnerCreation(Html& html, const OwnerCreation& form) {
    html.open("section", {{"class", "ecran-acces"}, ui::testId("ecran-creation-proprietaire")});
    html.open("form", {{"class", "carte carte-acces carte-assistant"}, ui::onSubmit(CreateOwnerMsg{}),
                       {"novalidate", ""}});
    html.open("div", {{"class", "acces-entete"}});
    html.single("img", {{"src", "/medias/logos/icone-kaldeo.svg"}, {"alt", ""}, {"width", "48"}, {"height", "48"}});
    html.open("div", {{"class", "acces-titres"}});
    html.element("h1", {{"class", "acces-titre"}, {"data-ajuster-texte", "14 20 0.4 -0.04"}}, app_info::nom);
    html.element("p", {{"class", "acces-sous-titre"}}, "Initialisation de l'appareil maître");
    html.close("div").close("div");
    // The polite live region lets screen readers hear the step change.
    html.element("p", {{"class", "etapes"}, {"aria-live", "polite"}}, "Étape " + std::to_string(form.etape) + " sur 2");
    html.open("div", {{"class", "grille-champs"}});
    // Only the current step's fields are in the page; the other step's entries live on in the form
    // state and the draft.
    if (form.etape == 1) {
        textField(html, "owner-identifiant", "Identifiant du Propriétaire *", OwnerField::Identifiant, form.identifiant, "pleine-largeur", "champ-identifiant");
        html.open("div", {{"class", "champ pleine-largeur"}});
        html.element("label", {{"for", "owner-pin"}, {"class", "champ-libelle"}}, "Code PIN personnel (6 chiffres) *");
        // No maxlength: the browser would cut a pasted "12 34 56" before its spaces are dropped.
        html.single("input", {{"id", "owner-pin"}, {"type", "password"}, {"class", "champ-saisie"}, {"inputmode", "numeric"},
                              {"autocomplete", "new-password"}, {"value", form.pin},
                              ui::onInput(fieldMessage(OwnerField::Pin)), ui::testId("champ-pin")});
        html.close("div");
        html.open("div", {{"class", "champ pleine-largeur"}});
        html.element("label", {{"for", "owner-pays"}, {"class", "champ-libelle"}}, "Pays et devise (CFA / RDC hors ligne) *");
        html.open("select", {{"id", "owner-pays"}, {"class", "champ-saisie"}, ui::onChange(fieldMessage(OwnerField::PaysCode)),
                             ui::testId("champ-pays")});
        // The option whose code equals paysCode is marked selected; if none matches, the browser
        // shows the first option.
        for (const CountryEntry& country : countryTable())
            html.element("option", {{"value", std::string(country.code)}, ui::attrIf(country.code == form.paysCode, "selected")},
                         std::string(country.nom) + " (" + std::string(country.indicatif) + " — " + std::string(country.deviseAffichee) + ")");
        html.close("select").close("div");
    } else {
        textField(html, "owner-structure", "Nom de votre structure", OwnerField::NomOrganisme, form.nomOrganisme, "part-65");
        textField(html, "owner-ville", "Ville de signature", OwnerField::VilleSignature, form.villeSignature, "part-35");
        textField(html, "owner-signataire", "Nom complet du signataire", OwnerField::SignataireNom, form.signataireNom, "part-60");
        textField(html, "owner-fonction", "Fonction du signataire", OwnerField::SignataireFonction, form.signataireFonction, "part-40");
    }
    html.close("div");
    if (!form.error.empty()) html.element("p", {{"class", "champ-erreur"}, {"role", "alert"}, ui::testId("erreur-creation")}, form.error);
    html.open("div", {{"class", "carte-actions"}});
    // The step buttons are of type button, so they change step without submitting; only the main
    // button submits, from either step.
    if (form.etape == 1)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(OwnerStepMsg{2})},
                     "Configurer ma structure");
    else
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(OwnerStepMsg{1})},
                     "Précédent");
    // Disabled and marked busy while the host works, matching the guard on CreateOwnerMsg.
    html.element("button", {{"type", "submit"}, {"class", "bouton bouton-principal"}, ui::testId("bouton-creer-proprietaire"),
                            ui::attrIf(form.busy, "disabled"), ui::attrIf(form.busy, "aria-busy", "true")},
                 form.busy ? "Création en cours..." : "Créer le compte et démarrer");
    html.close("div");
    html.close("form");
    html.close("section");
}

}  // namespace kaldeo::access

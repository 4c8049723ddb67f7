/*
 * Renders a module's record form as HTML through the Html builder. The output has a context bar,
 * the fields laid out in rows, a dialog warning of unsaved changes, and a dialog for quickly
 * creating a record of a referenced module. viewRecordForm and viewQuickCreation each build a
 * FieldTarget and a FieldState, then hand every field to viewRows, which opens the row and cell
 * boxes and calls viewField; viewField draws the label, hint and error and leaves the control to
 * viewInput. Controls change nothing themselves: they carry messages in data attributes, and the
 * FieldTarget decides which change message and which id prefix they use.
 */
#include "app/modules/module_presentation.h"
#include "app/modules/module_views.h"
#include "app/modules/record_text.h"
#include "app/shell/shell_msg.h"
#include "core/amounts.h"
#include "core/catalogue/module_catalogue.h"

namespace kaldeo::modules {

using ui::Html;
using ui::onClick;
using ui::testId;

namespace {

// Where a field's input sends its changes: the form itself, or the quick creation over it.
struct FieldTarget {
    std::string idPrefix;    // "champ-module2-", "rapide-module1-"
    bool quick;              // the quick creation's fields, not the form's
    std::string datePrefix;  // prefix of the key in date messages
    bool emptyChoice;        // list boxes start with "Sélectionner..."
};

// Read-only views of the state a field is drawn from, built and used within one render call, so
// the referenced maps must outlive it. typed and suggestions may be null, as in the quick
// creation, which then shows neither typed numeric text nor reference suggestions.
struct FieldState {
    const Json& values;
    const std::map<std::string, ui::DateField>& dates;
    const std::map<std::string, std::string>* typed;
    // Key of the numeric field that has focus; empty when none, so it matches no non-empty key.
    std::string_view focusedNumeric;
    const std::map<std::string, std::vector<std::string>>* suggestions;
};

// Draws one field's control by its type: a list box, a textarea, a read-only computed box, a
// numeric text input, or a plain text input with optional suggestions and quick-creation button.
// Its id is the target prefix plus the field key, the same id viewField's label points at.
void viewInput(Html& html, const FieldDefinition& field, const FieldPresentation& shown, const FieldTarget& target,
               const FieldState& state, const ModuleViewContext& context) {
    const std::string id = target.idPrefix + field.cle;
    const std::string value = valueText(member(state.values, field.cle));
    // Quick-creation fields send QuickFieldChangedMsg, so their edits reach the open dialog's
    // values rather than the form's.
    const std::string change = target.quick ? ui::messageText(QuickFieldChangedMsg{.key = field.cle}) : ui::messageText(FieldChangedMsg{.key = field.cle});
    switch (field.type) {
        case FieldType::Select:
        case FieldType::Statut: {
            html.open("select", {{"id", id}, {"class", "champ-saisie"}, {"title", shown.hint}, testId("champ-" + field.cle), ui::Attr{"data-on-change", change}});
            // Only with emptyChoice is there an option for "no value", selected while the value is
            // empty; the quick creation sets it false.
            if (target.emptyChoice) html.element("option", {{"value", ""}, ui::attrIf(value.empty(), "selected")}, "Sélectionner...");
            for (const std::string& option : field.options)
                html.element("option", {{"value", option}, ui::attrIf(value == option, "selected")}, option);
            html.close("select");
            return;
        }
        case FieldType::Textarea:
            html.element("textarea", {{"id", id}, {"class", "champ-saisie"}, {"rows", "3"}, {"placeholder", shown.placeholder}, {"title", shown.hint},
                                      testId("champ-" + field.cle), ui::Attr{"data-on-input", change}},
                         value);
            return;
        case FieldType::Calcule: {
            // A field that follows other records has no stored value to show, only a placeholder
            // in an empty read-only box.
            if (field.followsOtherRecords()) {
                html.single("input", {{"id", id}, {"class", "champ-saisie champ-calcule"}, {"readonly", ""}, {"tabindex", "-1"}, {"title", shown.hint},
                                      {"value", ""}, {"placeholder", "Selon ventes et réceptions"}, testId("champ-" + field.cle)});
                return;
            }
            const Json* computed = member(state.values, field.cle);
            html.single("input", {{"id", id}, {"class", "champ-saisie champ-calcule"}, {"readonly", ""}, {"tabindex", "-1"}, {"title", shown.hint},
                                  {"value", computed && computed->is_number() ? formatAmount(*computed, context.devise) : value},
                                  testId("champ-" + field.cle)});
            return;
        }
        default: break;
    }
    // numericKind yields a kind only for numeric field types; the decimal kind gets a decimal
    // keyboard, the other a numeric one.
    if (const auto kind = numericKind(field.type)) {
        const bool focused = state.focusedNumeric == field.cle;
        // Without a typed map a default iterator stands in; hasTyped tests state.typed first, so
        // that iterator is never compared or dereferenced.
        const auto typed = state.typed ? state.typed->find(field.cle) : std::map<std::string, std::string>::const_iterator{};
        const bool hasTyped = state.typed && typed != state.typed->end();
        // While the field has focus and typed text exists, that text is shown as entered;
        // otherwise displayNumericInput formats the stored value, knowing whether the field is
        // focused. Focus sends NumericFocusMsg with the key, blur sends it empty.
        html.single("input", {{"id", id}, {"type", "text"}, {"class", "champ-saisie"}, {"inputmode", *kind == NumericKind::Decimal ? "decimal" : "numeric"},
                              {"autocomplete", "off"}, {"placeholder", shown.placeholder}, {"title", shown.hint},
                              {"value", focused && hasTyped ? typed->second : displayNumericInput(value, *kind, focused)},
                              testId("champ-" + field.cle), ui::Attr{"data-on-input", change}, ui::onFocus(NumericFocusMsg{field.cle}),
                              ui::onBlur(NumericFocusMsg{})});
        return;
    }
    // Suggestions appear only for reference fields and only when the state has a suggestion map,
    // so quick-creation references stay plain inputs.
    const bool reference = field.type == FieldType::Reference && state.suggestions;
    html.single("input", {{"id", id}, {"type", shown.telephone ? "tel" : "text"}, {"class", "champ-saisie"}, {"autocomplete", "off"}, {"placeholder", shown.placeholder},
                          {"title", shown.hint}, {"value", value}, ui::attrIf(reference, "list", "suggestions-" + field.cle),
                          testId("champ-" + field.cle), ui::Attr{"data-on-input", change}});
    if (!reference) return;
    // The datalist id equals the input's list attribute, "suggestions-" plus the key; a key absent
    // from the map yields an empty list.
    html.open("datalist", {{"id", "suggestions-" + field.cle}});
    if (const auto found = state.suggestions->find(field.cle); found != state.suggestions->end())
        for (const std::string& label : found->second) html.element("option", {{"value", label}}, "");
    html.close("datalist");
    const ModuleDefinition* referenced = findModuleByTable(field.reference);
    // The "+" button shows only for users who may write and when field.reference names the table
    // of a known module.
    if (context.rights.peutEcrire && referenced)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit bouton-creation-rapide"}, testId("creation-rapide-" + field.cle),
                                {"title", "Créer rapidement : " + referenced->objetCentral}, {"aria-label", "Créer rapidement : " + referenced->objetCentral},
                                onClick(OpenQuickCreationMsg{.key = field.cle})},
                     "+");
}

// Draws one field's label, control, hint and error. Date fields go through ui::viewDateField with
// the date state stored for the key, or a default one, and the target's date message prefix; other
// fields get a label row, with " *" when required and a "?" help marker, followed by viewInput.
void viewField(Html& html, const FieldDefinition& field, const FieldPresentation& shown, const FieldTarget& target, const FieldState& state,
               const std::string& error, const ModuleViewContext& context) {
    if (field.type == FieldType::Date) {
        const auto found = state.dates.find(field.cle);
        ui::DateField date = found == state.dates.end() ? ui::DateField{} : found->second;
        if (!error.empty()) date.message.clear();  // the save's message says it: one message per field
        ui::viewDateField(html, target.idPrefix + field.cle, target.datePrefix + field.cle, {shown.label, shown.tooltip, shown.hint}, date,
                          field.obligatoire);
    } else {
        html.open("div", {{"class", "champ-libelle-ligne"}});
        html.element("label", {{"for", target.idPrefix + field.cle}, {"class", "champ-libelle"}, {"title", shown.tooltip}},
                     shown.label + (field.obligatoire ? " *" : ""));
        html.element("span", {{"class", "aide-champ"}, {"title", shown.hint}, {"aria-hidden", "true"}}, "?");
        html.close("div");
        html.open("div", {{"class", "champ-saisie-ligne"}});
        viewInput(html, field, shown, target, state, context);
        html.close("div");
    }
    html.element("p", {{"class", "champ-indice"}}, shown.hint);
    // An empty error string means no error, and then nothing is drawn.
    if (!error.empty()) html.element("p", {{"class", "champ-erreur"}, {"role", "alert"}, testId("erreur-" + field.cle)}, error);
}

// The fields in their rows, each in a box sized by its layout entry: its share of the row on wide
// screens, half or full width on phones (full when no phone widths are given).
template <class ViewField>
void viewRows(Html& html, const std::vector<const FieldDefinition*>& fields, const std::vector<FormLayoutEntry>& layout,
              const std::map<std::string, PhoneWidth>* phoneWidths, ViewField viewOne) {
    // Starting at -1 makes the first entry open a row without closing one first. A row ends
    // whenever ligneIndex changes, so entries of one row must be consecutive: indexes 0, 0, 1 give
    // a row of two fields and a row of one.
    int row = -1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The layout is read by the same index as fields, so it needs at least as many entries.
        const FormLayoutEntry& entry = layout[i];
        if (entry.ligneIndex != row) {
            if (row >= 0) html.close("div");
            row = entry.ligneIndex;
            html.open("div", {{"class", "ligne-form"}});
        }
        const auto width = phoneWidths ? phoneWidths->find(fields[i]->cle) : std::map<std::string, PhoneWidth>::const_iterator{};
        // Half only when a width map is given and lists the key as Half; missing keys, and the
        // quick creation's null map, give full width.
        const bool half = phoneWidths && width != phoneWidths->end() && width->second == PhoneWidth::Half;
        // The percentage feeds both the CSS variable and the data attributes: 50 gives
        // "--largeur:50%" and data-ratio-pct "50".
        html.open("div", {{"class", "champ-form"}, {"style", "--largeur:" + std::to_string(entry.pourcentage) + "%"},
                          {"data-ratio-pct", std::to_string(entry.pourcentage)}, {"data-profil-largeur", entry.profil},
                          {"data-ligne-form", std::to_string(entry.ligneIndex)}, {"data-mob-col", half ? "half" : "full"}});
        viewOne(*fields[i]);
        html.close("div");
    }
    // Closes the last open row; with no fields none was opened.
    if (row >= 0) html.close("div");
}

// The unsaved-changes dialog, offering to continue, abandon or save; the three closing divs match
// the veil, the dialog and the action row.
void viewGuard(Html& html) {
    html.open("div", {{"class", "voile-modal"}});
    html.open("div", {{"class", "modal"}, {"role", "alertdialog"}, {"aria-modal", "true"}, {"aria-labelledby", "titre-protection-saisie"},
                      testId("modal-protection-saisie")});
    html.element("h2", {{"id", "titre-protection-saisie"}, {"class", "modal-titre"}}, "Modifications non enregistrées");
    html.element("p", {}, "Vous avez commencé à renseigner ce formulaire. Souhaitez-vous enregistrer avant de quitter ou abandonner vos modifications ?");
    html.open("div", {{"class", "modal-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, onClick(ContinueEditingMsg{})}, "Continuer la saisie");
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-danger"}, testId("abandonner-saisie"), onClick(AbandonFormMsg{})},
                 "Abandonner");
    // Saving from here sends the same SaveRecordMsg as submitting the form.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, onClick(SaveRecordMsg{})}, "Enregistrer");
    html.close("div");
    html.close("div");
    html.close("div");
}

// Draws nothing when the module id is unknown. Uses the module's quick-creation fields with the
// quickRows layout, no phone widths and no per-field errors, so any failure shows only through
// quick.error.
void viewQuickCreation(Html& html, const QuickCreation& quick, const ModuleViewContext& context) {
    const ModuleDefinition* target = findModuleById(quick.moduleId);
    if (!target) return;
    const std::vector<const FieldDefinition*> fields = quickCreationFields(*target);
    const ModulePresentation& presentation = presentationOf(*target, context.devise);
    const std::vector<FormLayoutEntry>& layout = presentation.quickRows;
    const FieldTarget fieldTarget{"rapide-" + target->id + "-", true, std::string(quickDatePrefix), false};
    // With no typed map, no focused key and no suggestions, numeric inputs always show formatted
    // values and references get no datalist and no nested "+" button.
    const FieldState state{quick.values, quick.dates, nullptr, {}, nullptr};
    html.open("div", {{"class", "voile-modal"}});
    html.open("div", {{"class", "modal modal-large"}, {"role", "dialog"}, {"aria-modal", "true"}, {"aria-labelledby", "titre-creation-rapide"},
                      testId("modal-creation-rapide")});
    html.open("div", {{"class", "feuille-entete"}});
    html.element("h2", {{"id", "titre-creation-rapide"}, {"class", "modal-titre"}}, "Création rapide — " + target->objetCentral);
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, onClick(CloseQuickCreationMsg{})}, "Fermer");
    html.close("div");
    html.open("div", {{"class", "lignes-form"}});
    viewRows(html, fields, layout, nullptr, [&](const FieldDefinition& field) {
        // at throws when a field has no presentation entry.
        viewField(html, field, presentation.fields.at(field.cle), fieldTarget, state, "", context);
    });
    html.close("div");
    if (!quick.error.empty()) html.element("p", {{"class", "info-boite alerte"}, {"role", "alert"}, testId("erreur-creation-rapide")}, quick.error);
    html.open("div", {{"class", "modal-actions"}});
    // While saving, the button is disabled and marked busy.
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, testId("creer-et-selectionner"), ui::attrIf(quick.saving, "disabled"),
                            ui::attrIf(quick.saving, "aria-busy", "true"), onClick(SubmitQuickCreationMsg{})},
                 "Créer et sélectionner");
    html.close("div");
    html.close("div");
    html.close("div");
}

}  // namespace

// Titles the screen "Modifier ·" for an existing record, "Nouveau ·" for a new one or no form, and
// "Fiche ·" outside the form. The back button and the cancel/close button both send
// LeaveSubViewMsg.
void viewContextBar(Html& html, const ModuleScreen& screen, const ModuleDefinition& module) {
    const bool inForm = screen.subView == SubView::Formulaire;
    const std::string title = inForm ? (screen.form && !screen.form->isNew() ? "Modifier · " : "Nouveau · ") + module.objetCentral
                                     : "Fiche · " + module.objetCentral;
    html.open("div", {{"class", "barre-contexte"}, testId("barre-contexte")});
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, {"aria-label", "Retour à la liste"}, testId("retour-liste"),
                         onClick(LeaveSubViewMsg{})});
    html.icon("chevron-gauche", 16);
    html.text("Retour");
    html.close("button");
    html.element("h2", {{"id", "titre-ecran"}, {"class", "barre-contexte-titre"}}, title);
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, testId(inForm ? "annuler-formulaire" : "fermer-fiche"),
                            onClick(LeaveSubViewMsg{})},
                 inForm ? "Annuler" : "Fermer");
    html.close("div");
}

// The form skips browser validation and sends SaveRecordMsg on submit. Fields come in
// module.champs order and pair with formRows by position. The guard and the quick creation are
// drawn after the form closes, so they sit outside the form element.
void viewRecordForm(Html& html, const RecordForm& form, const ModuleDefinition& module, bool training, const ModuleViewContext& context) {
    const ModulePresentation& presentation = presentationOf(module, context.devise);
    const FieldTarget target{"champ-" + module.id + "-", false, "", true};
    const FieldState state{form.values, form.dates, &form.typed, form.focusedNumeric, &form.suggestions};
    html.open("form", {{"class", "formulaire-fiche"}, testId("formulaire-" + module.id), {"novalidate", ""},
                       ui::onSubmit(SaveRecordMsg{}), ui::attrIf(form.saving, "aria-busy", "true")});
    html.open("div", {{"class", "entete-formulaire"}});
    html.element("h3", {{"class", "section-titre"}}, (form.isNew() ? "Enregistrer — " : "Modifier — ") + module.objetCentral);
    // The practice button appears only for a new record outside training.
    if (form.isNew() && !training)
        html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire bouton-petit"}, onClick(shell::PractiseModuleMsg{module.id}),
                                testId("entrainer-formulaire")},
                     "S'entraîner sur ce formulaire");
    html.close("div");
    std::vector<const FieldDefinition*> fields;
    // Pointers into module.champs, valid while the module lives.
    for (const FieldDefinition& field : module.champs) fields.push_back(&field);
    html.open("div", {{"class", "lignes-form"}});
    viewRows(html, fields, presentation.formRows, &presentation.phoneWidths, [&](const FieldDefinition& field) {
        // A field without an error entry passes an empty string, which viewField treats as no
        // error.
        const auto error = form.errors.find(field.cle);
        viewField(html, field, presentation.fields.at(field.cle), target, state, error == form.errors.end() ? "" : error->second, context);
    });
    html.close("div");
    html.open("div", {{"class", "actions-formulaire"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, onClick(LeaveSubViewMsg{})}, "Annuler");
    // Disabled while saving; its label says "Mettre à jour" for an existing record.
    html.element("button", {{"type", "submit"}, {"class", "bouton bouton-principal"}, testId("enregistrer-" + module.id), ui::attrIf(form.saving, "disabled")},
                 form.isNew() ? "Enregistrer" : "Mettre à jour");
    html.close("div");
    html.close("form");
    if (form.guardOpen) viewGuard(html);
    if (form.quick) viewQuickCreation(html, *form.quick, context);
}

}  // namespace kaldeo::modules

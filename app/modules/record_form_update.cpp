/*
 * Handles each message of the record form: opening a new or existing record, typed and date input,
 * saving and its answer, leaving, and the quick creation of a referenced record. Handlers change
 * the screen in place and return the effects the host must run; the outcome's dataChanged is set
 * once a write succeeds. A new record's values are written to local storage as a draft after each
 * change and removed once the record is created. Writes go through the record source, whose
 * answers come back as RecordSavedMsg and QuickCreatedMsg; until then the saving flags hold off
 * further writes.
 */
#include <algorithm>

#include "app/modules/module_screen.h"
#include "app/modules/module_screen_steps.h"
#include "core/catalogue/module_catalogue.h"
#include "core/overloaded.h"
#include "core/text_fold.h"

namespace kaldeo::modules {

namespace {

// Only a new record keeps a draft. The page's copy of local storage is updated along with the
// storage write, so a later NewRecordMsg in the same page finds the draft there.
ui::Effects storeDraft(const ModuleScreen& screen, ModuleContext& context) {
    if (!screen.form || !screen.form->isNew()) return {};
    const std::string key = draftKey(screen.moduleId, screen.training);
    std::string text = dumpJson(screen.form->values);
    context.localStore[key] = text;
    return {ui::StorageWrite{ui::StorageWrite::Area::Local, key, std::move(text)}};
}

// The page's copy is erased, and the storage write carries no text for the key.
ui::Effects removeDraft(const ModuleScreen& screen, ModuleContext& context) {
    const std::string key = draftKey(screen.moduleId, screen.training);
    context.localStore.erase(key);
    return {ui::StorageWrite{ui::StorageWrite::Area::Local, key, std::nullopt}};
}

// The prix_unitaire of the referenced record of the mode whose display label is `typed`, trimmed.
std::optional<double> referencePrice(ModuleRecords& records, std::string_view typed, bool training) {
    const std::string_view wanted = trimWhiteSpace(typed);
    if (wanted.empty()) return std::nullopt;
    const auto price = records.records.column("prix_unitaire");
    const std::vector<std::string>& labels = displayLabels(records);
    for (std::size_t row = 0; row < labels.size(); ++row) {
        // The first row of the mode with the label decides. If that row has no price the answer is
        // none, even when a later row with the same label has one. Only the typed text is trimmed;
        // the labels are compared as they are.
        if (labels[row] != wanted || !inMode(records, row, training)) continue;
        if (!price || records.records.value(row, *price).kind() == RecordTable::Value::Kind::Absent) return std::nullopt;
        return numberIn(records.records, row, *price);
    }
    return std::nullopt;
}

// Sets a field of the form as typed, with the price a chosen reference brings.
ui::Effects setFormField(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const std::string& key, Json value) {
    RecordForm& form = *screen.form;
    std::optional<double> price;
    // Only a field referencing a module looks up a price and refreshes its suggestions. A value
    // that is not a string passes no price and leaves the suggestions unchanged.
    if (const ModuleDefinition* target = referencedModule(module, key)) {
        ModuleRecords& records = context.data.byModule[target->id];
        if (value.is_string()) {
            price = referencePrice(records, value.get_ref<const std::string&>(), screen.training);
            form.suggestions[key] = suggestionsFor(records, value.get_ref<const std::string&>(), screen.training);
        }
    }
    changeField(form, module, key, std::move(value), price);
    // A field's error goes as soon as it changes; the other errors stay until the next save.
    form.errors.erase(key);
    // Every change rewrites a new record's draft, even one that sets the same value.
    return storeDraft(screen, context);
}

ui::Effects save(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context) {
    RecordForm& form = *screen.form;
    if (!allowedOrRefused(screen, context.rights.peutEcrire, "Rôle Lecteur : enregistrement refusé (lecture seule).")) {
        // The save may come from the unsaved-input dialog, which is closed so the refusal shows.
        form.guardOpen = false;
        return {};
    }
    // A second press while a write is pending does nothing; RecordSavedMsg clears the flag.
    if (form.saving) return {};
    // The errors are replaced whole, so a field that is now valid loses its old message.
    form.errors = checkRecord(module, form.values);
    if (!form.errors.empty()) {
        form.guardOpen = false;
        return {};
    }
    form.saving = true;
    // The base version goes with the record, 0 for a new one. The module id in the context lets an
    // answer arriving after the form was left be matched to the module shown.
    return {context.source.writeRecord(module, recordToWrite(module, form), form.baseVersion, {context.actingUser, screen.training},
                                       ui::resultAs<RecordSavedMsg>(), Json{{"module", module.id}})};
}

ui::Effects dateChanged(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const DateMsg& m) {
    if (!screen.form) return {};
    // The quick dialog's date field is looked up in the target module. Its text is stored even
    // when invalid, because checkQuickCreation runs on submission; the form is neither dirtied nor
    // drafted.
    if (m.quick) {
        QuickCreation* quick = screen.form->quick ? &*screen.form->quick : nullptr;
        const ModuleDefinition* target = quick ? findModuleById(quick->moduleId) : nullptr;
        const FieldDefinition* field = target ? target->field(m.input.champ) : nullptr;
        if (!field) return {};
        ui::DateField& date = quick->dates[field->cle];
        ui::Effects effects = updateDateField(date, m.input, field->obligatoire, "rapide-" + target->id + "-" + field->cle);
        quick->values[field->cle] = date.text;
        return effects;
    }
    const FieldDefinition* field = module.field(m.input.champ);
    if (!field || field->type != FieldType::Date) return {};
    ui::DateField& date = screen.form->dates[field->cle];
    const std::string before = date.text;
    ui::Effects effects = updateDateField(date, m.input, field->obligatoire, "champ-" + module.id + "-" + field->cle);
    // Only a changed text reaches setFormField, so opening or browsing a calendar without picking
    // a day leaves the form clean and the draft alone.
    if (date.text != before) {
        const ui::Effects draft = setFormField(screen, module, context, field->cle, date.text);
        effects.insert(effects.end(), draft.begin(), draft.end());
    }
    return effects;
}

ui::Effects submitQuickCreation(ModuleScreen& screen, ModuleContext& context) {
    QuickCreation& quick = *screen.form->quick;
    const ModuleDefinition* target = findModuleById(quick.moduleId);
    if (!target || quick.saving) return {};
    // The right is checked again on submission. A refusal shows in the dialog's own error line
    // rather than in the screen's message.
    if (!context.rights.peutEcrire) {
        quick.error = "Rôle Lecteur : création refusée.";
        return {};
    }
    const std::optional<Json> record = quickCreationToSave(quick, *target);
    if (!record) return {};
    // Version 0: a quick creation only ever writes a new record.
    return {context.source.writeRecord(*target, *record, 0, {context.actingUser, screen.training}, ui::resultAs<QuickCreatedMsg>(), Json{{"module", target->id}})};
}

ui::Effects quickCreated(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const bridge::CommandAnswer& answer,
                         bool& dataChanged) {
    if (!screen.form || !screen.form->quick) return {};
    QuickCreation& quick = *screen.form->quick;
    // Cleared first, so that after a failure the dialog can be submitted again with its values
    // kept.
    quick.saving = false;
    const ModuleDefinition* target = findModuleById(quick.moduleId);
    if (!answer.ok || !target) {
        quick.error = answer.erreur.empty() ? "Création rapide refusée." : answer.erreur;
        return {};
    }
    const std::string label = recordDisplayLabel(answer.resultat);
    // Copied because resetting the dialog destroys quick.
    const std::string champ = quick.champ;
    screen.form->quick.reset();
    // The rows are read again with those of the referenced modules, so the new record can be found
    // among the suggestions and references.
    ui::Effects effects = readRows(module, context);
    const std::optional<double> price = member(answer.resultat, "prix_unitaire") ? std::optional(numericValue(answer.resultat, "prix_unitaire"))
                                                                                 : std::nullopt;
    // The new record's label becomes the field's value. Its price, when the answer has one, is
    // copied as for a chosen reference, and the form becomes dirty.
    changeField(*screen.form, module, champ, label, price);
    screen.form->errors.erase(champ);
    const ui::Effects draft = storeDraft(screen, context);
    effects.insert(effects.end(), draft.begin(), draft.end());
    dataChanged = true;
    showMessage(screen, target->objetCentral + " « " + label + " » créé et sélectionné.", false);
    return effects;
}

}  // namespace

ModuleOutcome updateRecordForm(ModuleScreen& screen, ModuleContext& context, FormMsg&& message) {
    ModuleOutcome outcome;
    const ModuleDefinition* found = findModuleById(screen.moduleId);
    if (!found) return outcome;
    const ModuleDefinition& module = *found;
    ModuleRecords& records = context.data.byModule[module.id];
    const RolePermissions& rights = context.rights;

    outcome.effects = std::visit(
        Overloaded{
            [&](NewRecordMsg& m) -> ui::Effects {
                if (!allowedOrRefused(screen, rights.peutEcrire, "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.")) return {};
                saveListState(screen);
                // Looked up in the page's copy of local storage.
                const auto draft = context.localStore.find(draftKey(module.id, screen.training));
                screen.form = startNewRecord(module, draft == context.localStore.end() ? std::nullopt : std::optional(draft->second), m.now);
                refreshSuggestions(*screen.form, module, context, screen.training);
                // The record view and its action sheet are closed so that the form replaces them.
                screen.ficheId.clear();
                screen.actionSheetId.reset();
                screen.subView = SubView::Formulaire;
                return {ui::ScrollToTop{}};
            },
            [&](EditRecordMsg& m) -> ui::Effects {
                // Closed before the rights check, so a refusal also closes the sheet.
                screen.actionSheetId.reset();
                if (!allowedOrRefused(screen, rights.peutEcrire, "Rôle Lecteur : la modification n'est pas autorisée.")) return {};
                const auto row = rowWithId(records.records, m.id);
                // An id not among the rows read does nothing.
                if (!row) return {};
                saveListState(screen);
                screen.form = editRecord(module, records.records.record(*row));
                refreshSuggestions(*screen.form, module, context, screen.training);
                screen.ficheId.clear();
                screen.subView = SubView::Formulaire;
                return {ui::ScrollToTop{}};
            },
            [&](FieldChangedMsg& m) -> ui::Effects {
                const FieldDefinition* field = module.field(m.key);
                if (!screen.form || !field) return {};
                // The raw text is kept, so the input can show what was typed, such as "12,"
                // mid-entry, while the value holds the parsed number.
                screen.form->typed[m.key] = m.text;
                return setFormField(screen, module, context, m.key, fieldValue(*field, m.text));
            },
            [&](NumericFocusMsg& m) -> ui::Effects {
                if (screen.form) screen.form->focusedNumeric = m.key;
                return {};
            },
            [&](SaveRecordMsg&) -> ui::Effects { return screen.form ? save(screen, module, context) : ui::Effects{}; },
            [&](RecordSavedMsg& m) -> ui::Effects {
                // The form was left while its record was being written: the write still counts.
                if (!screen.form) {
                    outcome.dataChanged = m.answer.ok;
                    // Rows are read again only when the answer belongs to the module shown now; a
                    // write of a module left for another reads nothing here.
                    return m.answer.ok && textOr(m.answer.contexte, "module") == module.id ? readRows(module, context) : ui::Effects{};
                }
                RecordForm& form = *screen.form;
                form.saving = false;
                if (!m.answer.ok) {
                    form.guardOpen = false;
                    showMessage(screen, m.answer.erreur.empty() ? "Enregistrement non appliqué." : m.answer.erreur, true);
                    // The version kept waits in the conflicts dialog: the form is left for the list.
                    if (m.answer.conflit) return backToList(screen);
                    return {};
                }
                // Taken while the form is still held, before leaving for the list.
                const bool created = form.isNew();
                ui::Effects effects = created ? removeDraft(screen, context) : ui::Effects{};
                showMessage(screen, !m.answer.message.empty() ? m.answer.message
                                    : created                  ? "Enregistrement créé avec succès."
                                                               : "Modifications enregistrées.",
                            false);
                // The effects run in this order: the draft's removal, the reads, then those of
                // leaving the form.
                const ui::Effects left = backToList(screen);
                const ui::Effects reads = readRows(module, context);
                effects.insert(effects.end(), reads.begin(), reads.end());
                effects.insert(effects.end(), left.begin(), left.end());
                outcome.dataChanged = true;
                return effects;
            },
            [&](LeaveSubViewMsg&) -> ui::Effects { return leaveSubView(screen); },
            [&](ContinueEditingMsg&) -> ui::Effects {
                // The form and its values are kept; only the dialog closes.
                if (screen.form) screen.form->guardOpen = false;
                return {};
            },
            [&](AbandonFormMsg&) -> ui::Effects { return backToList(screen); },
            [&](OpenQuickCreationMsg& m) -> ui::Effects {
                const ModuleDefinition* target = referencedModule(module, m.key);
                if (!screen.form || !target) return {};
                if (!allowedOrRefused(screen, rights.peutEcrire, "Rôle Lecteur : création refusée.")) return {};
                // Replaces any dialog already open, dropping its values.
                screen.form->quick = startQuickCreation(*target, m.key, m.now);
                return {};
            },
            [&](QuickFieldChangedMsg& m) -> ui::Effects {
                if (!screen.form || !screen.form->quick) return {};
                QuickCreation& quick = *screen.form->quick;
                const ModuleDefinition* target = findModuleById(quick.moduleId);
                const FieldDefinition* field = target ? target->field(m.key) : nullptr;
                if (!field || field->type == FieldType::Calcule) return {};
                // The quick values are neither drafted nor marked dirty; closing the dialog loses
                // them.
                quick.values[m.key] = fieldValue(*field, m.text);
                computeFields(*target, quick.values);
                return {};
            },
            [&](SubmitQuickCreationMsg&) -> ui::Effects {
                return screen.form && screen.form->quick ? submitQuickCreation(screen, context) : ui::Effects{};
            },
            [&](CloseQuickCreationMsg&) -> ui::Effects {
                if (screen.form) screen.form->quick.reset();
                return {};
            },
            [&](DateMsg& m) -> ui::Effects { return dateChanged(screen, module, context, m); },
            [&](QuickCreatedMsg& m) -> ui::Effects { return quickCreated(screen, module, context, m.answer, outcome.dataChanged); },
        },
        message);
    return outcome;
}

}  // namespace kaldeo::modules

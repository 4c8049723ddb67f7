#include "app/modules/module_screen.h"

#include "app/modules/module_presentation.h"

#include <algorithm>
#include <cmath>

#include "core/amounts.h"
#include "core/catalogue/module_catalogue.h"
#include "core/overloaded.h"
#include "core/text_fold.h"

namespace kaldeo::modules {

namespace {

constexpr std::string_view quickPrefix = "rapide:";
constexpr std::size_t maxSuggestions = 30;

Moment momentOf(const Json& message) {
    return Moment{integerAt(message, "instant").value_or(0), static_cast<int>(integerAt(message, "decalage").value_or(0))};
}

std::optional<ModuleMsg> decodeAnswer(const std::string& type, const Json& message, std::string_view payload) {
    auto answer = bridge::decodeCommandAnswer(message);
    if (!answer) return std::nullopt;
    if (type == "recordSaved") return RecordSavedMsg{std::move(*answer)};
    if (type == "quickCreated") return QuickCreatedMsg{std::move(*answer)};
    if (type == "recordsDeleted") return RecordsDeletedMsg{std::move(*answer)};
    const std::string moduleId = textOr(answer->contexte, "module");
    if (!findModuleById(moduleId)) return std::nullopt;
    TableLoadedMsg loaded{moduleId, std::nullopt, answer->erreur};
    if (answer->ok) {
        loaded.table = RecordTable::parse(payload.empty() ? dumpJson(answer->resultat) : payload);
        if (!loaded.table) loaded.error = "réponse illisible";
    }
    return TableLoadedAnswerMsg{std::move(loaded)};
}

const ModuleDefinition* referencedModule(const ModuleDefinition& module, std::string_view key) {
    const FieldDefinition* field = module.field(key);
    return field && field->type == FieldType::Reference ? findModuleByTable(field->reference) : nullptr;
}

std::vector<const ModuleDefinition*> referencedModules(const ModuleDefinition& module) {
    std::vector<const ModuleDefinition*> found;
    for (const FieldDefinition& field : module.champs)
        if (const ModuleDefinition* target = referencedModule(module, field.cle))
            if (std::find(found.begin(), found.end(), target) == found.end()) found.push_back(target);
    return found;
}

ui::Effects readRows(const ModuleDefinition& module, ModuleContext& context) {
    ui::Effects effects;
    std::vector<const ModuleDefinition*> tables{&module};
    for (const ModuleDefinition* target : referencedModules(module)) tables.push_back(target);
    for (const ModuleDefinition* table : tables) {
        markLoading(context.data, *table);
        effects.push_back(context.source.readTable(*table, "tableLoaded", Json{{"module", table->id}}));
    }
    return effects;
}

std::string_view textIn(const RecordTable& table, std::size_t row, std::size_t column) {
    const RecordTable::Value& value = table.value(row, column);
    return value.kind == RecordTable::Value::Kind::Text ? table.text(value) : std::string_view{};
}

double numberIn(const RecordTable& table, std::size_t row, std::size_t column) {
    const RecordTable::Value& value = table.value(row, column);
    if (value.kind == RecordTable::Value::Kind::Number) return std::isfinite(value.number) ? value.number : 0;
    if (value.kind == RecordTable::Value::Kind::Text) return parseNumericInput(table.text(value), NumericKind::Decimal).value_or(0);
    return 0;
}

void recount(ModuleScreen& screen, const ModuleDefinition& module, const ModuleRecords& records) {
    screen.indicatorValues = indicatorValues(module, records.records, screen.visible);
    screen.totals.clear();
    for (const CompactColumn& column : presentationOf(module, "").compactColumns) {
        if (!column.estMontant) continue;
        const auto index = records.records.column(column.cle);
        double sum = 0;
        if (index)
            for (std::size_t row : screen.visible) sum += numberIn(records.records, row, *index);
        screen.totals[column.cle] = std::round(sum * 100) / 100;
    }
}

// Only rows in view stay selected: a search, a filter or a reload that hides a selected row
// unselects it, so that "Supprimer (n)" never counts nor deletes a row the person cannot see.
void keepVisibleSelection(ModuleScreen& screen, const RecordTable& table) {
    const auto idColumn = table.column("id");
    if (screen.selection.empty()) return;
    if (!idColumn) return screen.selection.clear();
    IdSet kept;
    for (std::size_t row : screen.visible)
        if (const auto found = screen.selection.find(textIn(table, row, *idColumn)); found != screen.selection.end())
            kept.insert(std::move(screen.selection.extract(found).value()));
    screen.selection = std::move(kept);
}

void refreshSelectionState(ModuleScreen& screen, const RecordTable& table) {
    const auto idColumn = table.column("id");
    bool all = idColumn && !screen.visible.empty() && screen.selection.size() >= screen.visible.size();
    for (std::size_t i = 0; all && i < screen.visible.size(); ++i)
        all = screen.selection.contains(textIn(table, screen.visible[i], *idColumn));
    screen.allVisibleSelected = all;
}

// Recomputes the list. `reorder` when the rows, the mode or the sort changed; otherwise only the
// search or the filter did, and a search that extends the previous one narrows the rows already
// found instead of walking them all again.
void refreshList(ModuleScreen& screen, const ModuleDefinition& module, ModuleRecords& records, bool reorder, bool filterChanged) {
    if (reorder) {
        screen.ordered = rowsOfMode(records, screen.training);
        if (!screen.query.triColonne.empty())
            sortRowsByRank(screen.ordered, sortRanksOf(records, module, screen.query.triColonne), screen.query.triSens == "asc");
    }
    const std::string folded = foldForSearch(screen.query.recherche);
    const bool narrows = !reorder && !filterChanged && folded.find(screen.appliedSearch) != std::string::npos;
    ListQuery query = screen.query;
    query.recherche = folded;
    screen.visible = filterRows(module, records.records, records.index, narrows ? screen.visible : screen.ordered, query);
    screen.appliedSearch = folded;
    recount(screen, module, records);
    keepVisibleSelection(screen, records.records);
    refreshSelectionState(screen, records.records);
}

void saveListState(ModuleScreen& screen) {
    screen.listStates[screen.moduleId] =
        ModuleListState{screen.query.recherche, screen.query.filtreStatut, screen.query.triColonne, screen.query.triSens, screen.scrollY};
}

void showMessage(ModuleScreen& screen, std::string text, bool isError) {
    screen.message = std::move(text);
    screen.messageIsError = isError;
}

ui::Effects backToList(ModuleScreen& screen) {
    screen.form.reset();
    screen.ficheId.clear();
    screen.actionSheetId.reset();
    screen.subView = SubView::Liste;
    return {ui::ScrollTo{screen.scrollY}};
}

// Leaves the form or the record view; unsaved input holds the form behind its dialog.
ui::Effects leaveSubView(ModuleScreen& screen) {
    if (screen.form && screen.form->dirty) {
        screen.form->guardOpen = true;
        return {};
    }
    return backToList(screen);
}

ui::Effects storeDraft(const ModuleScreen& screen, ModuleContext& context) {
    if (!screen.form || !screen.form->isNew()) return {};
    const std::string key = draftKey(screen.moduleId, screen.training);
    std::string text = dumpJson(screen.form->values);
    context.localStore[key] = text;
    return {ui::StorageWrite{ui::StorageWrite::Area::Local, key, std::move(text)}};
}

ui::Effects removeDraft(const ModuleScreen& screen, ModuleContext& context) {
    const std::string key = draftKey(screen.moduleId, screen.training);
    context.localStore.erase(key);
    return {ui::StorageWrite{ui::StorageWrite::Area::Local, key, std::nullopt}};
}

// The labels of the referenced records that contain what the field holds, for its suggestion list.
std::vector<std::string> suggestionsFor(ModuleRecords& records, std::string_view typed) {
    const std::string needle = foldForSearch(typed);
    std::vector<std::string> offered;
    for (const std::string& label : displayLabels(records)) {
        if (offered.size() == maxSuggestions) break;
        if (needle.empty() || foldForSearch(label).find(needle) != std::string::npos) offered.push_back(label);
    }
    return offered;
}

// The prix_unitaire of the referenced record whose display label is `typed`, trimmed.
std::optional<double> referencePrice(ModuleRecords& records, std::string_view typed) {
    const std::string_view wanted = trimWhiteSpace(typed);
    if (wanted.empty()) return std::nullopt;
    const auto price = records.records.column("prix_unitaire");
    const std::vector<std::string>& labels = displayLabels(records);
    for (std::size_t row = 0; row < labels.size(); ++row) {
        if (labels[row] != wanted) continue;
        if (!price || records.records.value(row, *price).kind == RecordTable::Value::Kind::Absent) return std::nullopt;
        return numberIn(records.records, row, *price);
    }
    return std::nullopt;
}

void refreshSuggestions(RecordForm& form, const ModuleDefinition& module, ModuleContext& context) {
    for (const FieldDefinition& field : module.champs)
        if (const ModuleDefinition* target = referencedModule(module, field.cle))
            form.suggestions[field.cle] = suggestionsFor(context.data.byModule[target->id], textOr(form.values, field.cle));
}

// Sets a field of the form as typed, with the price a chosen reference brings.
ui::Effects setFormField(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const std::string& key, Json value) {
    RecordForm& form = *screen.form;
    std::optional<double> price;
    if (const ModuleDefinition* target = referencedModule(module, key)) {
        ModuleRecords& records = context.data.byModule[target->id];
        if (value.is_string()) {
            price = referencePrice(records, value.get_ref<const std::string&>());
            form.suggestions[key] = suggestionsFor(records, value.get_ref<const std::string&>());
        }
    }
    changeField(form, module, key, std::move(value), price);
    form.errors.erase(key);
    return storeDraft(screen, context);
}

ui::Effects save(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context) {
    RecordForm& form = *screen.form;
    if (!context.rights.peutEcrire) {
        showMessage(screen, "Rôle Lecteur : enregistrement refusé (lecture seule).", true);
        form.guardOpen = false;
        return {};
    }
    if (form.saving) return {};
    form.errors = checkRecord(module, form.values);
    if (!form.errors.empty()) {
        form.guardOpen = false;
        return {};
    }
    form.saving = true;
    return {context.source.writeRecord(module, recordToWrite(module, form), form.baseVersion, {context.actingUser, screen.training},
                                       "recordSaved", Json{{"module", module.id}})};
}

ui::Effects dateChanged(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const DateMsg& m) {
    if (!screen.form) return {};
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
    if (!context.rights.peutEcrire) {
        quick.error = "Rôle Lecteur : création refusée.";
        return {};
    }
    computeFields(*target, quick.values);
    if (const auto failure = checkQuickCreation(*target, quick.values)) {
        quick.error = *failure;
        return {};
    }
    quick.error.clear();
    quick.saving = true;
    Json record = quick.values;
    record["est_exemple"] = false;
    return {context.source.writeRecord(*target, record, 0, {context.actingUser, screen.training}, "quickCreated", Json{{"module", target->id}})};
}

ui::Effects quickCreated(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const bridge::CommandAnswer& answer,
                         bool& dataChanged) {
    if (!screen.form || !screen.form->quick) return {};
    QuickCreation& quick = *screen.form->quick;
    quick.saving = false;
    const ModuleDefinition* target = findModuleById(quick.moduleId);
    if (!answer.ok || !target) {
        quick.error = answer.erreur.empty() ? "Création rapide refusée." : answer.erreur;
        return {};
    }
    const std::string label = recordDisplayLabel(answer.resultat);
    const std::string champ = quick.champ;
    screen.form->quick.reset();
    ui::Effects effects = readRows(module, context);
    const std::optional<double> price = member(answer.resultat, "prix_unitaire") ? std::optional(numericValue(answer.resultat, "prix_unitaire"))
                                                                                 : std::nullopt;
    changeField(*screen.form, module, champ, label, price);
    screen.form->errors.erase(champ);
    const ui::Effects draft = storeDraft(screen, context);
    effects.insert(effects.end(), draft.begin(), draft.end());
    dataChanged = true;
    showMessage(screen, target->objetCentral + " « " + label + " » créé et sélectionné.", false);
    return effects;
}

std::string deleteLabel(std::size_t count) {
    return std::to_string(count) + " élément(s) sélectionné(s)";
}

}  // namespace

std::optional<ModuleMsg> decodeModuleMsg(const Json& message, std::string_view payload) {
    const std::string type = textOr(message, "type");
    const std::string value = textOr(message, "valeur");
    if (type == "tableLoaded" || type == "recordSaved" || type == "quickCreated" || type == "recordsDeleted")
        return decodeAnswer(type, message, payload);
    if (type == "searchChanged") return SearchChangedMsg{value};
    if (type == "statusFilterChanged") return StatusFilterChangedMsg{value};
    if (type == "sortBy") return SortByMsg{textOr(message, "colonne")};
    if (type == "clearFilters") return ClearFiltersMsg{};
    if (type == "listScrolled")
        return ListScrolledMsg{static_cast<std::size_t>(std::max<std::int64_t>(0, integerAt(message, "premier").value_or(0))),
                               static_cast<std::size_t>(std::clamp<std::int64_t>(integerAt(message, "nombre").value_or(30), 1, 200)),
                               std::max(0.0, numberOr(message, "defilement", 0))};
    if (type == "toggleRow") return ToggleRowMsg{textOr(message, "id")};
    if (type == "toggleAllRows") return ToggleAllRowsMsg{};
    if (type == "askDeleteSelection") return AskDeleteSelectionMsg{};
    if (type == "askDeleteRecord") return AskDeleteRecordMsg{textOr(message, "id"), textOr(message, "depuis") == "fiche"};
    if (type == "cancelDelete") return CancelDeleteMsg{};
    if (type == "confirmDelete") return ConfirmDeleteMsg{};
    if (type == "openRecord") return OpenRecordMsg{textOr(message, "id")};
    if (type == "openActionSheet") return OpenActionSheetMsg{textOr(message, "id")};
    if (type == "closeActionSheet") return CloseActionSheetMsg{};
    if (type == "dismissMessage") return DismissMessageMsg{};
    if (type == "newRecord") return NewRecordMsg{momentOf(message)};
    if (type == "editRecord") return EditRecordMsg{textOr(message, "id")};
    if (type == "fieldChanged") return FieldChangedMsg{textOr(message, "cle"), value};
    if (type == "numericFocus") return NumericFocusMsg{textOr(message, "cle")};
    if (type == "saveRecord") return SaveRecordMsg{};
    if (type == "leaveSubView") return LeaveSubViewMsg{};
    if (type == "continueEditing") return ContinueEditingMsg{};
    if (type == "abandonForm") return AbandonFormMsg{};
    if (type == "openQuickCreation") return OpenQuickCreationMsg{textOr(message, "cle"), momentOf(message)};
    if (type == "quickFieldChanged") return QuickFieldChangedMsg{textOr(message, "cle"), value};
    if (type == "submitQuickCreation") return SubmitQuickCreationMsg{};
    if (type == "closeQuickCreation") return CloseQuickCreationMsg{};
    if (auto date = ui::decodeDateInputMsg(message)) {
        const bool quick = date->champ.starts_with(quickPrefix);
        if (quick) date->champ.erase(0, quickPrefix.size());
        return DateMsg{std::move(*date), quick};
    }
    return std::nullopt;
}

ui::Effects openModuleScreen(ModuleScreen& screen, const ModuleDefinition& module, bool training, ModuleContext& context) {
    if (!screen.moduleId.empty()) saveListState(screen);
    screen.moduleId = module.id;
    screen.training = training;
    backToList(screen);
    screen.selection.clear();
    screen.message.clear();
    screen.deleteConfirmation.reset();
    screen.deleting = false;
    const auto saved = screen.listStates.find(module.id);
    const ModuleListState state = saved != screen.listStates.end()
                                      ? saved->second
                                      : ModuleListState{"", "TOUS", module.triDefaut.colonne, module.triDefaut.sens.empty() ? "desc" : module.triDefaut.sens, 0};
    screen.query = ListQuery{state.recherche, state.filtreStatut, state.triColonne, state.triSens};
    screen.scrollY = state.scrollY;
    screen.firstRowInView = 0;
    refreshList(screen, module, context.data.byModule[module.id], true, true);
    return readRows(module, context);
}

void discardForm(ModuleScreen& screen) { backToList(screen); }

bool calendarOpen(const ModuleScreen& screen) {
    if (!screen.form) return false;
    const auto anyOpen = [](const std::map<std::string, ui::DateField>& dates) {
        return std::any_of(dates.begin(), dates.end(), [](const auto& entry) { return entry.second.calendarOpen; });
    };
    return anyOpen(screen.form->dates) || (screen.form->quick && anyOpen(screen.form->quick->dates));
}

bool handleModuleBack(ModuleScreen& screen, ui::Effects& effects) {
    if (screen.form && screen.form->guardOpen) {
        screen.form->guardOpen = false;
        return true;
    }
    if (screen.actionSheetId) {
        screen.actionSheetId.reset();
        return true;
    }
    if (screen.deleteConfirmation) {
        screen.deleteConfirmation.reset();
        return true;
    }
    if (screen.form && screen.form->quick) {
        screen.form->quick.reset();
        return true;
    }
    if (screen.subView != SubView::Liste) {
        const ui::Effects left = leaveSubView(screen);
        effects.insert(effects.end(), left.begin(), left.end());
        return true;
    }
    return false;
}

ModuleOutcome updateModuleScreen(ModuleScreen& screen, ModuleContext& context, ModuleMsg&& message) {
    ModuleOutcome outcome;
    if (auto* loaded = std::get_if<TableLoadedAnswerMsg>(&message)) {
        const std::string moduleId = loaded->loaded.moduleId;
        storeTable(context.data, std::move(loaded->loaded));
        const ModuleDefinition* module = findModuleById(screen.moduleId);
        if (!module) return outcome;
        ModuleRecords& records = context.data.byModule[module->id];
        if (moduleId == module->id) {
            refreshList(screen, *module, records, true, true);
            if (screen.subView == SubView::Fiche && !rowWithId(records.records, screen.ficheId)) outcome.effects = backToList(screen);
        }
        if (screen.form) refreshSuggestions(*screen.form, *module, context);
        return outcome;
    }
    const ModuleDefinition* found = findModuleById(screen.moduleId);
    if (!found) return outcome;
    const ModuleDefinition& module = *found;
    ModuleRecords& records = context.data.byModule[module.id];
    const RolePermissions& rights = context.rights;

    outcome.effects = std::visit(
        Overloaded{
            [&](TableLoadedAnswerMsg&) -> ui::Effects { return {}; },
            [&](SearchChangedMsg& m) -> ui::Effects {
                screen.query.recherche = std::move(m.text);
                refreshList(screen, module, records, false, false);
                saveListState(screen);
                return {};
            },
            [&](StatusFilterChangedMsg& m) -> ui::Effects {
                screen.query.filtreStatut = m.status.empty() ? "TOUS" : std::move(m.status);
                refreshList(screen, module, records, false, true);
                saveListState(screen);
                return {};
            },
            [&](SortByMsg& m) -> ui::Effects {
                if (!module.field(m.column)) return {};
                if (screen.query.triColonne == m.column) screen.query.triSens = screen.query.triSens == "asc" ? "desc" : "asc";
                else screen.query = ListQuery{screen.query.recherche, screen.query.filtreStatut, m.column, "asc"};
                refreshList(screen, module, records, true, true);
                saveListState(screen);
                return {};
            },
            [&](ClearFiltersMsg&) -> ui::Effects {
                screen.query.recherche.clear();
                screen.query.filtreStatut = "TOUS";
                refreshList(screen, module, records, false, true);
                saveListState(screen);
                return {};
            },
            [&](ListScrolledMsg& m) -> ui::Effects {
                screen.firstRowInView = m.first;
                screen.rowsInView = m.count;
                if (screen.subView == SubView::Liste) screen.scrollY = m.scrollY;
                return {};
            },
            [&](ToggleRowMsg& m) -> ui::Effects {
                if (!screen.selection.erase(m.id)) screen.selection.insert(m.id);
                refreshSelectionState(screen, records.records);
                return {};
            },
            [&](ToggleAllRowsMsg&) -> ui::Effects {
                const auto idColumn = records.records.column("id");
                if (screen.allVisibleSelected) screen.selection.clear();
                else if (idColumn) {
                    screen.selection.reserve(screen.visible.size());
                    for (std::size_t row : screen.visible) screen.selection.emplace(textIn(records.records, row, *idColumn));
                }
                refreshSelectionState(screen, records.records);
                return {};
            },
            [&](AskDeleteSelectionMsg&) -> ui::Effects {
                if (!rights.peutSupprimer) showMessage(screen, "Votre rôle ne permet pas la suppression d'enregistrements.", true);
                else if (!screen.selection.empty())
                    screen.deleteConfirmation = DeleteConfirmation{{screen.selection.begin(), screen.selection.end()}, deleteLabel(screen.selection.size())};
                return {};
            },
            [&](AskDeleteRecordMsg& m) -> ui::Effects {
                screen.actionSheetId.reset();
                if (!rights.peutSupprimer) {
                    showMessage(screen, "Votre rôle ne permet pas la suppression d'enregistrements.", true);
                    return {};
                }
                const auto row = rowWithId(records.records, m.id);
                if (!row) return {};
                screen.deleteConfirmation = DeleteConfirmation{
                    {m.id}, m.fromFiche ? "cette fiche (" + module.objetCentral + ")" : recordDisplayLabel(records.records, *row)};
                return {};
            },
            [&](CancelDeleteMsg&) -> ui::Effects {
                screen.deleteConfirmation.reset();
                return {};
            },
            [&](ConfirmDeleteMsg&) -> ui::Effects {
                if (!screen.deleteConfirmation || screen.deleting) return {};
                if (!rights.peutSupprimer) {
                    screen.deleteConfirmation.reset();
                    showMessage(screen, "Votre rôle ne permet pas la suppression d'enregistrements.", true);
                    return {};
                }
                screen.deleting = true;
                const std::vector<std::string> ids = screen.deleteConfirmation->ids;
                return {context.source.deleteRecords(module, ids, {context.actingUser, screen.training}, "recordsDeleted",
                                                     Json{{"module", module.id}, {"ids", ids}})};
            },
            [&](RecordsDeletedMsg& m) -> ui::Effects {
                screen.deleting = false;
                screen.deleteConfirmation.reset();
                if (!m.answer.ok) {
                    showMessage(screen, m.answer.erreur, true);
                    return {};
                }
                ui::Effects effects;
                if (const Json* ids = arrayAt(m.answer.contexte, "ids"))
                    for (const Json& id : *ids)
                        if (id.is_string()) {
                            screen.selection.erase(id.get_ref<const std::string&>());
                            if (screen.subView == SubView::Fiche && screen.ficheId == id.get<std::string>()) effects = backToList(screen);
                        }
                const std::int64_t count = m.answer.resultat.is_number_integer() ? m.answer.resultat.get<std::int64_t>() : 0;
                showMessage(screen, std::to_string(count) + " élément(s) supprimé(s) définitivement.", false);
                outcome.dataChanged = true;
                const ui::Effects reads = readRows(module, context);
                effects.insert(effects.end(), reads.begin(), reads.end());
                return effects;
            },
            [&](OpenRecordMsg& m) -> ui::Effects {
                if (!rowWithId(records.records, m.id)) return {};
                saveListState(screen);
                screen.actionSheetId.reset();
                screen.ficheId = m.id;
                screen.subView = SubView::Fiche;
                return {ui::ScrollToTop{}};
            },
            [&](OpenActionSheetMsg& m) -> ui::Effects {
                screen.actionSheetId = m.id;
                return {};
            },
            [&](CloseActionSheetMsg&) -> ui::Effects {
                screen.actionSheetId.reset();
                return {};
            },
            [&](DismissMessageMsg&) -> ui::Effects {
                screen.message.clear();
                return {};
            },
            [&](NewRecordMsg& m) -> ui::Effects {
                if (!rights.peutEcrire) {
                    showMessage(screen, "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.", true);
                    return {};
                }
                saveListState(screen);
                const auto draft = context.localStore.find(draftKey(module.id, screen.training));
                screen.form = startNewRecord(module, draft == context.localStore.end() ? std::nullopt : std::optional(draft->second), m.now);
                refreshSuggestions(*screen.form, module, context);
                screen.ficheId.clear();
                screen.actionSheetId.reset();
                screen.subView = SubView::Formulaire;
                return {ui::ScrollToTop{}};
            },
            [&](EditRecordMsg& m) -> ui::Effects {
                screen.actionSheetId.reset();
                if (!rights.peutEcrire) {
                    showMessage(screen, "Rôle Lecteur : la modification n'est pas autorisée.", true);
                    return {};
                }
                const auto row = rowWithId(records.records, m.id);
                if (!row) return {};
                saveListState(screen);
                screen.form = editRecord(module, records.records.record(*row));
                refreshSuggestions(*screen.form, module, context);
                screen.ficheId.clear();
                screen.subView = SubView::Formulaire;
                return {ui::ScrollToTop{}};
            },
            [&](FieldChangedMsg& m) -> ui::Effects {
                const FieldDefinition* field = module.field(m.key);
                if (!screen.form || !field) return {};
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
                    return m.answer.ok && textOr(m.answer.contexte, "module") == module.id ? readRows(module, context) : ui::Effects{};
                }
                RecordForm& form = *screen.form;
                form.saving = false;
                if (!m.answer.ok) {
                    form.guardOpen = false;
                    showMessage(screen, m.answer.erreur.empty() ? "Enregistrement non appliqué." : m.answer.erreur, true);
                    return {};
                }
                const bool created = form.isNew();
                ui::Effects effects = created ? removeDraft(screen, context) : ui::Effects{};
                showMessage(screen, created ? "Enregistrement créé avec succès." : "Modifications enregistrées.", false);
                const ui::Effects left = backToList(screen);
                const ui::Effects reads = readRows(module, context);
                effects.insert(effects.end(), reads.begin(), reads.end());
                effects.insert(effects.end(), left.begin(), left.end());
                outcome.dataChanged = true;
                return effects;
            },
            [&](LeaveSubViewMsg&) -> ui::Effects { return leaveSubView(screen); },
            [&](ContinueEditingMsg&) -> ui::Effects {
                if (screen.form) screen.form->guardOpen = false;
                return {};
            },
            [&](AbandonFormMsg&) -> ui::Effects { return backToList(screen); },
            [&](OpenQuickCreationMsg& m) -> ui::Effects {
                const ModuleDefinition* target = referencedModule(module, m.key);
                if (!screen.form || !target) return {};
                if (!rights.peutEcrire) {
                    showMessage(screen, "Rôle Lecteur : création refusée.", true);
                    return {};
                }
                screen.form->quick = startQuickCreation(*target, m.key, m.now);
                return {};
            },
            [&](QuickFieldChangedMsg& m) -> ui::Effects {
                if (!screen.form || !screen.form->quick) return {};
                QuickCreation& quick = *screen.form->quick;
                const ModuleDefinition* target = findModuleById(quick.moduleId);
                const FieldDefinition* field = target ? target->field(m.key) : nullptr;
                if (!field || field->type == FieldType::Calcule) return {};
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

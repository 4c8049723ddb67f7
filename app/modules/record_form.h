#pragma once
// The record form: creates or edits one record of a module from its field list, with the
// automatic values of a new record, live computed fields, the price copied from a chosen
// reference, the three checks run on saving, the draft kept for a new record and the quick
// creation of a referenced record.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/date_input.h"
#include "core/amounts.h"
#include "core/catalogue/module_catalogue.h"
#include "core/json_access.h"

namespace kaldeo::modules {

// The dialog that creates a record of the referenced module from a reference field.
struct QuickCreation {
    std::string champ;     // the form's reference field
    std::string moduleId;  // the referenced module
    Json values = Json::object();
    std::map<std::string, ui::DateField> dates;
    std::string error;
    bool saving = false;
};

struct RecordForm {
    Json values = Json::object();
    std::optional<std::string> id;  // the edited record; none for a new record
    std::int64_t baseVersion = 0;
    std::map<std::string, std::string> errors;  // field key → message
    bool dirty = false;
    std::string focusedNumeric;  // the numeric field showing what was typed in it
    std::map<std::string, std::string> typed;  // numeric field → its text as typed
    std::map<std::string, ui::DateField> dates;
    std::map<std::string, std::vector<std::string>> suggestions;  // reference field → labels offered
    bool guardOpen = false;  // the unsaved-input dialog
    bool saving = false;
    std::optional<QuickCreation> quick;

    bool isNew() const { return !id.has_value(); }
};

// The number kind of a numeric field's input; nullopt for other types.
std::optional<NumericKind> numericKind(FieldType type);

// Local storage key of a module's new-record draft.
std::string draftKey(std::string_view moduleId, bool training);

// A new record: the draft's values, each missing or empty one taking its new-record default.
RecordForm startNewRecord(const ModuleDefinition& module, const std::optional<std::string>& draftText, const Moment& now);
RecordForm editRecord(const ModuleDefinition& module, const Json& record);

// The value a field holds once `typed` is entered in its input: numbers for numeric fields when
// what is typed reads as one, the text otherwise.
Json fieldValue(const FieldDefinition& field, std::string_view typed);

// Sets the field, recomputes the computed fields and marks the form modified. `referencePrice`
// is the prix_unitaire of the referenced record whose label equals the new value, when a
// reference field names one.
void changeField(RecordForm& form, const ModuleDefinition& module, const std::string& key, Json value,
                 std::optional<double> referencePrice);

// The saving checks, in field order, one message per field: required, then a full date check,
// then no negative entier or montant.
std::map<std::string, std::string> checkRecord(const ModuleDefinition& module, const Json& values);

// What the form writes: its values, computed fields and est_exemple false, with the id when editing.
Json recordToWrite(const ModuleDefinition& module, const RecordForm& form);

// The fields the quick creation shows: the first six that are neither computed nor long text,
// then every other required field of that kind, so that the record can pass its checks.
std::vector<const FieldDefinition*> quickCreationFields(const ModuleDefinition& module);

QuickCreation startQuickCreation(const ModuleDefinition& target, std::string champ, const Moment& now);

// The first failing check of a quick creation: required fields, then dates.
std::optional<std::string> checkQuickCreation(const ModuleDefinition& module, const Json& values);

// The record a quick creation saves, its computed fields filled and the dialog marked saving;
// nothing while it is saving, or when a check fails, whose message the dialog then shows.
std::optional<Json> quickCreationToSave(QuickCreation& quick, const ModuleDefinition& module);

}  // namespace kaldeo::modules

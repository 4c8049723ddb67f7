/*
 * Builds and checks the values of the record form from a module's field list. A new form lays
 * drafted values over the module's new-record defaults. An edited form takes the record's values,
 * with missing or null ones read as empty text. Both fill their date inputs from those values.
 * Field changes go through changeField, which recomputes the computed fields after each write;
 * checkRecord and recordToWrite run on saving. The quick creation has its own path: defaults,
 * checks that stop at the first failure, and a saving flag that blocks a second submission until
 * the answer clears it.
 */
#include "app/modules/record_form.h"

#include "app/modules/record_text.h"
#include "core/amounts.h"
#include "core/date_rules.h"
#include "core/text_fold.h"

namespace kaldeo::modules {

namespace {

// A missing member, a null, or a string of only white space counts as empty. Numbers, zero
// included, and booleans never do, so a required montant holding 0 passes the required check.
bool isEmptyValue(const Json* value) {
    if (!value || value->is_null()) return true;
    if (value->is_string()) return trimWhiteSpace(value->get_ref<const std::string&>()).empty();
    return false;
}

// One date input per date field, its text read from the field's current value; fields of other
// types get no entry.
std::map<std::string, ui::DateField> dateFieldsOf(const ModuleDefinition& module, const Json& values) {
    std::map<std::string, ui::DateField> dates;
    for (const FieldDefinition& field : module.champs)
        if (field.type == FieldType::Date) dates[field.cle].text = valueText(member(values, field.cle));
    return dates;
}

std::string requiredMessage(const FieldDefinition& field) { return "Le champ « " + field.libelle + " » est obligatoire."; }

}  // namespace

// Calcule and every other type give nullopt, so fieldValue keeps their input as text.
std::optional<NumericKind> numericKind(FieldType type) {
    switch (type) {
        case FieldType::Montant: return NumericKind::Montant;
        case FieldType::Entier: return NumericKind::Entier;
        case FieldType::Decimal: return NumericKind::Decimal;
        default: return std::nullopt;
    }
}

// The mode picks the suffix, so training and real mode each keep their own draft of the same
// module.
std::string draftKey(std::string_view moduleId, bool training) {
    return "kaldeo-draft-" + std::string(moduleId) + (training ? "-form" : "-op");
}

RecordForm startNewRecord(const ModuleDefinition& module, const std::optional<std::string>& draftText, const Moment& now) {
    RecordForm form;
    const Json defaults = newRecordDefaults(module, now);
    // Draft text that fails to parse, or that is not an object, is ignored, and every field then
    // takes its default.
    const std::optional<Json> draft = draftText ? parseJson(*draftText) : std::nullopt;
    for (const FieldDefinition& field : module.champs) {
        const Json* drafted = draft && draft->is_object() ? member(*draft, field.cle) : nullptr;
        // An empty drafted value also falls back to the default. A field with neither a drafted
        // value nor a default gets no member at all.
        if (!isEmptyValue(drafted)) form.values[field.cle] = *drafted;
        else if (const Json* fallback = member(defaults, field.cle)) form.values[field.cle] = *fallback;
    }
    // Run over the merged values before the date inputs are read from them.
    computeFields(module, form.values);
    form.dates = dateFieldsOf(module, form.values);
    return form;
}

RecordForm editRecord(const ModuleDefinition& module, const Json& record) {
    RecordForm form;
    for (const FieldDefinition& field : module.champs) {
        const Json* value = member(record, field.cle);
        // Every field of the module gets a member, so inputs of null or absent values show blank.
        form.values[field.cle] = value && !value->is_null() ? *value : Json("");
    }
    form.id = textOr(record, "id");
    // A record without a version is edited as version 1. A new form keeps 0, the version the save
    // sends with it.
    form.baseVersion = integerAt(record, "version_enregistrement").value_or(1);
    form.dates = dateFieldsOf(module, form.values);
    return form;
}

// For a Montant field, for example: "  " gives "", which the required check later catches; text
// that parseNumericInput reads gives a number; anything else stays as the typed string, which
// checkRecord's sign check parses again. Non-numeric types always keep the text.
Json fieldValue(const FieldDefinition& field, std::string_view typed) {
    if (const auto kind = numericKind(field.type)) {
        if (trimWhiteSpace(typed).empty()) return "";
        if (const auto number = parseNumericInput(typed, *kind)) return *number;
    }
    return std::string(typed);
}

void changeField(RecordForm& form, const ModuleDefinition& module, const std::string& key, Json value,
                 std::optional<double> referencePrice) {
    const FieldDefinition* field = module.field(key);
    // Unknown keys and computed fields are ignored, and the form is not marked dirty; computed
    // values come only from computeFields.
    if (!field || field->type == FieldType::Calcule) return;
    form.values[key] = std::move(value);
    // The price is copied only when the module has its own prix_unitaire field. It overwrites what
    // was typed there, and the recompute below already sees it.
    if (field->type == FieldType::Reference && referencePrice && module.field("prix_unitaire"))
        form.values["prix_unitaire"] = *referencePrice;
    form.dirty = true;
    computeFields(module, form.values);
}

std::map<std::string, std::string> checkRecord(const ModuleDefinition& module, const Json& values) {
    std::map<std::string, std::string> errors;
    for (const FieldDefinition& field : module.champs) {
        if (field.type == FieldType::Calcule) continue;
        const Json* value = member(values, field.cle);
        // A missing required value gets only this message: continue skips the date and sign checks
        // for that field.
        if (field.obligatoire && isEmptyValue(value)) {
            errors[field.cle] = requiredMessage(field);
            continue;
        }
        if (field.type == FieldType::Date && !isEmptyValue(value)) {
            const DateCheck check = validateDate(valueText(value));
            if (!check.valid) errors[field.cle] = check.message;
            continue;
        }
        if (field.type == FieldType::Entier || field.type == FieldType::Montant) {
            // Text still holding what was typed is parsed too: "-5" is refused, while text that
            // does not parse counts as 0 and passes. Decimal fields have no sign check.
            const bool negative = value && ((value->is_number() && value->get<double>() < 0) ||
                                            (value->is_string() && parseNumericInput(value->get<std::string>(), NumericKind::Decimal).value_or(0) < 0));
            if (negative) errors[field.cle] = "Le champ « " + field.libelle + " » ne peut pas être négatif.";
        }
    }
    return errors;
}

Json recordToWrite(const ModuleDefinition& module, const RecordForm& form) {
    Json record = form.values;
    computeFields(module, record);
    // Whatever the edited record held, what the form writes is never an example. A new record
    // carries no id.
    record["est_exemple"] = false;
    if (form.id) record["id"] = *form.id;
    return record;
}

std::vector<const FieldDefinition*> quickCreationFields(const ModuleDefinition& module) {
    std::vector<const FieldDefinition*> shown;
    for (const FieldDefinition& field : module.champs) {
        if (field.type == FieldType::Calcule || field.type == FieldType::Textarea) continue;
        // Until six fields are taken every eligible field joins; after that only required ones do.
        // With eight eligible fields where only the eighth is required, the first six and the
        // eighth are shown.
        if (shown.size() < 6 || field.obligatoire) shown.push_back(&field);
    }
    return shown;
}

QuickCreation startQuickCreation(const ModuleDefinition& target, std::string champ, const Moment& now) {
    QuickCreation quick;
    quick.champ = std::move(champ);
    quick.moduleId = target.id;
    // Only the target's defaults are used: a quick creation reads no draft.
    quick.values = newRecordDefaults(target, now);
    quick.dates = dateFieldsOf(target, quick.values);
    return quick;
}

std::optional<std::string> checkQuickCreation(const ModuleDefinition& module, const Json& values) {
    // Unlike checkRecord, this returns the first failure only and checks no sign. A date message
    // is prefixed with the field's label, because the dialog has a single error line.
    for (const FieldDefinition& field : module.champs) {
        if (field.type == FieldType::Calcule) continue;
        const Json* value = member(values, field.cle);
        if (field.obligatoire && isEmptyValue(value)) return requiredMessage(field);
        if (field.type == FieldType::Date && !isEmptyValue(value)) {
            const DateCheck check = validateDate(valueText(value));
            if (!check.valid) return field.libelle + " : " + check.message;
        }
    }
    return std::nullopt;
}

std::optional<Json> quickCreationToSave(QuickCreation& quick, const ModuleDefinition& module) {
    // A submission while a write is pending yields nothing, so the record is written once; the
    // answer's handler clears the flag.
    if (quick.saving) return std::nullopt;
    computeFields(module, quick.values);
    if (const auto failure = checkQuickCreation(module, quick.values)) {
        quick.error = *failure;
        return std::nullopt;
    }
    quick.error.clear();
    quick.saving = true;
    Json record = quick.values;
    record["est_exemple"] = false;
    return record;
}

}  // namespace kaldeo::modules

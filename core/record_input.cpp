/*
 * Checks a record before the store writes it and turns the first breach into a refusal with a
 * French message for the user and an English detail. validateRecordInput first checks id and
 * op_uuid through validateIdentifier, then each value against the general limits and, for keys the
 * module's catalogue defines, against the field's type. The size of the whole record as JSON comes
 * last. It stops at the first failure, so only one reason is ever reported.
 */
#include "core/record_input.h"

namespace kaldeo {

namespace {

// Every refusal message starts with the same French prefix, so the user can tell a refused write
// from other errors.
Error refusal(const std::string& reason, const std::string& detail) {
    return makeError("Enregistrement refusé : " + reason, detail);
}

// Calcule counts as numeric here, so computed fields take a number or numeric text like any other
// number field.
bool isNumericType(FieldType type) {
    return type == FieldType::Montant || type == FieldType::Entier || type == FieldType::Decimal || type == FieldType::Calcule;
}

}  // namespace

Result<void> validateIdentifier(std::string_view key, const Json* value) {
    const std::string label = key == "op_uuid" ? "l'identifiant d'opération" : "l'identifiant";
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty())
        return refusal(label + " doit être un texte non vide.", std::string(key) + " is not a non-empty string");
    if (value->get_ref<const std::string&>().size() > maxIdentifierBytes)
        return refusal(label + " est trop long.", std::string(key) + " too long");
    return {};
}

Result<void> validateRecordInput(const ModuleDefinition& module, const Json& partial) {
    if (!partial.is_object()) return refusal("un objet JSON est attendu.", "record is not an object");
    // These run before the loop, so a bad identifier is reported ahead of any other value's fault.
    for (std::string_view key : {"id", "op_uuid"})
        if (const Json* value = member(partial, key)) KALDEO_TRY(validateIdentifier(key, value));
    for (const auto& [key, value] : partial.items()) {
        const FieldDefinition* field = module.field(key);
        const std::string label = field ? "le champ « " + field->libelle + " »" : "la valeur « " + key + " »";
        if (value.is_object() || value.is_array() || value.is_binary())
            return refusal(label + " doit être une valeur simple.", key + " is nested");
        if (value.is_string() && value.get_ref<const std::string&>().size() > maxRecordTextBytes)
            return refusal(label + " est trop long.", key + " exceeds the text limit");
        if ((key == "est_exemple" || key == "est_formation") && !value.is_boolean())
            return refusal(label + " doit être vrai ou faux.", key + " is not a boolean");
        if (key == "version_enregistrement" && !value.is_number_integer() && !value.is_number_unsigned())
            return refusal("la version doit être un nombre entier.", "version is not an integer");
        if (key == "version_enregistrement" && value.is_number_unsigned() && value.get<std::uint64_t>() > maxRecordVersion)
            return refusal("la version est trop grande.", "version above 2^53");
        // Keys outside the catalogue and null values skip the type checks, so null is accepted for
        // every field type.
        if (!field || value.is_null()) continue;
        if (isNumericType(field->type) && !value.is_number() && !value.is_string())
            return refusal(label + " doit être un nombre.", key + " is not numeric");
        if (!isNumericType(field->type) && field->type != FieldType::Booleen && !value.is_string())
            return refusal(label + " doit être un texte.", key + " is not text");
        if (field->type == FieldType::Booleen && !value.is_boolean())
            return refusal(label + " doit être vrai ou faux.", key + " is not a boolean");
    }
    // This runs after the per-value checks: four texts of 1 MiB each pass the text limit, but the
    // whole record then exceeds the 4 MiB limit here.
    if (dumpJson(partial).size() > maxRecordBytes) return refusal("l'enregistrement est trop volumineux.", "record too large");
    return {};
}

}  // namespace kaldeo

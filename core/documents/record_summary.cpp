/*
 * Builds the chat summary of one record from the module's fields and the organisation profile.
 * Each value goes through printedValue, with the currency fixed once by documentCurrency.
 */
#include "core/documents/record_summary.h"

#include "core/documents/printed_value.h"
#include "core/text_fold.h"

namespace kaldeo {

std::string recordSummary(const ModuleDefinition& module, const RecordTable& table, std::size_t row, const Json& profile) {
    const std::string currency = documentCurrency(profile);
    std::string text = "*" + textOr(profile, "nomOrganisme") + " — " + module.objetCentral + "*";
    for (const FieldDefinition& field : module.champs) {
        // The blank test reads the plain text even for money fields, so a missing amount is
        // skipped rather than formatted from 0.
        if (trimWhiteSpace(printedText(table, row, field.cle)).empty()) continue;
        text += "\n- " + field.libelle + " : " + printedValue(field, table, row, currency);
    }
    return text;
}

}  // namespace kaldeo

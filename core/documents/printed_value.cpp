/*
 * Turns one record cell into the text that a document or a message prints. printsAsMoney chooses
 * between an amount formatted with the currency and the plain text of the value. printedText and
 * printedNumber look the field's key up as a column of the RecordTable, so a key with no column
 * prints as empty text or as 0.
 */
#include "core/documents/printed_value.h"

#include "core/amounts.h"
#include "core/catalogue/module_catalogue.h"
#include "core/record_list.h"

namespace kaldeo {

bool printsAsMoney(const FieldDefinition& field) {
    if (field.type == FieldType::Montant) return true;
    if (field.type != FieldType::Calcule) return false;
    // A substring match on the key as it is, with no case folding, so "sous_total" or
    // "cout_unitaire" count as money.
    for (std::string_view word : {"total", "reste", "valeur", "montant", "cout", "recette"})
        if (field.cle.find(word) != std::string::npos) return true;
    return false;
}

std::string documentCurrency(const Json& profile) {
    std::string devise = textOr(profile, "devise");
    return devise.empty() ? std::string("FCFA") : devise;
}

std::string printedText(const RecordTable& table, std::size_t row, std::string_view key) {
    std::string text;
    if (const auto column = table.column(key)) appendValueText(text, table, table.value(row, *column));
    return text;
}

double printedNumber(const RecordTable& table, std::size_t row, std::string_view key) {
    const auto column = table.column(key);
    return column ? numericValue(table, table.value(row, *column)) : 0.0;
}

std::string printedValue(const FieldDefinition& field, const RecordTable& table, std::size_t row, std::string_view currency) {
    if (printsAsMoney(field)) return formatAmount(printedNumber(table, row, field.cle), currency);
    return printedText(table, row, field.cle);
}

}  // namespace kaldeo

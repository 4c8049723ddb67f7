#pragma once
// How a record value is written on a document: money with the organisation's currency, anything
// else as JavaScript's String writes it.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/catalogue/module_definition.h"
#include "core/json_access.h"
#include "core/record_table.h"

namespace kaldeo {

// montant, or calcule whose key contains total, reste, valeur, montant, cout or recette. Unlike the
// list's sort rule, a computed margin is not money here: it prints as the number it is.
bool printsAsMoney(const FieldDefinition& field);

// The profile's `devise`; "FCFA" when it is empty or not a text.
std::string documentCurrency(const Json& profile);

// The record's value under `key` as text ("" when missing).
std::string printedText(const RecordTable& table, std::size_t row, std::string_view key);

// The record's value under `key` read as a number (missing or not a number: 0).
double printedNumber(const RecordTable& table, std::size_t row, std::string_view key);

// The value as the field prints it: money when printsAsMoney, otherwise its text.
std::string printedValue(const FieldDefinition& field, const RecordTable& table, std::size_t row, std::string_view currency);

}  // namespace kaldeo

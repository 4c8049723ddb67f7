#pragma once
// Form fields on wide screens: each field's width class, the packing of fields into rows of at
// most four, and each field's share of its row's width.
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/module_definition.h"

namespace kaldeo {

struct WidthClass {
    std::string_view profil;  // "pleine_largeur", "etendu", "genereux", "modere" or "compact"
    int poidsBase = 0;        // 100, 40, 30, 20 or 10: the row room the field asks for
};

// From the field's type, key and label: long texts take a whole row, small numbers little room,
// names much, addresses and long lists a fair share, dates, amounts, codes and statuses a moderate
// share.
WidthClass widthClass(const FieldDefinition& field);

// A key that names a code or a number given to a record: code, ref, reference, numero, num or
// matricule, alone or followed by "_" (code_article, numero_facture).
bool isCodeKey(std::string_view key);

struct FormLayoutEntry {
    std::string cle;
    std::string profil;
    int poidsBase = 0;
    int pourcentage = 0;  // share of the row's width, whole; a row's shares add up to 100
    int ligneIndex = 0;   // row, from 0
};

// One entry per field, in field order, which is also row order: packing never reorders fields.
std::vector<FormLayoutEntry> formLayout(const std::vector<FieldDefinition>& fields);

// Whole percentages for the weights of one row, in the same order; no field gets less than 10.
std::vector<int> rowPercentages(const std::vector<int>& poids);

}  // namespace kaldeo

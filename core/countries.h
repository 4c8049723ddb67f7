#pragma once
// The countries the shop can be set up for, with their dialling prefix and currency.
#include <array>
#include <string>
#include <string_view>

namespace kaldeo {

struct CountryEntry {
    std::string_view nom;             // display name
    std::string_view code;            // two-letter country code
    std::string_view indicatif;       // international dialling prefix, "+242"
    std::string_view devise;          // ISO currency code, "XAF"
    std::string_view deviseAffichee;  // currency text shown after amounts, "FCFA"
};

// In display order.
const std::array<CountryEntry, 13>& countryTable();

// The entry with this code; "République du Congo" for a code that is not in the table.
const CountryEntry& countryByCode(std::string_view code);

// The block printed at the top right of documents for this country:
// "République du Congo\nDevise : FCFA (XAF)".
std::string countryMentions(const CountryEntry& country);

}  // namespace kaldeo

/*
 * Holds the fixed table of thirteen countries in display order, looks entries up by their
 * two-letter code with a fallback entry, and builds the country block printed on documents.
 */
#include "core/countries.h"

namespace kaldeo {

namespace {

constexpr std::array<CountryEntry, 13> kCountries = {{
    {"Cameroun", "CM", "+237", "XAF", "FCFA"},
    {"République centrafricaine", "CF", "+236", "XAF", "FCFA"},
    {"République du Congo", "CG", "+242", "XAF", "FCFA"},
    {"Gabon", "GA", "+241", "XAF", "FCFA"},
    {"Tchad", "TD", "+235", "XAF", "FCFA"},
    {"Bénin", "BJ", "+229", "XOF", "FCFA"},
    {"Burkina Faso", "BF", "+226", "XOF", "FCFA"},
    {"Côte d'Ivoire", "CI", "+225", "XOF", "FCFA"},
    {"Mali", "ML", "+223", "XOF", "FCFA"},
    {"Niger", "NE", "+227", "XOF", "FCFA"},
    {"Sénégal", "SN", "+221", "XOF", "FCFA"},
    {"Togo", "TG", "+228", "XOF", "FCFA"},
    {"République démocratique du Congo", "CD", "+243", "CDF", "CDF"},
}};

// This is an index into kCountries, so reordering the table changes which country is the default.
constexpr std::size_t kDefaultCountry = 2;  // République du Congo

}  // namespace

const std::array<CountryEntry, 13>& countryTable() { return kCountries; }

const CountryEntry& countryByCode(std::string_view code) {
    for (const CountryEntry& country : kCountries)
        if (country.code == code) return country;
    // An unknown or empty code gets the default entry rather than an error, so callers always
    // receive a reference into the table.
    return kCountries[kDefaultCountry];
}

std::string countryMentions(const CountryEntry& country) {
    std::string text(country.nom);
    text.append("\nDevise : ").append(country.deviseAffichee).append(" (").append(country.devise).append(")");
    return text;
}

}  // namespace kaldeo

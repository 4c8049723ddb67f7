/*
 * Builds the organisation profile from fixed defaults, lays a stored profile over them, and lets a
 * chosen country reset the country fields. Every read should go through mergeOrganisationProfile,
 * so that keys missing from the stored object still get a value.
 */
#include "core/organisation_profile.h"

#include "core/countries.h"

namespace kaldeo {

Json defaultOrganisationProfile() {
    return Json{{"nomOrganisme", "Mon Entreprise"},
                {"niveaux", Json::array()},
                {"paysCode", "CG"},
                {"devise", "FCFA"},
                {"mentionsDroite", "République du Congo\nDevise : FCFA (XAF)"},
                {"villeSignature", "Brazzaville"},
                {"signataireTitre", ""},
                {"signataireNom", ""},
                {"signataireFonction", "Le Responsable"},
                {"afficherLogo", false},
                {"apposerSignature", false},
                {"apposerCachet", false}};
}

Json mergeOrganisationProfile(const Json& stored) {
    Json profile = defaultOrganisationProfile();
    if (!stored.is_object()) return profile;
    // Top-level keys only: a stored nested value replaces the default whole, and stored keys
    // unknown to the defaults are kept.
    for (const auto& [key, value] : stored.items()) profile[key] = value;
    return profile;
}

void chooseCountry(Json& profile, std::string_view code) {
    const CountryEntry& country = countryByCode(code);
    profile["paysCode"] = country.code;
    profile["devise"] = country.deviseAffichee;
    profile["mentionsDroite"] = countryMentions(country);
}

}  // namespace kaldeo

#pragma once
// The organisation profile: the shop's identity and document preferences, one JSON object stored
// as the settings row "structure". What the rest of the system sees is always the stored object
// merged over the defaults, key by key.
#include <string_view>

#include "core/json_access.h"

namespace kaldeo {

Json defaultOrganisationProfile();

// Shallow merge: a stored key wins, even with an empty text; a missing key takes its default.
// Anything other than an object counts as nothing stored.
Json mergeOrganisationProfile(const Json& stored);

// Choosing a country sets its code, its displayed currency and the country's header mentions,
// replacing whatever mentions were typed.
void chooseCountry(Json& profile, std::string_view code);

// The image keys of the profile and the switch that goes with each.
struct ProfileImage {
    std::string_view imageKey;
    std::string_view switchKey;
};
inline constexpr ProfileImage profileImages[] = {
    {"logoDataUrl", "afficherLogo"}, {"signatureDataUrl", "apposerSignature"}, {"cachetDataUrl", "apposerCachet"}};

}  // namespace kaldeo

#include "core/documents/printed_identity.h"

#include "core/image_data_url.h"

namespace kaldeo {

namespace {

// An image is printed when its switch is on and it holds an image as a data URL. Anything else
// (an address on the network, a file path, damaged data) is left out: a document never reaches
// outside the device, and a broken image does not stop it.
std::optional<std::string> printedImage(const Json& profile, std::string_view imageKey, std::string_view switchKey) {
    if (!booleanOr(profile, switchKey, false)) return std::nullopt;
    std::string url = textOr(profile, imageKey);
    if (!hasImageSignature(url)) return std::nullopt;
    return url;
}

std::string joinNonEmpty(std::initializer_list<std::string> parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

}  // namespace

PrintedIdentity printedIdentity(const A4Document& document) {
    const Json& profile = document.structure;
    PrintedIdentity identity;
    identity.nomOrganisme = textOr(profile, "nomOrganisme");
    if (!identity.nomOrganisme.empty()) identity.nomEtNiveaux.push_back(identity.nomOrganisme);
    if (const Json* niveaux = arrayAt(profile, "niveaux"))
        for (const Json& line : *niveaux)
            if (line.is_string() && !line.get_ref<const std::string&>().empty()) identity.nomEtNiveaux.push_back(line.get<std::string>());

    identity.blocDroit = joinNonEmpty({textOr(profile, "mentionsDroite"),
                                       document.reference.empty() ? std::string() : "Réf. : " + document.reference,
                                       "Date : " + document.dateDocument},
                                      "\n");
    identity.logo = printedImage(profile, "logoDataUrl", "afficherLogo");
    identity.signature = printedImage(profile, "signatureDataUrl", "apposerSignature");
    identity.cachet = printedImage(profile, "cachetDataUrl", "apposerCachet");

    std::string ville = textOr(profile, "villeSignature");
    identity.lieuEtDate = "Fait à " + (ville.empty() ? std::string("________") : ville) + ", le " + document.dateDocument;
    identity.fonction = textOr(profile, "signataireFonction");
    if (identity.fonction.empty()) identity.fonction = "Le Responsable";
    identity.signataire = joinNonEmpty({textOr(profile, "signataireTitre"), textOr(profile, "signataireNom")}, " ");
    return identity;
}

}  // namespace kaldeo

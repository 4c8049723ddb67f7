#pragma once
// What the organisation profile puts on an A4 document, read the same way by the PDF layout and
// the print document.
#include <optional>
#include <string>
#include <vector>

#include "core/documents/a4_document.h"

namespace kaldeo {

struct PrintedIdentity {
    std::vector<std::string> nomEtNiveaux;  // the name then the `niveaux` lines, empty ones dropped
    std::string nomOrganisme;
    std::string blocDroit;                  // mentions, "Réf. : {reference}", "Date : {date}", one per line
    std::optional<std::string> logo;        // data URLs, only when their switch is on
    std::optional<std::string> signature;
    std::optional<std::string> cachet;
    std::string lieuEtDate;                 // "Fait à {ville}, le {date}"
    std::string fonction;                   // the signer's function, "Le Responsable" when empty
    std::string signataire;                 // title and name joined by a space; may be empty
};

PrintedIdentity printedIdentity(const A4Document& document);

}  // namespace kaldeo

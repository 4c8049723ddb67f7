#pragma once
// The certificate of a passed module and the diploma of the whole course: their texts, their file
// names and their A4 page as a pdfmake document definition.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/catalogue/module_definition.h"
#include "core/json_access.h"
#include "core/training/training_result.h"

namespace kaldeo {

enum class TitleKind { Certificat, Diplome };

struct TitleDocument {
    TitleKind kind = TitleKind::Certificat;
    std::string apprenant;
    std::string module;  // the module's nom; empty for the diploma
    int note = 0;
    std::string dateReussite;
    std::string dateDelivrance;
    std::string reference;
};

// From the module's stored result (best score, dates, reference).
TitleDocument certificateOf(const TrainingResult& result, const ModuleDefinition& module);
// Today's dates and a new "DIPL-LBR-…" reference.
TitleDocument diplomaOf(std::string_view apprenant, std::string_view today, std::int64_t nowMs);

// "Certificat de réussite KALDEO" / "Diplôme officiel KALDEO": the dialog's heading.
std::string titleDialogHeading(TitleKind kind);
// "CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE" / "DIPLÔME OFFICIEL KALDEO DE FIN DE FORMATION".
std::string titleHeadline(TitleKind kind);
// The shorter statement of the on-screen preview.
std::string previewStatement(const TitleDocument& title);
// The statement printed on the PDF.
std::string printedStatement(const TitleDocument& title);
// "Certificat-KALDEO-{reference}.pdf" / "Diplome-KALDEO-{reference}.pdf".
std::string titleFileName(const TitleDocument& title);
// The learner's name as printed: cut to 120 characters with "…" so that the page stays one page.
std::string printedLearnerName(std::string_view apprenant);

// The one-page A4 portrait definition. Its images are the issuer's SVG drawings as "svg" nodes.
Json titlePdfLayout(const TitleDocument& title);

}  // namespace kaldeo

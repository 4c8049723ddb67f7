/*
 * Builds the blank entry form of a module: a numbered "Repère" column, the labels of up to the
 * orientation's maximum of non-computed fields, then a "Reporté" tick column and an empty "Réf.
 * app" column. A fixed number of numbered, otherwise empty rows follows. The form gets no document
 * kind and stays unsignable.
 */
#include "core/documents/document_builders.h"

namespace kaldeo {

A4Document buildBlankForm(const ModuleDefinition& module, const Json& profile, Orientation orientation, std::string dateDocument) {
    // The cap is 5 fields in portrait and 8 in landscape.
    const std::size_t mostFields = static_cast<std::size_t>(pageGeometry(orientation).maxChampsVierge);
    const int rowCount = orientation == Orientation::Landscape ? 10 : 12;

    A4Document document;
    document.titre = "Fiche de saisie vierge — " + module.nom;
    document.dateDocument = std::move(dateDocument);
    document.structure = profile;
    document.orientation = orientation;

    document.entetes.push_back("Repère");
    for (const FieldDefinition& field : module.champs) {
        // The count excludes the leading "Repère". Calcule fields are skipped without using a
        // slot, so later fields can still fill the cap.
        if (document.entetes.size() - 1 >= mostFields) break;
        if (field.type != FieldType::Calcule) document.entetes.push_back(field.libelle);
    }
    const std::size_t fieldCount = document.entetes.size() - 1;
    document.entetes.push_back("Reporté");
    document.entetes.push_back("Réf. app");

    for (int i = 1; i <= rowCount; ++i) {
        // Each row has fieldCount + 3 cells: Repère, the fields, Reporté and Réf. app. With 5
        // fields, a row has 8 cells and "[ ]" goes at index 6, under "Reporté".
        std::vector<std::string> line(fieldCount + 3);
        line.front() = std::to_string(i);
        line[fieldCount + 1] = "[ ]";
        document.lignes.push_back(std::move(line));
    }
    return document;
}

}  // namespace kaldeo

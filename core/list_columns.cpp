/*
 * Decides which list columns are shown whole and how the other text columns split the table's
 * width. listColumnWidths checks each field with shownWholeInList and gathers the base weight of
 * each other field's width class. rowPercentages turns those weights into shares, which are
 * written back at each column's position.
 */
#include "core/list_columns.h"

#include "core/field_presentation.h"
#include "core/form_layout.h"

namespace kaldeo {

bool shownWholeInList(const FieldDefinition& field) {
    switch (field.type) {
        case FieldType::Date:
        case FieldType::Montant:
        case FieldType::Entier:
        case FieldType::Decimal:
        case FieldType::Calcule:
        case FieldType::Statut:
        case FieldType::Booleen: return true;
        // A reference holds the label of the record it picks (a title), not a code.
        case FieldType::Texte: return isCodeKey(field.cle);
        default: return false;
    }
}

bool isShortText(std::string_view text) { return estimateWidthEm(text) <= shortTextEm; }

std::vector<ListColumnWidth> listColumnWidths(const std::vector<const FieldDefinition*>& columns) {
    std::vector<ListColumnWidth> widths(columns.size());
    std::vector<std::size_t> texts;
    std::vector<int> poids;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        widths[i].entier = shownWholeInList(*columns[i]);
        if (widths[i].entier) continue;
        texts.push_back(i);
        poids.push_back(widthClass(*columns[i]).poidsBase);
    }
    // shares is read by text-column order, so shares[t] belongs to column texts[t]. Columns shown
    // whole keep pourcentage 0.
    const std::vector<int> shares = rowPercentages(poids);
    for (std::size_t t = 0; t < texts.size(); ++t) widths[texts[t]].pourcentage = shares[t];
    return widths;
}

}  // namespace kaldeo

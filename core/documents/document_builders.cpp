/*
 * Turns records of a module into an A4Document of one of two shapes: a one-record sheet of
 * label/value rows, or a register table of many records. buildDocument chooses between them. Both
 * shapes start from startDocument, which copies the shared request fields and the profile, and
 * then fill headers, rows, column widths and alignments. The register takes its column keys from
 * registerColumns, which is capped by the page geometry's column limit. It adds a totals row for
 * money fields and, when a resolver is given, per-cell alignments. A reference is set from the
 * first list column for a sheet, or for a register of exactly one row.
 */
#include "core/documents/document_builders.h"

#include <algorithm>

#include "core/amounts.h"
#include "core/text_cut.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

// A document with the parts every kind shares.
A4Document startDocument(const DocumentRequest& request, const Json& profile) {
    // typeDocument is not set here; each builder assigns it right after this call.
    A4Document document;
    document.titre = request.titre;
    document.dateDocument = request.dateDocument;
    document.structure = profile;
    document.orientation = request.orientation;
    document.signable = request.signable;
    return document;
}

// The record's value under `key`, or the first 8 characters of its id when that value is empty.
std::string referenceOf(const RecordTable& table, std::size_t row, std::string_view key) {
    std::string value = printedText(table, row, key);
    if (!value.empty()) return value;
    return std::string(firstCharacters(table.textOf(row, "id"), 8));
}

// Lays one record out as one label/value pair per entry of module.champs, in that order. Money
// fields are formatted by printedValue in the profile's currency, other fields are their trimmed
// printed text, and an empty result is printed as "—".
A4Document recordSheet(const ModuleDefinition& module, const RecordTable& table, std::size_t row,
                       const DocumentRequest& request, const Json& profile) {
    A4Document document = startDocument(request, profile);
    document.typeDocument = DocumentKind::Fiche;
    const std::string currency = documentCurrency(profile);

    std::vector<std::pair<std::string, std::string>> pairs;
    for (const FieldDefinition& field : module.champs) {
        std::string value = printsAsMoney(field) ? printedValue(field, table, row, currency)
                                                 : std::string(trimWhiteSpace(printedText(table, row, field.cle)));
        pairs.emplace_back(field.libelle, value.empty() ? "—" : std::move(value));
    }

    // Portrait gives a two-column table with one field per line.
    if (request.orientation == Orientation::Portrait) {
        document.entetes = {"Rubrique", "Information enregistrée"};
        document.largeursColonnes = {"34%", "66%"};
        for (auto& [label, value] : pairs) document.lignes.push_back({std::move(label), std::move(value)});
    } else {
        // The first half of the fields runs down the left, the second half down the right.
        document.entetes = {"Rubrique", "Information", "Rubrique", "Information"};
        document.largeursColonnes = {"19%", "31%", "19%", "31%"};
        const std::size_t half = (pairs.size() + 1) / 2;
        for (std::size_t i = 0; i < half; ++i) {
            std::vector<std::string> line = {pairs[i].first, pairs[i].second, "", ""};
            if (i + half < pairs.size()) {
                line[2] = pairs[i + half].first;
                line[3] = pairs[i + half].second;
            }
            document.lignes.push_back(std::move(line));
        }
    }
    // One left entry per header, so columnAlignment finds an entry for every column.
    document.alignements.assign(document.entetes.size(), HorizontalAlignment::Left);
    // Without list columns the sheet carries no reference.
    if (!module.colonnes.empty()) document.reference = referenceOf(table, row, module.colonnes.front());
    return document;
}

// Builds one column per key from registerColumns and one line per entry of rows, keeping the order
// of rows.
A4Document registerDocument(const ModuleDefinition& module, const RecordTable& table, const std::vector<std::size_t>& rows,
                            const DocumentRequest& request, const Json& profile, const RegisterAlignment& alignment) {
    A4Document document = startDocument(request, profile);
    document.typeDocument = DocumentKind::Liste;
    const std::string currency = documentCurrency(profile);
    const std::vector<std::string> columns = registerColumns(module, request.orientation);
    std::vector<const FieldDefinition*> fields;
    // A key without a field definition gives a null pointer. Such a column is headed by its key,
    // printed as raw text and typed Texte when its alignment is resolved.
    for (const std::string& key : columns) fields.push_back(module.field(key));
    const auto typeOf = [&](std::size_t column) { return fields[column] ? fields[column]->type : FieldType::Texte; };

    for (std::size_t c = 0; c < columns.size(); ++c) document.entetes.push_back(fields[c] ? fields[c]->libelle : columns[c]);
    for (std::size_t row : rows) {
        std::vector<std::string> line;
        for (std::size_t c = 0; c < columns.size(); ++c)
            line.push_back(fields[c] ? printedValue(*fields[c], table, row, currency) : printedText(table, row, columns[c]));
        document.lignes.push_back(std::move(line));
    }

    const bool anyMoney = std::any_of(fields.begin(), fields.end(), [](const FieldDefinition* f) { return f && printsAsMoney(*f); });
    // The totals row needs at least one money column and two rows or more; with zero or one row no
    // totals row is added.
    if (anyMoney && rows.size() > 1) {
        document.ligneTotaux.assign(columns.size(), "");
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!fields[c] || !printsAsMoney(*fields[c])) continue;
            double sum = 0;
            // Sums the numeric values of each money column over the given rows; cells of other
            // columns stay empty.
            for (std::size_t row : rows) sum += printedNumber(table, row, columns[c]);
            document.ligneTotaux[c] = formatAmount(sum, currency);
        }
        // The label overwrites the first cell even when that column held a money sum; for example,
        // 3 rows give "TOTAL (3)".
        if (!columns.empty()) document.ligneTotaux[0] = "TOTAL (" + std::to_string(rows.size()) + ")";
    }

    // Without a resolver the three alignment lists stay empty, and the renderers fall back to left
    // alignment with no cell settings. With one, the header cells are resolved under
    // headerRecordId. Their horizontal part, or left, also becomes the column default that the
    // totals row uses.
    if (alignment.resolve) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const CellAlignment header = alignment.resolve(headerRecordId, columns[c], typeOf(c));
            document.alignementsEntetes.push_back(header);
            document.alignements.push_back(header.h.value_or(HorizontalAlignment::Left));
        }
        for (std::size_t row : rows) {
            const std::string_view recordId = table.textOf(row, "id");
            std::vector<CellAlignment> line;
            for (std::size_t c = 0; c < columns.size(); ++c) line.push_back(alignment.resolve(recordId, columns[c], typeOf(c)));
            document.alignementsCellules.push_back(std::move(line));
        }
    }
    // The density is copied whether or not a resolver is set; its default is Normal.
    document.densiteTableau = alignment.densite;

    // Only a single-record register gets a reference, taken from its first column.
    if (rows.size() == 1 && !columns.empty()) document.reference = referenceOf(table, rows.front(), columns.front());
    return document;
}

}  // namespace

// Starts from the module's list columns. In landscape it appends, in champs order, each field key
// that is not yet present and is not a Textarea, until the limit is reached. For example, with
// maxColonnes 8 and 5 list columns, at most 3 fields are added.
std::vector<std::string> registerColumns(const ModuleDefinition& module, Orientation orientation) {
    const std::size_t most = static_cast<std::size_t>(pageGeometry(orientation).maxColonnes);
    std::vector<std::string> columns = module.colonnes;
    if (orientation == Orientation::Landscape) {
        for (const FieldDefinition& field : module.champs) {
            if (columns.size() >= most) break;
            if (field.type == FieldType::Textarea || std::find(columns.begin(), columns.end(), field.cle) != columns.end()) continue;
            columns.push_back(field.cle);
        }
    }
    // Also cuts a list of columns that was already longer than the limit, which is the only cut in
    // portrait.
    if (columns.size() > most) columns.resize(most);
    return columns;
}

// A Fiche request with zero or several rows falls through to a register, whose typeDocument is
// then Liste.
A4Document buildDocument(const ModuleDefinition& module, const RecordTable& table, const std::vector<std::size_t>& rows,
                         const DocumentRequest& request, const Json& profile, const RegisterAlignment& alignment) {
    if (request.kind == DocumentKind::Fiche && rows.size() == 1) return recordSheet(module, table, rows.front(), request, profile);
    return registerDocument(module, table, rows, request, profile, alignment);
}

}  // namespace kaldeo

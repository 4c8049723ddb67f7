/*
 * Converts a module's records to and from the CSV of core/csv. Export writes one labelled column
 * per field through appendCsvRecord. Import reads rows with readCsv, maps header columns to
 * fields, and builds one new record per data row. Numeric fields go through csvNumber; after
 * computeFields, the automatic values from newRecordDefaults fill any automatic field still empty.
 */
#include "core/csv_records.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/calendar.h"
#include "core/csv.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

bool isNumeric(FieldType type) { return type == FieldType::Entier || type == FieldType::Decimal || type == FieldType::Montant; }

// For each column of the header, the index of the field it fills.
std::vector<std::optional<std::size_t>> columnFields(const ModuleDefinition& module, const CsvRecord& header) {
    std::vector<std::optional<std::size_t>> columns;
    for (const std::string& name : header) {
        // Matching ignores letter case and takes the first field whose key or label matches.
        // "QUANTITE" finds a field keyed quantite; a column that matches nothing maps to nullopt
        // and is skipped on import.
        const std::string wanted = toLowerCase(name);
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < module.champs.size() && !found; ++i)
            if (toLowerCase(module.champs[i].cle) == wanted || toLowerCase(module.champs[i].libelle) == wanted) found = i;
        columns.push_back(found);
    }
    return columns;
}

bool isEmptyField(const Json& record, const std::string& key) {
    const Json* value = member(record, key);
    // Absent, null, or empty text count as empty, but 0 and false do not, so an imported zero
    // keeps its value.
    return !value || value->is_null() || (value->is_string() && value->get_ref<const std::string&>().empty());
}

}  // namespace

std::string csvFileName(std::string_view moduleId, const Moment& now) {
    const CivilDate today = civilDateFromEpochMs(now.epochMs, now.utcOffsetMinutes);
    std::string date = formatDdMmYyyy(today);
    // DD/MM/YYYY becomes DD-MM-YYYY, keeping slashes out of the file name.
    for (char& c : date)
        if (c == '/') c = '-';
    return std::string(moduleId) + "-" + date + ".csv";
}

std::string csvValueText(const Json* value) {
    if (!value || value->is_null()) return "";
    if (value->is_string()) return value->get_ref<const std::string&>();
    if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
    if (value->is_number_integer()) return value->dump();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // NaN and infinities export as empty fields.
        if (!std::isfinite(number)) return "";
        // Fixed notation without a precision gives the shortest text that reads back as the same
        // double: 12.5 stays "12.5" and 1e6 prints "1000000". The buffer is sized for the longest
        // fixed form.
        char buffer[400];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
        return std::string(buffer, written.ptr);
    }
    return dumpJson(*value);
}

CsvRecord moduleCsvHeader(const ModuleDefinition& module) {
    CsvRecord header;
    for (const FieldDefinition& field : module.champs) header.push_back(field.libelle);
    return header;
}

CsvRecord moduleCsvRecord(const ModuleDefinition& module, const Json& record) {
    CsvRecord row;
    for (const FieldDefinition& field : module.champs) row.push_back(csvValueText(member(record, field.cle)));
    return row;
}

std::string moduleCsv(const ModuleDefinition& module, const std::vector<Json>& records) {
    std::string text;
    appendCsvRecord(text, moduleCsvHeader(module), true);
    for (const Json& record : records) appendCsvRecord(text, moduleCsvRecord(module, record), false);
    return text;
}

double csvNumber(std::string_view value) {
    std::string compact;
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t start = at;
        decodeUtf8At(value, at);
        const std::string_view character = value.substr(start, at - start);
        // Characters are taken whole as decodeUtf8At advances, and each one is dropped when
        // trimWhiteSpace leaves nothing of it, so "25 000" becomes "25000".
        if (trimWhiteSpace(character).empty()) continue;
        compact += character;
    }
    // Only the first comma becomes a point: "1.234,5" turns into "1.234.5", which parseNumericText
    // does not read as a number.
    if (const auto comma = compact.find(','); comma != std::string::npos) compact[comma] = '.';
    std::string_view number = compact;
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    return parseNumericText(number);
}

Result<std::vector<Json>> recordsFromCsv(const ModuleDefinition& module, std::string_view text, const Moment& now) {
    const std::vector<CsvRecord> rows = KALDEO_TRY(readCsv(text));
    // A header alone holds no data, so one row fails just as an empty file does.
    if (rows.size() < 2) return makeError("Le fichier CSV ne contient aucune donnée à importer.", "fewer than two records");
    const auto columns = columnFields(module, rows.front());
    const Json defaults = newRecordDefaults(module, now);
    std::vector<Json> records;
    records.reserve(rows.size() - 1);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        Json record{{"est_exemple", false}};
        // Cells beyond the header are ignored, and a field whose column a short row lacks stays
        // absent.
        for (std::size_t c = 0; c < rows[r].size() && c < columns.size(); ++c) {
            if (!columns[c]) continue;
            const FieldDefinition& field = module.champs[*columns[c]];
            const std::string& value = rows[r][c];
            if (isNumeric(field.type)) record[field.cle] = numberJson(csvNumber(value));
            else record[field.cle] = value;
        }
        // Computed fields are filled first, then defaults fill only automatic fields still empty,
        // so a code or date given in the file is kept.
        computeFields(module, record);
        for (const FieldDefinition& field : module.champs)
            if (field.autoRule != AutoRule::None && isEmptyField(record, field.cle))
                if (const Json* automatic = member(defaults, field.cle)) record[field.cle] = *automatic;
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace kaldeo

#include "core/backup_document.h"

#include <map>

#include "core/catalogue/module_catalogue.h"
#include "core/json_scanner.h"

namespace kaldeo {

namespace {

// The record's "id" when it is a text (the last one, should it repeat); "" otherwise.
std::string recordId(std::string_view record) {
    const auto id = memberText(record, "id");
    if (!id || !id->starts_with('"')) return "";
    return JsonScanner(*id).string().value_or("");
}

std::optional<std::vector<DocumentRecord>> recordsOf(std::string_view array) {
    const auto elements = JsonScanner(array).arrayElements();
    if (!elements) return std::nullopt;
    std::vector<DocumentRecord> records;
    records.reserve(elements->size());
    for (std::string_view element : *elements) records.push_back(DocumentRecord{recordId(element), element});
    return records;
}

Error unreadable(std::string detail) { return makeError("Document de sauvegarde illisible.", std::move(detail)); }

}  // namespace

Result<BackupTables> splitBackupDocument(std::string_view document) {
    if (exceedsJsonDepth(document)) return makeError("JSON refusé : plus de 64 niveaux d'imbrication.", "nesting deeper than maxJsonDepth");
    if (!isValidJson(document)) return makeError("JSON invalide.", "not valid JSON");
    JsonScanner scan(document);
    if (!scan.consume('{')) return unreadable("document is not an object");
    std::map<std::string, std::string_view, std::less<>> members;
    if (!scan.consume('}')) {
        for (;;) {
            auto name = scan.string();
            const auto value = name && scan.consume(':') ? scan.valueText() : std::nullopt;
            if (!value) return unreadable("member not read");
            members[std::move(*name)] = *value;
            if (scan.consume(',')) continue;
            if (scan.consume('}')) break;
            return unreadable("object not closed");
        }
    }
    BackupTables split;
    for (const ModuleDefinition& module : moduleCatalogue()) {
        const auto found = members.find(module.table);
        if (found == members.end() || !found->second.starts_with('[')) continue;
        auto records = recordsOf(found->second);
        if (!records) return unreadable("records of " + module.table + " not read");
        split.tables.push_back(DocumentTable{module.table, std::move(*records)});
    }
    if (const auto found = members.find("structure"); found != members.end() && found->second.starts_with('{'))
        split.structure = KALDEO_TRY(readJson(found->second));
    return split;
}

}  // namespace kaldeo

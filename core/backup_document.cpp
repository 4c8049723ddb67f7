#include "core/backup_document.h"

#include <map>

#include "core/catalogue/module_catalogue.h"
#include "core/json_scanner.h"

namespace kaldeo {

namespace {

// The last "id" member of a record's text when it is a text; "" otherwise.
std::string recordId(std::string_view record) {
    JsonScanner scan(record);
    if (!scan.consume('{') || scan.consume('}')) return "";
    std::string id;
    for (;;) {
        const auto name = scan.string();
        if (!name || !scan.consume(':')) return "";
        if (*name == "id") {
            if (scan.peek('"')) {
                id = scan.string().value_or("");
            } else {
                id.clear();
                if (!scan.valueText()) return "";
            }
        } else if (!scan.valueText()) {
            return "";
        }
        if (scan.consume(',')) continue;
        return scan.consume('}') ? id : "";
    }
}

std::optional<std::vector<DocumentRecord>> recordsOf(std::string_view array) {
    JsonScanner scan(array);
    if (!scan.consume('[')) return std::nullopt;
    std::vector<DocumentRecord> records;
    if (scan.consume(']')) return records;
    for (;;) {
        const auto text = scan.valueText();
        if (!text) return std::nullopt;
        records.push_back(DocumentRecord{recordId(*text), *text});
        if (scan.consume(',')) continue;
        if (scan.consume(']')) return records;
        return std::nullopt;
    }
}

Error unreadable(std::string detail) { return makeError("Document de sauvegarde illisible.", std::move(detail)); }

}  // namespace

Result<BackupTables> splitBackupDocument(std::string_view document) {
    if (exceedsJsonDepth(document)) return makeError("JSON refusé : plus de 64 niveaux d'imbrication.", "nesting deeper than maxJsonDepth");
    if (!Json::accept(document.begin(), document.end())) return makeError("JSON invalide.", "not valid JSON");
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

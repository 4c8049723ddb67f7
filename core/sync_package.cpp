#include "core/sync_package.h"

#include "core/catalogue/module_catalogue.h"

namespace kaldeo {

namespace {

// Two spaces per level, as JSON.stringify(value, null, 2) writes; `depth` is the level the value
// starts at, and every line after its first is shifted by that many levels.
template <typename AnyJson>
void appendIndented(std::string& out, const AnyJson& value, std::size_t depth) {
    const std::string text = value.dump(2, ' ', false, AnyJson::error_handler_t::replace);
    out.reserve(out.size() + text.size());
    for (const char c : text) {
        out += c;
        if (c == '\n') out.append(2 * depth, ' ');
    }
}

std::string quoted(std::string_view text) { return dumpJson(Json(std::string(text))); }

Error invalid(std::string detail) { return makeError(std::string(syncPackageInvalidMessage), std::move(detail)); }

}  // namespace

std::string syncPackageFileName(std::int64_t exportedAtMs) { return "sync-lbr-" + std::to_string(exportedAtMs) + ".json"; }

SyncPackageWriter::SyncPackageWriter(std::string_view appareil, std::string_view genereLe) {
    text_ = "{\n  \"version_format\": 1,\n  \"appareil_emetteur\": " + quoted(appareil) + ",\n  \"genere_le\": " + quoted(genereLe) +
            ",\n  \"tables\": {";
}

void SyncPackageWriter::closeTable() {
    if (!tableOpen_) return;
    text_ += anyRecord_ ? "\n    ]" : "]";
    tableOpen_ = false;
}

void SyncPackageWriter::beginTable(std::string_view table) {
    closeTable();
    text_ += anyTable_ ? ",\n    " : "\n    ";
    text_ += quoted(table) + ": [";
    anyTable_ = tableOpen_ = true;
    anyRecord_ = false;
}

void SyncPackageWriter::addRecord(const Json& record) {
    text_ += anyRecord_ ? ",\n      " : "\n      ";
    appendIndented(text_, record, 3);
    anyRecord_ = true;
}

std::string SyncPackageWriter::finish(const std::vector<Tombstone>& tombstones) && {
    closeTable();
    text_ += anyTable_ ? "\n  },\n  \"tombstones\": [" : "},\n  \"tombstones\": [";
    for (std::size_t i = 0; i < tombstones.size(); ++i) {
        const Tombstone& marker = tombstones[i];
        text_ += i == 0 ? "\n    " : ",\n    ";
        appendIndented(text_,
                       nlohmann::ordered_json{{"table", marker.table}, {"id", marker.id}, {"deleted_at", marker.deletedAt},
                                              {"deleted_by", marker.deletedBy}},
                       2);
    }
    text_ += tombstones.empty() ? "]\n}" : "\n  ]\n}";
    return std::move(text_);
}

Result<SyncPackage> readSyncPackage(std::string_view text) {
    auto parsed = readJson(text);
    if (!parsed.ok()) return invalid(parsed.error().message + " " + parsed.error().detail);
    Json& root = parsed.value();
    if (!root.is_object()) return invalid("the package is not a JSON object");

    SyncPackage package;
    if (const Json* markers = arrayAt(root, "tombstones")) package.tombstones = tombstonesFromJson(*markers);
    if (!objectAt(root, "tables")) return package;
    Json& tables = root["tables"];
    for (const ModuleDefinition& module : moduleCatalogue()) {
        if (!arrayAt(tables, module.table)) continue;
        // The records are moved out of the parsed text, not copied.
        package.tables.emplace_back(module.table, std::move(tables[module.table].get_ref<Json::array_t&>()));
    }
    return package;
}

}  // namespace kaldeo

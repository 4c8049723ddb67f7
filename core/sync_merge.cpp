/*
 * Decides how an incoming record meets the stored one, and builds the record that settles a
 * conflict. Both read version_enregistrement as 1 when it is absent. Equality of content ignores
 * modifie_le and op_uuid, which every write changes. The conflict itself is carried as JSON
 * through syncConflictToJson and readSyncConflict.
 */
#include "core/sync_merge.h"

#include <algorithm>
#include <string_view>

namespace kaldeo {

namespace {

// The fields every write changes: two devices that wrote the same values still differ in them.
bool isWriteStamp(std::string_view key) { return key == "modifie_le" || key == "op_uuid"; }

std::int64_t versionOf(const Json& record) { return integerAt(record, "version_enregistrement").value_or(1); }

std::size_t comparedFieldCount(const Json& record) {
    std::size_t count = 0;
    for (const auto& [key, value] : record.items()) count += isWriteStamp(key) ? 0 : 1;
    return count;
}

bool sameApartFromWriteStamp(const Json& a, const Json& b) {
    // When the two are not both objects they are compared whole, write stamps included.
    if (!a.is_object() || !b.is_object()) return a == b;
    for (const auto& [key, value] : a.items()) {
        if (isWriteStamp(key)) continue;
        const Json* other = member(b, key);
        if (!other || *other != value) return false;
    }
    // Every compared key of a was found equal in b, so equal counts then rule out a key present
    // only in b. Example: a {x:1} and b {x:1, y:2} give counts 1 and 2, which is a conflict.
    return comparedFieldCount(a) == comparedFieldCount(b);
}

}  // namespace

Json syncConflictToJson(const SyncConflict& conflict) {
    return Json{{"table", conflict.table},
                {"id", conflict.id},
                {"local", conflict.local},
                {"distant", conflict.distant},
                {"source", conflict.source}};
}

std::optional<SyncConflict> readSyncConflict(const Json& json, std::string_view source) {
    const Json* local = objectAt(json, "local");
    const Json* distant = objectAt(json, "distant");
    const auto table = textAt(json, "table");
    const auto id = textAt(json, "id");
    if (!local || !distant || !table || !id) return std::nullopt;
    // localBaseVersion is not part of the JSON form, so it is always absent here.
    return SyncConflict{*table, *id, *local, *distant, textOr(json, "source", std::string(source)), std::nullopt};
}

MergeOutcome mergeOutcome(const Json* stored, const Json& incoming) {
    if (!stored) return MergeOutcome::Added;
    const std::int64_t incomingVersion = versionOf(incoming), localVersion = versionOf(*stored);
    if (incomingVersion > localVersion) return MergeOutcome::Replaced;
    if (incomingVersion == localVersion && !sameApartFromWriteStamp(*stored, incoming)) return MergeOutcome::Conflict;
    return MergeOutcome::Unchanged;
}

ResolvedRecord resolveConflictRecord(const Json& local, const Json& distant, SyncChoice choice, const std::string& opUuid,
                                     const std::string& now) {
    // The new version is one above both sides, so the settled record outranks either stored
    // version in mergeOutcome. Example: local 4 and distant 3 give 5, whichever side is chosen.
    const std::int64_t version = std::max(versionOf(local), versionOf(distant)) + 1;
    Json record = choice == SyncChoice::Local ? local : distant;
    record["version_enregistrement"] = version;
    record["op_uuid"] = opUuid;
    record["modifie_le"] = now;
    return ResolvedRecord{std::move(record), version};
}

}  // namespace kaldeo

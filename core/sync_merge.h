#pragma once
// Merging the records of one table received from another device with the records stored here, and
// settling a conflict between the two versions of one record. Records are compared by their
// version number; equal versions with different contents are never overwritten silently.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_access.h"

namespace kaldeo {

// Two versions of one record the person chooses between: from a package import ("paquet"), both
// claiming the same version number; or from the team host ("wifi"), which refused a device's edit
// made from an older version than its own.
struct SyncConflict {
    std::string table;
    std::string id;
    Json local;    // as stored on this device
    Json distant;  // as received
    std::string source;
    // For a change sent by this device, the version its edit started from: the local record
    // already carries the next one, which the host refused.
    std::optional<std::int64_t> localBaseVersion;
};

Json syncConflictToJson(const SyncConflict& conflict);
// The conflict `json` describes, its source `source` where it names none; absent when a part is missing.
std::optional<SyncConflict> readSyncConflict(const Json& json, std::string_view source);

enum class MergeOutcome { Added, Replaced, Conflict, Unchanged };

// How an incoming record meets the record of its id stored here (null when there is none): a new
// id is added; a higher version_enregistrement overwrites; an equal version whose fields differ
// once modifie_le and op_uuid are set aside (a field on one side only is a difference) is a
// conflict; a lower version is dropped, whatever its content. A missing version counts as 1.
MergeOutcome mergeOutcome(const Json* stored, const Json& incoming);

enum class SyncChoice { Local, Distant };

struct ResolvedRecord {
    Json record;
    std::int64_t version = 0;
};

// The record that settles a conflict: a copy of the chosen side whose version is one above the
// greater of both sides' versions (1 where absent), so that the next exchange carries it to the
// other device as an ordinary overwrite; it gets the given write identity and modification time.
ResolvedRecord resolveConflictRecord(const Json& local, const Json& distant, SyncChoice choice, const std::string& opUuid,
                                     const std::string& now);

}  // namespace kaldeo

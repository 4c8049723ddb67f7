/*
 * Reads and writes the host's state file as one JSON object. readStateFile gives nothing for a
 * file that is missing, unreadable, not JSON or not an object, and the loaders then take nothing
 * from it. loadStateFile merges sessions, applied identifiers and revision; loadAcceptedChanges
 * restores pending changes. saveStateFile writes all five keys to a temporary file that replaces
 * the target.
 */
#include "host/lan/state_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/crypto/credentials.h"
#include "host/platform/own_file.h"

namespace kaldeo::host::lan {

namespace {

Error writeFailure(const std::filesystem::path& file, const std::string& detail) {
    return makeError("Écriture de l'état du partage Wi-Fi impossible.", file.string() + ": " + detail);
}

std::optional<Json> readStateFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    auto parsed = parseJson(content.str());
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

void loadStateFile(HostState& state, const std::filesystem::path& file, std::int64_t nowMs) {
    const auto parsed = readStateFile(file);
    if (!parsed) return;
    if (const Json* sessions = arrayAt(*parsed, "sessions")) {
        // A session revoked here stays revoked, whatever an older file says of it.
        std::erase_if(state.sessions, [](const LanSession& session) { return !session.revoquee; });
        // A copy, because state.sessions grows in the loop below.
        const std::vector<LanSession> revoked = state.sessions;
        const auto revokedHere = [&](const LanSession& session) {
            return std::any_of(revoked.begin(), revoked.end(), [&](const LanSession& r) { return digestsEqual(r.tokenDigest, session.tokenDigest); });
        };
        for (const Json& item : *sessions) {
            auto session = LanSession::fromJson(item);
            const auto expiry = unsignedAt(item, "expire_le_ms");
            // A session from the file is kept only when it parses, is not revoked and has an
            // expire_le_ms later than nowMs. No session revoked in memory may share its digest; an
            // item without the expiry is dropped.
            if (session && !session->revoquee && expiry && static_cast<std::int64_t>(*expiry) > nowMs && !revokedHere(*session))
                state.sessions.push_back(*session);
        }
    }
    if (const Json* applied = arrayAt(*parsed, "applied_op_uuids")) {
        // The file's list replaces the one in memory; items that are not strings are skipped.
        state.appliedOpUuids.clear();
        for (const Json& item : *applied)
            if (item.is_string()) state.appliedOpUuids.push_back(item.get<std::string>());
    }
    // The revision never goes back: 12 in the file against 15 in memory keeps 15.
    if (const auto revision = unsignedAt(*parsed, "revision"); revision && *revision > state.revision) state.revision = *revision;
}

void loadAcceptedChanges(HostState& state, const std::filesystem::path& file, std::uint64_t written) {
    const auto parsed = readStateFile(file);
    // With the host at 7 and the store having written 9, changes numbered up to 9 are skipped and
    // 10 onward restored.
    const std::uint64_t known = std::max(state.sequence, written);
    state.sequence = known;
    if (!parsed) return;
    if (const Json* changes = arrayAt(*parsed, "changements_en_attente"))
        for (const Json& item : *changes) {
            const auto sequence = unsignedAt(item, "sequence");
            const Json* mutation = objectAt(item, "mutation");
            if (!sequence || !mutation || *sequence <= known) continue;
            if (auto change = AcceptedChange::fromJson(*sequence, *mutation)) restoreChange(state, std::move(*change));
        }
    // Numbering also continues after the file's own sequence, so a new change never reuses a
    // number the file holds.
    state.sequence = std::max(state.sequence, unsignedAt(*parsed, "sequence").value_or(0));
}

Result<void> saveStateFile(const HostState& state, const std::filesystem::path& file) {
    Json sessions = Json::array();
    for (const LanSession& session : state.sessions) sessions.push_back(session.toJson());
    Json pending = Json::array();
    // Each pending change is saved with its number beside its mutation, the shape
    // loadAcceptedChanges reads.
    for (const AcceptedChange& change : state.mutations) pending.push_back(Json{{"sequence", change.sequence}, {"mutation", change.toJson()}});
    const std::string text = dumpJson(Json{{"sessions", std::move(sessions)},
                                           {"applied_op_uuids", state.appliedOpUuids},
                                           {"revision", state.revision},
                                           {"changements_en_attente", std::move(pending)},
                                           {"sequence", state.sequence}});

    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    const std::filesystem::path partial = file.string() + ".tmp";
    auto created = platform::OwnFile::create(partial, platform::OwnFile::Creation::Replace);
    // A successful result without a file is reported as a directory standing at the temporary
    // path.
    if (!created.ok() || !created.value()) return writeFailure(partial, created.ok() ? "open: a directory is there" : created.error().detail);
    platform::OwnFile& out = *created.value();
    // Any failure to write, flush or close removes the temporary file and leaves the state file as
    // it was.
    if (!out.write(text.data(), text.size()) || !out.flush() || !out.close()) {
        const Error error = writeFailure(partial, "write");
        std::filesystem::remove(partial, ignored);
        return error;
    }
    if (auto replaced = platform::replaceFile(partial, file); !replaced.ok()) {
        std::filesystem::remove(partial, ignored);
        return writeFailure(file, replaced.error().detail);
    }
    return {};
}

}  // namespace kaldeo::host::lan

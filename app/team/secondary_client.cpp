/*
 * Runs a secondary device's session with the team host: detecting the host, signing in through the
 * join screen, reading the table snapshot and sending module screens' changes. Each entry point
 * changes the SecondaryClient and returns a ClientOutcome. The outcome holds effects (host
 * requests, storage writes, a timer), answers for waiting module screens and flags; nothing is
 * sent directly. Changes the host cannot take go into an offline queue. The queue is stored
 * locally, laid over the tables shown and replayed front first on ticks and synchronizations. A
 * refused replay moves to the refused list, and a 409 becomes a SyncConflict for the user to
 * settle.
 */
#include "app/team/secondary_client.h"

#include <algorithm>

#include "app/team/device_practice.h"
#include "core/catalogue/module_catalogue.h"
#include "core/record_tables.h"
#include "core/change_request.h"
#include "core/device_label.h"
#include "core/iso_time.h"
#include "core/overloaded.h"
#include "core/percent_encoding.h"
#include "core/snapshot_tables.h"
#include "core/team/team_routes.h"
#include "core/team_snapshot.h"
#include "core/text_fold.h"

namespace kaldeo::team {

namespace {

constexpr std::string_view offlineNotice = "Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.";
constexpr std::string_view conflictNotice = "Conflit de version détecté (HTTP 409) : choisissez la version à conserver.";

// Snapshot reads and searches treat both statuses as a lost session; change answers test 401
// alone.
bool revoked(const bridge::HttpAnswer& answer) { return answer.statut == 401 || answer.statut == 403; }

// The host out of reach, or unable to keep the change for now (503): the change waits in the queue.
bool notTaken(const bridge::HttpAnswer& answer) { return !answer.reached() || answer.statut >= 500; }

std::string errorOr(const bridge::HttpAnswer& answer, std::string_view fallback) {
    return textOr(answer.resultat, "erreur", std::string(fallback));
}

ui::StorageWrite storeQueue(const SecondaryClient& client) {
    // The whole queue is rewritten on every change, so the stored copy always matches
    // client.queue.
    return ui::StorageWrite{ui::StorageWrite::Area::Local, std::string(offlineQueueKey), offlineQueueText(client.queue)};
}

// The whole refused list is rewritten in the same way, on every change to client.refused.
ui::StorageWrite storeRefused(const SecondaryClient& client) {
    return ui::StorageWrite{ui::StorageWrite::Area::Local, std::string(refusedChangesKey), refusedChangesText(client.refused)};
}

// Starting and stopping both name the same "wifi-equipe" timer; stopping passes an interval of 0.
ui::Timer cycleTimer(bool running) { return ui::Timer{"wifi-equipe", running ? wifiCycleMs : 0, ui::resultAs<WifiTickMsg>()}; }

// Sends one change with the session token. The context comes back with the answer, and the result
// is routed to the given message.
ui::HttpRequest mutation(const SecondaryClient& client, const ChangeRequest& change, Force force, std::string onResult, Json context) {
    return ui::HttpRequest{teamRouteMethod(TeamRoute::Mutate), teamRoutePath(TeamRoute::Mutate), client.token,
                           changeToSend(change, force), "", std::move(onResult), std::move(context)};
}

// A change sent for a module screen goes with the screen's request, to be answered with it.
Json screenContext(Json request, const ChangeRequest& change) { return Json{{"demande", std::move(request)}, {"changement", changeRequestJson(change)}}; }

// The change a screen's answer came back with; absent only for a context this device never made.
std::optional<ChangeRequest> sentChange(const Json& context) {
    const Json* sent = objectAt(context, "changement");
    if (!sent) return std::nullopt;
    auto change = readChangeRequest(*sent);
    return change.ok() ? std::optional(std::move(change).value()) : std::nullopt;
}

// The version the edit started from, as a conflict shows it.
std::optional<std::int64_t> baseVersionOf(const ChangeRequest& change) {
    if (!change.baseVersion) return std::nullopt;
    return static_cast<std::int64_t>(*change.baseVersion);
}

// A new UUID version 4; empty on a page that gave no random seed, which the host then refuses.
std::string newUuid(SecondaryClient& client) { return client.random ? client.random->uuidV4() : std::string(); }

// The answer a module screen waits for, in the form of a native command's answer.
InAppMessage moduleAnswer(const Json& request, bool ok, Json result, std::string_view error, std::string_view notice = {}, bool conflict = false) {
    // Builds {ok, resultat} or {ok, erreur}, plus "conflit" and "message" when given. It is
    // addressed by the request's "retour" and echoes its "contexte". For example, a conflict
    // yields {ok: false, conflit: true, erreur: conflictNotice}.
    Json answer{{"ok", ok}};
    if (conflict) answer["conflit"] = true;
    if (ok) answer["resultat"] = std::move(result);
    else answer["erreur"] = error;
    if (!notice.empty()) answer["message"] = notice;
    return {Json{{"type", textOr(request, "retour")}, {"contexte", request.contains("contexte") ? request["contexte"] : Json::object()},
                 {"reponse", std::move(answer)}},
            {}};
}

// Each queued change is laid over the tables in queue order, so a later change to the same record
// shows over an earlier one.
void layOver(SecondaryClient& client, const OfflineQueue& changes) {
    for (const ChangeRequest& change : changes) layChange(client.tables, change);
}

// Clears everything tied to the session, removes the stored token and stops the timer. It keeps
// the offline queue, the refused list and the practice tables, so pending work outlives a
// sign-out.
ClientOutcome leave(SecondaryClient& client, std::string joinMessage) {
    ClientOutcome outcome;
    outcome.effects = {ui::StorageWrite{ui::StorageWrite::Area::Session, wifiTokenKey, std::nullopt}, cycleTimer(false)};
    client.token.clear();
    client.account.reset();
    client.tables.clear();
    client.snapshotEtag.clear();
    client.windows = Json::object();
    client.olderFound.clear();
    client.refreshing = client.replaying = false;
    client.joinMessage = std::move(joinMessage);
    // A fresh join screen; the message for it is left in joinMessage.
    client.join = JoinScreen{};
    outcome.signedOut = true;
    return outcome;
}

// The held ETag lets an unchanged snapshot come back as 304, which snapshotRead ignores.
ui::HttpRequest snapshotRequest(const SecondaryClient& client, Json context = Json::object()) {
    return ui::HttpRequest{teamRouteMethod(TeamRoute::Snapshot), teamRoutePath(TeamRoute::Snapshot), client.token,
                           std::nullopt, client.snapshotEtag, ui::resultAs<SnapshotReadMsg>(), std::move(context)};
}

void refresh(SecondaryClient& client, ClientOutcome& outcome) {
    // The refreshing flag keeps a second snapshot request from going out while one is in flight;
    // snapshotRead clears it. Without a token nothing is sent.
    if (client.refreshing || client.token.empty()) return;
    client.refreshing = true;
    outcome.effects.push_back(snapshotRequest(client));
}

void sendFrontOfQueue(SecondaryClient& client, ClientOutcome& outcome) {
    // An empty queue ends the replay.
    if (client.queue.empty()) {
        client.replaying = false;
        return;
    }
    client.replaying = true;
    const ChangeRequest& front = client.queue.front();
    // The front stays in the queue until its answer arrives. The op_uuid in the context lets
    // queuedChangeAnswered check that the answer is for it.
    outcome.effects.push_back(mutation(client, front, Force::No, ui::resultAs<QueuedChangeAnsweredMsg>(), Json{{"op_uuid", front.opUuid}}));
}

// Takes the host's tables: each module table of the catalogue from the host's list, the queue laid over.
bool takeTables(SecondaryClient& client, SnapshotParts& parts) {
    SnapshotTables tables;
    for (const ModuleDefinition* table : recordTables()) {
        auto sent = parts.tables.find(table->table);
        // Every catalogue table is present afterwards. A table the host's snapshot left out is
        // shown empty ("[]") rather than kept from before.
        tables[table->table] = sent == parts.tables.end() ? "[]" : std::move(sent->second);
    }
    client.tables = std::move(tables);
    // A record found beyond the window and deleted since is dropped with its deletion marker.
    if (const Json* markers = arrayAt(parts.head, "tombstones"))
        for (const Json& marker : *markers)
            if (auto found = client.olderFound.find(textOr(marker, "table")); found != client.olderFound.end())
                std::erase_if(found->second, [&](const Json& record) { return textOr(record, "id") == textOr(marker, "id"); });
    // Records found beyond the window are added back where absent, and the queue is laid over
    // last, so pending local changes show over the host's data.
    for (const auto& [table, records] : client.olderFound) addAbsentRecords(client.tables, table, records);
    layOver(client, client.queue);
    return true;
}

// The records the host found beyond its window join the table shown, under the queue.
ClientOutcome olderRecordsFound(SecondaryClient& client, const bridge::HttpAnswer& answer) {
    ClientOutcome outcome;
    client.online = answer.reached();
    // The module screen's original request, so that the answer can be addressed to it.
    const Json request = answer.contexte.contains("demande") ? answer.contexte["demande"] : Json::object();
    if (revoked(answer)) {
        const std::string error = errorOr(answer, "Session révoquée ou expirée par le Propriétaire.");
        outcome = leave(client, error);
        outcome.answers.push_back(moduleAnswer(request, false, nullptr, error));
        return outcome;
    }
    const Json* records = arrayAt(answer.resultat, "records");
    // Any failure answers the screen without touching the tables. Offline searches get a fixed
    // notice; refusals get the host's error.
    if (!answer.reached() || !answer.success() || !records) {
        const std::string_view fallback = answer.reached() ? "Recherche refusée par l'appareil maître."
                                                           : "Hors ligne : la recherche dans les fiches plus anciennes demande le Wi-Fi de l'appareil maître.";
        outcome.answers.push_back(moduleAnswer(request, false, nullptr, answer.reached() ? errorOr(answer, fallback) : std::string(fallback)));
        return outcome;
    }
    const std::string table = textOr(answer.contexte, "table");
    // Found records are kept per table across snapshots, one copy per id. A record found again
    // replaces its older copy and moves to the end.
    std::vector<Json>& kept = client.olderFound[table];
    for (const Json& record : *records) {
        std::erase_if(kept, [&](const Json& held) { return textOr(held, "id") == textOr(record, "id"); });
        kept.push_back(record);
    }
    // The shown table changes only when it is already held. The queue is laid over again so local
    // changes stay on top.
    if (const auto held = client.tables.find(table); held != client.tables.end()) {
        addAbsentRecords(client.tables, table, *records);
        layOver(client, client.queue);
        outcome.tablesChanged = true;
    }
    outcome.answers.push_back(
        moduleAnswer(request, true, Json{{"trouvees", records->size()}, {"complet", booleanOr(answer.resultat, "complet", true)}}, {}));
    return outcome;
}

ClientOutcome snapshotRead(SecondaryClient& client, const bridge::HttpAnswer& answer) {
    ClientOutcome outcome;
    // The flag is cleared first, so any outcome, even a failure, allows the next refresh.
    client.refreshing = false;
    client.online = answer.reached();
    const bool resuming = booleanOr(answer.contexte, "reprise", false);
    if (answer.statut == 304) return outcome;
    auto parts = answer.success() ? splitSnapshot(answer.texte) : std::nullopt;
    // A resumed session is judged only on the snapshot: without ok and an account, the stored
    // token is dropped.
    if (resuming) {
        // A token kept by this tab from an earlier page: the session goes on, or the join screen shows.
        const Json* account = parts ? objectAt(parts->head, "compte") : nullptr;
        if (!parts || !booleanOr(parts->head, "ok", false) || !account) {
            const Json body = parseJson(answer.texte).value_or(Json::object());
            outcome = leave(client, textOr(body, "erreur"));
            // The session never started on this page, so it is not reported as signed out; only
            // the join screen shows, with the host's error.
            outcome.signedOut = false;
            return outcome;
        }
        outcome.signedIn = true;
        outcome.effects.push_back(cycleTimer(true));
    } else if (revoked(answer)) {
        const Json body = parseJson(answer.texte).value_or(Json::object());
        return leave(client, textOr(body, "erreur", "Votre session a été révoquée ou a expiré."));
    } else if (!parts || !booleanOr(parts->head, "ok", false)) {
        return outcome;  // the tables shown stay as they are until the next reading
    }
    if (const Json* structure = objectAt(parts->head, "structure")) outcome.structure = *structure;
    if (const Json* account = objectAt(parts->head, "compte")) client.account = *account;
    if (const auto revision = integerAt(parts->head, "revision")) client.info.revision = *revision;
    // Tables are replaced only when the head lists "tables" or the parts carry some. The ETag is
    // stored only then, so a head-only answer does not mark the tables as current.
    if (member(parts->head, "tables") || !parts->tables.empty()) {
        const Json* windows = objectAt(parts->head, "fenetres");
        client.windows = windows ? *windows : Json::object();
        takeTables(client, *parts);
        client.snapshotEtag = answer.etag;
        outcome.tablesChanged = true;
    }
    return outcome;
}

ChangeRequest newChange(SecondaryClient& client, ChangeRequest change) {
    // An existing opUuid, from a record or a ticket, is kept; only a change without one gets a new
    // id. The creation time is always now.
    if (change.opUuid.empty()) change.opUuid = newUuid(client);
    change.creeLe = isoTimestamp(client.now);
    return change;
}

ChangeRequest upsertOf(SecondaryClient& client, const std::string& table, Json record, std::optional<std::uint64_t> baseVersion) {
    const std::string op = textOr(record, "op_uuid");
    // The record's op_uuid, fresh from recordToSend, also names the change, so the host can match
    // the record to its operation.
    return newChange(client, ChangeRequest{.opUuid = op, .type = ChangeType::Upsert, .table = table, .record = std::move(record), .baseVersion = baseVersion});
}

// A counter ticket as one change: the ticket's op_uuid names the change, so that the host takes a
// replay from the offline queue as the same ticket.
ChangeRequest ticketChangeOf(SecondaryClient& client, const Json& ticket) {
    const Json* lines = arrayAt(ticket, "lignes");
    // A ticket with no lines array goes as an empty one.
    return newChange(client, ChangeRequest{.opUuid = textOr(ticket, "op_uuid"), .type = ChangeType::Ticket, .table = textOr(ticket, "table"),
                                           .lines = lines ? *lines : Json::array()});
}

ChangeRequest deletionOf(SecondaryClient& client, const std::string& table, std::string id) {
    return newChange(client, ChangeRequest{.type = ChangeType::Delete, .table = table, .id = std::move(id)});
}

// The full record a module form saves on a secondary device: its identity kept or drawn, a new
// operation identifier, the next version and the times.
Json recordToSend(SecondaryClient& client, Json record, std::int64_t baseVersion) {
    // The version is the base plus one: an edit from version 3 is sent as 4, and an import from 0
    // as 1. A new op_uuid is drawn on every call, while an existing id and creation time are kept.
    const std::string now = isoTimestamp(client.now);
    if (textOr(record, "id").empty()) record["id"] = newUuid(client);
    record["op_uuid"] = newUuid(client);
    record["version_enregistrement"] = baseVersion + 1;
    if (textOr(record, "cree_le").empty()) record["cree_le"] = now;
    record["modifie_le"] = now;
    record["est_formation"] = false;
    return record;
}

void enqueue(SecondaryClient& client, const ChangeRequest& change, ClientOutcome& outcome) {
    // A change already queued under the same opUuid is replaced and moves to the end. The change
    // is stored and laid over the tables, so the screen shows it at once.
    std::erase_if(client.queue, [&](const ChangeRequest& queued) { return queued.opUuid == change.opUuid; });
    client.queue.push_back(change);
    outcome.effects.push_back(storeQueue(client));
    layChange(client.tables, change);
    outcome.tablesChanged = true;
}

bool isGroup(const Json& request) {
    const Json* args = objectAt(request, "args");
    // A request is a group when its arguments carry an "ids" or a "records" array.
    return args && (arrayAt(*args, "ids") || arrayAt(*args, "records"));
}

// A deletion of several records, or an import, goes one remote change at a time; false when
// none is left.
bool sendNextOfGroup(SecondaryClient& client, Json request, ClientOutcome& outcome) {
    // The request is a copy. Its first item is taken out and the rest travels in the context, so
    // each answer carries what remains: ids [a, b, c] send a and keep [b, c].
    Json& args = request["args"];
    const bool deletion = args.contains("ids");
    Json& pending = args[deletion ? "ids" : "records"];
    if (!pending.is_array() || pending.empty()) return false;
    const Json next = pending.front();
    pending.erase(pending.begin());
    const std::string table = textOr(args, "table");
    // An id that is not a string is sent as an empty one.
    const ChangeRequest change = deletion ? deletionOf(client, table, next.is_string() ? next.get<std::string>() : std::string())
                                          : upsertOf(client, table, recordToSend(client, next, 0), std::nullopt);
    outcome.effects.push_back(mutation(client, change, Force::No, ui::resultAs<RemoteChangeAnsweredMsg>(), screenContext(std::move(request), change)));
    return true;
}

ClientOutcome changeAnswered(SecondaryClient& client, const bridge::HttpAnswer& answer) {
    ClientOutcome outcome;
    client.online = answer.reached();
    Json request = answer.contexte.contains("demande") ? answer.contexte["demande"] : Json::object();
    const auto answerModule = [&](bool ok, Json result, std::string_view error, std::string_view notice = {}, bool conflict = false) {
        outcome.answers.push_back(moduleAnswer(request, ok, std::move(result), error, notice, conflict));
    };
    const std::optional<ChangeRequest> sent = sentChange(answer.contexte);
    if (!sent) {
        // Only a context this device never made lacks a readable change, so the screen is told and
        // nothing else changes.
        answerModule(false, nullptr, "Action refusée : la modification envoyée est illisible.");
        return outcome;
    }
    const ChangeRequest& change = *sent;
    const bool deletion = change.type == ChangeType::Delete;
    const Json* sentRecord = change.record ? &*change.record : nullptr;
    if (answer.statut == 401) {
        const std::string error = errorOr(answer, "Session révoquée ou expirée par le Propriétaire.");
        outcome = leave(client, error);
        answerModule(false, nullptr, error);
        return outcome;
    }
    // "faites" counts the group's items already applied, starting at 0.
    const std::int64_t done = integerAt(request, "faites").value_or(0);
    // The change waits in the queue. horsLigne marks the request, so the final answer carries the
    // offline notice and skips the refresh; the flow then goes on as if the host had taken it.
    if (notTaken(answer)) {
        enqueue(client, change, outcome);
        request["horsLigne"] = true;
    } else if (answer.statut == 409 && objectAt(answer.resultat, "current") && sentRecord) {
        outcome.conflicts.push_back({change.table, textOr(*sentRecord, "id"), *sentRecord, answer.resultat["current"], "wifi", baseVersionOf(change)});
        answerModule(false, nullptr, conflictNotice, {}, true);
        return outcome;
    } else if (!answer.success() || !booleanOr(answer.resultat, "ok", false)) {
        const std::string fallback = deletion ? "Suppression refusée par l'appareil maître." : "Action refusée par l'appareil maître.";
        answerModule(false, nullptr, errorOr(answer, fallback));
        // When part of a group was already applied, a refresh shows what the host kept.
        if (done > 0) refresh(client, outcome);
        return outcome;
    }
    const bool queued = booleanOr(request, "horsLigne", false);
    // A group sends its next item and answers the screen only when none is left, with the count
    // done: after the third of three, the result is 3.
    if (isGroup(request)) {
        request["faites"] = done + 1;
        if (sendNextOfGroup(client, request, outcome)) return outcome;
        answerModule(true, done + 1, {}, queued ? offlineNotice : std::string_view());
    } else {
        const Json* stored = objectAt(answer.resultat, "record");
        const Json* lines = arrayAt(answer.resultat, "lignes");
        if (!lines && change.lines) lines = &*change.lines;
        // The result is, in order of preference: the host's lines, then the sent ticket's lines,
        // then the stored record, then the sent record, then an empty object.
        Json result = lines ? Json{{"lignes", *lines}} : stored ? *stored : (sentRecord ? *sentRecord : Json::object());
        answerModule(true, std::move(result), {}, queued ? offlineNotice : std::string_view());
    }
    // Only changes the host applied call for a new snapshot.
    if (!queued) refresh(client, outcome);
    return outcome;
}

ClientOutcome queuedChangeAnswered(SecondaryClient& client, const bridge::HttpAnswer& answer) {
    ClientOutcome outcome;
    client.online = answer.reached();
    // An answer for anything but the current front is stale, for example after a conflict was
    // settled and removed the front. The replay stops and restarts on the next tick.
    if (client.queue.empty() || client.queue.front().opUuid != textOr(answer.contexte, "op_uuid")) {
        client.replaying = false;
        return outcome;
    }
    if (answer.statut == 401) return leave(client, errorOr(answer, "Session révoquée ou expirée."));
    // The host is out of reach or busy: the front stays and the replay waits for the next tick or
    // synchronization.
    if (notTaken(answer)) {
        client.replaying = false;
        return outcome;
    }
    // Copied before the erase, since the reference would dangle.
    const ChangeRequest sent = client.queue.front();
    client.queue.erase(client.queue.begin());
    outcome.effects.push_back(storeQueue(client));
    // Applied changes just leave the queue. Conflicts go to the user, and other refusals go to the
    // stored refused list.
    if (answer.statut == 409 && sent.record && objectAt(answer.resultat, "current"))
        outcome.conflicts.push_back({sent.table, textOr(*sent.record, "id"), *sent.record, answer.resultat["current"], "wifi", baseVersionOf(sent)});
    else if (!answer.success() || !booleanOr(answer.resultat, "ok", false)) {
        client.refused.push_back({sent, errorOr(answer, "Action refusée par l'appareil maître.")});
        outcome.effects.push_back(storeRefused(client));
    }
    // The replay goes on with the new front; once the queue is drained, the tables are read again.
    sendFrontOfQueue(client, outcome);
    if (!client.replaying) refresh(client, outcome);
    return outcome;
}

void replayOrRefresh(SecondaryClient& client, ClientOutcome& outcome) {
    if (!client.signedIn()) return;
    // The queue is always sent before the snapshot is read. A snapshot read with changes pending
    // would show them only through layOver.
    if (client.queue.empty()) refresh(client, outcome);
    else if (!client.replaying) sendFrontOfQueue(client, outcome);
}

// Takes the refused change named `op` out of the list: absent when there is none.
std::optional<ChangeRequest> takeRefused(SecondaryClient& client, std::string_view op, ClientOutcome& outcome) {
    // Refused changes are found by their opUuid.
    const auto found = std::find_if(client.refused.begin(), client.refused.end(), [&](const RefusedChange& entry) { return entry.change.opUuid == op; });
    if (found == client.refused.end()) return std::nullopt;
    ChangeRequest change = std::move(found->change);
    client.refused.erase(found);
    outcome.effects.push_back(storeRefused(client));
    return change;
}

// The change goes back to the end of the queue, with its op_uuid: the host never applied it.
ClientOutcome retryRefused(SecondaryClient& client, std::string_view op) {
    ClientOutcome outcome;
    std::optional<ChangeRequest> change = takeRefused(client, op, outcome);
    if (!change) return outcome;
    // The change goes behind the changes already queued and keeps its op_uuid; it is replayed
    // after them.
    client.queue.push_back(std::move(*change));
    outcome.effects.push_back(storeQueue(client));
    replayOrRefresh(client, outcome);
    return outcome;
}

// The change is given up; the snapshot read again drops what it still showed of it.
ClientOutcome discardRefused(SecondaryClient& client, std::string_view op) {
    ClientOutcome outcome;
    // The refresh runs only when a change was found and removed.
    if (takeRefused(client, op, outcome)) refresh(client, outcome);
    return outcome;
}

}  // namespace

Detection detectionFor(const PageAddress& address) {
    // Both an invitation code and the join path count as an invitation.
    const bool invited = address.joinPath || !address.inviteParam.empty();
    // A native host or a page without the host marker is a secondary only when invited; every
    // other case asks the host.
    if (address.nativeHost && !invited) return Detection::NotSecondary;
    if (!address.hostMarker && !invited) return Detection::NotSecondary;
    return Detection::AskHost;
}

ui::HttpRequest hostInfoRequest(const PageAddress& address) {
    // joinPath rides in the context, so the answer can tell an invited page from another.
    return ui::HttpRequest{teamRouteMethod(TeamRoute::Info), teamRoutePath(TeamRoute::Info), "", std::nullopt, "",
                           ui::resultAs<HostInfoReadMsg>(), Json{{"cheminRejoindre", address.joinPath}}};
}

SecondaryClient startClient(const PageAddress& address, const ClientStart& start) {
    // Without a valid seed there is no random stream. newUuid then gives empty ids, and the join
    // screen cannot draw a first-access salt.
    SecondaryClient client{.random = randomStreamFromHex(start.randomSeedHex)};
    client.info.inviteParam = std::string(trimWhiteSpace(address.inviteParam));
    client.deviceLabel = deviceLabel(start.userAgent);
    client.queue = readOfflineQueue(start.storedQueue);
    client.refused = readRefusedChanges(start.storedRefused);
    client.token = start.storedToken;
    client.practiceTables = start.practiceTables;
    // A code from the page address is already typed into the invitation tab.
    client.join = joinScreenFor(client.info.inviteParam);
    return client;
}

// A stored token is tried again with a "reprise" snapshot; without one the join screen stays as
// built.
ClientOutcome resumeOrJoin(SecondaryClient& client) {
    ClientOutcome outcome;
    if (client.token.empty()) return outcome;
    client.refreshing = true;
    outcome.effects.push_back(snapshotRequest(client, Json{{"reprise", true}}));
    return outcome;
}

ClientOutcome updateClient(SecondaryClient& client, const ClientContext& context, const ClientMsg& message) {
    return std::visit(
        Overloaded{
            [&](const HostInfoReadMsg& m) -> ClientOutcome {
                ClientOutcome outcome;
                const bool invited = !client.info.inviteParam.empty() || booleanOr(m.answer.contexte, "cheminRejoindre", false);
                const Json& body = m.answer.resultat;
                // A successful answer that is not JSON means no team host. A host in principal
                // mode makes this a secondary and gives its details. Any other answer, including
                // no answer, leaves it a secondary only when invited.
                if (m.answer.success() && !m.answer.json) outcome.secondary = false;
                else if (m.answer.success() && booleanOr(body, "mode_principal", false)) {
                    outcome.secondary = true;
                    client.info.appNom = textOr(body, "app_nom");
                    client.info.appVersion = textOr(body, "app_version");
                    client.info.structureNom = textOr(body, "structure_nom");
                    client.info.revision = integerAt(body, "revision").value_or(0);
                } else {
                    outcome.secondary = invited;
                }
                return outcome;
            },
            [&](const SnapshotReadMsg& m) { return snapshotRead(client, m.answer); },
            [&](const RemoteChangeAnsweredMsg& m) { return changeAnswered(client, m.answer); },
            [&](const QueuedChangeAnsweredMsg& m) { return queuedChangeAnswered(client, m.answer); },
            [&](const ConflictSettledMsg&) -> ClientOutcome {
                ClientOutcome outcome;
                refresh(client, outcome);
                return outcome;
            },
            [&](const SignedOutAnswerMsg&) -> ClientOutcome { return {}; },
            [&](const RetryRefusedChangeMsg& m) { return retryRefused(client, m.op); },
            [&](const DiscardRefusedChangeMsg& m) { return discardRefused(client, m.op); },
            [&](const OlderRecordsFoundMsg& m) { return olderRecordsFound(client, m.answer); },
            [&](const WifiTickMsg& m) -> ClientOutcome {
                if (!client.signedIn()) return {};
                // Activity is the later of the context's last activity and the tick's last key
                // press. A gap of wifiIdleLimitMs or more ends the session.
                const std::int64_t lastActivity = std::max(context.lastActivity, m.lastPress.value_or(0));
                if (m.instant - lastActivity >= wifiIdleLimitMs) return signOut(client, "Session Wi-Fi expirée après 5 minutes d'inactivité.");
                ClientOutcome outcome;
                replayOrRefresh(client, outcome);
                return outcome;
            },
            [&](const SynchronizeMsg&) -> ClientOutcome {
                ClientOutcome outcome;
                replayOrRefresh(client, outcome);
                return outcome;
            },
        },
        message);
}

ClientOutcome updateJoin(SecondaryClient& client, const JoinMsg& message) {
    // The context refers to the client's own device label and random stream, so a salt drawn at
    // first access advances the client's stream.
    JoinUpdate update = updateJoinScreen(client.join, {client.deviceLabel, client.random}, message);
    ClientOutcome outcome{.effects = std::move(update.effects)};
    if (!update.signedIn) return outcome;
    const Json& answer = *update.signedIn;
    client.token = textOr(answer, "token");
    // updateJoinScreen passed the answer on only with an account object, so "compte" is present.
    client.account = answer["compte"];
    client.joinMessage.clear();
    client.join = JoinScreen{};
    if (const Json* structure = objectAt(answer, "structure")) outcome.structure = *structure;
    if (const auto revision = integerAt(answer, "revision")) client.info.revision = *revision;
    outcome.signedIn = true;
    // The token is kept in session storage, where a later page of the same tab can resume it.
    outcome.effects.push_back(ui::StorageWrite{ui::StorageWrite::Area::Session, wifiTokenKey, client.token});
    outcome.effects.push_back(cycleTimer(true));
    // Right after sign-in, pending changes are replayed, or the snapshot is read when none are
    // pending.
    replayOrRefresh(client, outcome);
    return outcome;
}

namespace {

// Practice writes are applied on the device; the host never sees them. Reads and searches are
// never sent here by performInAppRequest, and the switch answers nothing for them.
ClientOutcome performPracticeRequest(SecondaryClient& client, const ui::InAppRequest& request, const Json& demand, const std::string& table) {
    ClientOutcome outcome;
    PracticeWrite written;
    switch (request.kind) {
        case ui::InAppRequest::Kind::WriteRecord: {
            const Json* record = objectAt(request.args, "record");
            written = savePracticeRecord(client, table, record ? *record : Json::object());
            break;
        }
        case ui::InAppRequest::Kind::ImportRecords: {
            const Json* records = arrayAt(request.args, "records");
            written = importPracticeRecords(client, table, records ? *records : Json::array());
            break;
        }
        case ui::InAppRequest::Kind::WriteTicket: {
            const Json* lines = arrayAt(request.args, "lignes");
            written = importPracticeRecords(client, table, lines ? *lines : Json::array());
            // A practice ticket saves its lines as records and answers with the lines, like a
            // ticket sent to the host.
            written.result = Json{{"lignes", lines ? *lines : Json::array()}};
            break;
        }
        case ui::InAppRequest::Kind::DeleteRecords: {
            const Json* ids = arrayAt(request.args, "ids");
            written = deletePracticeRecords(client, table, ids ? *ids : Json::array());
            break;
        }
        case ui::InAppRequest::Kind::ReadTable:
        case ui::InAppRequest::Kind::SearchOlder: return outcome;
    }
    outcome.effects.push_back(std::move(written.storage));
    outcome.answers.push_back(moduleAnswer(demand, true, std::move(written.result), {}));
    return outcome;
}

}  // namespace

ClientOutcome performInAppRequest(SecondaryClient& client, const ui::InAppRequest& request) {
    ClientOutcome outcome;
    // The same shape moduleAnswer and screenContext read: "retour" names the answer, and
    // "contexte" and "args" are echoed back.
    const Json demand{{"retour", request.onResult}, {"contexte", request.context}, {"args", request.args}};
    const std::string table = textOr(request.args, "table");
    // The "formation" flag sends every write to the practice path, whether or not a session is
    // open.
    if (request.kind != ui::InAppRequest::Kind::ReadTable && request.kind != ui::InAppRequest::Kind::SearchOlder &&
        booleanOr(request.args, "formation", false))
        return performPracticeRequest(client, request, demand, table);
    switch (request.kind) {
        case ui::InAppRequest::Kind::ReadTable: {
            // Reads are answered at once from the held tables merged with practice records; no
            // request reaches the host.
            outcome.answers.push_back({Json{{"type", request.onResult}, {"contexte", request.context}, {"reponse", {{"ok", true}}}},
                                       tableWithPractice(client, table)});
            return outcome;
        }
        case ui::InAppRequest::Kind::WriteRecord: {
            if (client.token.empty()) {
                outcome.answers.push_back(moduleAnswer(demand, false, nullptr, "Session Wi-Fi non active."));
                return outcome;
            }
            // A missing or zero base version sends no base; an edit of version 5 goes out with
            // base 5 and version 6.
            const std::int64_t base = integerAt(request.args, "base_version").value_or(0);
            const Json* record = objectAt(request.args, "record");
            const ChangeRequest change = upsertOf(client, table, recordToSend(client, record ? *record : Json::object(), base),
                                                  base > 0 ? std::optional(static_cast<std::uint64_t>(base)) : std::nullopt);
            outcome.effects.push_back(mutation(client, change, Force::No, ui::resultAs<RemoteChangeAnsweredMsg>(), screenContext(demand, change)));
            return outcome;
        }
        case ui::InAppRequest::Kind::WriteTicket: {
            if (client.token.empty()) {
                outcome.answers.push_back(moduleAnswer(demand, false, nullptr, "Session Wi-Fi non active."));
                return outcome;
            }
            const ChangeRequest change = ticketChangeOf(client, request.args);
            outcome.effects.push_back(mutation(client, change, Force::No, ui::resultAs<RemoteChangeAnsweredMsg>(), screenContext(demand, change)));
            return outcome;
        }
        case ui::InAppRequest::Kind::SearchOlder: {
            if (client.token.empty()) {
                outcome.answers.push_back(moduleAnswer(demand, false, nullptr, "Session Wi-Fi non active."));
                return outcome;
            }
            // The table and search text are percent-encoded into the query string.
            const std::string path = teamRoutePath(TeamRoute::Recherche) + "?table=" + encodeUriComponent(table) +
                                     "&q=" + encodeUriComponent(textOr(request.args, "recherche"));
            outcome.effects.push_back(ui::HttpRequest{teamRouteMethod(TeamRoute::Recherche), path, client.token, std::nullopt, "", ui::resultAs<OlderRecordsFoundMsg>(),
                                                      Json{{"demande", demand}, {"table", table}}});
            return outcome;
        }
        case ui::InAppRequest::Kind::ImportRecords:
        case ui::InAppRequest::Kind::DeleteRecords: {
            // Only the group's first item is sent here; changeAnswered sends the others one by
            // one.
            if (client.token.empty() || !sendNextOfGroup(client, demand, outcome))
                outcome.answers.push_back(moduleAnswer(demand, false, nullptr, "Session Wi-Fi non active."));
            return outcome;
        }
    }
    return outcome;
}

ClientOutcome signOut(SecondaryClient& client, std::string joinMessage) {
    // The token is copied before leave clears it, so the host can still be told of the sign-out.
    const std::string token = client.token;
    ClientOutcome outcome = leave(client, std::move(joinMessage));
    if (!token.empty())
        outcome.effects.push_back(ui::HttpRequest{teamRouteMethod(TeamRoute::Logout), teamRoutePath(TeamRoute::Logout), token,
                                                  Json::object(), "", ui::resultAs<SignedOutAnswerMsg>()});
    return outcome;
}

ClientOutcome visibilityChanged(SecondaryClient& client, bool visible, std::int64_t instant) {
    if (!client.signedIn()) return {};
    // Hiding the page only notes the time; the check happens when it shows again.
    if (!visible) {
        client.hiddenSince = instant;
        return {};
    }
    // An absence of wifiIdleLimitMs or more ends the session on return; the hidden time is cleared
    // either way.
    const bool longAway = client.hiddenSince && instant - *client.hiddenSince >= wifiIdleLimitMs;
    client.hiddenSince.reset();
    if (longAway) return signOut(client, "Session Wi-Fi fermée après 5 minutes d'inactivité.");
    return {};
}

ClientOutcome settleWifiConflict(SecondaryClient& client, const SyncConflict& conflict, exchange::ConflictChoice choice) {
    ClientOutcome outcome;
    // Queued upserts of the conflicting record are dropped whichever version is kept, so a later
    // replay cannot bring the losing one back.
    std::erase_if(client.queue, [&](const ChangeRequest& queued) {
        return queued.type == ChangeType::Upsert && queued.table == conflict.table && queued.record && textOr(*queued.record, "id") == conflict.id;
    });
    outcome.effects.push_back(storeQueue(client));
    // Keeping the local version resends it with Force::Yes and the host's version as the base; a
    // missing or negative version sends no base. The answer's handler then refreshes.
    if (choice == exchange::ConflictChoice::Local && client.signedIn()) {
        const auto distantVersion = integerAt(conflict.distant, "version_enregistrement");
        const ChangeRequest change = newChange(client, ChangeRequest{.type = ChangeType::Upsert, .table = conflict.table, .record = conflict.local,
                                                                     .baseVersion = distantVersion && *distantVersion >= 0
                                                                                        ? std::optional(static_cast<std::uint64_t>(*distantVersion))
                                                                                        : std::nullopt});
        outcome.effects.push_back(mutation(client, change, Force::Yes, ui::resultAs<ConflictSettledMsg>(), Json::object()));
        return outcome;
    }
    // Keeping the host's version, or settling while signed out, only reads the snapshot again.
    refresh(client, outcome);
    return outcome;
}

std::map<std::string, std::int64_t> moduleCounts(const SecondaryClient& client) {
    std::map<std::string, std::int64_t> counts;
    for (const ModuleDefinition& module : moduleCatalogue()) {
        const Json* window = objectAt(client.windows, module.table);
        const auto total = window ? integerAt(*window, "total") : std::nullopt;
        auto held = client.tables.find(module.table);
        // Counts are keyed by module id. The host's window total wins; otherwise the held table's
        // real records are counted, and a table not held counts 0.
        counts[module.id] = total ? *total : held == client.tables.end() ? 0 : static_cast<std::int64_t>(countRealRecords(held->second));
    }
    return counts;
}

}  // namespace kaldeo::team

#pragma once
// A secondary device of the team: a browser on the shop's Wi-Fi that opened the application from
// the principal computer's team host. It finds out that it was served by a team host, joins or
// signs in, shows the principal's data from the host's snapshot, sends each change to the host,
// keeps the changes it could not send in a queue in the browser's storage and sends them again
// in order, and goes back to the join screen when the host ends its session.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "app/bridge/http_answer.h"
#include "app/exchange/sync_exchange.h"
#include "app/team/join_screen.h"
#include "app/ui/effect.h"
#include "core/json_access.h"
#include "core/offline_queue.h"
#include "core/random_stream.h"
#include "core/snapshot_tables.h"

namespace kaldeo::team {

inline constexpr const char* wifiTokenKey = "kaldeo-wifi-secondary-token";
inline constexpr std::int64_t wifiIdleLimitMs = 5 * 60 * 1000;
inline constexpr int wifiCycleMs = 4000;

// How the page was opened, for the detection of a team host.
struct PageAddress {
    bool joinPath = false;       // the path holds "/rejoindre-equipe"
    std::string inviteParam;     // the "invite" query parameter, trimmed
    bool hostMarker = false;     // the page carries the team host's marker
    bool nativeHost = false;
};

struct SecondaryInfo {
    std::string appNom;
    std::string appVersion;
    std::string structureNom;
    std::int64_t revision = 0;
    std::string inviteParam;
};

struct SecondaryClient {
    SecondaryInfo info;
    std::string deviceLabel;
    std::optional<RandomStream> random;  // absent only when the page gave no seed
    std::string token;
    std::optional<Json> account;  // the signed-in account, without secrets
    bool online = true;
    OfflineQueue queue;                         // changes not yet sent, oldest first
    std::vector<RefusedChange> refused;         // queued changes the host refused, until sent again or given up
    SnapshotTables tables;  // module table → its records as JSON text, the queue laid over
    std::map<std::string, std::vector<Json>> practiceTables;  // module table → training records kept in this browser
    std::string snapshotEtag;                   // the entity tag of the tables held
    // The tables the host cut to their recent window: {table: {total, depuis}}.
    Json windows = Json::object();
    // Module table → the records found beyond the window, shown with the tables until sign-out.
    std::map<std::string, std::vector<Json>> olderFound;
    bool refreshing = false;
    bool replaying = false;
    std::string joinMessage;
    JoinScreen join;
    std::optional<std::int64_t> hiddenSince;
    std::int64_t now = 0;  // the latest time a message brought

    bool signedIn() const { return account.has_value() && !token.empty(); }
};

// Whether the page must ask "/api/wifi/info" before deciding; a page that needs not ask is a
// secondary device exactly when this says so.
enum class Detection { NotSecondary, AskHost };
Detection detectionFor(const PageAddress& address);
ui::HttpRequest hostInfoRequest(const PageAddress& address);

using HostInfoReadMsg = bridge::HttpAnswerMsg<"wifiInfoRead">;
using SnapshotReadMsg = bridge::HttpTextAnswerMsg<"wifiSnapshotRead">;
using RemoteChangeAnsweredMsg = bridge::HttpAnswerMsg<"remoteChangeAnswered">;
using QueuedChangeAnsweredMsg = bridge::HttpAnswerMsg<"queuedChangeAnswered">;
using ConflictSettledMsg = bridge::HttpAnswerMsg<"wifiConflictSettled">;
using SignedOutAnswerMsg = bridge::HttpAnswerMsg<"wifiSignedOut">;
// The host's answer to a search beyond the recent window; its context holds the module's request.
using OlderRecordsFoundMsg = bridge::HttpAnswerMsg<"olderRecordsFound">;
// Every 4 seconds while signed in: the queue is sent again, or the snapshot read again.
struct WifiTickMsg {
    static constexpr std::string_view wire = "wifiTick";
    std::int64_t instant = 0;
    std::optional<std::int64_t> lastPress;
    static constexpr auto fields() {
        return std::tuple{ui::field("maintenant", &WifiTickMsg::instant), ui::field("derniereActivite", &WifiTickMsg::lastPress)};
    }
};
struct SynchronizeMsg { static constexpr std::string_view wire = "synchronizeWifi"; };
// A refused change, named by its op_uuid, goes back to the end of the queue.
struct RetryRefusedChangeMsg {
    static constexpr std::string_view wire = "retryRefusedChange";
    std::string op;
    static constexpr auto fields() { return std::tuple{ui::field("op", &RetryRefusedChangeMsg::op)}; }
};
// A refused change, named by its op_uuid, is given up.
struct DiscardRefusedChangeMsg {
    static constexpr std::string_view wire = "discardRefusedChange";
    std::string op;
    static constexpr auto fields() { return std::tuple{ui::field("op", &DiscardRefusedChangeMsg::op)}; }
};
using ClientMsg = std::variant<HostInfoReadMsg, SnapshotReadMsg, RemoteChangeAnsweredMsg, QueuedChangeAnsweredMsg, ConflictSettledMsg,
                               SignedOutAnswerMsg, WifiTickMsg, SynchronizeMsg, RetryRefusedChangeMsg, DiscardRefusedChangeMsg,
                               OlderRecordsFoundMsg>;

// A message for another part of the application, raised by the client: the answer a module
// screen waits for.
struct InAppMessage {
    Json message;
    std::string payload;
};

struct ClientOutcome {
    ui::Effects effects;
    std::optional<bool> secondary;        // detection is over: whether this page is a secondary device
    bool signedIn = false;                // the session opened: the shell goes to the home screen
    bool signedOut = false;               // back to the join screen
    bool tablesChanged = false;           // the snapshot tables changed: counts and lists are stale
    std::optional<Json> structure;        // the organisation profile the host sent
    std::vector<InAppMessage> answers;
    std::vector<SyncConflict> conflicts;
};

struct ClientContext {
    std::int64_t lastActivity;  // the person's last press
};

// What the page held at start for the team client.
struct ClientStart {
    std::string userAgent;
    std::string storedQueue;  // local storage "kaldeo-wifi-offline-queue"
    std::string storedRefused;  // local storage "kaldeo-wifi-operations-refusees-v1"
    std::string storedToken;  // session storage "kaldeo-wifi-secondary-token"
    std::map<std::string, std::vector<Json>> practiceTables;  // local storage, see device_practice.h
    std::string randomSeedHex;
};
SecondaryClient startClient(const PageAddress& address, const ClientStart& start);

// Right after detection found a secondary device: the token this tab kept is tried, or the join
// screen shows.
ClientOutcome resumeOrJoin(SecondaryClient& client);

ClientOutcome updateClient(SecondaryClient& client, const ClientContext& context, const ClientMsg& message);
ClientOutcome updateJoin(SecondaryClient& client, const JoinMsg& message);

// The module screens' reads and writes (ui::InAppRequest), answered through the outcome's answers.
// Training writes stay in this browser; a table read gives the snapshot's records and this
// browser's training records. A search beyond the window ({table, recherche}) answers with
// {trouvees, complet} once the records found are shown with the table.
ClientOutcome performInAppRequest(SecondaryClient& client, const ui::InAppRequest& request);

// The person leaves the team ("Déconnexion"), or stays away too long.
ClientOutcome signOut(SecondaryClient& client, std::string joinMessage);
ClientOutcome visibilityChanged(SecondaryClient& client, bool visible, std::int64_t instant);

// A conflict of source "wifi" settled in the conflicts dialog: Local sends the local version again
// over the principal's, Distant keeps the principal's.
ClientOutcome settleWifiConflict(SecondaryClient& client, const SyncConflict& conflict, exchange::ConflictChoice choice);

// Records of each module: from the snapshot tables without the training records, or, for a table
// the host cut to its recent window, the number of records the principal holds.
std::map<std::string, std::int64_t> moduleCounts(const SecondaryClient& client);

}  // namespace kaldeo::team

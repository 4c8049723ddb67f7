#include "host/lan/lan_commands.h"

#include <malloc.h>

#include "core/app_info.h"

#include "host/lan/lan_server.h"
#include "host/lan/qr_code.h"
#include "host/lan/state_file.h"
#include "host/lan/team_access.h"

namespace kaldeo::host::lan {

namespace {

constexpr std::uint16_t defaultQrSide = 220;

Result<Json> readSnapshot(const std::string& text) {
    auto parsed = readJson(text);
    if (!parsed.ok())
        return makeError(std::string("Snapshot JSON invalide : ") +
                             (exceedsJsonDepth(text) ? "plus de 64 niveaux d'imbrication." : "texte JSON illisible."),
                         parsed.error().detail);
    return parsed;
}

// The snapshot with the accounts as the record store keeps them, salts and digests included.
Result<Json> withStoredAccounts(Json snapshot, const WifiRuntime& wifi) {
    if (!wifi.accounts.readWithSecrets || !arrayAt(snapshot, "comptes")) return snapshot;
    snapshot["comptes"] = KALDEO_TRY(wifi.accounts.readWithSecrets());
    return snapshot;
}

// When the interface sends no snapshot, the principal's data is read from the record store.
Result<std::optional<Json>> storeSnapshot(const WifiRuntime& wifi, const std::string& text) {
    if (!text.empty() || !wifi.accounts.readSnapshot) return std::optional<Json>();
    Json snapshot = KALDEO_TRY(wifi.accounts.readSnapshot());
    snapshot["app_nom"] = app_info::nom;
    snapshot["app_version"] = app_info::version;
    snapshot["identifiant_paquet"] = app_info::identifiantPaquet;
    return std::optional<Json>(std::move(snapshot));
}

Result<void> publish(WifiRuntime& wifi, Json snapshot) {
    {
        const Json complete = KALDEO_TRY(withStoredAccounts(std::move(snapshot), wifi));
        PublishedTables tables = publishedTables(complete);
        std::lock_guard lock(wifi.mutex);
        applySnapshot(wifi.state, complete, std::move(tables));
    }
    // The snapshot's values were many small blocks, now freed: hand that memory back to the system.
    malloc_trim(0);
    return {};
}

Json status(WifiRuntime& wifi) {
    std::lock_guard lock(wifi.mutex);
    return serverStatus(wifi.state, wifi.running.load(), wifi.now());
}

CommandResult start(WifiRuntime& wifi, const Json& args) {
    const std::string text = textOr(args, "snapshotJson");
    auto snapshot = KALDEO_TRY(storeSnapshot(wifi, text));
    if (!snapshot)
        if (auto sent = readJson(text); sent.ok()) snapshot = std::move(sent).value();
    if (snapshot) {
        KALDEO_TRY(publish(wifi, std::move(*snapshot)));
        std::lock_guard lock(wifi.mutex);
        if (!wifi.stateFile.empty()) loadStateFile(wifi.state, wifi.stateFile, wifi.now());
    }
    if (!wifi.running.load()) {
        const auto port = integerAt(args, "port").value_or(0);
        KALDEO_TRY(openLanServer(wifi, static_cast<std::uint16_t>(port)));
    }
    return status(wifi);
}

CommandResult updateSnapshot(WifiRuntime& wifi, const Json& args) {
    const std::string text = textOr(args, "snapshotJson");
    auto fromStore = KALDEO_TRY(storeSnapshot(wifi, text));
    Json snapshot = fromStore ? std::move(*fromStore) : KALDEO_TRY(readSnapshot(text));
    KALDEO_TRY(publish(wifi, std::move(snapshot)));
    std::lock_guard lock(wifi.mutex);
    return Json{{"ok", true}, {"revision", wifi.state.revision}};
}

// The changes for the principal. Credentials a collaborator chose on a device go straight to the
// record store, and the principal's screen gets the accounts without them; when they cannot be
// stored, nothing is taken, so that the next pull tries again.
CommandResult pull(WifiRuntime& wifi) {
    std::lock_guard lock(wifi.mutex);
    if (wifi.state.accountsChanged && wifi.accounts.storeCredentials) KALDEO_TRY(wifi.accounts.storeCredentials(wifi.state.comptes));
    Json result = pullChanges(wifi.state, wifi.now());
    if (Json& accounts = result["comptes_maj"]; accounts.is_array())
        for (Json& account : accounts) account = publicAccount(std::move(account));
    return result;
}

CommandResult revoke(WifiRuntime& wifi, const Json& args) {
    std::lock_guard lock(wifi.mutex);
    revokeSessions(wifi.state, textOr(args, "token"));
    saveState(wifi);
    return Json(nullptr);
}

}  // namespace

void registerLanCommands(CommandTable& table, WifiRuntime& wifi) {
    WifiRuntime* w = &wifi;
    table.add("demarrer_serveur_wifi", {{"port", ArgKind::Port}, {"snapshotJson", ArgKind::Text}},
              [w](const Json& args) { return start(*w, args); });
    table.add("arreter_serveur_wifi", {}, [w](const Json&) -> CommandResult {
        stopLanServer(*w);
        return Json(nullptr);
    });
    table.add("etat_serveur_wifi", {}, [w](const Json&) -> CommandResult { return status(*w); });
    table.add("maj_snapshot_wifi", {{"snapshotJson", ArgKind::Text}}, [w](const Json& args) { return updateSnapshot(*w, args); });
    table.add("tirer_mutations_wifi", {}, [w](const Json&) { return pull(*w); });
    table.add("revoquer_session_wifi", {{"token", ArgKind::Text}}, [w](const Json& args) { return revoke(*w, args); });
    table.add("qr_code_invitation", {{"texte", ArgKind::Text}, {"cote", ArgKind::Port, false}}, [](const Json& args) -> CommandResult {
        const auto side = integerAt(args, "cote").value_or(defaultQrSide);
        return Json(qrSvgDataUrl(textOr(args, "texte"), side > 0 ? static_cast<int>(side) : defaultQrSide));
    });
}

}  // namespace kaldeo::host::lan

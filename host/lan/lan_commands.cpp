#include "host/lan/lan_commands.h"

#include "core/host_commands.h"
#include "host/lan/lan_server.h"
#include "host/lan/publication.h"
#include "host/lan/qr_code.h"
#include "host/lan/state_file.h"
#include "host/lan/team_access.h"
#include "host/platform/memory.h"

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
    if (!wifi.store || !arrayAt(snapshot, "comptes")) return snapshot;
    snapshot["comptes"] = KALDEO_TRY(wifi.store->listAccountsWithSecrets());
    return snapshot;
}

// Publishes a snapshot the caller sent (the interface sends none: the host reads its store).
Result<void> publishSent(WifiRuntime& wifi, Json snapshot) {
    publishSnapshot(wifi, KALDEO_TRY(withStoredAccounts(std::move(snapshot), wifi)), false);
    // The snapshot's values were many small blocks, now freed: hand that memory back to the system.
    platform::returnFreeMemory();
    return {};
}

Json status(WifiRuntime& wifi) {
    std::lock_guard lock(wifi.mutex);
    return serverStatus(wifi.state, wifi.running.load(), wifi.now());
}

CommandResult start(WifiRuntime& wifi, const Json& args) {
    const std::string text = textOr(args, "snapshotJson");
    {
        std::lock_guard cycle(wifi.loop.cycleMutex);
        bool published = true;
        if (text.empty() && wifi.store) KALDEO_TRY(publishStore(wifi));
        else if (auto sent = readJson(text); sent.ok()) KALDEO_TRY(publishSent(wifi, std::move(sent).value()));
        else published = false;
        if (published) {
            {
                std::lock_guard lock(wifi.mutex);
                if (!wifi.stateFile.empty()) loadStateFile(wifi.state, wifi.stateFile, wifi.now());
            }
            takeBackAcceptedChanges(wifi);
        }
    }
    if (!wifi.running.load()) {
        const auto port = integerAt(args, "port").value_or(0);
        KALDEO_TRY(openLanServer(wifi, static_cast<std::uint16_t>(port)));
    }
    startSyncLoop(wifi);
    return status(wifi);
}

CommandResult updateSnapshot(WifiRuntime& wifi, const Json& args) {
    const std::string text = textOr(args, "snapshotJson");
    if (text.empty() && wifi.store) {
        Json result = syncWithHost(wifi);
        return Json{{"ok", true}, {"revision", std::move(result["revision"])}};
    }
    Json snapshot = KALDEO_TRY(readSnapshot(text));
    std::lock_guard cycle(wifi.loop.cycleMutex);
    KALDEO_TRY(publishSent(wifi, std::move(snapshot)));
    std::lock_guard lock(wifi.mutex);
    return Json{{"ok", true}, {"revision", wifi.state.revision}};
}

// The changes for the principal. With the record store attached, one synchronisation cycle runs
// at once and answers with what it wrote, so that no change is taken without being written.
// Without it, the changes are handed over and forgotten by the host.
CommandResult pull(WifiRuntime& wifi) {
    if (wifi.store) return syncWithHost(wifi);
    std::lock_guard lock(wifi.mutex);
    Json result = pullChanges(wifi.state, wifi.now());
    if (Json& accounts = result["comptes_maj"]; accounts.is_array())
        for (Json& account : accounts) account = publicAccount(std::move(account));
    return result;
}

CommandResult revoke(WifiRuntime& wifi, const Json& args) {
    std::lock_guard lock(wifi.mutex);
    revokeSessions(wifi.state, textOr(args, "token"));
    (void)saveState(wifi);  // the sessions stay in memory when the file cannot be written
    return Json(nullptr);
}

}  // namespace

void registerLanCommands(CommandTable& table, WifiRuntime& wifi) {
    WifiRuntime* w = &wifi;
    table.add(commands::startLanServer, {{"port", ArgKind::Port}, {"snapshotJson", ArgKind::Text}},
              [w](const Json& args) { return start(*w, args); });
    table.add(commands::stopLanServer, {}, [w](const Json&) -> CommandResult {
        stopLanServer(*w);
        stopSyncLoop(*w);
        return Json(nullptr);
    });
    table.add(commands::readLanServerStatus, {}, [w](const Json&) -> CommandResult { return status(*w); });
    table.add(commands::publishLanSnapshot, {{"snapshotJson", ArgKind::Text}}, [w](const Json& args) { return updateSnapshot(*w, args); });
    table.add(commands::pullLanChanges, {}, [w](const Json&) { return pull(*w); });
    table.add(commands::revokeLanSession, {{"token", ArgKind::Text}}, [w](const Json& args) { return revoke(*w, args); });
    table.add(commands::drawInvitationQrCode, {{"texte", ArgKind::Text}, {"cote", ArgKind::Port, false}}, [](const Json& args) -> CommandResult {
        const auto side = integerAt(args, "cote").value_or(defaultQrSide);
        return Json(qrSvgDataUrl(textOr(args, "texte"), side > 0 ? static_cast<int>(side) : defaultQrSide));
    });
}

}  // namespace kaldeo::host::lan

/*
 * Builds the BridgeCall effects that ask the native host to save, share or print files, send
 * messages and run the LAN server, and reads each call's outcome according to the environment that
 * answered: desktop, mobile or browser. A builder may attach a context that comes back with the
 * outcome, and its result function reads that context, such as the file name. In the browser the
 * LAN operations get fixed default documents instead of the host's answer.
 */
#include "app/bridge/host_bridge.h"

#include "core/app_info.h"
#include "core/folder_name.h"
#include "core/messaging_link.h"

namespace kaldeo::bridge {

namespace {

// Each call starts with an empty context object, which some builders replace.
ui::BridgeCall call(std::string operation, Json args, std::string onResult) {
    return ui::BridgeCall{std::move(operation), std::move(args), std::move(onResult), Json::object()};
}

// Desktop commands answer JSON text; the mobile plug-in answers {json: text}. Either way the
// result document is the parsed text.
Result<Json> parseDocument(const BridgeOutcome& outcome) {
    // A mobile answer is unwrapped from its "json" member when there is one; otherwise the value
    // is read directly.
    const Json* text = &outcome.value;
    if (outcome.environment == HostEnvironment::Mobile) {
        const Json* inner = member(outcome.value, "json");
        if (inner) text = inner;
    }
    // A value that is already an object is taken as it is, without parsing.
    if (text->is_object()) return *text;
    if (!text->is_string()) return makeError("Réponse de l'hôte illisible.", "réponse sans texte JSON");
    auto parsed = parseJson(text->get_ref<const std::string&>());
    if (!parsed || !parsed->is_object()) return makeError("Réponse de l'hôte illisible.", "texte JSON invalide");
    return *parsed;
}

Error hostError(const BridgeOutcome& outcome) { return makeError(outcome.error, "échec de l'opération native"); }

}  // namespace

std::optional<BridgeOutcome> decodeBridgeOutcome(const Json& message) {
    const auto environment = textAt(message, "environnement");
    const auto ok = booleanAt(message, "ok");
    // Both "environnement" and a boolean "ok" are required, and an environment other than the
    // three named ones rejects the outcome.
    if (!environment || !ok) return std::nullopt;
    BridgeOutcome outcome;
    if (*environment == "bureau") outcome.environment = HostEnvironment::Desktop;
    else if (*environment == "mobile") outcome.environment = HostEnvironment::Mobile;
    else if (*environment == "navigateur") outcome.environment = HostEnvironment::Browser;
    else return std::nullopt;
    outcome.ok = *ok;
    if (const Json* value = member(message, "valeur")) outcome.value = *value;
    outcome.error = textOr(message, "erreur");
    if (const Json* context = member(message, "contexte")) outcome.context = *context;
    return outcome;
}

ui::BridgeCall saveLocalFile(std::string_view nomFichier, std::string_view mimeType, std::string_view contenuBase64,
                             bool ouvrirApres, std::string onResult) {
    ui::BridgeCall saving = call("saveLocalFile",
                                 Json{{"dossierApp", appFolderName(app_info::nom)},
                                      {"nomFichier", nomFichier},
                                      {"mimeType", mimeType},
                                      {"contenuBase64", contenuBase64},
                                      {"ouvrirApres", ouvrirApres}},
                                 std::move(onResult));
    // The file name travels in the context so that pdfExportOutcome can read it back from the
    // outcome.
    saving.context = Json{{"nomFichier", nomFichier}};
    return saving;
}

SaveFileResult saveLocalFileResult(const BridgeOutcome& outcome, std::string_view nomFichier) {
    switch (outcome.environment) {
        case HostEnvironment::Desktop:
        case HostEnvironment::Mobile: {
            const bool desktop = outcome.environment == HostEnvironment::Desktop;
            if (!outcome.ok)
                return {false, "", std::string(desktop ? "Échec d'enregistrement Windows : " : "Échec d'enregistrement Android : ") + outcome.error};
            // The saved path is either the value itself, when it is a string, or its "path"
            // member.
            const std::string chemin = outcome.value.is_string() ? outcome.value.get_ref<const std::string&>() : textOr(outcome.value, "path");
            return {true, chemin, "Fichier enregistré dans : " + chemin};
        }
        case HostEnvironment::Browser:
            if (!outcome.ok) return {false, "", "Échec du téléchargement : " + outcome.error};
            return {true, std::string(nomFichier), "Fichier « " + std::string(nomFichier) + " » téléchargé."};
    }
    // Reached only for an environment value outside the enum; it gives a default result.
    return {};
}

PdfExportOutcome pdfExportOutcome(const BridgeOutcome& outcome) {
    PdfExportOutcome ended;
    // A context with "rendu" false means the PDF was never produced, so only the host's error is
    // passed on.
    if (!booleanOr(outcome.context, "rendu", true)) {
        ended.erreur = outcome.error;
        return ended;
    }
    const SaveFileResult saved = saveLocalFileResult(outcome, textOr(outcome.context, "nomFichier"));
    ended.ok = saved.ok;
    ended.message = saved.message;
    return ended;
}

ui::BridgeCall sharePdfFile(std::string_view nomFichier, std::string_view titre, std::string onResult) {
    ui::BridgeCall sharing = call("sharePdfFile", Json{{"dossierApp", appFolderName(app_info::nom)}, {"nomFichier", nomFichier}, {"titre", titre}},
                                  std::move(onResult));
    sharing.context = Json{{"nomFichier", nomFichier}};
    return sharing;
}

SaveFileResult sharePdfFileResult(const BridgeOutcome& outcome, std::string_view nomFichier) {
    // A mobile answer with "partage" true counts as success before "ok" is checked.
    if (outcome.environment == HostEnvironment::Mobile && booleanOr(outcome.value, "partage", false))
        return {true, "", "Fenêtre de partage Android ouverte."};
    if (outcome.environment == HostEnvironment::Mobile && !outcome.ok)
        return {false, "", "Partage Android impossible : " + outcome.error};
    SaveFileResult saved = saveLocalFileResult(outcome, nomFichier);
    // The message names the saved path or, when there is no path, the file name.
    if (saved.ok) saved.message = "Fichier prêt à partager : " + (saved.chemin.empty() ? std::string(nomFichier) : saved.chemin);
    return saved;
}

ui::BridgeCall printDocument(std::string_view html, const Json& layout, std::string_view titre, std::string_view orientation,
                             std::int64_t nowMs, std::string onResult) {
    // The file name comes from the given time in milliseconds, so 1234 gives "print-1234.pdf".
    return call("printDocument",
                Json{{"html", html}, {"miseEnPage", layout}, {"titre", titre}, {"orientation", orientation},
                     {"nomFichier", "print-" + std::to_string(nowMs) + ".pdf"}},
                std::move(onResult));
}

SaveFileResult printDocumentResult(const BridgeOutcome& outcome, std::string_view orientation) {
    if (outcome.environment == HostEnvironment::Mobile) {
        if (!outcome.ok) return {false, "", "Impression Android impossible : " + outcome.error};
        return {true, "", "Service d'impression Android ouvert (" + std::string(orientation) + ")."};
    }
    // A failure outside mobile gives an empty message.
    if (!outcome.ok) return {false, "", ""};
    // A "mode" of "fenetre" means a print window was opened rather than a preview sent.
    if (textOr(outcome.value, "mode") == "fenetre") return {true, "", "Fenêtre d'impression ouverte."};
    return {true, "", "Aperçu d'impression A4 envoyé vers l'imprimante."};
}

ui::BridgeCall shareViaMessaging(std::string_view text, std::string_view number, std::string onResult) {
    const std::string url = clickToChatUrl(text, number);
    ui::BridgeCall sharing = call("shareViaMessaging", Json{{"url", url}}, std::move(onResult));
    sharing.context = Json{{"url", url}};
    return sharing;
}

ShareResult shareViaMessagingResult(const BridgeOutcome& outcome) {
    // Every outcome counts as success, and the link comes from the context rather than the host's
    // answer.
    return {true, textOr(outcome.context, "url"),
            "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp."};
}

Json defaultLanStatus() {
    // The status shown when no LAN server answers: inactive, on the loopback address and the
    // default port, with no sessions.
    return Json{{"actif", false}, {"ip", "127.0.0.1"}, {"port", defaultLanPort}, {"url_base", ""},
                {"sessions", Json::array()}, {"revision", 0}};
}

ui::BridgeCall startLanServer(std::string_view snapshotJson, int port, std::string onResult) {
    return call("startLanServer", Json{{"port", port}, {"snapshotJson", snapshotJson}}, std::move(onResult));
}
ui::BridgeCall stopLanServer(std::string onResult) { return call("stopLanServer", Json::object(), std::move(onResult)); }
ui::BridgeCall readLanServerStatus(std::string onResult) {
    return call("readLanServerStatus", Json::object(), std::move(onResult));
}
ui::BridgeCall publishLanSnapshot(std::string_view snapshotJson, std::string onResult) {
    return call("publishLanSnapshot", Json{{"snapshotJson", snapshotJson}}, std::move(onResult));
}
ui::BridgeCall pullLanChanges(std::string onResult) { return call("pullLanChanges", Json::object(), std::move(onResult)); }
ui::BridgeCall revokeLanSession(std::string_view token, std::string onResult) {
    return call("revokeLanSession", Json{{"token", token}}, std::move(onResult));
}

// In the browser the default status gets the page origin as its base address, whatever the outcome
// says.
Result<Json> startLanServerResult(const BridgeOutcome& outcome, std::string_view pageOrigin) {
    if (outcome.environment == HostEnvironment::Browser) {
        Json status = defaultLanStatus();
        status["url_base"] = pageOrigin;
        return status;
    }
    if (!outcome.ok) return hostError(outcome);
    return parseDocument(outcome);
}

// Stopping always reads as success, whatever the host answered.
Json stopLanServerResult(const BridgeOutcome&) { return Json{{"ok", true}}; }

Json readLanServerStatusResult(const BridgeOutcome& outcome) {
    // A browser, a failure or an unreadable document all fall back on the default status.
    if (outcome.environment == HostEnvironment::Browser || !outcome.ok) return defaultLanStatus();
    auto status = parseDocument(outcome);
    return status ? status.value() : defaultLanStatus();
}

Result<Json> publishLanSnapshotResult(const BridgeOutcome& outcome) {
    // The browser cannot publish, so it gets a refusal with revision 0.
    if (outcome.environment == HostEnvironment::Browser) return Json{{"ok", false}, {"revision", 0}};
    if (!outcome.ok) return hostError(outcome);
    return parseDocument(outcome);
}

Result<Json> pullLanChangesResult(const BridgeOutcome& outcome) {
    // In the browser there are never changes to pull.
    if (outcome.environment == HostEnvironment::Browser)
        return Json{{"mutations", Json::array()}, {"sessions", Json::array()}, {"revision", 0}};
    if (!outcome.ok) return hostError(outcome);
    return parseDocument(outcome);
}

// Revoking always reads as success, whatever the host answered.
Json revokeLanSessionResult(const BridgeOutcome&) { return Json{{"ok", true}}; }

}  // namespace kaldeo::bridge

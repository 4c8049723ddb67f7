#pragma once
// The user interface's single access to native operations. Each operation is a BridgeCall effect;
// the runtime finds the environment at the moment of the call (desktop host, mobile host with its
// plug-in, plain browser) and performs the platform work; the functions here turn the raw outcome
// into the operation's result, with its French messages and browser fallbacks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "core/documents/document_files.h"
#include "core/json_access.h"
#include "core/result.h"

namespace kaldeo::bridge {

enum class HostEnvironment { Desktop, Mobile, Browser };

struct BridgeOutcome {
    HostEnvironment environment = HostEnvironment::Browser;
    bool ok = false;
    Json value;
    std::string error;
    Json context;
};

// Reads the runtime's answer to a BridgeCall; nullopt when the message is malformed.
std::optional<BridgeOutcome> decodeBridgeOutcome(const Json& message);

// A message that carries the runtime's answer to a BridgeCall whose result it is named for.
template <WireName Name>
struct OutcomeMsg {
    static constexpr std::string_view wire{Name.text, sizeof Name.text - 1};
    BridgeOutcome outcome;
    static std::optional<OutcomeMsg> decode(const Json& message, std::string_view) {
        auto decoded = decodeBridgeOutcome(message);
        if (!decoded) return std::nullopt;
        return OutcomeMsg{std::move(*decoded)};
    }
};

inline constexpr int defaultLanPort = 47820;

struct SaveFileResult {
    bool ok = false;
    std::string chemin;
    std::string message;
};

ui::BridgeCall saveLocalFile(std::string_view nomFichier, std::string_view mimeType, std::string_view contenuBase64,
                             bool ouvrirApres, std::string onResult);
SaveFileResult saveLocalFileResult(const BridgeOutcome& outcome, std::string_view nomFichier);
// How a PDF export ended, from the answer to its save (the context carries "nomFichier", and
// "rendu": false when rendering failed before anything was saved).
PdfExportOutcome pdfExportOutcome(const BridgeOutcome& outcome);

// A PDF handed to the system's share sheet on the mobile host, saved like any file elsewhere. Its
// content comes from the PDF generator (ui::PdfRender).
ui::BridgeCall sharePdfFile(std::string_view nomFichier, std::string_view titre, std::string onResult);
// {ok, message}: the share sheet opened, the file saved ready to share, or why not.
SaveFileResult sharePdfFileResult(const BridgeOutcome& outcome, std::string_view nomFichier);

// The print document sent to the printer: through the mobile host's print service (which takes
// the PDF of `layout`, named "print-{nowMs}.pdf"), or from an invisible frame of the page.
ui::BridgeCall printDocument(std::string_view html, const Json& layout, std::string_view titre, std::string_view orientation,
                             std::int64_t nowMs, std::string onResult);
// {ok, message} of a print; `orientation` is "Portrait" or "Paysage".
SaveFileResult printDocumentResult(const BridgeOutcome& outcome, std::string_view orientation);

struct ShareResult {
    bool ok = true;
    std::string url;
    std::string message;
};

ui::BridgeCall shareViaMessaging(std::string_view text, std::string_view number, std::string onResult);
// Always a success: the runtime falls back to a new browser window when no host can open it.
ShareResult shareViaMessagingResult(const BridgeOutcome& outcome);

// {actif: false, ip: "127.0.0.1", port: 47820, url_base: "", sessions: [], revision: 0}
Json defaultLanStatus();

ui::BridgeCall startLanServer(std::string_view snapshotJson, int port, std::string onResult);
ui::BridgeCall stopLanServer(std::string onResult);
ui::BridgeCall readLanServerStatus(std::string onResult);
ui::BridgeCall publishLanSnapshot(std::string_view snapshotJson, std::string onResult);
ui::BridgeCall pullLanChanges(std::string onResult);
ui::BridgeCall revokeLanSession(std::string_view token, std::string onResult);

// `pageOrigin` is the origin the page was loaded from (the plain browser's url_base).
Result<Json> startLanServerResult(const BridgeOutcome& outcome, std::string_view pageOrigin);
Json stopLanServerResult(const BridgeOutcome& outcome);
Json readLanServerStatusResult(const BridgeOutcome& outcome);
Result<Json> publishLanSnapshotResult(const BridgeOutcome& outcome);
Result<Json> pullLanChangesResult(const BridgeOutcome& outcome);
Json revokeLanSessionResult(const BridgeOutcome& outcome);

}  // namespace kaldeo::bridge

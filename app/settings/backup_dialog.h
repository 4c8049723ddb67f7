#pragma once
// The encrypted backup dialog of the settings screen: a passphrase, then the host encrypts the
// business data into a file, or restores a chosen file in place of the module tables.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "app/ui/message_codec.h"

namespace kaldeo::settings {

inline constexpr std::string_view shortPassphrase = "La phrase secrète doit contenir au moins 6 caractères.";
inline constexpr std::string_view restoreFailed = "Phrase secrète incorrecte ou fichier de sauvegarde invalide.";

enum class BackupMode { Export, Restore };

struct BackupDialog {
    BackupMode mode = BackupMode::Export;
    std::string phrase;
    std::string error;
    bool working = false;
};

struct OpenBackupExportMsg { static constexpr std::string_view wire = "openBackupExport"; };
// The runtime holds the chosen file's text and adds {fichier: {nom, taille}}; nothing was chosen
// when that is absent.
struct BackupFileChosenMsg {
    static constexpr std::string_view wire = "backupFileChosen";
    bool chosen = false;
    static std::optional<BackupFileChosenMsg> decode(const Json& message, std::string_view payload);
};
struct BackupPhraseMsg {
    static constexpr std::string_view wire = "backupPhraseChanged";
    std::string valeur;
    static constexpr auto fields() { return std::tuple{ui::field("valeur", &BackupPhraseMsg::valeur)}; }
};
struct CancelBackupMsg { static constexpr std::string_view wire = "cancelBackup"; };
struct ConfirmBackupMsg { static constexpr std::string_view wire = "confirmBackup"; };
// {ok, chemin, nomFichier, message}: ok false when the file could not be saved
using BackupExportedMsg = bridge::AnswerMsg<"backupExported">;
// {tablesRestaurees, lignesRestaurees, structure}
using BackupRestoredMsg = bridge::AnswerMsg<"backupRestored">;
using BackupMsg = std::variant<OpenBackupExportMsg, BackupFileChosenMsg, BackupPhraseMsg, CancelBackupMsg, ConfirmBackupMsg,
                               BackupExportedMsg, BackupRestoredMsg>;

struct BackupContext {
    std::optional<BackupDialog>& dialog;
    std::string& message;  // the settings screen's message line
    Json& profile;         // replaced by a restored backup's profile
    const std::string& user;
    bool mayManage;  // peutGererParametres, on the principal only
};

struct BackupOutcome {
    ui::Effects effects;
    bool dataReplaced = false;  // a restore went through: the module counts are stale
};

BackupOutcome updateBackup(BackupContext context, const BackupMsg& message);

// "Exporter sauvegarde AES-256-GCM" and "Restaurer sauvegarde".
void viewBackupButtons(ui::Html& html);
void viewBackupDialog(ui::Html& html, const std::optional<BackupDialog>& dialog);

}  // namespace kaldeo::settings

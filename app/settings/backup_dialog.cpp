/*
 * Drives the encrypted backup dialog. The export button opens it in export mode; a held file opens
 * it in restore mode. The passphrase is kept in the dialog state, and confirming sends one native
 * command to the host, whose answer either closes the dialog or shows an error. While working is
 * set, phrase edits, cancel and further confirms are ignored. A successful restore may replace the
 * profile, fills the message line with counts, sets dataReplaced and releases the held file.
 */
#include "app/settings/backup_dialog.h"

#include "core/app_info.h"
#include "core/backup_passphrase.h"
#include "core/folder_name.h"
#include "core/host_commands.h"
#include "core/organisation_profile.h"
#include "core/overloaded.h"

namespace kaldeo::settings {

using ui::Html;

namespace {

// A confirm made while a command is already pending does nothing. A passphrase that is too short
// sets the error text and sends nothing.
ui::Effects confirm(BackupDialog& dialog, const std::string& user) {
    if (dialog.working) return {};
    if (!backupPassphraseLongEnough(dialog.phrase)) {
        dialog.error = std::string(shortPassphrase);
        return {};
    }
    dialog.working = true;
    dialog.error.clear();
    // Export sends the phrase and the application folder name. Restore sends the phrase, the user
    // and a content marker telling the host to use the file it holds.
    if (dialog.mode == BackupMode::Export)
        return {ui::NativeCommand{commands::exportBackup, Json{{"phrase", dialog.phrase}, {"dossierApp", appFolderName(app_info::nom)}},
                                  ui::resultAs<BackupExportedMsg>()}};
    return {ui::NativeCommand{commands::restoreBackup,
                              Json{{"contenu", {{"fichierRetenu", true}}}, {"phrase", dialog.phrase}, {"utilisateur", user}},
                              ui::resultAs<BackupRestoredMsg>()}};
}

}  // namespace

std::optional<BackupFileChosenMsg> BackupFileChosenMsg::decode(const Json& message, std::string_view) {
    // The payload is ignored; chosen is true only when the message carries an object under
    // "fichier".
    return BackupFileChosenMsg{objectAt(message, "fichier") != nullptr};
}

BackupOutcome updateBackup(BackupContext context, const BackupMsg& message) {
    std::optional<BackupDialog>& dialog = context.dialog;
    BackupOutcome outcome;
    outcome.effects = std::visit(
        Overloaded{
            [&](const OpenBackupExportMsg&) -> ui::Effects {
                // Without mayManage the message is ignored. With it, any open dialog is replaced
                // by a fresh one with an empty phrase and no error.
                if (context.mayManage) dialog = BackupDialog{BackupMode::Export};
                return {};
            },
            [&](const BackupFileChosenMsg& m) -> ui::Effects {
                // A restore dialog opens only when a file was actually chosen.
                if (context.mayManage && m.chosen) dialog = BackupDialog{BackupMode::Restore};
                return {};
            },
            [&](const BackupPhraseMsg& m) -> ui::Effects {
                // Edits are dropped while a command is pending. Each accepted edit also clears the
                // previous error.
                if (dialog && !dialog->working) {
                    dialog->phrase = m.valeur;
                    dialog->error.clear();
                }
                return {};
            },
            [&](const CancelBackupMsg&) -> ui::Effects {
                if (!dialog || dialog->working) return {};
                const bool restoring = dialog->mode == BackupMode::Restore;
                dialog.reset();
                // Only a restore holds a file, so only cancelling a restore releases it.
                if (restoring) return {ui::ReleaseHeldFile{}};
                return {};
            },
            [&](const ConfirmBackupMsg&) -> ui::Effects {
                // mayManage is checked again here, not only when the dialog opened.
                if (!dialog || !context.mayManage) return {};
                return confirm(*dialog, context.user);
            },
            [&](const BackupExportedMsg& m) -> ui::Effects {
                // An answer that arrives after the dialog has been closed is dropped.
                if (!dialog) return {};
                if (!m.answer.ok) {
                    dialog->working = false;
                    // The host's own error text is shown when it has one; otherwise a generic
                    // failure text is used.
                    dialog->error = m.answer.erreur.empty() ? "Échec de la sauvegarde." : m.answer.erreur;
                    return {};
                }
                dialog.reset();
                context.message = textOr(m.answer.resultat, "message");
                return {};
            },
            [&](const BackupRestoredMsg& m) -> ui::Effects {
                if (!dialog) return {};
                if (!m.answer.ok) {
                    dialog->working = false;
                    // A failed restore always shows the same fixed text and ignores any host
                    // error. The dialog stays open, in restore mode, with the file still held.
                    dialog->error = std::string(restoreFailed);
                    return {};
                }
                dialog.reset();
                const Json& summary = m.answer.resultat;
                // The profile is replaced only when the summary contains a "structure" object.
                if (const Json* structure = objectAt(summary, "structure")) context.profile = mergeOrganisationProfile(*structure);
                // For example, tablesRestaurees 5 and lignesRestaurees 120 give "Sauvegarde
                // restaurée : 5 module(s), 120 fiche(s)."; a missing count shows as 0.
                context.message = "Sauvegarde restaurée : " + std::to_string(integerAt(summary, "tablesRestaurees").value_or(0)) +
                                  " module(s), " + std::to_string(integerAt(summary, "lignesRestaurees").value_or(0)) + " fiche(s).";
                outcome.dataReplaced = true;
                return {ui::ReleaseHeldFile{}};
            },
        },
        message);
    return outcome;
}

void viewBackupButtons(Html& html) {
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::onClick(OpenBackupExportMsg{}),
                            ui::testId("btn-exporter-sauvegarde")},
                 "Exporter sauvegarde AES-256-GCM");
    html.open("label", {{"class", "bouton bouton-secondaire bouton-fichier"}});
    html.element("span", {}, "Restaurer sauvegarde");
    // The file input is visually hidden inside the label. Picking a file sends BackupFileChosenMsg
    // through onHeldFile.
    html.single("input", {{"type", "file"}, {"accept", "application/json,.json"}, {"class", "visuellement-masque"},
                          ui::testId("btn-restaurer-sauvegarde"), ui::onHeldFile(BackupFileChosenMsg{})});
    html.close("label");
}

void viewBackupDialog(Html& html, const std::optional<BackupDialog>& dialog) {
    if (!dialog) return;
    const bool exporting = dialog->mode == BackupMode::Export;
    html.open("div", {{"class", "voile-modal"}});
    // Confirming is bound to the form's submit, so submitting the form from the phrase field sends
    // ConfirmBackupMsg as well.
    html.open("form", {{"class", "modal modal-sauvegarde"}, {"role", "dialog"}, {"aria-modal", "true"}, {"aria-label", "Sauvegarde chiffrée AES-256-GCM"},
                       ui::testId("modal-sauvegarde"), ui::onSubmit(ConfirmBackupMsg{})});
    html.element("h2", {{"class", "modal-titre"}}, exporting ? "Exporter une sauvegarde chiffrée" : "Restaurer une sauvegarde chiffrée");
    html.element("p", {{"class", "modal-texte"}}, "Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.");
    html.open("div", {{"class", "champ"}});
    html.element("label", {{"for", "input-phrase-sauvegarde"}, {"class", "champ-libelle"}}, "Phrase secrète *");
    // The autocomplete hint differs: new-password when exporting, current-password when restoring.
    html.single("input", {{"id", "input-phrase-sauvegarde"}, {"type", "password"}, {"class", "champ-saisie"}, ui::testId("input-phrase-sauvegarde"),
                          {"placeholder", "6 caractères minimum"}, {"autocomplete", exporting ? "new-password" : "current-password"},
                          {"value", dialog->phrase}, ui::attrIf(dialog->working, "readonly"), ui::onInput(BackupPhraseMsg{})});
    html.close("div");
    if (!dialog->error.empty()) html.element("p", {{"class", "champ-erreur"}, {"role", "alert"}}, dialog->error);
    html.open("div", {{"class", "modal-actions"}});
    html.element("button", {{"type", "button"}, {"class", "bouton bouton-secondaire"}, ui::attrIf(dialog->working, "disabled"),
                            ui::onClick(CancelBackupMsg{})},
                 "Annuler");
    const char* busy = exporting ? "Chiffrement en cours…" : "Restauration en cours…";
    const char* action = exporting ? "Chiffrer et enregistrer" : "Déchiffrer et restaurer";
    // While working, the submit button is disabled, marked aria-busy and shows the busy label for
    // the current mode.
    html.element("button", {{"type", "submit"}, {"class", "bouton bouton-principal"}, ui::testId("confirmer-sauvegarde"),
                            ui::attrIf(dialog->working, "disabled"), ui::attrIf(dialog->working, "aria-busy", "true")},
                 dialog->working ? busy : action);
    html.close("div");
    html.close("form");
    html.close("div");
}

}  // namespace kaldeo::settings

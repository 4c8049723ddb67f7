#pragma once
// The names of the desktop host's native commands. The page sends a command by name and the host
// registers its handler under the same name: the texts are the format both sides speak (the
// runtime's own calls in web/ write them too), so a value never changes once shipped.
#include <array>
#include <string_view>

namespace kaldeo::commands {

// Records and tables of the store.
inline constexpr std::string_view readTable = "lire_table";
inline constexpr std::string_view readListPage = "lire_liste";
inline constexpr std::string_view countRecords = "compter_enregistrements";
inline constexpr std::string_view readRow = "lire_ligne";
inline constexpr std::string_view writeRow = "ecrire_ligne";
inline constexpr std::string_view saveRecord = "enregistrer";
inline constexpr std::string_view saveTicket = "enregistrer_ticket";
inline constexpr std::string_view importRecords = "importer_enregistrements";
inline constexpr std::string_view importCsv = "importer_csv";
inline constexpr std::string_view deleteRecords = "supprimer_groupe";
inline constexpr std::string_view loadExamples = "charger_exemples";
inline constexpr std::string_view eraseExamples = "effacer_exemples";
inline constexpr std::string_view saveProfile = "enregistrer_profil";
inline constexpr std::string_view exportListCsv = "exporter_liste_csv";

// Accounts, journal and the day's closure.
inline constexpr std::string_view createOwner = "creer_proprietaire";
inline constexpr std::string_view unlock = "deverrouiller";
inline constexpr std::string_view readAccounts = "lire_comptes";
inline constexpr std::string_view addJournalEntry = "ajouter_journal";
inline constexpr std::string_view listJournal = "lister_journal";
inline constexpr std::string_view verifyJournal = "verifier_journal";
inline constexpr std::string_view readDayClosure = "lire_cloture";
inline constexpr std::string_view closeTill = "cloturer_caisse";

// The team.
inline constexpr std::string_view createCollaborator = "creer_collaborateur";
inline constexpr std::string_view inviteCollaborator = "inviter_collaborateur";
inline constexpr std::string_view setCollaboratorActive = "changer_statut_collaborateur";
inline constexpr std::string_view validateInvitation = "valider_invitation";
inline constexpr std::string_view drawInvitationQrCode = "qr_code_invitation";

// The LAN server, driven by the runtime's host bridge.
inline constexpr std::string_view startLanServer = "demarrer_serveur_wifi";
inline constexpr std::string_view stopLanServer = "arreter_serveur_wifi";
inline constexpr std::string_view readLanServerStatus = "etat_serveur_wifi";
inline constexpr std::string_view publishLanSnapshot = "maj_snapshot_wifi";
inline constexpr std::string_view pullLanChanges = "tirer_mutations_wifi";
inline constexpr std::string_view revokeLanSession = "revoquer_session_wifi";

// Files: backups, sync packages, saving and opening outside the window.
inline constexpr std::string_view exportBackup = "exporter_sauvegarde";
inline constexpr std::string_view restoreBackup = "restaurer_sauvegarde";
inline constexpr std::string_view exportSyncPackage = "exporter_paquet_sync";
inline constexpr std::string_view importSyncPackage = "importer_paquet_sync";
inline constexpr std::string_view resolveSyncConflict = "resoudre_conflit_sync";
inline constexpr std::string_view saveLocalFile = "enregistrer_fichier_local";
inline constexpr std::string_view openExternalUrl = "ouvrir_url_externe";

// The progress of the long command under way, answered out of turn.
inline constexpr std::string_view readOperationProgress = "progression_operation";

inline constexpr std::array all{
    readTable,          readListPage,       countRecords,        readRow,           writeRow,
    saveRecord,         saveTicket,         importRecords,       importCsv,         deleteRecords,
    loadExamples,       eraseExamples,      saveProfile,         exportListCsv,     createOwner,
    unlock,             readAccounts,       addJournalEntry,     listJournal,       verifyJournal,
    readDayClosure,     closeTill,          createCollaborator,  inviteCollaborator, setCollaboratorActive,
    validateInvitation, drawInvitationQrCode, startLanServer,    stopLanServer,     readLanServerStatus,
    publishLanSnapshot, pullLanChanges,     revokeLanSession,    exportBackup,      restoreBackup,
    exportSyncPackage,  importSyncPackage,  resolveSyncConflict, saveLocalFile,     openExternalUrl,
    readOperationProgress,
};

}  // namespace kaldeo::commands

/*
 * Maps each journal action to its stored code and back, scanning one constant table in both
 * directions so the two conversions always agree. Each enumerator is paired with its text
 * explicitly, so reordering the enum does not change any code. An action absent from the table
 * gets an empty code, and text absent from it is not recognised.
 */
#include "core/journal_actions.h"

#include <array>
#include <utility>

namespace kaldeo {

namespace {

// Adding an action means adding its pair here and raising the count of 20. A pair left out makes
// journalActionCode return an empty view for that action.
constexpr std::array<std::pair<JournalAction, std::string_view>, 20> codes = {{
    {JournalAction::Initialisation, "INITIALISATION"},
    {JournalAction::Creation, "CREATION"},
    {JournalAction::Modification, "MODIFICATION"},
    {JournalAction::SuppressionGroupee, "SUPPRESSION_GROUPEE"},
    {JournalAction::GenerationExemples, "GENERATION_EXEMPLES"},
    {JournalAction::EffacementExemples, "EFFACEMENT_EXEMPLES"},
    {JournalAction::RestaurationSauvegarde, "RESTAURATION_SAUVEGARDE"},
    {JournalAction::SyncTombstones, "SYNC_TOMBSTONES"},
    {JournalAction::ConflitResoluLocal, "CONFLIT_RESOLU_LOCAL"},
    {JournalAction::ConflitResoluDistant, "CONFLIT_RESOLU_DISTANT"},
    {JournalAction::MajParametres, "MAJ_PARAMETRES"},
    {JournalAction::DemarrageWifiLocal, "DEMARRAGE_WIFI_LOCAL"},
    {JournalAction::ArretWifiLocal, "ARRET_WIFI_LOCAL"},
    {JournalAction::AjoutCollaborateur, "AJOUT_COLLABORATEUR"},
    {JournalAction::RevocationCollab, "REVOCATION_COLLAB"},
    {JournalAction::ReactivationCollab, "REACTIVATION_COLLAB"},
    {JournalAction::RevocationAppareilWifi, "REVOCATION_APPAREIL_WIFI"},
    {JournalAction::InvitationValidee, "INVITATION_VALIDEE"},
    {JournalAction::ClotureCaisse, "CLOTURE_CAISSE"},
    {JournalAction::ModificationApresCloture, "MODIFICATION_APRES_CLOTURE"},
}};

}  // namespace

std::string_view journalActionCode(JournalAction action) {
    // A linear scan is enough for twenty entries, and the table needs no particular order.
    for (const auto& [known, code] : codes)
        if (known == action) return code;
    // An empty view is returned for a value outside the table, such as an integer cast to
    // JournalAction.
    return {};
}

std::optional<JournalAction> journalActionFromCode(std::string_view code) {
    // The comparison is exact and case-sensitive, so "creation" yields nullopt rather than
    // Creation.
    for (const auto& [action, known] : codes)
        if (known == code) return action;
    return std::nullopt;
}

}  // namespace kaldeo

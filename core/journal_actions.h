#pragma once
// The actions the audit journal records, each stored under its upper-snake-case code. The codes are
// part of every entry's hashed text: they never change once written.
#include <optional>
#include <string_view>

namespace kaldeo {

enum class JournalAction {
    Initialisation,
    Creation,
    Modification,
    SuppressionGroupee,
    GenerationExemples,
    EffacementExemples,
    RestaurationSauvegarde,
    SyncTombstones,
    ConflitResoluLocal,
    ConflitResoluDistant,
    MajParametres,
    DemarrageWifiLocal,
    ArretWifiLocal,
    AjoutCollaborateur,
    RevocationCollab,
    ReactivationCollab,
    RevocationAppareilWifi,
    InvitationValidee,
    ClotureCaisse,             // a day's till closed, its figures in the details
    ModificationApresCloture,  // a sale or cash record of a closed day written or deleted afterwards
};

std::string_view journalActionCode(JournalAction action);
std::optional<JournalAction> journalActionFromCode(std::string_view code);

}  // namespace kaldeo

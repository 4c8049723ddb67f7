#pragma once
// Synchronisation packages between devices without a network, and the conflicts they raise: the
// package buttons of the team screen, and the conflicts dialog shown over any screen while the
// queue holds a conflict.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "app/ui/message_codec.h"
#include "app/ui/notice.h"
#include "core/json_access.h"
#include "core/sync_merge.h"
#include "core/wire_texts.h"

namespace kaldeo::exchange {

inline constexpr std::string_view invalidPackage = "Fichier de synchronisation invalide.";

struct ExchangeState {
    std::vector<SyncConflict> conflicts;  // the queue, shown one at a time from the front
    bool exporting = false;
    bool importing = false;
    bool resolving = false;
};

struct ExportPackageMsg { static constexpr std::string_view wire = "exportSyncPackage"; };
// {ok, chemin, nomFichier, suppressions, message}
using PackageExportedMsg = bridge::AnswerMsg<"syncPackageExported">;
// The runtime holds the chosen file's text and adds {fichier: {nom, taille}}; absent when nothing was chosen.
struct PackageChosenMsg {
    static constexpr std::string_view wire = "syncPackageChosen";
    bool chosen = false;
    static std::optional<PackageChosenMsg> decode(const Json& message, std::string_view payload);
};
// {ajoutes, remplaces, supprimes, conflits}
using PackageImportedMsg = bridge::AnswerMsg<"syncPackageImported">;
// Which version of a conflicting record is kept; the host takes the same texts.
enum class ConflictChoice { Local, Distant };
constexpr std::array<WireText<ConflictChoice>, 2> wireTexts(ConflictChoice) {
    return {{{ConflictChoice::Local, "local"}, {ConflictChoice::Distant, "distant"}}};
}
struct ResolveConflictMsg {
    static constexpr std::string_view wire = "resolveConflict";
    ConflictChoice choix = ConflictChoice::Local;
    static constexpr auto fields() { return std::tuple{ui::field("choix", &ResolveConflictMsg::choix)}; }
};
// {record, version}; its context holds the choice and the id
using ConflictResolvedMsg = bridge::AnswerMsg<"conflictResolved">;
struct PostponeConflictsMsg { static constexpr std::string_view wire = "postponeConflicts"; };
using ExchangeMsg = std::variant<ExportPackageMsg, PackageExportedMsg, PackageChosenMsg, PackageImportedMsg, ResolveConflictMsg,
                                 ConflictResolvedMsg, PostponeConflictsMsg>;

struct ExchangeContext {
    const std::string& user;  // the acting identifiant
    bool mayManage;           // peutGererEquipe, on the principal only
};

struct ExchangeOutcome {
    ui::Effects effects;
    bool dataChanged = false;  // records were written: the module counts are stale
    std::optional<ui::Notice> notice;  // for the team screen's message line, which shows the exchange
};

ExchangeOutcome updateExchange(ExchangeState& state, ExchangeContext context, const ExchangeMsg& message);

// The conflicts found by a package import, in table order, from the import's answer.
std::vector<SyncConflict> conflictsOf(const Json& answer, std::string_view source);

// "Exporter paquet sync (.json)" and "Importer paquet sync (.json)", in their card.
void viewPackageCard(ui::Html& html, const ExchangeState& state);
// The dialog over the first conflict of the queue; nothing when the queue is empty.
void viewConflictsDialog(ui::Html& html, const ExchangeState& state);

}  // namespace kaldeo::exchange

/*
 * Handles the exchange messages as a small state machine. Export and import each send one native
 * command and clear their busy flag when its answer arrives; imports append their conflicts to the
 * queue, which resolve and postpone drain from the front. The exporting, importing and resolving
 * flags turn a repeated request into a no-op while one is outstanding. Every branch reports
 * through the outcome: effects to run, a notice for the team screen, and dataChanged when the host
 * wrote records.
 */
#include "app/exchange/sync_exchange.h"

#include "core/app_info.h"
#include "core/folder_name.h"
#include "core/host_commands.h"
#include "core/overloaded.h"

namespace kaldeo::exchange {

namespace {

void say(ExchangeOutcome& outcome, std::string text, bool isError) { outcome.notice = ui::Notice{std::move(text), isError}; }

// Missing counts show as 0, and the conflict figure is the number actually read; for example
// ajoutes 3, no remplaces key, supprimes 1 and 2 conflicts give "Synchronisation : 3 ajouté(s), 0
// mis à jour, 1 supprimé(s), 2 conflit(s) à arbitrer."
std::string importSummary(const Json& answer, std::size_t conflicts) {
    const auto count = [&](const char* key) { return std::to_string(integerAt(answer, key).value_or(0)); };
    return "Synchronisation : " + count("ajoutes") + " ajouté(s), " + count("remplaces") + " mis à jour, " + count("supprimes") +
           " supprimé(s), " + std::to_string(conflicts) + " conflit(s) à arbitrer.";
}

}  // namespace

// Only the presence of a fichier object matters; the payload is ignored because the runtime holds
// the file's text.
std::optional<PackageChosenMsg> PackageChosenMsg::decode(const Json& message, std::string_view) {
    return PackageChosenMsg{objectAt(message, "fichier") != nullptr};
}

// Entries that readSyncConflict rejects are skipped, and a missing conflits array gives an empty
// list.
std::vector<SyncConflict> conflictsOf(const Json& answer, std::string_view source) {
    std::vector<SyncConflict> conflicts;
    if (const Json* list = arrayAt(answer, "conflits"))
        for (const Json& entry : *list)
            if (auto conflict = readSyncConflict(entry, source)) conflicts.push_back(std::move(*conflict));
    return conflicts;
}

ExchangeOutcome updateExchange(ExchangeState& state, ExchangeContext context, const ExchangeMsg& message) {
    ExchangeOutcome outcome;
    outcome.effects = std::visit(
        Overloaded{
            [&](const ExportPackageMsg&) -> ui::Effects {
                // Ignored without team management rights or while an export is running, so the
                // button cannot start a second export.
                if (!context.mayManage || state.exporting) return {};
                state.exporting = true;
                // The previous export's message goes: a result seen from now on is this export's.
                say(outcome, "Export du paquet de synchronisation en cours…", false);
                return {ui::NativeCommand{commands::exportSyncPackage, Json{{"dossierApp", appFolderName(app_info::nom)}},
                                          ui::resultAs<PackageExportedMsg>()}};
            },
            [&](const PackageExportedMsg& m) -> ui::Effects {
                state.exporting = false;
                // A failed command shows its error; a completed one shows the host's message,
                // marked as an error when the result's ok is false or absent.
                if (!m.answer.ok) say(outcome, m.answer.erreur, true);
                else say(outcome, textOr(m.answer.resultat, "message"), !booleanOr(m.answer.resultat, "ok", false));
                return {};
            },
            [&](const PackageChosenMsg& m) -> ui::Effects {
                // Every refused choice still releases the held file, so a file chosen without
                // rights or during an import is not kept.
                if (!context.mayManage || !m.chosen || state.importing) return {ui::ReleaseHeldFile{}};
                state.importing = true;
                say(outcome, "Import du paquet de synchronisation en cours…", false);
                return {ui::NativeCommand{commands::importSyncPackage, Json{{"contenu", {{"fichierRetenu", true}}}, {"utilisateur", context.user}},
                                          ui::resultAs<PackageImportedMsg>()}};
            },
            [&](const PackageImportedMsg& m) -> ui::Effects {
                state.importing = false;
                // A failed import shows only the fixed invalid-package notice rather than the
                // host's error, and it also releases the file.
                if (!m.answer.ok) {
                    say(outcome, std::string(invalidPackage), true);
                    return {ui::ReleaseHeldFile{}};
                }
                std::vector<SyncConflict> found = conflictsOf(m.answer.resultat, "paquet");
                say(outcome, importSummary(m.answer.resultat, found.size()), false);
                // New conflicts go to the back, behind any still queued from an earlier import or
                // from Wi-Fi.
                state.conflicts.insert(state.conflicts.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
                outcome.dataChanged = true;
                return {ui::ReleaseHeldFile{}};
            },
            [&](const ResolveConflictMsg& m) -> ui::Effects {
                if (state.conflicts.empty() || state.resolving) return {};
                state.resolving = true;
                const SyncConflict& conflict = state.conflicts.front();
                // The choice and the id also travel as the command's context, so the answer can
                // name the resolved record. An empty user is sent as proprietaire.
                return {ui::NativeCommand{commands::resolveSyncConflict,
                                          Json{{"table", conflict.table},
                                               {"id", conflict.id},
                                               {"choix", std::string(wireText(m.choix))},
                                               {"local", conflict.local},
                                               {"distant", conflict.distant},
                                               {"utilisateur", context.user.empty() ? "proprietaire" : context.user}},
                                          ui::resultAs<ConflictResolvedMsg>(), Json{{"choix", std::string(wireText(m.choix))}, {"id", conflict.id}}}};
            },
            [&](const ConflictResolvedMsg& m) -> ui::Effects {
                state.resolving = false;
                if (!m.answer.ok) {
                    say(outcome, m.answer.erreur, true);
                    return {};
                }
                const std::string id = textOr(m.answer.contexte, "id");
                const bool keptLocal = fromWireText<ConflictChoice>(textOr(m.answer.contexte, "choix")) == ConflictChoice::Local;
                // Only the first 10 characters of the id are shown; substr also accepts shorter
                // ids.
                say(outcome, "Conflit résolu sur " + id.substr(0, 10) + (keptLocal ? " (version locale conservée)." : " (version distante appliquée)."), false);
                // The front is removed only when its id matches the answer's context, so an answer
                // for another record leaves the queue as it is.
                if (!state.conflicts.empty() && state.conflicts.front().id == id) state.conflicts.erase(state.conflicts.begin());
                outcome.dataChanged = true;
                return {};
            },
            [&](const PostponeConflictsMsg&) -> ui::Effects {
                // Postponing drops the whole queue, but not while a resolution is pending, so that
                // answer still finds its conflict at the front.
                if (!state.resolving) state.conflicts.clear();
                return {};
            },
        },
        message);
    return outcome;
}

}  // namespace kaldeo::exchange

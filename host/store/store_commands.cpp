#include "host/store/store_commands.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/record_input.h"

namespace kaldeo::host::store {

namespace {

constexpr std::size_t maxUserBytes = maxAccountNameBytes;
constexpr std::size_t maxJournalTextBytes = 4096;

constexpr std::array<std::string_view, 18> journalActions = {
    "INITIALISATION",        "CREATION",           "MODIFICATION",         "SUPPRESSION_GROUPEE", "GENERATION_EXEMPLES",
    "EFFACEMENT_EXEMPLES",   "RESTAURATION_SAUVEGARDE", "SYNC_TOMBSTONES", "CONFLIT_RESOLU_LOCAL", "CONFLIT_RESOLU_DISTANT",
    "MAJ_PARAMETRES",        "DEMARRAGE_WIFI_LOCAL", "ARRET_WIFI_LOCAL",  "AJOUT_COLLABORATEUR", "REVOCATION_COLLAB",
    "REACTIVATION_COLLAB",   "REVOCATION_APPAREIL_WIFI", "INVITATION_VALIDEE",
};

Result<std::string> userOf(const Json& args) {
    const std::string user = textOr(args, "utilisateur");
    if (user.empty() || user.size() > maxUserBytes)
        return makeError("Utilisateur invalide : un identifiant de 1 à 200 caractères est attendu.", "bad utilisateur");
    return user;
}

Result<std::vector<std::string>> idsOf(const Json& args) {
    std::vector<std::string> ids;
    const Json* list = arrayAt(args, "ids");
    for (const Json& id : *list) {
        if (!id.is_string() || id.get_ref<const std::string&>().empty())
            return makeError("Suppression refusée : chaque identifiant doit être un texte non vide.", "bad id in list");
        if (id.get_ref<const std::string&>().size() > maxIdentifierBytes)
            return makeError("Suppression refusée : identifiant trop long.", "id too long");
        ids.push_back(id.get_ref<const std::string&>());
    }
    return ids;
}

CommandResult countResult(Result<std::size_t> count) {
    if (!count.ok()) return count.error();
    return Json(count.value());
}

CommandResult tombstonesResult(Result<std::vector<Tombstone>> list) {
    if (!list.ok()) return list.error();
    return tombstonesToJson(list.value());
}

}  // namespace

void registerStoreCommands(CommandTable& table, RecordStore& store) {
    RecordStore* s = &store;
    // The interface never receives an account's salt or digests, and changes accounts only through
    // their own commands.
    table.add("lire_table", {{"table", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string name = textOr(args, "table");
        if (name == "comptes") return Json(dumpJson(KALDEO_TRY(s->listAccounts())));
        auto text = s->readTable(name);
        if (!text.ok()) return text.error();
        return Json(std::move(text).value());
    }, ResultForm::JsonText);
    table.add("compter_enregistrements", {}, [s](const Json&) -> CommandResult { return s->countRecords(); });
    table.add("lire_ligne", {{"table", ArgKind::Text}, {"cle", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string name = textOr(args, "table");
        Json row = KALDEO_TRY(s->readRow(name, textOr(args, "cle")));
        return name == "comptes" ? accountWithoutSecrets(std::move(row)) : row;
    });
    table.add("ecrire_ligne", {{"table", ArgKind::Text}, {"ligne", ArgKind::Object}}, [s](const Json& args) -> CommandResult {
        if (textOr(args, "table") == "comptes")
            return makeError("Les comptes ne s'écrivent pas directement.", "comptes written through ecrire_ligne");
        auto written = s->putRow(textOr(args, "table"), *objectAt(args, "ligne"));
        if (!written.ok()) return written.error();
        return Json(true);
    });
    // Size limits on the login name and the PIN are the store's: a PIN of any length other than six
    // is refused before any digest is computed.
    table.add("creer_proprietaire", {{"identifiant", ArgKind::Text}, {"pin", ArgKind::Text}, {"profil", ArgKind::Object}},
              [s](const Json& args) -> CommandResult {
                  return s->createOwnerAccount(textOr(args, "identifiant"), textOr(args, "pin"), *objectAt(args, "profil"));
              });
    table.add("deverrouiller", {{"identifiant", ArgKind::Text}, {"pin", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        return s->unlockWithPin(textOr(args, "identifiant"), textOr(args, "pin"));
    });
    table.add("lire_comptes", {}, [s](const Json&) -> CommandResult { return s->listAccounts(); });
    table.add("enregistrer",
              {{"table", ArgKind::Text}, {"enregistrement", ArgKind::Object}, {"utilisateur", ArgKind::Text},
               {"formation", ArgKind::Boolean, false}},
              [s](const Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(userOf(args));
                  return s->upsert(textOr(args, "table"), *objectAt(args, "enregistrement"), user, booleanOr(args, "formation", false));
              });
    table.add("supprimer_groupe", {{"table", ArgKind::Text}, {"ids", ArgKind::Array}, {"utilisateur", ArgKind::Text}},
              [s](const Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(userOf(args));
                  return countResult(s->bulkDelete(textOr(args, "table"), KALDEO_TRY(idsOf(args)), user));
              });
    table.add("lire_tombstones", {}, [s](const Json&) { return tombstonesResult(s->readTombstones()); });
    table.add("fusionner_tombstones", {{"liste", ArgKind::Array}}, [s](const Json& args) {
        return tombstonesResult(s->mergeTombstones(tombstonesFromJson(*arrayAt(args, "liste"))));
    });
    table.add("appliquer_tombstones", {{"liste", ArgKind::Array}, {"utilisateur", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string user = KALDEO_TRY(userOf(args));
        return countResult(s->applyTombstones(tombstonesFromJson(*arrayAt(args, "liste")), user));
    });
    table.add("charger_exemples", {{"utilisateur", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string user = KALDEO_TRY(userOf(args));
        return countResult(s->loadExamples(user));
    });
    table.add("effacer_exemples", {{"utilisateur", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string user = KALDEO_TRY(userOf(args));
        return countResult(s->eraseExamples(user));
    });
    table.add("remplacer_tables", {{"document", ArgKind::Object}, {"utilisateur", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string user = KALDEO_TRY(userOf(args));
        const ReplaceSummary summary = KALDEO_TRY(s->replaceTables(*objectAt(args, "document"), user));
        return Json{{"tablesRestaurees", summary.tablesRestaurees}, {"lignesRestaurees", summary.lignesRestaurees},
                    {"structure", summary.structure}};
    });
    table.add("enregistrer_profil", {{"profil", ArgKind::Object}, {"utilisateur", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string user = KALDEO_TRY(userOf(args));
        KALDEO_TRY(s->saveProfile(*objectAt(args, "profil"), user));
        return Json(true);
    });
    table.add("ajouter_journal",
              {{"utilisateur", ArgKind::Text}, {"action", ArgKind::Text}, {"cible", ArgKind::Text}, {"details", ArgKind::Text}},
              [s](const Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(userOf(args));
                  const std::string action = textOr(args, "action");
                  if (std::find(journalActions.begin(), journalActions.end(), action) == journalActions.end())
                      return makeError("Action de journal inconnue : " + action, "action not in the action table");
                  const std::string cible = textOr(args, "cible"), details = textOr(args, "details");
                  if (cible.size() > maxJournalTextBytes || details.size() > maxJournalTextBytes)
                      return makeError("Entrée de journal refusée : texte trop long.", "cible or details too long");
                  const JournalEntry entry = KALDEO_TRY(s->appendJournal({user, action, cible, details}));
                  return journalEntryToJson(entry);
              });
    table.add("lister_journal", {}, [s](const Json&) -> CommandResult {
        const auto entries = KALDEO_TRY(s->recentJournal(80));
        Json list = Json::array();
        for (const JournalEntry& entry : entries) list.push_back(journalEntryToJson(entry));
        return list;
    });
    table.add("verifier_journal", {}, [s](const Json&) -> CommandResult {
        const ChainVerdict verdict = KALDEO_TRY(s->verifyJournal());
        Json result{{"intact", verdict.intact}, {"total", verdict.total}};
        if (verdict.anomalieIndex) result["anomalieIndex"] = *verdict.anomalieIndex;
        return result;
    });
}

}  // namespace kaldeo::host::store

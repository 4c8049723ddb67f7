/*
 * Registers the native commands through which the interface reads and writes the record store,
 * each as a name, a list of argument specs and a lambda that captures a raw pointer to the store,
 * so the store must outlive the command table. registerStoreCommands calls seven register
 * functions in turn, one per area: tables and rows, accounts, module records, examples, profile,
 * journal and till closure, and team. Each command that takes utilisateur checks it first through
 * commandUser, then validates its own arguments and delegates to one store method, shaping the
 * result as JSON. KALDEO_TRY returns any error at once, so a refused argument stops the command
 * before the store is called.
 */
#include "host/store/store_commands.h"

#include "core/csv_records.h"
#include "core/host_commands.h"
#include "core/journal_actions.h"
#include "core/lan_request.h"
#include "core/record_input.h"
#include "core/text_cut.h"
#include "host/store/schema.h"

namespace kaldeo::host::store {

// Both empty and over-long names are refused; the limit counts bytes, so a name with accented
// letters reaches it in fewer characters.
Result<std::string> commandUser(const Json& args) {
    const std::string user = textOr(args, "utilisateur");
    if (user.empty() || user.size() > maxAccountNameBytes)
        return makeError("Utilisateur invalide : un identifiant de 1 à 200 caractères est attendu.", "bad utilisateur");
    return user;
}

namespace {

// Byte cap on cible and details for journal entries written from the page.
constexpr std::size_t maxJournalTextBytes = 4096;

// Stops at the first bad element, so one empty or non-string id refuses the whole deletion before
// bulkDelete runs; order and duplicates are kept as sent.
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

// A chosen CSV file's records, read here rather than in the page: the file comes as it is on disk,
// is checked whole (UTF-8, quotes, at least one record), and only then are its records written, in
// one transaction. A refusal keeps its own French message; any other failure is the file's.
CommandResult importCsvFile(RecordStore& store, const Json& args, const std::string& user) {
    // The table is resolved through the catalogue, so only module tables can be imported; a
    // missing table or instant gives the generic unreadable-file message.
    const ModuleDefinition* module = findModuleByTable(textOr(args, "table"));
    const auto instant = integerAt(args, "instant");
    if (!module || !instant) return makeError(std::string(csvUnreadable), "unknown table or no instant");
    ProgressRun run(store.progress());
    run.step("Lecture du fichier CSV");
    const std::string& text = member(args, "contenu")->get_ref<const std::string&>();
    // validUtf8 returns a text; any difference from the original means the file held invalid
    // bytes, and the file is refused whole rather than repaired.
    if (validUtf8(text) != text) return makeError(std::string(csvUnreadable), "file is not UTF-8");
    // decalage defaults to 0 and is narrowed to int in the Moment handed to the CSV reader.
    const Moment now{*instant, static_cast<int>(integerAt(args, "decalage").value_or(0))};
    const std::vector<Json> records = KALDEO_TRY(recordsFromCsv(*module, text, now));
    auto written = store.importRecords(module->table, records, user, booleanOr(args, "formation", false));
    // Errors from recordsFromCsv return with their own message; a failed write is given
    // csvUnreadable instead, with the store's detail kept for the developer.
    if (!written.ok()) return makeError(std::string(csvUnreadable), written.error().detail);
    return Json(written.value());
}

// Whole tables and single rows. The interface never receives an account's salt or digests, and
// changes accounts only through their own commands.
void registerTableCommands(CommandTable& table, RecordStore* s) {
    // With "au_plus", a module table holding more records than that is not sent: the answer is
    // {"enregistrements": how many it holds}, and the page lists it through lire_liste.
    table.add(commands::readTable, {{"table", ArgKind::Text}, {"au_plus", ArgKind::Count, false}}, [s](const Json& args) -> CommandResult {
        // comptes goes through listAccounts rather than readTable, so the answer never carries the
        // stored salts and digests; the list is serialised because this command answers in
        // JsonText form.
        const std::string name = textOr(args, "table");
        if (name == "comptes") return Json(dumpJson(KALDEO_TRY(s->listAccounts())));
        // The au_plus check applies only to module tables, so row tables are always sent whole.
        // With au_plus 500, a table of 1200 records answers {"enregistrements":1200}, while a
        // table of 400 is sent itself.
        if (const auto atMost = integerAt(args, "au_plus"); atMost && isModuleTable(name)) {
            const std::size_t size = KALDEO_TRY(s->tableSize(name));
            if (size > static_cast<std::size_t>(*atMost)) return Json(dumpJson(Json{{"enregistrements", size}}));
        }
        return Json(KALDEO_TRY(s->readTable(name)));
    }, ResultForm::JsonText);
    // The shared list arguments plus paging and selection; the shared part alone also serves the
    // list exports.
    std::vector<ArgSpec> pageArgs = listQueryArgs();
    pageArgs.insert(pageArgs.end(), {{"debut", ArgKind::Count, false}, {"nombre", ArgKind::Count, false}, {"ids", ArgKind::Boolean, false},
                                     {"tout", ArgKind::Boolean, false}, {"choisis", ArgKind::Array, false}});
    table.add(commands::readListPage, std::move(pageArgs), [s](const Json& args) -> CommandResult {
        ListRequest request = listRequestFrom(args);
        // listRequestFrom sets all to true; here tout overrides it, so an absent tout means false.
        request.all = booleanOr(args, "tout", false);
        request.ids = booleanOr(args, "ids", false);
        request.debut = static_cast<std::size_t>(integerAt(args, "debut").value_or(0));
        // Without nombre a page holds maxPageRows rows; without debut it starts at the first row.
        request.nombre = static_cast<std::size_t>(integerAt(args, "nombre").value_or(static_cast<std::int64_t>(maxPageRows)));
        // Any choisis, even an empty one, engages the chosen set, and entries that are not strings
        // are skipped, so an all-invalid list still differs from no choisis at all.
        if (const Json* chosen = arrayAt(args, "choisis")) {
            request.chosen.emplace();
            for (const Json& id : *chosen)
                if (id.is_string()) request.chosen->insert(id.get<std::string>());
        }
        return Json(KALDEO_TRY(s->readListPage(textOr(args, "table"), request)));
    }, ResultForm::JsonText);
    table.add(commands::countRecords, {{"formation", ArgKind::Boolean, false}},
              [s](const Json& args) -> CommandResult { return s->countRecords(booleanOr(args, "formation", false)); });
    table.add(commands::readRow, {{"table", ArgKind::Text}, {"cle", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string name = textOr(args, "table");
        Json row = KALDEO_TRY(s->readRow(name, textOr(args, "cle")));
        // An account row read by key is stripped of its secrets; rows of other tables come back as
        // stored.
        return name == "comptes" ? accountWithoutSecrets(std::move(row)) : row;
    });
    table.add(commands::writeRow, {{"table", ArgKind::Text}, {"ligne", ArgKind::Object}}, [s](const Json& args) -> CommandResult {
        // Accounts change only through their own commands; any other table name is handed to
        // putRow.
        if (textOr(args, "table") == "comptes")
            return makeError("Les comptes ne s'écrivent pas directement.", "comptes written through ecrire_ligne");
        KALDEO_TRY(s->putRow(textOr(args, "table"), *objectAt(args, "ligne")));
        // putRow's own value is dropped, and the page receives true.
        return Json(true);
    });
}

// Size limits on the login name and the PIN are the store's: a PIN of any length other than six is
// refused before any digest is computed.
void registerAccountCommands(CommandTable& table, RecordStore* s) {
    // The owner account needs no acting user: identifiant, pin and profil go straight to the
    // store, which applies the size and PIN rules.
    table.add(commands::createOwner, {{"identifiant", ArgKind::Text}, {"pin", ArgKind::Text}, {"profil", ArgKind::Object}},
              [s](const Json& args) -> CommandResult {
                  return s->createOwnerAccount(textOr(args, "identifiant"), textOr(args, "pin"), *objectAt(args, "profil"));
              });
    table.add(commands::unlock, {{"identifiant", ArgKind::Text}, {"pin", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        return s->unlockWithPin(textOr(args, "identifiant"), textOr(args, "pin"));
    });
    table.add(commands::readAccounts, {}, [s](const Json&) -> CommandResult { return s->listAccounts(); });
}

// Module records and their deletion markers.
void registerRecordCommands(CommandTable& table, RecordStore* s) {
    table.add(commands::saveRecord,
              {{"table", ArgKind::Text}, {"enregistrement", ArgKind::Object}, {"utilisateur", ArgKind::Text},
               {"formation", ArgKind::Boolean, false}},
              [s](const Json& args) -> CommandResult {
                  // The acting user is checked first, so a bad user refuses the save with nothing
                  // written.
                  const std::string user = KALDEO_TRY(commandUser(args));
                  return s->upsert(textOr(args, "table"), *objectAt(args, "enregistrement"), user, booleanOr(args, "formation", false));
              });
    table.add(commands::saveTicket, {{"ticket", ArgKind::Object}, {"utilisateur", ArgKind::Text}, {"formation", ArgKind::Boolean, false}},
              [s](const Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(commandUser(args));
                  // The ticket object is parsed into a Ticket before any write; writeTicket's
                  // result is reshaped into lignes and enregistre.
                  const Ticket ticket = KALDEO_TRY(readTicket(*objectAt(args, "ticket")));
                  RecordStore::WrittenTicket written = KALDEO_TRY(s->writeTicket(ticket, user, booleanOr(args, "formation", false)));
                  return Json{{"lignes", std::move(written.lines)}, {"enregistre", written.written}};
              });
    table.add(commands::importRecords,
              {{"table", ArgKind::Text}, {"enregistrements", ArgKind::Array}, {"utilisateur", ArgKind::Text},
               {"formation", ArgKind::Boolean, false}},
              [s](const Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(commandUser(args));
                  // The progress run spans the whole import; the JSON array is copied into the
                  // vector that importRecords takes.
                  const ProgressRun run(s->progress());
                  const Json& list = *arrayAt(args, "enregistrements");
                  return Json(KALDEO_TRY(s->importRecords(textOr(args, "table"), std::vector<Json>(list.begin(), list.end()), user,
                                                          booleanOr(args, "formation", false))));
              });
    table.add(commands::importCsv,
              {{"table", ArgKind::Text}, {"contenu", ArgKind::Text}, {"utilisateur", ArgKind::Text}, {"formation", ArgKind::Boolean, false}},
              [s](const Json& args) -> CommandResult { return importCsvFile(*s, args, KALDEO_TRY(commandUser(args))); });
    table.add(commands::deleteRecords, {{"table", ArgKind::Text}, {"ids", ArgKind::Array}, {"utilisateur", ArgKind::Text}},
              [s](const Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(commandUser(args));
                  // Both the user and the ids are checked before bulkDelete, so a failure in
                  // either deletes nothing.
                  return Json(KALDEO_TRY(s->bulkDelete(textOr(args, "table"), KALDEO_TRY(idsOf(args)), user)));
              });
}

void registerExampleCommands(CommandTable& table, RecordStore* s) {
    // Loading and erasing the examples take nothing but the acting user.
    table.add(commands::loadExamples, {{"utilisateur", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string user = KALDEO_TRY(commandUser(args));
        return Json(KALDEO_TRY(s->loadExamples(user)));
    });
    table.add(commands::eraseExamples, {{"utilisateur", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string user = KALDEO_TRY(commandUser(args));
        return Json(KALDEO_TRY(s->eraseExamples(user)));
    });
}

// Saving the organisation profile.
void registerBackupAndProfileCommands(CommandTable& table, RecordStore* s) {
    table.add(commands::saveProfile, {{"profil", ArgKind::Object}, {"utilisateur", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        const std::string user = KALDEO_TRY(commandUser(args));
        // saveProfile's value is dropped on success, and the page receives true.
        KALDEO_TRY(s->saveProfile(*objectAt(args, "profil"), user));
        return Json(true);
    });
}

void registerJournalCommands(CommandTable& table, RecordStore* s) {
    table.add(commands::addJournalEntry,
              {{"utilisateur", ArgKind::Text}, {"action", ArgKind::Text}, {"cible", ArgKind::Text}, {"details", ArgKind::Text}},
              [s](const Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(commandUser(args));
                  const std::string code = textOr(args, "action");
                  // The code must name a known journal action; an unknown code is sent back
                  // through echoed in the message.
                  const auto action = journalActionFromCode(code);
                  if (!action) return makeError("Action de journal inconnue : " + echoed(code), "action not in the action table");
                  // A closure's figures are the store's own sums, never a page's.
                  if (*action == JournalAction::ClotureCaisse || *action == JournalAction::ModificationApresCloture)
                      return makeError("Entrée de journal refusée : la clôture s'écrit depuis l'écran Caisse.", "closure entries are written by the store");
                  // Each text is capped separately: a details of 4096 bytes passes, one of 5000
                  // bytes is refused.
                  const std::string cible = textOr(args, "cible"), details = textOr(args, "details");
                  if (cible.size() > maxJournalTextBytes || details.size() > maxJournalTextBytes)
                      return makeError("Entrée de journal refusée : texte trop long.", "cible or details too long");
                  // appendJournal returns the entry it wrote, which goes back to the page as JSON.
                  return journalEntryToJson(KALDEO_TRY(s->appendJournal({user, *action, cible, details})));
              });
    // The day's closure: its figures, then its confirmation with the cash counted (whole units).
    table.add(commands::readDayClosure, {{"date", ArgKind::Text}}, [s](const Json& args) -> CommandResult { return s->readDayClosure(textOr(args, "date")); });
    table.add(commands::closeTill, {{"date", ArgKind::Text}, {"especes_comptees", ArgKind::Count}, {"utilisateur", ArgKind::Text}},
              [s](const Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(commandUser(args));
                  // The counted cash arrives as an integer of whole units and is widened to double
                  // for closeDay.
                  return s->closeDay(textOr(args, "date"), static_cast<double>(integerAt(args, "especes_comptees").value_or(0)), user);
              });
    table.add(commands::listJournal, {}, [s](const Json&) -> CommandResult {
        Json list = Json::array();
        // Only the 80 most recent entries are listed.
        for (const JournalEntry& entry : KALDEO_TRY(s->recentJournal(80))) list.push_back(journalEntryToJson(entry));
        return list;
    });
    table.add(commands::verifyJournal, {}, [s](const Json&) -> CommandResult {
        const ChainVerdict verdict = KALDEO_TRY(s->verifyJournal());
        Json result{{"intact", verdict.intact}, {"total", verdict.total}};
        // anomalieIndex is added only when the verdict holds one; otherwise the answer has intact
        // and total alone.
        if (verdict.anomalieIndex) result["anomalieIndex"] = *verdict.anomalieIndex;
        return result;
    });
}

// Collaborators and their invitations; "adresse_base" starts the invitation links.
void registerTeamCommands(CommandTable& table, RecordStore* s) {
    table.add(commands::createCollaborator,
              {{"nom_complet", ArgKind::Text}, {"identifiant", ArgKind::Text}, {"mot_de_passe", ArgKind::Text}, {"pin", ArgKind::Text},
               {"role", ArgKind::Text}, {"telephone_whatsapp", ArgKind::Text}, {"adresse_base", ArgKind::Text}, {"utilisateur", ArgKind::Text}},
              [s](const Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(commandUser(args));
                  // Each form field takes textOr's value for its argument.
                  const CollaboratorForm form{.nomComplet = textOr(args, "nom_complet"),
                                              .identifiant = textOr(args, "identifiant"),
                                              .motDePasse = textOr(args, "mot_de_passe"),
                                              .pin = textOr(args, "pin"),
                                              .role = textOr(args, "role"),
                                              .telephoneWhatsapp = textOr(args, "telephone_whatsapp")};
                  CreatedCollaborator created = KALDEO_TRY(s->createCollaborator(form, textOr(args, "adresse_base"), user));
                  // The new account and its invitation are answered together in one object.
                  return Json{{"compte", std::move(created.account)}, {"invitation", std::move(created.invitation)}};
              });
    table.add(commands::inviteCollaborator, {{"id", ArgKind::Text}, {"adresse_base", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        // Issuing an invitation takes no acting user, only the account id and the base address.
        return s->inviteCollaborator(textOr(args, "id"), textOr(args, "adresse_base"));
    });
    table.add(commands::setCollaboratorActive, {{"id", ArgKind::Text}, {"actif", ArgKind::Boolean}, {"utilisateur", ArgKind::Text}},
              [s](const Json& args) -> CommandResult {
                  const std::string user = KALDEO_TRY(commandUser(args));
                  // A missing actif falls back to false.
                  return s->setCollaboratorActive(textOr(args, "id"), booleanOr(args, "actif", false), user);
              });
    // Validating an invitation needs only its code and no acting user.
    table.add(commands::validateInvitation, {{"code", ArgKind::Text}}, [s](const Json& args) -> CommandResult {
        return s->validateInvitation(textOr(args, "code"));
    });
}

}  // namespace

// table is the only required entry; every other argument may be left out.
std::vector<ArgSpec> listQueryArgs() {
    return {{"table", ArgKind::Text},           {"formation", ArgKind::Boolean, false}, {"recherche", ArgKind::Text, false},
            {"statut", ArgKind::Text, false},   {"tri_colonne", ArgKind::Text, false},  {"tri_sens", ArgKind::Text, false},
            {"ticket", ArgKind::Text, false}};
}

// statut is set only when present and otherwise keeps the query's default, while recherche, ticket
// and tri_colonne always take textOr's value. Any tri_sens other than exactly asc, an absent one
// included, sorts descending. all starts true for the exports, and readListPage overrides it from
// tout.
ListRequest listRequestFrom(const Json& args) {
    ListRequest request;
    request.query.recherche = textOr(args, "recherche");
    if (const auto status = textAt(args, "statut")) request.query.statut = *status;
    request.query.ticket = textOr(args, "ticket");
    request.query.triColonne = textOr(args, "tri_colonne");
    request.query.triSens = textOr(args, "tri_sens") == "asc" ? SortDirection::Ascending : SortDirection::Descending;
    request.training = booleanOr(args, "formation", false);
    request.all = true;
    return request;
}

// Each area's commands are added in turn, all bound to the same store.
void registerStoreCommands(CommandTable& table, RecordStore& store) {
    registerTableCommands(table, &store);
    registerAccountCommands(table, &store);
    registerRecordCommands(table, &store);
    registerExampleCommands(table, &store);
    registerBackupAndProfileCommands(table, &store);
    registerJournalCommands(table, &store);
    registerTeamCommands(table, &store);
}

}  // namespace kaldeo::host::store

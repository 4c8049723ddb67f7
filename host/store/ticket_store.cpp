// The record store's side of the counter: a ticket's lines written together or not at all.
#include "host/store/record_store.h"
#include "host/store/schema.h"
#include "host/store/stored_rows.h"

namespace kaldeo::host::store {

namespace {

constexpr const char* salesTable = "ventes_librairie";

// The codes among `codes` that no catalogue article carries; training articles count only for a
// training ticket. Articles without a code are left out of the comparison, where their null would
// make every NOT IN unknown.
Result<std::vector<std::string>> missingArticles(Database& db, const std::vector<std::string>& codes, bool training) {
    // The codes go in as one JSON array bound to ?1 and are expanded by json_each; DISTINCT
    // reports a code once however many lines carry it, so ["A","A","B"] against a catalogue
    // holding only A gives ["B"].
    Json list = Json::array();
    for (const std::string& code : codes) list.push_back(code);
    // Outside training, articles whose est_formation is 1 leave the catalogue set, so a training
    // article counts as missing for a real ticket.
    const std::string sql =
        std::string("SELECT DISTINCT value FROM json_each(?1) WHERE value NOT IN (SELECT json_extract(donnees, '$.code_article') "
                    "FROM catalogue_librairie WHERE json_extract(donnees, '$.code_article') IS NOT NULL") +
        (training ? "" : " AND json_extract(donnees, '$.est_formation') IS NOT 1") + ")";
    auto query = KALDEO_TRY(db.prepare(sql));
    query.bind(1, dumpJson(list));
    std::vector<std::string> missing;
    while (KALDEO_TRY(query.step())) missing.push_back(query.text(0));
    return missing;
}

// Separates the texts with ", "; an empty list gives an empty text.
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) out += (out.empty() ? "" : ", ") + text;
    return out;
}

}  // namespace

Result<RecordStore::TicketInTransaction> RecordStore::writeTicketInTransaction(const Ticket& ticket, const std::string& user,
                                                                            bool training, CatalogueCheck check) {
    TicketInTransaction out;
    std::size_t alreadyWritten = 0;
    // Every line already stored must carry this ticket's op_uuid; a line stored under any other
    // op_uuid refuses the whole ticket.
    for (const Json& line : ticket.lines) {
        const auto stored = KALDEO_TRY(readStored(*db_, salesTable, textOr(line, "id")));
        if (!stored) continue;
        if (textOr(*stored, "op_uuid") != ticket.opUuid)
            return refused("Une ligne de ce ticket porte l'identifiant d'une autre vente ; le ticket n'a pas été enregistré.",
                           "line id " + textOr(line, "id") + " is stored under another op_uuid");
        out.written.lines.push_back(*stored);
        ++alreadyWritten;
    }
    // When every line is already stored, the stored lines are returned with written left false and
    // nothing is written, so sending the same ticket again changes nothing.
    if (alreadyWritten == ticket.lines.size()) return out;
    // When only some lines are stored, the earlier list is dropped and every line is written again
    // below.
    out.written.lines = Json::array();

    // Only CatalogueCheck::Required runs the article check; the team host passes DoneByTeamHost.
    if (check == CatalogueCheck::Required) {
        std::vector<std::string> codes;
        for (const Json& line : ticket.lines) codes.push_back(textOr(line, "code_article"));
        const std::vector<std::string> missing = KALDEO_TRY(missingArticles(*db_, codes, training));
        if (!missing.empty())
            return refused("Article introuvable dans le catalogue : " + joined(missing) + ". Le ticket " + ticket.numero +
                               " n'a pas été enregistré.",
                           "ticket " + ticket.opUuid + " names missing articles");
    }

    for (const Json& line : ticket.lines) {
        Json partial = line;
        // Each line is stamped with the ticket's op_uuid, which the check above reads on a later
        // attempt.
        partial["op_uuid"] = ticket.opUuid;
        Upserted upserted = KALDEO_TRY(upsertInTransaction(salesTable, partial, user, training));
        // Only the markers of the last upsert that returned some are kept.
        if (upserted.markers) out.markers = std::move(upserted.markers);
        out.changes.records.emplace_back(salesTable, textOr(upserted.record, "id"));
        out.written.lines.push_back(std::move(upserted.record));
    }
    out.written.written = true;
    return out;
}

Result<RecordStore::WrittenTicket> RecordStore::writeTicket(const Ticket& ticket, const std::string& user, bool training) {
    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    TicketInTransaction done = KALDEO_TRY(writeTicketInTransaction(ticket, user, training, CatalogueCheck::Required));
    // A ticket already written returns its stored lines without committing or reporting.
    if (!done.written.written) return done.written;
    KALDEO_TRY(transaction.commit());
    if (done.markers) {
        tombstones_ = std::move(done.markers);
        done.changes.tombstones = true;
    }
    report(done.changes);
    return done.written;
}

}  // namespace kaldeo::host::store

#pragma once
// Where the module screens read and write records. On the principal it is the local record store;
// a secondary device reads its snapshot tables and submits changes to the principal instead.
#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/effect.h"
#include "core/catalogue/module_definition.h"
#include "core/counter/ticket.h"
#include "core/json_access.h"

namespace kaldeo::modules {

struct WriteContext {
    const std::string& user;  // the acting identifiant, written into the journal
    bool training;
};

// Every call answers with a command answer message of type `onResult` carrying `context`: the
// table's JSON array for a read, the written record for a write, the number of records written by
// an import or removed by a deletion.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual ui::Effect readTable(const ModuleDefinition& module, std::string onResult, Json context) const = 0;
    // The same, except from a source that lists large tables itself: a table of more than `atMost`
    // records is answered with {"enregistrements": count} instead.
    virtual ui::Effect readTableUpTo(const ModuleDefinition& module, std::size_t, std::string onResult, Json context) const {
        return readTable(module, std::move(onResult), std::move(context));
    }
    virtual ui::Effect writeRecord(const ModuleDefinition& module, const Json& record, std::int64_t baseVersion,
                                   const WriteContext& writer, std::string onResult, Json context) const = 0;
    // New records, all written or none; answers with the number written.
    virtual ui::Effect importRecords(const ModuleDefinition& module, const std::vector<Json>& records, const WriteContext& writer,
                                     std::string onResult, Json context) const = 0;
    // A counter ticket (core/counter/ticket.h), all its lines written or none; answers with
    // {lignes: the lines as written}.
    virtual ui::Effect writeTicket(const Ticket& ticket, const WriteContext& writer, std::string onResult, Json context) const = 0;
    virtual ui::Effect deleteRecords(const ModuleDefinition& module, const std::vector<std::string>& ids,
                                     const WriteContext& writer, std::string onResult, Json context) const = 0;
};

// The principal's own store, reached through the host's commands.
const RecordSource& localRecordSource();

}  // namespace kaldeo::modules

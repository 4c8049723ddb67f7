/*
 * Implements RecordSource for the principal's local store. Each method only builds a
 * ui::NativeCommand: a host command, a JSON payload naming the module's table, and onResult and
 * context passed through unchanged, so the answer comes back as that message. Nothing is read or
 * written until the effect is run. localRecordSource hands out one shared instance.
 */
#include "app/modules/record_source.h"

#include "core/host_commands.h"

namespace kaldeo::modules {

namespace {

class LocalRecordSource final : public RecordSource {
public:
    ui::Effect readTable(const ModuleDefinition& module, std::string onResult, Json context) const override {
        return ui::NativeCommand{commands::readTable, Json{{"table", module.table}}, std::move(onResult), std::move(context)};
    }
    ui::Effect readTableUpTo(const ModuleDefinition& module, std::size_t atMost, std::string onResult, Json context) const override {
        // Adds "au_plus" to the plain table read, the limit above which the answer is a count
        // instead of the records.
        return ui::NativeCommand{commands::readTable, Json{{"table", module.table}, {"au_plus", atMost}}, std::move(onResult), std::move(context)};
    }
    // The store raises the version itself: the base version matters only to a remote principal.
    ui::Effect writeRecord(const ModuleDefinition& module, const Json& record, std::int64_t, const WriteContext& writer,
                           std::string onResult, Json context) const override {
        // The base version argument is unnamed and not sent; the payload carries the record, the
        // acting user and the training flag.
        return ui::NativeCommand{commands::saveRecord,
                                 Json{{"table", module.table}, {"enregistrement", record}, {"utilisateur", writer.user}, {"formation", writer.training}},
                                 std::move(onResult), std::move(context)};
    }
    ui::Effect importRecords(const ModuleDefinition& module, const std::vector<Json>& records, const WriteContext& writer,
                             std::string onResult, Json context) const override {
        return ui::NativeCommand{commands::importRecords,
                                 Json{{"table", module.table}, {"enregistrements", records}, {"utilisateur", writer.user}, {"formation", writer.training}},
                                 std::move(onResult), std::move(context)};
    }
    ui::Effect writeTicket(const Ticket& ticket, const WriteContext& writer, std::string onResult, Json context) const override {
        return ui::NativeCommand{commands::saveTicket, Json{{"ticket", ticketJson(ticket)}, {"utilisateur", writer.user}, {"formation", writer.training}},
                                 std::move(onResult), std::move(context)};
    }
    ui::Effect deleteRecords(const ModuleDefinition& module, const std::vector<std::string>& ids, const WriteContext& writer,
                             std::string onResult, Json context) const override {
        // The payload names the table, the ids to remove and the acting user.
        return ui::NativeCommand{commands::deleteRecords, Json{{"table", module.table}, {"ids", ids}, {"utilisateur", writer.user}},
                                 std::move(onResult), std::move(context)};
    }
};

}  // namespace

const RecordSource& localRecordSource() {
    // A function-local static, built on the first call and kept until the program ends, so the
    // returned reference stays valid.
    static const LocalRecordSource source;
    return source;
}

}  // namespace kaldeo::modules

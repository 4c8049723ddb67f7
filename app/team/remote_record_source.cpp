/*
 * Implements RecordSource for a secondary device by turning each read or write into a
 * ui::InAppRequest effect of the matching kind. Nothing is performed here; performInAppRequest
 * later receives the request with its arguments, onResult name and context. Every write passes
 * writer.training as "formation", which routes it to practice records instead of the host. The
 * table travels by name, from the module's definition.
 */
#include "app/team/remote_record_source.h"

namespace kaldeo::team {

namespace {

class RemoteRecordSource final : public modules::RecordSource {
public:
    ui::Effect readTable(const ModuleDefinition& module, std::string onResult, Json context) const override {
        return ui::InAppRequest{ui::InAppRequest::Kind::ReadTable, Json{{"table", module.table}}, std::move(onResult), std::move(context)};
    }
    ui::Effect writeRecord(const ModuleDefinition& module, const Json& record, std::int64_t baseVersion, const modules::WriteContext& writer,
                           std::string onResult, Json context) const override {
        return ui::InAppRequest{ui::InAppRequest::Kind::WriteRecord,
                                Json{{"table", module.table}, {"record", record}, {"base_version", baseVersion}, {"formation", writer.training}},
                                std::move(onResult), std::move(context)};
    }
    ui::Effect importRecords(const ModuleDefinition& module, const std::vector<Json>& records, const modules::WriteContext& writer,
                             std::string onResult, Json context) const override {
        return ui::InAppRequest{ui::InAppRequest::Kind::ImportRecords, Json{{"table", module.table}, {"records", records}, {"formation", writer.training}},
                                std::move(onResult),
                                std::move(context)};
    }
    ui::Effect writeTicket(const Ticket& ticket, const modules::WriteContext& writer, std::string onResult, Json context) const override {
        Json args = ticketJson(ticket);
        // Tickets always name the "ventes_librairie" table, added to the ticket's own JSON.
        // performInAppRequest reads the ticket's lines and op_uuid from these arguments.
        args["table"] = "ventes_librairie";
        args["formation"] = writer.training;
        return ui::InAppRequest{ui::InAppRequest::Kind::WriteTicket, std::move(args), std::move(onResult), std::move(context)};
    }
    ui::Effect deleteRecords(const ModuleDefinition& module, const std::vector<std::string>& ids, const modules::WriteContext& writer,
                             std::string onResult, Json context) const override {
        return ui::InAppRequest{ui::InAppRequest::Kind::DeleteRecords, Json{{"table", module.table}, {"ids", ids}, {"formation", writer.training}},
                                std::move(onResult),
                                std::move(context)};
    }
};

}  // namespace

// One stateless instance is built on the first call and shared by every caller.
const modules::RecordSource& remoteRecordSource() {
    static const RemoteRecordSource source;
    return source;
}

}  // namespace kaldeo::team

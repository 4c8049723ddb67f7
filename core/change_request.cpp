#include "core/change_request.h"

namespace kaldeo {

Json changeRequestJson(const ChangeRequest& change) {
    Json json{{"op_uuid", change.opUuid}, {"type", change.type == ChangeType::Upsert ? "upsert" : "delete"}, {"table", change.table}};
    if (change.record) json["record"] = *change.record;
    if (change.id) json["id"] = *change.id;
    if (change.baseVersion) json["base_version"] = *change.baseVersion;
    json["cree_le"] = change.creeLe;
    return json;
}

Json changeToSend(Json change, Force force) {
    if (change.is_object()) change["force"] = force == Force::Yes;
    return change;
}

}  // namespace kaldeo

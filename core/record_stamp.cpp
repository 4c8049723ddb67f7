/*
 * Copies each stamp field into the record under its stored key, replacing whatever value that key
 * held.
 */
#include "core/record_stamp.h"

namespace kaldeo {

void stampRecord(Json& record, const RecordStamp& stamp) {
    record["id"] = stamp.id;
    record["op_uuid"] = stamp.opUuid;
    record["version_enregistrement"] = stamp.version;
    record["cree_le"] = stamp.creeLe;
    record["modifie_le"] = stamp.modifieLe;
    record["est_exemple"] = stamp.exemple;
    record["est_formation"] = stamp.formation;
}

}  // namespace kaldeo

#pragma once
// The module screens' records on a secondary device: the snapshot tables for reading, the team
// host for writing (training records stay in the browser), both through the device's team
// client (ui::InAppRequest).
#include "app/modules/record_source.h"

namespace kaldeo::team {

const modules::RecordSource& remoteRecordSource();

}  // namespace kaldeo::team

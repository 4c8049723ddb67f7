#pragma once
// The theoretical stock in the page: written beside the stock records whenever the page holds them
// and the records they follow whole (a phone's snapshot, or a principal's small tables). When the
// principal's host lists the sales or the deliveries itself, the figures it wrote beside the stock
// records it sent stay as they came.
#include <optional>
#include <string_view>
#include <vector>

#include "app/modules/module_data.h"
#include "core/stock/theoretical_stock.h"

namespace kaldeo::modules {

// Called whenever a table arrives; true when it wrote the stock records' figures again.
bool followStock(ModuleData& data, std::string_view arrivedModuleId);

// The level of one stock row with the movements that make it up, when the page holds them.
std::optional<StockLevel> stockLevelOf(const ModuleData& data, std::size_t stockRow);

// The records a movement names, read from the table it came from.
const RecordTable* movementTable(const ModuleData& data, MovementKind kind);

}  // namespace kaldeo::modules

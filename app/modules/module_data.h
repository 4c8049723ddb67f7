#pragma once
// The records of each module as last read from the store, and the module screen's header line.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/catalogue/module_definition.h"
#include "core/record_table.h"
#include "core/roles.h"

namespace kaldeo::modules {

struct ModuleRecords {
    RecordTable records;
    bool loading = false;
    bool loaded = false;
    std::string error;
};

struct ModuleData {
    std::map<std::string, ModuleRecords> byModule;  // module id → records
};

// "tableLoaded", context {module}: the table read, or the reason it could not be.
struct TableLoadedMsg {
    std::string moduleId;
    std::optional<RecordTable> table;
    std::string error;
};
using ModuleMsg = std::variant<TableLoadedMsg>;

// The records arrive as `payload`, the JSON text of the command's result.
std::optional<ModuleMsg> decodeModuleMsg(const Json& message, std::string_view payload);

// Reads the module's table from the store.
ui::Effects loadModule(ModuleData& data, const ModuleDefinition& module);
ui::Effects updateModuleData(ModuleData& data, ModuleMsg&& message);

// The rows the list shows: those of the current mode (training or real).
std::vector<std::size_t> visibleRows(const RecordTable& records, bool trainingMode);

// "{n} élément(s)", " (exemples)" when only examples are visible, " · Lecture seule" without the
// right to write.
std::string countLine(const RecordTable& records, const std::vector<std::size_t>& visible, const RolePermissions& rights);


void viewModuleScreen(ui::Html& html, const ModuleDefinition& module, const ModuleRecords& records, bool trainingMode,
                      const RolePermissions& rights);

}  // namespace kaldeo::modules

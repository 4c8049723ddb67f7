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
#include "core/roles.h"

namespace kaldeo::modules {

struct ModuleRecords {
    std::vector<Json> records;
    bool loading = false;
    bool loaded = false;
    std::string error;
};

struct ModuleData {
    std::map<std::string, ModuleRecords> byModule;  // module id → records
};

struct TableLoadedMsg { bridge::CommandAnswer answer; };  // "tableLoaded", context {module}
using ModuleMsg = std::variant<TableLoadedMsg>;

std::optional<ModuleMsg> decodeModuleMsg(const Json& message);

// Reads the module's table from the store.
ui::Effects loadModule(ModuleData& data, const ModuleDefinition& module);
ui::Effects updateModuleData(ModuleData& data, const ModuleMsg& message);

// The records the list shows: those of the current mode (training or real).
std::vector<const Json*> visibleRecords(const ModuleRecords& records, bool trainingMode);

// "{n} élément(s)", " (exemples)" when only examples are visible, " · Lecture seule" without the
// right to write.
std::string countLine(const std::vector<const Json*>& visible, const RolePermissions& rights);

void viewModuleScreen(ui::Html& html, const ModuleDefinition& module, const ModuleRecords& records, bool trainingMode,
                      const RolePermissions& rights);

}  // namespace kaldeo::modules

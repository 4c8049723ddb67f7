#pragma once
// Stored records and a module screen opened on them, for the module screen tests.
#include <string>
#include <vector>

#include "core/catalogue/module_catalogue.h"
#include "core/record_stamp.h"
#include "tests/app/app_driver.h"

namespace kaldeo::testing {

// A record as the store keeps it: its fields with their computed values and the metadata.
inline Json storedRecord(const std::string& moduleId, Json fields, const std::string& id, bool example = false,
                         const std::string& modified = "2026-12-01T08:00:00.000Z") {
    const ModuleDefinition* module = findModuleById(moduleId);
    computeFields(*module, fields);
    stampRecord(fields, RecordStamp{id, "op-" + id, 1, modified, modified, example, false});
    return fields;
}

// The module's example records, as loading the examples stores them.
inline Json examplesOf(const std::string& moduleId) {
    Json table = Json::array();
    int n = 0;
    for (const Json& example : findModuleById(moduleId)->exemples) {
        ++n;
        table.push_back(storedRecord(moduleId, example, "ex-" + moduleId + "-" + std::to_string(n), true));
    }
    return table;
}

inline Json tableLoaded(const std::string& moduleId, Json rows) { return answer("tableLoaded", std::move(rows), Json{{"module", moduleId}}); }

// The module screen on the desktop host (or a phone), with these rows read.
inline AppDriver onModule(const std::string& moduleId, Json rows, int width = 1280) {
    AppDriver app = readyOnHost(width);
    app.send(openModule(moduleId));
    app.send(tableLoaded(moduleId, std::move(rows)));
    return app;
}

// The data-key of each drawn row, in drawing order.
inline std::vector<std::string> drawnRows(const std::string& html) {
    std::vector<std::string> keys;
    for (std::size_t at = html.find("<tr data-key=\""); at != std::string::npos; at = html.find("<tr data-key=\"", at + 1)) {
        const std::size_t start = at + 14;
        keys.push_back(html.substr(start, html.find('"', start) - start));
    }
    return keys;
}

}  // namespace kaldeo::testing

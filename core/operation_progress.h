#pragma once
// The long native commands whose progress the screen shows while they run, and the line it shows.
#include <optional>
#include <string>
#include <string_view>

#include "core/json_access.h"

namespace kaldeo {

// What the screen calls the operation a native command starts; nullopt for the short ones.
std::optional<std::string_view> longOperationLabel(std::string_view command);

// The host's progress {"enCours", "etape", "fait", "total"} as a line: "Écriture des fiches :
// 12 000 / 50 000 (24 %)" ("Lecture du fichier : 120 / 1 163 Mo (10 %)" when the step counts in a
// unit), the step alone when it is not counted, and "" when nothing runs.
std::string progressLine(const Json& progress);

// 0 to 100 for a counted step, nullopt otherwise.
std::optional<int> progressPercent(const Json& progress);

}  // namespace kaldeo

/*
 * Names the long native commands and turns the host's progress object into a percentage and a
 * display line. progressPercent and progressLine both go through countedStep, so they agree on
 * when a step is counted: only while enCours is true and total is above zero.
 */
#include "core/operation_progress.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/amounts.h"
#include "core/host_commands.h"

namespace kaldeo {

std::optional<std::string_view> longOperationLabel(std::string_view command) {
    // A command not in this table counts as short and gets no progress display.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> labels{{
        {commands::restoreBackup, "Restauration de la sauvegarde"},
        {commands::exportBackup, "Création de la sauvegarde chiffrée"},
        {commands::importSyncPackage, "Import du paquet de synchronisation"},
        {commands::importRecords, "Import des fiches"},
        {commands::importCsv, "Import du fichier CSV"},
    }};
    for (const auto& [name, label] : labels)
        if (name == command) return label;
    return std::nullopt;
}

namespace {

// Done and total of a counted step under way, done kept within 0 and total.
std::optional<std::pair<std::int64_t, std::int64_t>> countedStep(const Json& progress) {
    if (!booleanOr(progress, "enCours", false)) return std::nullopt;
    const auto total = integerAt(progress, "total").value_or(0);
    if (total <= 0) return std::nullopt;
    // fait is clamped: 60 done of 50 reads as 50, and a missing or negative fait as 0, so the
    // percentage stays between 0 and 100.
    return std::pair{std::clamp<std::int64_t>(integerAt(progress, "fait").value_or(0), 0, total), total};
}

}  // namespace

std::optional<int> progressPercent(const Json& progress) {
    const auto counted = countedStep(progress);
    if (!counted) return std::nullopt;
    // Integer division rounds down: 12000 of 50000 gives 24, and 49999 of 50000 gives 99.
    return static_cast<int>(counted->first * 100 / counted->second);
}

std::string progressLine(const Json& progress) {
    if (!booleanOr(progress, "enCours", false)) return "";
    std::string line = textOr(progress, "etape");
    const auto counted = countedStep(progress);
    // A running step without a positive total shows its name alone.
    if (!counted) return line;
    const auto [done, total] = *counted;
    // Counts go through the integer display formatter, so they show grouped like other numbers on
    // screen.
    const auto grouped = [](std::int64_t n) { return displayNumericInput(std::to_string(n), NumericKind::Entier, false); };
    const std::string unit = textOr(progress, "unite");
    return line + " : " + grouped(done) + " / " + grouped(total) + (unit.empty() ? "" : " " + unit) + " (" +
           std::to_string(done * 100 / total) + " %)";
}

}  // namespace kaldeo

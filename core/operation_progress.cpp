#include "core/operation_progress.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/amounts.h"

namespace kaldeo {

std::optional<std::string_view> longOperationLabel(std::string_view command) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> labels{{
        {"restaurer_sauvegarde", "Restauration de la sauvegarde"},
        {"exporter_sauvegarde", "Création de la sauvegarde chiffrée"},
        {"importer_paquet_sync", "Import du paquet de synchronisation"},
        {"importer_enregistrements", "Import des fiches"},
    }};
    for (const auto& [name, label] : labels)
        if (name == command) return label;
    return std::nullopt;
}

std::optional<int> progressPercent(const Json& progress) {
    if (!booleanOr(progress, "enCours", false)) return std::nullopt;
    const auto total = integerAt(progress, "total").value_or(0);
    if (total <= 0) return std::nullopt;
    const auto done = std::clamp<std::int64_t>(integerAt(progress, "fait").value_or(0), 0, total);
    return static_cast<int>(done * 100 / total);
}

std::string progressLine(const Json& progress) {
    if (!booleanOr(progress, "enCours", false)) return "";
    std::string line = textOr(progress, "etape");
    const auto percent = progressPercent(progress);
    if (!percent) return line;
    const auto total = *integerAt(progress, "total");
    const auto done = std::clamp<std::int64_t>(integerAt(progress, "fait").value_or(0), 0, total);
    const auto grouped = [](std::int64_t n) { return displayNumericInput(std::to_string(n), NumericKind::Entier, false); };
    return line + " : " + grouped(done) + " / " + grouped(total) + " (" + std::to_string(*percent) + " %)";
}

}  // namespace kaldeo

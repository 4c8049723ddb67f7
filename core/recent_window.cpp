#include "core/recent_window.h"

#include "core/catalogue/module_catalogue.h"
#include "core/date_rules.h"

namespace kaldeo {

namespace {

// Sales stay open while the list is reserved or only a deposit was paid; purchases while the
// publisher was paid a deposit or gave credit; cash operations until they are validated.
constexpr RecentWindow sales{"date_vente", {"Liste réservée", "Acompte versé"}};
constexpr RecentWindow purchases{"date_achat", {"Acompte versé", "Crédit éditeur"}};
constexpr RecentWindow cash{"date_operation", {"En attente", "Justificatif manquant"}};

constexpr std::string_view cancelled = "Annulée";

}  // namespace

const RecentWindow* recentWindowOf(std::string_view table) {
    if (table == "ventes_librairie") return &sales;
    if (table == "achats_editeurs") return &purchases;
    if (table == "caisse_librairie") return &cash;
    return nullptr;
}

WindowFacts windowFacts(const RecentWindow& window, const Json& record) {
    WindowFacts facts;
    if (const Json* date = member(record, window.dateField); date && date->is_string()) facts.date = date->get_ref<const std::string&>();
    if (const Json* status = member(record, "statut"); status && status->is_string()) facts.status = status->get_ref<const std::string&>();
    facts.balance = numericValue(record, "reste_a_payer");
    return facts;
}

bool keptInWindow(const RecentWindow& window, const WindowFacts& facts, const CivilDate& today) {
    for (std::string_view open : window.openStatuses)
        if (facts.status == open) return true;
    if (facts.balance > 0 && facts.status != cancelled) return true;
    const auto date = parseFrenchDate(facts.date);
    return !date || daysFromCivil(*date) >= daysFromCivil(today) - recentWindowDays;
}

}  // namespace kaldeo

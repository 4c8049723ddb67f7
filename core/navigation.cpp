#include "core/navigation.h"

#include <array>

namespace kaldeo {

namespace {

constexpr std::array<ScreenDescriptor, 8> screenTable{{
    {Screen::Accueil, "accueil", "Tableau de bord", "racine", false, false, false, true, false},
    {Screen::Module, "module", "Module métier", "module_principal", false, true, false, true, true},
    {Screen::Parametres, "parametres", "Paramètres", "secondaire", true, false, true, false, true},
    {Screen::Equipe, "equipe", "Équipe & Wi-Fi local", "secondaire", true, false, true, false, true},
    {Screen::Journal, "journal", "Journal d'audit SHA-256", "secondaire", true, false, true, false, true},
    {Screen::Formation, "formation", "Formation hors ligne", "secondaire", true, false, true, false, true},
    {Screen::Aide, "aide", "Aide interactive", "secondaire", true, false, true, false, true},
    {Screen::Apropos, "apropos", "À propos", "secondaire", true, false, true, false, true},
}};

}  // namespace

const ScreenDescriptor& describeScreen(Screen screen) {
    for (const auto& descriptor : screenTable)
        if (descriptor.ecran == screen) return descriptor;
    return screenTable[0];
}

std::optional<Screen> screenFromKey(std::string_view key) {
    for (const auto& descriptor : screenTable)
        if (descriptor.cle == key) return descriptor.ecran;
    return std::nullopt;
}

void pushHistory(std::vector<NavigationEntry>& history, const NavigationEntry& leaving, const NavigationEntry& target) {
    if (leaving == target) return;
    history.push_back(leaving);
    if (history.size() > historyLimit) history.erase(history.begin(), history.end() - historyLimit);
}

std::optional<NavigationEntry> popHistory(std::vector<NavigationEntry>& history, Screen current) {
    if (!history.empty()) {
        NavigationEntry destination = history.back();
        history.pop_back();
        return destination;
    }
    if (current == Screen::Accueil) return std::nullopt;
    return NavigationEntry{Screen::Accueil, {}};
}

bool mayOpenScreen(Screen screen, const RolePermissions& rights, bool secondaryDevice) {
    switch (screen) {
        case Screen::Equipe: return !secondaryDevice && rights.peutGererEquipe;
        case Screen::Journal: return !secondaryDevice && rights.peutVoirAudit;
        case Screen::Parametres: return !secondaryDevice && rights.peutGererParametres;
        default: return true;
    }
}

Layout layoutForWidth(int width) {
    if (width <= 639) return Layout::Phone;
    if (width <= 1023) return Layout::Tablet;
    return Layout::Desktop;
}

bool isCompactScreen(const Viewport& viewport) {
    if (viewport.width <= 639) return true;
    return viewport.pointerCoarse && viewport.height <= 500 && viewport.width <= 920;
}

bool isOnScreenKeyboardOpen(const Viewport& viewport) {
    if (viewport.width >= 640) return false;
    return viewport.visualHeight * 100 < viewport.height * 78 || viewport.textEntryFocused;
}

}  // namespace kaldeo

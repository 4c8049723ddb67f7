/*
 * Describes the shell's screens from one fixed table and keeps a bounded back-history. It also
 * decides which screens a role and device may open, and picks the layout from the viewport.
 * describeScreen and screenFromKey scan the same table: a screen missing from it falls back to the
 * home entry, and an unknown key gives nullopt. pushHistory and popHistory work on a history
 * vector the caller owns, pushed on each move and popped on each back step.
 */
#include "core/navigation.h"

#include <array>

namespace kaldeo {

namespace {

// Searched linearly. Keys must be unique, since screenFromKey returns the first match.
constexpr std::array<ScreenDescriptor, 9> screenTable{{
    {.ecran = Screen::Accueil, .cle = "accueil", .titreDefaut = "Tableau de bord", .role = "racine",
     .estSecondaire = false, .protectionSaisie = false,
     .afficherBarreContextuelle = false, .afficherBarreInferieure = true, .afficherBoutonAccueil = false},
    {.ecran = Screen::Module, .cle = "module", .titreDefaut = "Module métier", .role = "module_principal",
     .estSecondaire = false, .protectionSaisie = true,
     .afficherBarreContextuelle = false, .afficherBarreInferieure = true, .afficherBoutonAccueil = true},
    {.ecran = Screen::Parametres, .cle = "parametres", .titreDefaut = "Paramètres", .role = "secondaire",
     .estSecondaire = true, .protectionSaisie = false,
     .afficherBarreContextuelle = true, .afficherBarreInferieure = false, .afficherBoutonAccueil = true},
    {.ecran = Screen::Equipe, .cle = "equipe", .titreDefaut = "Équipe & Wi-Fi local", .role = "secondaire",
     .estSecondaire = true, .protectionSaisie = false,
     .afficherBarreContextuelle = true, .afficherBarreInferieure = false, .afficherBoutonAccueil = true},
    {.ecran = Screen::Journal, .cle = "journal", .titreDefaut = "Journal d'audit SHA-256", .role = "secondaire",
     .estSecondaire = true, .protectionSaisie = false,
     .afficherBarreContextuelle = true, .afficherBarreInferieure = false, .afficherBoutonAccueil = true},
    {.ecran = Screen::Formation, .cle = "formation", .titreDefaut = "Formation hors ligne", .role = "secondaire",
     .estSecondaire = true, .protectionSaisie = false,
     .afficherBarreContextuelle = true, .afficherBarreInferieure = false, .afficherBoutonAccueil = true},
    {.ecran = Screen::Aide, .cle = "aide", .titreDefaut = "Aide interactive", .role = "secondaire",
     .estSecondaire = true, .protectionSaisie = false,
     .afficherBarreContextuelle = true, .afficherBarreInferieure = false, .afficherBoutonAccueil = true},
    {.ecran = Screen::Apropos, .cle = "apropos", .titreDefaut = "À propos", .role = "secondaire",
     .estSecondaire = true, .protectionSaisie = false,
     .afficherBarreContextuelle = true, .afficherBarreInferieure = false, .afficherBoutonAccueil = true},
    {.ecran = Screen::Caisse, .cle = "caisse", .titreDefaut = "Caisse rapide", .role = "module_principal",
     .estSecondaire = false, .protectionSaisie = false,
     .afficherBarreContextuelle = false, .afficherBarreInferieure = true, .afficherBoutonAccueil = true},
}};

}  // namespace

const ScreenDescriptor& describeScreen(Screen screen) {
    for (const auto& descriptor : screenTable)
        if (descriptor.ecran == screen) return descriptor;
    // A screen with no entry gets the first entry, the home screen.
    return screenTable[0];
}

std::optional<Screen> screenFromKey(std::string_view key) {
    for (const auto& descriptor : screenTable)
        if (descriptor.cle == key) return descriptor.ecran;
    return std::nullopt;
}

void pushHistory(std::vector<NavigationEntry>& history, const NavigationEntry& leaving, const NavigationEntry& target) {
    // A move to the entry already shown records nothing, so a back step never returns to the same
    // place.
    if (leaving == target) return;
    history.push_back(leaving);
    // Drops the oldest entries: with 41 entries after the push, the first one goes and 40 remain.
    if (history.size() > historyLimit) history.erase(history.begin(), history.end() - historyLimit);
}

std::optional<NavigationEntry> popHistory(std::vector<NavigationEntry>& history, Screen current) {
    if (!history.empty()) {
        NavigationEntry destination = history.back();
        history.pop_back();
        return destination;
    }
    // At home with an empty history, there is nowhere to go back to. Anywhere else, back leads
    // home with no module.
    if (current == Screen::Accueil) return std::nullopt;
    return NavigationEntry{Screen::Accueil, {}};
}

bool mayOpenScreen(Screen screen, const RolePermissions& rights, bool secondaryDevice) {
    // A secondary device is refused the administrative screens whatever the rights. Screens not
    // named here are always open.
    switch (screen) {
        case Screen::Equipe: return !secondaryDevice && rights.peutGererEquipe;
        case Screen::Journal: return !secondaryDevice && rights.peutVoirAudit;
        case Screen::Parametres: return !secondaryDevice && rights.peutGererParametres;
        case Screen::Caisse: return rights.peutEcrire;
        default: return true;
    }
}

Layout layoutForWidth(int width) {
    // Phone up to 639 pixels wide, tablet from 640 to 1023, desktop from 1024.
    if (width <= 639) return Layout::Phone;
    if (width <= 1023) return Layout::Tablet;
    return Layout::Desktop;
}

bool isCompactScreen(const Viewport& viewport) {
    if (viewport.width <= 639) return true;
    // A phone held sideways at 900 × 420 with a coarse pointer is compact; the same size with a
    // mouse is not.
    return viewport.pointerCoarse && viewport.height <= 500 && viewport.width <= 920;
}

bool isOnScreenKeyboardOpen(const Viewport& viewport) {
    if (viewport.width >= 640) return false;
    // This is visualHeight < 78 % of height in integers. With height 800, a visual height of 600
    // gives 60000 < 62400, so the keyboard counts as open.
    return viewport.visualHeight * 100 < viewport.height * 78 || viewport.textEntryFocused;
}

}  // namespace kaldeo

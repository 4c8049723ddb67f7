#pragma once
// Screens of the main shell, the navigation history and the layout chosen by the viewport.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/roles.h"

namespace kaldeo {

enum class Screen { Accueil, Module, Parametres, Equipe, Journal, Formation, Aide, Apropos, Caisse };

struct ScreenDescriptor {
    Screen ecran;
    std::string_view cle;  // "accueil", "module", …
    std::string_view titreDefaut;
    std::string_view role;  // "racine", "module_principal", "secondaire"
    bool estSecondaire;
    bool protectionSaisie;
    bool afficherBarreContextuelle;
    bool afficherBarreInferieure;
    bool afficherBoutonAccueil;
};

const ScreenDescriptor& describeScreen(Screen screen);
std::optional<Screen> screenFromKey(std::string_view key);

struct NavigationEntry {
    Screen ecran = Screen::Accueil;
    std::string moduleId;  // only meaningful for Screen::Module; empty otherwise

    friend bool operator==(const NavigationEntry&, const NavigationEntry&) = default;
};

inline constexpr std::size_t historyLimit = 40;

// Appends `leaving` unless it equals `target`; keeps the last 40 entries.
void pushHistory(std::vector<NavigationEntry>& history, const NavigationEntry& leaving, const NavigationEntry& target);

// Destination of a back step: the last history entry (removed), else home unless already at home.
std::optional<NavigationEntry> popHistory(std::vector<NavigationEntry>& history, Screen current);

// Administrative screens need a right, and are never shown on a secondary device; the counter
// needs the right to create sales, on any device.
bool mayOpenScreen(Screen screen, const RolePermissions& rights, bool secondaryDevice);

enum class Layout { Phone, Tablet, Desktop };

struct Viewport {
    int width = 1280;
    int height = 800;
    bool pointerCoarse = false;
    int visualHeight = 800;        // height of the visual viewport (shrinks under an on-screen keyboard)
    bool textEntryFocused = false; // a text input, text area or list box has the focus
};

Layout layoutForWidth(int width);
// Phone-sized screen, or a phone held sideways (coarse pointer, at most 500 × 920).
bool isCompactScreen(const Viewport& viewport);
// On narrow screens only: the visual viewport is under 78 % of the window, or text entry has focus.
bool isOnScreenKeyboardOpen(const Viewport& viewport);

}  // namespace kaldeo

/*
 * Fixed texts that name and describe the application: display name, purpose, package and
 * application identifiers, version, product code, page title and theme colour, all string_view
 * constants with no code behind them.
 */
#pragma once
// Identity of the application, fixed at build time.
#include <string_view>

namespace kaldeo::app_info {

inline constexpr std::string_view nom = "KALDEO Librairie Papeterie Pro";
inline constexpr std::string_view finalite =
    "Gérez hors ligne votre librairie-papeterie : catalogue manuels scolaires, romans, cahiers et "
    "fournitures bureau, ventes comptoir et listes de rentrée septembre-octobre, stocks réserve, achats "
    "éditeurs et caisse.";
// Differs from identifiantApplication only by an underscore where that one has a hyphen.
inline constexpr std::string_view identifiantPaquet = "com.kaldeo.librairie_papeterie";
inline constexpr std::string_view identifiantApplication = "com.kaldeo.librairie-papeterie";
inline constexpr std::string_view version = "1.0.1";
inline constexpr std::string_view codeProduit = "LBR";
inline constexpr std::string_view titrePage = "KALDEO Librairie Papeterie Pro — Application hors ligne KALDEO";
inline constexpr std::string_view couleurTheme = "#1D3F91";

}  // namespace kaldeo::app_info

#pragma once
// CSV export and import of the module list: the listed records to a file, a chosen file to new
// records, with their messages in the module's information line.
#include "app/modules/module_screen.h"

namespace kaldeo::modules {

inline constexpr std::string_view csvImportRefusal = "Rôle Lecteur : import CSV refusé.";
inline constexpr std::string_view csvUnreadable = "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.";

ui::Effects exportCsv(ModuleScreen& screen, const ModuleDefinition& module, const ModuleRecords& records, const Moment& now);
void csvSaved(ModuleScreen& screen, const bridge::BridgeOutcome& outcome);
ui::Effects importCsv(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const CsvChosenMsg& chosen);
ui::Effects csvImported(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, ModuleOutcome& outcome,
                        const bridge::CommandAnswer& answer);

}  // namespace kaldeo::modules

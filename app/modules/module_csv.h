#pragma once
// CSV export and import of the module list: the listed records to a file, a chosen file to new
// records, with their messages in the module's information line. On the principal the chosen file
// goes unread to the host, which reads it and writes its records next to the store; a secondary
// device reads it in the page and sends the records to the team host.
#include "app/modules/module_screen.h"

namespace kaldeo::modules {

inline constexpr std::string_view csvImportRefusal = "Rôle Lecteur : import CSV refusé.";

ui::Effects exportCsv(ModuleScreen& screen, const ModuleDefinition& module, const ModuleRecords& records, const Moment& now);
void csvSaved(ModuleScreen& screen, const bridge::BridgeOutcome& outcome);
// The CSV of a list the host computes, written by the host from its rows.
ui::Effects exportListedCsv(ModuleScreen& screen, const ModuleDefinition& module, const Moment& now);
void csvExported(ModuleScreen& screen, const bridge::CommandAnswer& answer);
ui::Effects importCsv(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const CsvChosenMsg& chosen);
ui::Effects importHeldCsv(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, const CsvFileHeldMsg& held);
ui::Effects csvImported(ModuleScreen& screen, const ModuleDefinition& module, ModuleContext& context, ModuleOutcome& outcome,
                        const bridge::CommandAnswer& answer);

}  // namespace kaldeo::modules

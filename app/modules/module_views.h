#pragma once
// The parts of the module screen drawn by their own files.
#include "app/modules/module_screen.h"

namespace kaldeo::modules {

// "Retour", "Nouveau · Vente" (or Modifier, Fiche) and "Annuler" or "Fermer" above a sub-view.
void viewContextBar(ui::Html& html, const ModuleScreen& screen, const ModuleDefinition& module);
// A new record's form outside training mode offers to practise on the module.
void viewRecordForm(ui::Html& html, const RecordForm& form, const ModuleDefinition& module, bool training, const ModuleViewContext& context);
// The alignment mode's bar above the list table: the chosen cell, the scope, the horizontal and
// vertical alignments, the spacing and the reset.
void viewAlignmentBar(ui::Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table);
void viewRecordView(ui::Html& html, const ModuleScreen& screen, const ModuleDefinition& module, const RecordTable& table,
                    const ModuleViewContext& context);
// Under a stock record: the count, each delivery and sale since it, and the theoretical stock they
// make; nothing for a module without a theoretical stock.
void viewStockMovements(ui::Html& html, const ModuleDefinition& module, const RecordTable& table, std::size_t row, const ModuleViewContext& context);

}  // namespace kaldeo::modules

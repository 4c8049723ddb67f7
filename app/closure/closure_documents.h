#pragma once
// The closure report's documents, once the day is closed: the A4 report on screen, printed and
// saved as a PDF like the other A4 documents, and the figures saved as a CSV file.
#include "app/closure/closure_panel.h"

namespace kaldeo::closure {

A4Document closureDocument(const ClosurePanel& panel, const ClosureContext& context);

ui::Effects showReport(ClosurePanel& panel, const ClosureContext& context);
ui::Effects printReport(ClosurePanel& panel, const ClosureContext& context);
ui::Effects saveReport(ClosurePanel& panel, const ClosureContext& context, bool openAfter);
ui::Effects saveCsv(ClosurePanel& panel);

// The ends of those actions, told in the panel and, when it waited for them, in the viewer.
void reportPrinted(ClosurePanel& panel, const bridge::BridgeOutcome& outcome);
void reportSaved(ClosurePanel& panel, const bridge::BridgeOutcome& outcome);
void csvSaved(ClosurePanel& panel, const bridge::BridgeOutcome& outcome);

}  // namespace kaldeo::closure

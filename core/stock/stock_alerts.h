#pragma once
// The stock records the home screen warns about, and the purchase order it prepares for each.
#include <string>
#include <vector>

#include "core/json_access.h"
#include "core/record_table.h"

namespace kaldeo {

struct StockAlert {
    std::string designation;
    double theorique = 0;  // the theoretical stock, or the counted one where the row has none
    double seuil = 0;
    double prixUnitaire = 0;
};

// The real (not training) stock records at or under their threshold, lowest stock first.
std::vector<StockAlert> stockAlerts(const RecordTable& stocks);

// A purchase record to complete: the stock it fills by its label, a quantity that brings it back
// to twice its threshold (at least 1), the stock's unit cost, and the reason in its notes.
Json purchaseOrderDraft(const StockAlert& alert);

}  // namespace kaldeo

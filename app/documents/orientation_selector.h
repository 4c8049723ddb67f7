#pragma once
// The orientation selector: "Orientation :" and the buttons "Portrait" and "Paysage", the current
// one pressed. The full form adds the kind's recommended orientation; the compact one fits a tool row.
#include <functional>
#include <string>

#include "app/ui/html.h"
#include "core/documents/doc_orientation.h"

namespace kaldeo::documents {

enum class SelectorForm { Full, Compact };

struct OrientationSelector {
    std::string prefix;  // test ids "{prefix}-selecteur", "{prefix}-portrait", "{prefix}-landscape"
    OrientationKind kind;
    Orientation current;
    SelectorForm form = SelectorForm::Full;
};

// `choose` gives each button the message it sends.
void viewOrientationSelector(ui::Html& html, const OrientationSelector& selector, const std::function<ui::Attr(Orientation)>& choose);

}  // namespace kaldeo::documents

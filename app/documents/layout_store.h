#pragma once
// The device's layout preferences (orientations per document kind, alignment of each module's
// table) in the page's local storage: read from the keys held at start, written at once with a
// storage effect. A write the page cannot make is ignored; the value held here still applies.
#include <map>
#include <string>
#include <string_view>

#include "app/ui/effect.h"
#include "core/documents/doc_orientation.h"
#include "core/documents/table_alignment.h"

namespace kaldeo::documents {

using LocalStore = std::map<std::string, std::string>;

OrientationPrefs storedOrientations(const LocalStore& store);
OrientationPrefs storeOrientation(LocalStore& store, OrientationKind kind, Orientation orientation, ui::Effects& effects);
// Removes the key: the recommended orientations apply again.
OrientationPrefs resetOrientations(LocalStore& store, ui::Effects& effects);

ModuleAlignment storedAlignment(const LocalStore& store, std::string_view moduleId);
// Returns the settings as stored, normalised.
ModuleAlignment storeAlignment(LocalStore& store, std::string_view moduleId, const ModuleAlignment& settings, ui::Effects& effects);
ModuleAlignment resetAlignment(LocalStore& store, std::string_view moduleId, ui::Effects& effects);

}  // namespace kaldeo::documents

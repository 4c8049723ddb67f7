#pragma once
// Orientations and document kinds in messages: "portrait" / "landscape" and "fiche", "liste"…
#include <string_view>

#include "core/documents/doc_orientation.h"
#include "core/json_access.h"

namespace kaldeo {

bool readValue(const Json& message, std::string_view key, Orientation& out);
void writeValue(Json& message, std::string_view key, Orientation value);
bool readValue(const Json& message, std::string_view key, OrientationKind& out);
void writeValue(Json& message, std::string_view key, OrientationKind value);

}  // namespace kaldeo

/*
 * Reads and writes orientations and document kinds as message fields through their text forms.
 */
#include "app/documents/orientation_msg.h"

namespace kaldeo {

// Leaves out untouched when the field is missing or holds an unknown text, and reports whether it
// was set.
bool readValue(const Json& message, std::string_view key, Orientation& out) {
    const auto orientation = parseOrientation(textOr(message, key));
    if (orientation) out = *orientation;
    return orientation.has_value();
}

void writeValue(Json& message, std::string_view key, Orientation value) { message[std::string(key)] = std::string(orientationValue(value)); }

bool readValue(const Json& message, std::string_view key, OrientationKind& out) {
    const auto kind = parseOrientationKind(textOr(message, key));
    if (kind) out = *kind;
    return kind.has_value();
}

void writeValue(Json& message, std::string_view key, OrientationKind value) {
    message[std::string(key)] = std::string(orientationKindValue(value));
}

}  // namespace kaldeo

/*
 * Reads one member of a message into a plain value, the step `decodeMessage` takes for each field
 * a message lists. Each reader looks the key up through the core JSON accessors and writes `out`
 * only on success, returning false when the member is missing or holds another kind of value.
 */
#include "app/ui/message_codec.h"

#include <limits>

namespace kaldeo::ui {

bool readValue(const Json& message, std::string_view key, std::string& out) {
    const Json* value = member(message, key);
    if (!value || !value->is_string()) return false;
    out = value->get_ref<const std::string&>();
    return true;
}

bool readValue(const Json& message, std::string_view key, bool& out) {
    const auto value = booleanAt(message, key);
    if (!value) return false;
    out = *value;
    return true;
}

bool readValue(const Json& message, std::string_view key, int& out) {
    const auto value = integerAt(message, key);
    // Integers outside int's range are refused rather than narrowed: 3000000000 fails here, while
    // the int64_t reader below accepts it.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(*value);
    return true;
}

bool readValue(const Json& message, std::string_view key, std::int64_t& out) {
    const auto value = integerAt(message, key);
    if (!value) return false;
    out = *value;
    return true;
}

bool readValue(const Json& message, std::string_view key, double& out) {
    const auto value = numberAt(message, key);
    if (!value) return false;
    out = *value;
    return true;
}

bool readValue(const Json& message, std::string_view, Moment& out) {
    // The key is ignored, because the moment always comes from the instant and decalage members.
    // Each defaults to 0 when absent, so this reader never fails.
    out = Moment{integerAt(message, "instant").value_or(0), static_cast<int>(integerAt(message, "decalage").value_or(0))};
    return true;
}

}  // namespace kaldeo::ui

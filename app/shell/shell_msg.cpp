/*
 * Codec helpers for shell messages. A screen travels as its key, checked against the known keys.
 * `OpenModuleMsg` and `PractiseModuleMsg` accept only ids found in the module catalogue. A
 * viewport payload is decoded field by field, with range checks and fallbacks.
 */
#include "app/shell/shell_msg.h"

#include "core/catalogue/module_catalogue.h"

namespace kaldeo {

// A missing or unknown key returns false and leaves `out` unchanged.
bool readValue(const Json& message, std::string_view key, Screen& out) {
    const auto screen = screenFromKey(textOr(message, key));
    if (!screen) return false;
    out = *screen;
    return true;
}

void writeValue(Json& message, std::string_view key, Screen screen) { message[std::string(key)] = describeScreen(screen).cle; }

}  // namespace kaldeo

namespace kaldeo::shell {

namespace {

int clampedDimension(const Json& object, std::string_view key, int fallback) {
    const auto value = integerAt(object, key);
    // An absent value, or one outside 0 to 100000, gives the fallback; for example a largeur of -5
    // keeps the previous width.
    if (!value || *value < 0 || *value > 100000) return fallback;
    return static_cast<int>(*value);
}

}  // namespace

bool OpenModuleMsg::valid() const { return findModuleById(moduleId) != nullptr; }
bool PractiseModuleMsg::valid() const { return findModuleById(moduleId) != nullptr; }

Viewport decodeViewport(const Json& object, const Viewport& previous) {
    Viewport viewport;
    viewport.width = clampedDimension(object, "largeur", previous.width);
    viewport.height = clampedDimension(object, "hauteur", previous.height);
    // The visible height falls back to the height just decoded, not to the previous visible
    // height.
    viewport.visualHeight = clampedDimension(object, "hauteurVisible", viewport.height);
    viewport.pointerCoarse = booleanOr(object, "pointeurGrossier", previous.pointerCoarse);
    // The text-entry flag does not carry over: it is false unless the payload says otherwise.
    viewport.textEntryFocused = booleanOr(object, "saisieActive", false);
    return viewport;
}

std::optional<ViewportMsg> ViewportMsg::decode(const Json& message, std::string_view) {
    // The previous viewport passed here is a default one, so a missing field takes the value from
    // `Viewport{}` rather than from the model.
    return ViewportMsg{decodeViewport(message, Viewport{})};
}


}  // namespace kaldeo::shell

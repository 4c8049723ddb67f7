#include "app/shell/shell_msg.h"

#include "core/catalogue/module_catalogue.h"

namespace kaldeo::shell {

namespace {

int clampedDimension(const Json& object, std::string_view key, int fallback) {
    const auto value = integerAt(object, key);
    if (!value || *value < 0 || *value > 100000) return fallback;
    return static_cast<int>(*value);
}

}  // namespace

Viewport decodeViewport(const Json& object, const Viewport& previous) {
    Viewport viewport;
    viewport.width = clampedDimension(object, "largeur", previous.width);
    viewport.height = clampedDimension(object, "hauteur", previous.height);
    viewport.visualHeight = clampedDimension(object, "hauteurVisible", viewport.height);
    viewport.pointerCoarse = booleanOr(object, "pointeurGrossier", previous.pointerCoarse);
    viewport.textEntryFocused = booleanOr(object, "saisieActive", false);
    return viewport;
}

std::optional<ShellMsg> decodeShellMsg(const Json& message) {
    const auto type = textAt(message, "type");
    if (!type) return std::nullopt;
    const std::string& t = *type;
    if (t == "openModule") {
        const auto id = textAt(message, "id");
        if (!id || !findModuleById(*id)) return std::nullopt;
        return OpenModuleMsg{*id};
    }
    if (t == "goToScreen") {
        const auto screen = screenFromKey(textOr(message, "ecran"));
        if (!screen || *screen == Screen::Module) return std::nullopt;
        return GoToScreenMsg{*screen, booleanOr(message, "effacer", false)};
    }
    if (t == "requestBack") return RequestBackMsg{};
    if (t == "back") return BackMsg{};
    if (t == "toggleModulesDrawer") return ToggleModulesDrawerMsg{};
    if (t == "togglePlusDrawer") return TogglePlusDrawerMsg{};
    if (t == "closeDrawers") return CloseDrawersMsg{};
    if (t == "toggleSideBar") return ToggleSideBarMsg{};
    if (t == "stayOnForm") return StayOnFormMsg{};
    if (t == "leaveForm") return LeaveFormMsg{};
    if (t == "leaveTraining") return LeaveTrainingMsg{};
    if (t == "viewport") return ViewportMsg{decodeViewport(message, Viewport{})};
    if (t == "lanStatusRead") {
        auto outcome = bridge::decodeBridgeOutcome(message);
        if (!outcome) return std::nullopt;
        return LanStatusReadMsg{std::move(*outcome)};
    }
    return std::nullopt;
}

}  // namespace kaldeo::shell

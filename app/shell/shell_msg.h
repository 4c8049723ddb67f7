#pragma once
// Messages of the shell: navigation, drawers, the leave-form guard and the viewport.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/bridge/host_bridge.h"
#include "app/shell/long_operation.h"
#include "app/ui/message_codec.h"
#include "core/navigation.h"

namespace kaldeo {
// A screen travels as its key ("accueil", "parametres", …).
bool readValue(const Json& message, std::string_view key, Screen& out);
void writeValue(Json& message, std::string_view key, Screen screen);
}  // namespace kaldeo

namespace kaldeo::shell {

struct OpenModuleMsg {
    static constexpr std::string_view wire = "openModule";
    std::string moduleId;
    static constexpr auto fields() { return std::tuple{ui::field("id", &OpenModuleMsg::moduleId)}; }
    bool valid() const;
};
// Any screen but a module's, which opens with OpenModuleMsg.
struct GoToScreenMsg {
    static constexpr std::string_view wire = "goToScreen";
    Screen ecran = Screen::Accueil;
    bool clearHistory = false;
    static constexpr auto fields() {
        return std::tuple{ui::field("ecran", &GoToScreenMsg::ecran), ui::field("effacer", &GoToScreenMsg::clearHistory)};
    }
    bool valid() const { return ecran != Screen::Module; }
};
// A Retour control: the runtime raises the back request, which comes back as BackMsg.
struct RequestBackMsg { static constexpr std::string_view wire = "requestBack"; };
// The kaldeo-back signal arrived.
struct BackMsg { static constexpr std::string_view wire = "back"; };
struct ToggleModulesDrawerMsg { static constexpr std::string_view wire = "toggleModulesDrawer"; };
struct TogglePlusDrawerMsg { static constexpr std::string_view wire = "togglePlusDrawer"; };
struct CloseDrawersMsg { static constexpr std::string_view wire = "closeDrawers"; };
struct ToggleSideBarMsg { static constexpr std::string_view wire = "toggleSideBar"; };
struct StayOnFormMsg { static constexpr std::string_view wire = "stayOnForm"; };
struct LeaveFormMsg { static constexpr std::string_view wire = "leaveForm"; };
struct LeaveTrainingMsg { static constexpr std::string_view wire = "leaveTraining"; };
// "S'entraîner…": training mode switched on and the module's screen opened.
struct PractiseModuleMsg {
    static constexpr std::string_view wire = "practiseModule";
    std::string moduleId;
    static constexpr auto fields() { return std::tuple{ui::field("id", &PractiseModuleMsg::moduleId)}; }
    bool valid() const;
};
// {largeur, hauteur, hauteurVisible, pointeurGrossier, saisieActive}
struct ViewportMsg {
    static constexpr std::string_view wire = "viewport";
    Viewport viewport;
    static std::optional<ViewportMsg> decode(const Json& message, std::string_view payload);
};
using LanStatusReadMsg = bridge::OutcomeMsg<"lanStatusRead">;
// Every 2 seconds while the principal shares its data: the host's status is read again, and the
// screen shown is read again when the host wrote changes from the devices.
struct LanCycleMsg { static constexpr std::string_view wire = "lanCycle"; };
using LanStatusPolledMsg = bridge::OutcomeMsg<"lanStatusPolled">;

using ShellMsg = std::variant<OpenModuleMsg, GoToScreenMsg, RequestBackMsg, BackMsg, ToggleModulesDrawerMsg,
                              TogglePlusDrawerMsg, CloseDrawersMsg, ToggleSideBarMsg, StayOnFormMsg, LeaveFormMsg,
                              LeaveTrainingMsg, PractiseModuleMsg, ViewportMsg, LanStatusReadMsg, LanCycleMsg, LanStatusPolledMsg,
                              OperationProgressTickMsg, OperationProgressReadMsg>;

Viewport decodeViewport(const Json& object, const Viewport& previous);

}  // namespace kaldeo::shell

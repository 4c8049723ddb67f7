#pragma once
// Messages of the shell, decoded once from the runtime's JSON.
#include <optional>
#include <string>
#include <variant>

#include "app/bridge/host_bridge.h"
#include "app/shell/shell_model.h"
#include "core/json_access.h"

namespace kaldeo::shell {

struct OpenModuleMsg { std::string moduleId; };                 // "openModule" {id}
struct GoToScreenMsg { Screen ecran; bool clearHistory; };       // "goToScreen" {ecran, effacer}
struct RequestBackMsg {};                                        // "requestBack": a Retour control
struct BackMsg {};                                               // "back": the kaldeo-back signal arrived
struct ToggleModulesDrawerMsg {};                                // "toggleModulesDrawer"
struct TogglePlusDrawerMsg {};                                   // "togglePlusDrawer"
struct CloseDrawersMsg {};                                       // "closeDrawers"
struct ToggleSideBarMsg {};                                      // "toggleSideBar"
struct StayOnFormMsg {};                                         // "stayOnForm"
struct LeaveFormMsg {};                                          // "leaveForm"
struct LeaveTrainingMsg {};                                      // "leaveTraining"
struct ViewportMsg { Viewport viewport; };                       // "viewport" {largeur, hauteur, …}
struct LanStatusReadMsg { bridge::BridgeOutcome outcome; };      // "lanStatusRead"

using ShellMsg = std::variant<OpenModuleMsg, GoToScreenMsg, RequestBackMsg, BackMsg, ToggleModulesDrawerMsg,
                              TogglePlusDrawerMsg, CloseDrawersMsg, ToggleSideBarMsg, StayOnFormMsg, LeaveFormMsg,
                              LeaveTrainingMsg, ViewportMsg, LanStatusReadMsg>;

// nullopt for an unknown type or missing fields: such messages are ignored.
std::optional<ShellMsg> decodeShellMsg(const Json& message);

Viewport decodeViewport(const Json& object, const Viewport& previous);

}  // namespace kaldeo::shell

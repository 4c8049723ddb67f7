#pragma once
// The offline help, with its "Prise en main" topic and one generated guide per module, and the
// About screen. Both only read fixed texts and the module definitions.
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/ui/html.h"
#include "app/ui/message_codec.h"

namespace kaldeo::help {

struct HelpScreen {
    std::string topic;  // a module id, or empty for "Prise en main"
};

struct ChooseHelpTopicMsg {
    static constexpr std::string_view wire = "chooseHelpTopic";
    std::string moduleId;  // empty for "Prise en main"
    static constexpr auto fields() { return std::tuple{ui::field("id", &ChooseHelpTopicMsg::moduleId)}; }
};
using HelpMsg = std::variant<ChooseHelpTopicMsg>;

// Each time the screen is shown it starts on "Prise en main".
void openHelpScreen(HelpScreen& screen);
void updateHelp(HelpScreen& screen, const HelpMsg& message);

void viewHelpScreen(ui::Html& html, const HelpScreen& screen);
void viewAboutScreen(ui::Html& html);

}  // namespace kaldeo::help

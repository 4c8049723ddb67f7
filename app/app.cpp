#include "app/app.h"

#include "app/shell/shell_update.h"
#include "app/shell/shell_view.h"

namespace kaldeo {

namespace {

std::string output(const std::string* html, const ui::Effects& effects) {
    Json result = Json::object();
    if (html) result["html"] = *html;
    Json list = Json::array();
    for (const ui::Effect& effect : effects) list.push_back(ui::effectToJson(effect));
    result["effects"] = std::move(list);
    return dumpJson(result);
}

}  // namespace

std::string App::init(std::string_view environmentText) {
    const Json environment = parseJson(environmentText).value_or(Json::object());
    shell::ShellEnvironment shellEnvironment;
    shellEnvironment.hasNativeHost = booleanOr(environment, "hoteNatif", false);
    shellEnvironment.pageOrigin = textOr(environment, "origine");
    if (const Json* window = objectAt(environment, "fenetre")) shellEnvironment.viewport = shell::decodeViewport(*window, Viewport{});
    const ui::Effects effects = shell::initShell(model_, shellEnvironment);
    lastHtml_ = shell::viewShell(model_);
    return output(&lastHtml_, effects);
}

std::string App::dispatch(std::string_view messageText) {
    const auto message = parseJson(messageText);
    const auto decoded = message ? shell::decodeShellMsg(*message) : std::nullopt;
    if (!decoded) return output(nullptr, {});
    const ui::Effects effects = shell::updateShell(model_, *decoded);
    std::string html = shell::viewShell(model_);
    if (html == lastHtml_) return output(nullptr, effects);
    lastHtml_ = std::move(html);
    return output(&lastHtml_, effects);
}

}  // namespace kaldeo

#pragma once
// The user-interface application seen from the runtime: JSON text in, JSON text out.
#include <optional>
#include <string>
#include <string_view>

#include "app/shell/shell_model.h"
#include "app/ui/effect.h"

namespace kaldeo {

class App {
public:
    // `environment`: {hoteNatif, origine, fenetre: {largeur, hauteur, hauteurVisible, pointeurGrossier}}.
    // Returns {"html": …, "effects": […]}.
    std::string init(std::string_view environment);
    // A message {"type": …}; unknown or malformed messages change nothing. "html" is left out when
    // the page did not change. A command answer may come as `payload`, the JSON text of its result,
    // the message then holding {"reponse": {"ok": true}} without it.
    std::string dispatch(std::string_view message, std::string_view payload = {});

    // Runs a message on a copy of the application and throws the copy away (see ui::Rehearsal).
    void rehearse(std::string_view message) const;

    const shell::ShellModel& model() const { return model_; }
    // For features that set the shell's state directly (and for tests standing in for them).
    shell::ShellModel& model() { return model_; }

private:
    // Hands a message to the area it belongs to; nullopt when no area knows it.
    std::optional<ui::Effects> update(Json& message, std::string_view payload);
    std::optional<ui::Effects> route(Json& message, std::string_view payload);
    // The module screen's effects, with the home counts read again when records changed.
    ui::Effects prepareOrder(const home::PrepareOrderMsg& message);
    ui::Effects moduleOutcome(modules::ModuleOutcome&& outcome);
    // What the team client of a secondary device did, followed by the shell, with the messages it
    // raised for other areas handled at once.
    ui::Effects clientOutcome(team::ClientOutcome outcome);
    // Performs the requests the application answers itself (ui::InAppRequest).
    ui::Effects resolveInApp(ui::Effects effects);

    shell::ShellModel model_;
    std::string lastHtml_;
};

}  // namespace kaldeo

/*
 * Drives the offline help screen. HelpScreen.topic holds the chosen module id or stays empty for
 * getting started; openHelpScreen resets it, updateHelp sets it from a topic button, and
 * viewHelpScreen renders the buttons and the chosen guide. Module guides come from moduleHelpTopic
 * and the catalogue, and the getting-started cards from gettingStartedCards.
 */
#include "app/help/help_screen.h"

#include "app/shell/shell_msg.h"
#include "core/app_info.h"
#include "core/catalogue/module_catalogue.h"
#include "core/help/help_topics.h"

namespace kaldeo::help {

using ui::Html;

void openHelpScreen(HelpScreen& screen) { screen.topic.clear(); }

void updateHelp(HelpScreen& screen, const HelpMsg& message) {
    // std::get cannot throw here because ChooseHelpTopicMsg is the only alternative of HelpMsg.
    const auto& chosen = std::get<ChooseHelpTopicMsg>(message);
    // An id missing from the catalogue is ignored and the current topic is kept; an empty id
    // always returns to Prise en main.
    if (chosen.moduleId.empty() || findModuleById(chosen.moduleId)) screen.topic = chosen.moduleId;
}

namespace {

// Bold runs become strong elements and other runs plain text, kept in their order.
void viewRichText(Html& html, const RichText& text) {
    for (const TextRun& run : text) {
        if (run.gras) html.element("strong", {}, run.texte);
        else html.text(run.texte);
    }
}

void viewTopicButton(Html& html, const std::string& moduleId, std::string_view label, std::string_view icon, bool selected) {
    // Clicking sends the same id back as ChooseHelpTopicMsg; the empty id gets the test id
    // aide-prise-en-main, and the others get aide-{id}.
    html.open("button", {{"type", "button"}, {"class", selected ? "bouton bouton-principal" : "bouton bouton-secondaire"},
                         {"aria-pressed", selected ? "true" : "false"}, ui::onClick(ChooseHelpTopicMsg{moduleId}),
                         ui::testId(moduleId.empty() ? "aide-prise-en-main" : "aide-" + moduleId)});
    // An empty icon means no icon, as for Prise en main.
    if (!icon.empty()) html.icon(icon);
    html.element("span", {}, label);
    html.close("button");
}

void viewGettingStarted(Html& html) {
    html.open("div", {{"class", "aide-cartes"}, ui::testId("aide-contenu")});
    for (const GettingStartedCard& card : gettingStartedCards()) {
        html.open("article", {{"class", "aide-carte"}});
        html.element("h3", {{"class", "aide-carte-titre"}}, card.titre);
        html.open("p", {{"class", "carte-texte"}});
        viewRichText(html, card.paragraphe);
        html.close("p");
        html.close("article");
    }
    html.close("div");
}

void viewModuleTopic(Html& html, const ModuleDefinition& module) {
    const ModuleHelpTopic topic = moduleHelpTopic(module);
    html.open("article", {{"class", "aide-carte"}, ui::testId("aide-contenu")});
    html.element("h3", {{"class", "aide-carte-titre"}}, topic.titre);
    html.open("p", {{"class", "carte-texte"}});
    viewRichText(html, topic.ligne);
    html.close("p");
    html.open("ol", {{"class", "aide-etapes"}});
    for (const RichText& step : topic.etapes) {
        html.open("li");
        viewRichText(html, step);
        html.close("li");
    }
    html.close("ol");
    // This button opens the module itself through the shell, leaving the help screen.
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::onClick(shell::OpenModuleMsg{module.id}),
                         ui::testId("aide-ouvrir-" + module.id)});
    html.icon(module.icone);
    html.element("span", {}, topic.ouvrir);
    html.close("button");
    html.close("article");
}

}  // namespace

void viewHelpScreen(Html& html, const HelpScreen& screen) {
    const auto section = html.scope("section", {{"class", "ecran ecran-aide"}, ui::testId("ecran-aide"), {"aria-labelledby", "titre-ecran"}});
    html.open("div", {{"class", "carte"}});
    html.open("div", {{"class", "carte-entete"}});
    html.open("div");
    html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre"}}, "Aide interactive hors ligne — " + std::string(app_info::nom));
    html.element("p", {{"class", "ecran-sous-titre"}}, "Guide pas-à-pas disponible sans Internet");
    html.close("div");
    html.open("button", {{"type", "button"}, {"class", "bouton bouton-principal"}, ui::onClick(shell::GoToScreenMsg{Screen::Formation}),
                         ui::testId("aide-ouvrir-formation")});
    html.icon("formation");
    html.element("span", {}, "Ouvrir la Formation");
    html.close("button");
    html.close("div");
    html.open("div", {{"class", "aide-sujets"}, {"role", "group"}, {"aria-label", "Sujets d'aide"}});
    viewTopicButton(html, "", "Prise en main", "", screen.topic.empty());
    for (const ModuleDefinition& module : moduleCatalogue())
        viewTopicButton(html, module.id, module.nomCourt.empty() ? module.nom : module.nomCourt, module.icone, screen.topic == module.id);
    html.close("div");
    // The id is looked up again, so a topic that matches no module falls back to the
    // getting-started cards.
    const ModuleDefinition* module = screen.topic.empty() ? nullptr : findModuleById(screen.topic);
    if (module) viewModuleTopic(html, *module);
    else viewGettingStarted(html);
    html.close("div");
}

}  // namespace kaldeo::help

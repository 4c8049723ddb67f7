/*
 * Chooses the view for the model's current screen, checking the screens in turn and returning at
 * the first match. Each view receives the part of the model it owns plus a context built from
 * rights, secondary mode, the profile and the screen size. Screens without a branch of their own
 * fall through to a generic section titled by `describeScreen`, with an empty content area.
 */
#include "app/shell/shell_view.h"
#include "app/settings/display_settings.h"
#include "app/shell/shell_update.h"
#include "core/catalogue/module_catalogue.h"

namespace kaldeo::shell {

using ui::Html;

// Screens whose content arrives with their own features show their title over an empty area.
void viewCurrentScreen(Html& html, const ShellModel& model) {
    if (model.current == Screen::Journal) return journal::viewJournal(html, model.journal);
    // The exchange state is passed only when the user may manage the team and this device is the
    // principal; otherwise the team view receives null.
    if (model.current == Screen::Equipe)
        return team::viewTeamScreen(html, model.team, model.lanServer, model.accountName, model.compactScreen,
                                    model.rights.peutGererEquipe && !model.secondaryMode ? &model.exchange : nullptr);
    if (model.current == Screen::Parametres) {
        const auto section = html.scope("section", {{"class", "ecran ecran-parametres"}, ui::testId("ecran-parametres"), {"aria-label", "Paramètres"}});
        settings::viewSettings(html, model.settings, model.profile, model.compactScreen);
        // The display card is editable only with the settings right, and only on the principal.
        settings::viewDisplayCard(html, model.display, model.compactScreen, model.rights.peutGererParametres && !model.secondaryMode);
        settings::viewBackupDialog(html, model.settings.backup);
        return;
    }
    // If the selected id matches no catalogue module, nothing is rendered here; the later checks
    // all fail, and the generic section for the module screen is drawn instead.
    if (model.current == Screen::Module) {
        if (const ModuleDefinition* module = findModuleById(model.selectedModule))
            return modules::viewModuleScreen(html, model.moduleScreen, *module,
                                             {.data = model.moduleData,
                                              .rights = model.rights,
                                              .devise = textOr(model.profile, "devise", "FCFA"),
                                              .compactScreen = model.compactScreen,
                                              .hostReadsFiles = !model.secondaryMode,
                                              .window = model.secondaryMode ? objectAt(model.secondary.windows, module->table) : nullptr,
                                              .aboveList = module->table == "caisse_librairie" ? std::function<void(ui::Html&)>([&model](ui::Html& into) {
                                                  closure::viewClosure(into, model.closure, closureContext(model));
                                              })
                                                                                               : nullptr});
    }
    if (model.current == Screen::Accueil)
        return home::viewHome(html, model.home,
                              {.profile = model.profile,
                               .accountName = model.accountName,
                               .roleCode = model.roleCode,
                               .rights = model.rights,
                               .secondaryMode = model.secondaryMode,
                               .online = model.secondary.online,
                               .compactScreen = model.compactScreen});
    if (model.current == Screen::Formation)
        return training::viewTrainingScreen(html, model.training, {.apprenant = model.accountName, .compactScreen = model.compactScreen});
    if (model.current == Screen::Aide) return help::viewHelpScreen(html, model.help);
    if (model.current == Screen::Caisse)
        return counter::viewCounter(html, model.counter, {.rights = model.rights, .profile = model.profile});
    if (model.current == Screen::Apropos) return help::viewAboutScreen(html);
    // Reached by screens with no dedicated branch, and by the module screen when the module id is
    // unknown.
    const ScreenDescriptor& descriptor = describeScreen(model.current);
    const auto section = html.scope("section", {{"class", "ecran"}, ui::testId("ecran-" + std::string(descriptor.cle)), {"aria-labelledby", "titre-ecran"}});
    // The heading uses the visually hidden class but still labels the section through
    // aria-labelledby.
    html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre visuellement-masque"}}, descriptor.titreDefaut);
    html.element("div", {{"class", "ecran-zone"}, ui::testId("zone-ecran")}, "");
}

}  // namespace kaldeo::shell

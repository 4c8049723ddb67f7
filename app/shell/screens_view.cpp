#include "app/shell/shell_view.h"
#include "core/app_info.h"
#include "core/catalogue/module_catalogue.h"

namespace kaldeo::shell {

using ui::Html;

// Screens whose content arrives with their own features show their title over an empty area.
void viewCurrentScreen(Html& html, const ShellModel& model) {
    const ScreenDescriptor& descriptor = describeScreen(model.current);
    html.open("section", {{"class", "ecran"}, ui::testId("ecran-" + std::string(descriptor.cle)), {"aria-labelledby", "titre-ecran"}});
    if (model.current == Screen::Module) {
        const ModuleDefinition* module = findModuleById(model.selectedModule);
        html.open("div", {{"class", "ecran-entete"}});
        if (module) html.icon(module->icone, 26);
        html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre"}}, module ? module->nom : descriptor.titreDefaut);
        html.close("div");
    } else if (model.current == Screen::Accueil) {
        html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre"}}, descriptor.titreDefaut);
        html.element("p", {{"class", "ecran-sous-titre"}}, app_info::finalite);
    } else {
        html.element("h2", {{"id", "titre-ecran"}, {"class", "ecran-titre visuellement-masque"}}, descriptor.titreDefaut);
    }
    html.element("div", {{"class", "ecran-zone"}, ui::testId("zone-ecran")}, "");
    html.close("section");
}

}  // namespace kaldeo::shell

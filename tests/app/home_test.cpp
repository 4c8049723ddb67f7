/*
 * Checks the home dashboard through AppDriver on a ready host. Count answers decide whether the
 * examples button appears, and the writer's rights gate both the button and the loadExamples
 * message. The layout is also checked at phone width.
 */
#include <gtest/gtest.h>

#include "core/catalogue/module_catalogue.h"
#include "tests/app/app_driver.h"

using namespace kaldeo;
using namespace kaldeo::testing;

namespace {

// Wraps five counts as a countsRead answer, in module order module1 to module5.
Json counts(int a, int b, int c, int d, int e) {
    return answer("countsRead", Json{{"module1", a}, {"module2", b}, {"module3", c}, {"module4", d}, {"module5", e}});
}

TEST(HomeDashboard, OffersTheExamplesOnlyOnAnEmptyDatabaseToAWriter) {
    AppDriver app = readyOnHost();
    EXPECT_TRUE(app.showsText("Tableau de bord — Mon Entreprise"));
    EXPECT_TRUE(app.showsText("République du Congo · FCFA · Session : Awa Mbemba (Propriétaire)"));
    app.send(counts(0, 0, 0, 0, 0));  // training records are not counted by the store
    ASSERT_TRUE(app.shows("bouton-charger-exemples"));
    EXPECT_TRUE(app.showsText("Charger des exemples (5 modules)"));

    const Step loading = app.send(msg("loadExamples"));
    const Json* command = loading.command("charger_exemples");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ((*command)["args"]["utilisateur"], "Admin");
    EXPECT_TRUE(app.showsText("Chargement des exemples…"));
    // Once the examples are loaded a recount is requested. The card's 16 matches both the answer
    // and the sum 4+3+3+3+3.
    const Step loaded = app.send(answer("examplesLoaded", 16));
    EXPECT_NE(loaded.command("compter_enregistrements"), nullptr);
    app.send(counts(4, 3, 3, 3, 3));
    EXPECT_FALSE(app.shows("bouton-charger-exemples"));
    EXPECT_NE(app.html().find("<strong class=\"carte-valeur\">16</strong>"), std::string::npos);
    for (const auto& [id, count] : {std::pair{"module1", "4"}, {"module2", "3"}, {"module5", "3"}})
        EXPECT_NE(app.html().find("data-testid=\"compte-acces-" + std::string(id) + "\">" + count + "<"), std::string::npos) << id;

    // Zero counts alone would bring the button back. Reader rights hide it, and the message itself
    // yields no effect, so update checks rights too.
    app.send(counts(0, 0, 0, 0, 0));
    app.given([](shell::ShellModel& m) { m.rights = permissionsForRole("lecteur"); });
    EXPECT_FALSE(app.shows("bouton-charger-exemples"));
    EXPECT_TRUE(app.send(msg("loadExamples")).effects.empty());
}

TEST(HomeDashboard, PhonesShowTheSessionAsChipsAndShortModuleNames) {
    // 390 is a phone width: the session shows as a chip and modules use their short names.
    AppDriver app = readyOnHost(390);
    EXPECT_NE(app.html().find("<span class=\"puce\">Awa Mbemba (Propriétaire)</span>"), std::string::npos);
    EXPECT_FALSE(app.showsText("Session :"));
    const ModuleDefinition& sales = *findModuleById("module2");
    EXPECT_NE(app.html().find("<span class=\"acces-nom\">" + ui::escapeHtml(sales.nomCourt) + "<"), std::string::npos);
    app.press("bouton-guide-interactif");
    EXPECT_TRUE(app.shows("ecran-aide"));
}

}  // namespace

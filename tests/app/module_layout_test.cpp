/*
 * Drives the module screen through AppDriver to test three things: cell alignment, table spacing
 * density and document orientation. Each test presses buttons or sends messages in order, then
 * reads the model, the rendered HTML or the effects of the returned Step. The helpers find the
 * opening tag of an element by searching for an attribute text and then read one attribute out of
 * that tag. storedValue turns the JSON text of a "stockage" effect back into Json, so a test can
 * compare what would be written to local storage.
 */
#include <gtest/gtest.h>

#include "app/modules/module_screen.h"
#include "tests/app/module_test_support.h"

using namespace kaldeo;
using namespace kaldeo::testing;

namespace {

// The opening tag of the drawn element carrying this attribute (name="value").
std::string tagWith(const std::string& html, const std::string& attribute) {
    // This is a plain text search, so the first occurrence anywhere in the page wins; when the
    // attribute is absent the result is an empty string.
    const std::size_t at = html.find(attribute);
    if (at == std::string::npos) return {};
    // Walking back from the match to the nearest '<' finds where the enclosing tag opens. The
    // substring then runs to the first '>' after the match, inclusive, so it yields exactly one
    // opening tag.
    const std::size_t start = html.rfind('<', at);
    return html.substr(start, html.find('>', at) - start + 1);
}

std::string attributeOf(const std::string& tag, const std::string& name) {
    const std::string marker = " " + name + "=\"";
    const std::size_t at = tag.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t start = at + marker.size();
    return tag.substr(start, tag.find('"', start) - start);
}

// The opening tag of the cell of this row and column.
std::string cellTag(const AppDriver& app, const std::string& row, const std::string& key) {
    const std::string html = app.html();
    // The search starts at the row's own <tr>, so earlier matches such as the header's are
    // skipped. The closing quote in the pattern keeps "ex-module1-1" from matching
    // "ex-module1-10". An absent row gives an empty tag.
    const std::size_t at = html.find("<tr data-key=\"" + row + "\"");
    return at == std::string::npos ? std::string() : tagWith(html.substr(at), "data-col-key=\"" + key + "\"");
}

std::string cellAlign(const AppDriver& app, const std::string& row, const std::string& key) {
    return attributeOf(cellTag(app, row, key), "data-align-h");
}

// Searches the whole page, so it returns the first element with this column key; the tests treat
// that element as the header cell.
std::string headerTag(const AppDriver& app, const std::string& key) { return tagWith(app.html(), "data-col-key=\"" + key + "\""); }

Json storedValue(const Step& step, const std::string& key) {
    for (const Json& effect : step.effects)
        if (textOr(effect, "effet") == "stockage" && textOr(effect, "cle") == key) return parseJson(textOr(effect, "valeur")).value_or(Json());
    return nullptr;
}

Json selectHeader(const std::string& key) { return Json{{"type", "selectAlignCell"}, {"ligne", "__header__"}, {"cle", key}}; }

// Examples of module 1 in code order: ex-module1-1 is row 1.
constexpr const char* firstRow = "ex-module1-1";

TEST(ModuleAlignment, AHeaderCellAlignsAloneWithScopeCelluleAndWithItsColumnWithScopeColonne) {
    AppDriver app = onModule("module1", examplesOf("module1"));
    EXPECT_EQ(attributeOf(headerTag(app, "designation"), "title"), "Cliquer pour trier (double-clic pour aligner)");
    // Outside the mode a double click on a header chooses it and turns the mode on.
    EXPECT_EQ(attributeOf(headerTag(app, "designation"), "data-on-dblclick"), ui::escapeHtml(dumpJson(selectHeader("designation"))));
    app.send(selectHeader("designation"));
    EXPECT_TRUE(app.model().moduleScreen.alignMode);
    EXPECT_EQ(attributeOf(headerTag(app, "designation"), "title"), "Cliquer pour aligner cette colonne");
    EXPECT_TRUE(app.showsText("En-tête · Titre livre / Fourniture"));
    EXPECT_EQ(attributeOf(tagWith(app.html(), "data-testid=\"align-portee-colonne\""), "aria-pressed"), "true");

    // With cell scope, the entry is keyed "__header__::designation" under "cellules". Only the
    // header moves; the first row's designation cell stays left.
    app.press("align-portee-cellule");
    Step step = app.press("align-h-right");
    EXPECT_EQ(storedValue(step, "kaldeo-table-align-v1")["module1"]["cellules"], (Json{{"__header__::designation", {{"h", "right"}}}}));
    EXPECT_EQ(attributeOf(headerTag(app, "designation"), "data-align-h"), "right");
    EXPECT_EQ(cellAlign(app, firstRow, "designation"), "left");

    // With column scope, the entry goes under "colonnes". Body cells of that column follow it to
    // center, while another column stays left.
    app.press("align-portee-colonne");
    step = app.press("align-h-center");
    EXPECT_EQ(storedValue(step, "kaldeo-table-align-v1")["module1"]["colonnes"], (Json{{"designation", {{"h", "center"}}}}));
    EXPECT_EQ(attributeOf(headerTag(app, "designation"), "data-align-h"), "right");  // its own entry still wins
    EXPECT_EQ(cellAlign(app, firstRow, "designation"), "center");
    EXPECT_EQ(cellAlign(app, firstRow, "categorie"), "left");
    // The count 2 is one cell entry plus one column entry.
    EXPECT_TRUE(app.showsText("Alignement (2)"));

    // The settings outlive the visit; the mode and the chosen cell do not.
    app.send(openModule("module2"));
    app.send(openModule("module1"));
    // The table has to be loaded again so rows are drawn before their alignment is read.
    app.send(tableLoaded("module1", examplesOf("module1")));
    EXPECT_FALSE(app.model().moduleScreen.alignMode);
    EXPECT_FALSE(app.model().moduleScreen.alignedCell.has_value());
    EXPECT_EQ(cellAlign(app, firstRow, "designation"), "center");
}

// Width 390 puts the screen in its phone layout.
TEST(ModuleAlignment, WithNothingChosenOnlyTheSpacingActsAndSetsTheDensity) {
    AppDriver app = onModule("module1", examplesOf("module1"), 390);
    // On a phone the table starts with the compact class. Turning the align mode on drops that
    // class and chooses row 1's first cell.
    EXPECT_TRUE(app.html().find("tableau-compact") != std::string::npos);
    app.press("alignement-cellules-module1");
    // The whole table on a phone while aligning, its first cell chosen.
    EXPECT_EQ(app.html().find("tableau-compact"), std::string::npos);
    EXPECT_TRUE(app.showsText("Ligne 1 · Code article / ISBN"));
    EXPECT_EQ(attributeOf(tagWith(app.html(), "data-testid=\"align-portee-cellule\""), "aria-pressed"), "true");

    // Hiding the chosen row leaves nothing chosen.
    app.send(Json{{"type", "searchChanged"}, {"valeur", "LIV-LBR-002"}});
    EXPECT_TRUE(app.showsText("Cliquez sur une cellule du tableau"));
    EXPECT_NE(tagWith(app.html(), "data-testid=\"align-h-right\"").find(" disabled"), std::string::npos);
    // The apply message sent directly, bypassing the disabled button, must produce no storage
    // effect while no cell is chosen.
    EXPECT_TRUE(storedValue(app.send(Json{{"type", "applyAlignment"}, {"h", "right"}}), "kaldeo-table-align-v1").is_null());

    // The spacing buttons still act with nothing chosen. They store a module-wide
    // "densiteGlobale", which counts as one setting and reaches every cell and the table element.
    const Step confort = app.press("align-pad-confort");
    EXPECT_EQ(storedValue(confort, "kaldeo-table-align-v1")["module1"]["densiteGlobale"], "confort");
    EXPECT_TRUE(app.showsText("Alignement (1)"));
    EXPECT_EQ(attributeOf(cellTag(app, "ex-module1-2", "designation"), "data-align-pad"), "confort");
    EXPECT_EQ(attributeOf(tagWith(app.html(), "data-testid=\"tableau-module1\""), "data-densite"), "confort");
    // Going back to normal removes the setting, so no count label is left and cells read "normal"
    // again.
    app.press("align-pad-normal");
    EXPECT_FALSE(app.showsText("Alignement ("));
    EXPECT_EQ(attributeOf(cellTag(app, "ex-module1-2", "designation"), "data-align-pad"), "normal");
}

TEST(ModuleOrientation, TheBlankFormFollowsTheListOrientationChangedInTheScreenUntilAnotherModuleIsShown) {
    AppDriver app = onModule("module1", examplesOf("module1"));
    // The lambda reads the live model each time, so every call reflects the messages sent so far.
    const auto blank = [&] { return modules::blankFormOrientation(app.model().moduleScreen, app.model().localStore); };
    EXPECT_EQ(blank(), Orientation::Landscape);
    EXPECT_EQ(attributeOf(tagWith(app.html(), "data-testid=\"orientation-liste-landscape\""), "aria-pressed"), "true");

    // The stored object carries all members; "derniere" holds the last choice. "vierge" stays
    // landscape in storage, yet blank() turns portrait because the blank form follows the list
    // orientation chosen on this screen.
    const Step chosen = app.press("orientation-liste-portrait");
    EXPECT_EQ(storedValue(chosen, "kaldeo-doc-orientation-v1"),
              (Json{{"fiche", "portrait"}, {"liste", "portrait"}, {"vierge", "landscape"}, {"contrat", "portrait"}, {"derniere", "portrait"}}));
    EXPECT_EQ(attributeOf(tagWith(app.html(), "data-testid=\"orientation-liste-portrait\""), "aria-pressed"), "true");
    EXPECT_EQ(blank(), Orientation::Portrait);

    // After another module opens, listeOrientation is still portrait, but blank() falls back to
    // landscape.
    app.send(openModule("module2"));
    EXPECT_EQ(app.model().moduleScreen.listeOrientation, Orientation::Portrait);
    EXPECT_EQ(blank(), Orientation::Landscape);

    // The record view chooses for record sheets; the settings card reads the device's choices again.
    app.send(tableLoaded("module2", examplesOf("module2")));
    app.send(Json{{"type", "openRecord"}, {"id", "ex-module2-1"}});
    app.press("orientation-fiche-landscape");
    EXPECT_EQ(app.model().moduleScreen.ficheOrientation, Orientation::Landscape);
    app.send(goTo("parametres"));
    // The settings card shows the device's stored choices, so the fiche choice made in the record
    // view appears there.
    EXPECT_EQ(attributeOf(tagWith(app.html(), "data-testid=\"param-orientation-fiche-landscape\""), "aria-pressed"), "true");
    EXPECT_EQ(attributeOf(tagWith(app.html(), "data-testid=\"param-orientation-liste-portrait\""), "aria-pressed"), "true");
}

TEST(SettingsOrientation, EachChoiceIsStoredAndAnnouncedAndTheResetRemovesTheKey) {
    AppDriver app = readyOnHost();
    app.send(goTo("parametres"));
    EXPECT_TRUE(app.showsText("(Recommandé : Portrait)"));
    EXPECT_TRUE(app.showsText("(Recommandé : Paysage)"));
    // Each row gives the button's test id, the announcement expected, the stored member and its
    // value.
    const struct { const char* button; const char* message; const char* member; const char* value; } choices[] = {
        {"param-orientation-fiche-landscape", "Orientation des fiches individuelles enregistrée : Paysage.", "fiche", "landscape"},
        {"param-orientation-liste-portrait", "Orientation des états récapitulatifs enregistrée : Portrait.", "liste", "portrait"},
        {"param-orientation-vierge-portrait", "Orientation des fiches vierges enregistrée : Portrait.", "vierge", "portrait"},
    };
    for (const auto& choice : choices) {
        const Step step = app.press(choice.button);
        EXPECT_TRUE(app.showsText(choice.message)) << choice.button;
        const Json stored = storedValue(step, "kaldeo-doc-orientation-v1");
        EXPECT_EQ(stored[choice.member], choice.value);
        // "derniere" follows every choice, so after each press it equals that choice's value.
        EXPECT_EQ(stored["derniere"], choice.value);
        EXPECT_EQ(attributeOf(tagWith(app.html(), std::string("data-testid=\"") + choice.button + "\""), "aria-pressed"), "true");
    }
    const Step reset = app.press("btn-reset-orientation");
    EXPECT_TRUE(app.showsText("Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges)."));
    // The reset's storage effect names the key with a null valeur, which removes it. The vierge
    // button then falls back to its recommended landscape.
    const Json* removal = reset.effect("stockage");
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ((*removal)["cle"], "kaldeo-doc-orientation-v1");
    EXPECT_TRUE((*removal)["valeur"].is_null());
    EXPECT_EQ(attributeOf(tagWith(app.html(), "data-testid=\"param-orientation-vierge-landscape\""), "aria-pressed"), "true");
}

}  // namespace

/*
 * Tests two progress helpers. longOperationLabel gives a label only to the commands it treats as
 * long. progressLine and progressPercent turn a progress object (enCours, etape, fait, total and
 * an optional unite) into the displayed line and its percent.
 */
#include <gtest/gtest.h>

#include "core/operation_progress.h"

using namespace kaldeo;

TEST(OperationProgress, LongCommandsHaveALabel) {
    EXPECT_EQ(longOperationLabel("restaurer_sauvegarde"), "Restauration de la sauvegarde");
    EXPECT_EQ(longOperationLabel("importer_paquet_sync"), "Import du paquet de synchronisation");
    // An ordinary command gets no label, and so does the progress query itself.
    EXPECT_EQ(longOperationLabel("enregistrer"), std::nullopt);
    EXPECT_EQ(longOperationLabel("progression_operation"), std::nullopt);
}

TEST(OperationProgress, TheLineShowsTheStepAndItsCount) {
    struct Case { Json progress; std::string line; std::optional<int> percent; };
    // A task that is not running, or an empty object, gives no line and no percent, and a zero
    // total shows the step alone. Counts group thousands with a space, and percents are cut down
    // rather than rounded: 49 999 / 50 000 is 99.998 %, shown as 99. A non-number fait reads as 0,
    // and unite is printed after the total.
    const Case cases[] = {
        {Json{{"enCours", false}}, "", std::nullopt},
        {Json::object(), "", std::nullopt},
        {Json{{"enCours", true}, {"etape", "Déchiffrement"}, {"fait", 0}, {"total", 0}}, "Déchiffrement", std::nullopt},
        {Json{{"enCours", true}, {"etape", "Écriture des fiches"}, {"fait", 12000}, {"total", 50000}},
         "Écriture des fiches : 12 000 / 50 000 (24 %)", 24},
        {Json{{"enCours", true}, {"etape", "Écriture des fiches"}, {"fait", 49999}, {"total", 50000}},
         "Écriture des fiches : 49 999 / 50 000 (99 %)", 99},
        // A count beyond its total (a table of the package this application does not keep) stays at 100 %.
        {Json{{"enCours", true}, {"etape", "Fusion des fiches reçues"}, {"fait", 70}, {"total", 50}},
         "Fusion des fiches reçues : 50 / 50 (100 %)", 100},
        {Json{{"enCours", true}, {"etape", "Lecture"}, {"fait", "x"}, {"total", 8}}, "Lecture : 0 / 8 (0 %)", 0},
        {Json{{"enCours", true}, {"etape", "Lecture du fichier"}, {"fait", 120}, {"total", 1163}, {"unite", "Mo"}},
         "Lecture du fichier : 120 / 1 163 Mo (10 %)", 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progressLine(c.progress), c.line) << c.progress.dump();
        EXPECT_EQ(progressPercent(c.progress), c.percent) << c.progress.dump();
    }
}

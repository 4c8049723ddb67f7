/*
 * Checks that the summary of one sales record lists only the fields that hold a value, in the
 * order the expected text gives them, under a title made of the organisation name and a heading. A
 * blank text ("   "), a null and the id are left out. Money fields, including a price stored as
 * the text "2500", are grouped by thousands and end with the profile's currency, here "FC" from
 * the merged profile. Non-Latin text and emoji pass through unchanged.
 */
#include <gtest/gtest.h>

#include "core/catalogue/module_catalogue.h"
#include "core/documents/record_summary.h"
#include "core/organisation_profile.h"

using namespace kaldeo;

TEST(RecordSummary, ListsPresentFieldsWithMoneyInTheProfileCurrency) {
    const RecordTable table = RecordTable::parse(R"([{"id":"v1","numero_facture":"VEN-2027-0042","date_vente":"05/03/2027",
        "profil_client":"   ","nom_client":null,"quantite":3,"prix_unitaire":"2500","montant_total":7500,"montant_verse":0,
        "statut":"Payée","observations":"₦ ŋ 😀"}])").value();
    const Json profile = mergeOrganisationProfile(Json{{"nomOrganisme", "Librairie Horizon"}, {"devise", "FC"}});
    EXPECT_EQ(recordSummary(*findModuleById("module2"), table, 0, profile),
              "*Librairie Horizon — Vente / Facture*\n"
              "- N° facture / ticket : VEN-2027-0042\n"
              "- Date vente : 05/03/2027\n"
              "- Quantité : 3\n"
              "- Prix unitaire : 2 500 FC\n"
              "- Total TTC : 7 500 FC\n"
              "- Encaissé : 0 FC\n"
              "- État commande : Payée\n"
              "- Liste scolaire & notes : ₦ ŋ 😀");
}

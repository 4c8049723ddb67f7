// The five business modules of the shop, in menu order. This file is data: the generic machinery
// (store, lists, forms, documents, exchange) reads these definitions and names no business field.
#include "core/catalogue/module_catalogue.h"

namespace kaldeo {

namespace {

using T = FieldType;

// Named booleans for the two flag arguments of F, so that each field row says whether it is
// required and whether it is short instead of showing a bare true or false.
constexpr bool kObligatoire = true;
constexpr bool kFacultatif = false;
constexpr bool kCourt = true;   // may share a form row
constexpr bool kLarge = false;  // takes a whole form row

// Reads like a row of the field table: key, label, type, required, short, then whatever the type
// needs (auto rule, options, referenced table, formula).
class F {
public:
    // Starts a field with no auto rule, options, reference or formula. The chained setters below
    // fill in whatever the type needs, and each one leaves the other members untouched.
    F(std::string cle, std::string libelle, FieldType type, bool obligatoire, bool court) {
        field_.cle = std::move(cle);
        field_.libelle = std::move(libelle);
        field_.type = type;
        field_.obligatoire = obligatoire;
        field_.court = court;
    }
    // Gives the field an auto-filled code built from prefixe when a record is started. Every use
    // below is on a Texte field that identifies the record.
    F& code(std::string prefixe) {
        field_.autoRule = AutoRule::Code;
        field_.prefixe = std::move(prefixe);
        return *this;
    }
    // Used below only on Date fields, so a new sale, inventory line, purchase or cash operation
    // starts on the current local day.
    F& today() {
        field_.autoRule = AutoRule::Today;
        return *this;
    }
    // Replaces any earlier choices and keeps the given order. Because the first entry is what a
    // new record gets, the usual value should be listed first.
    F& options(std::vector<std::string> choices) {
        field_.options = std::move(choices);
        return *this;
    }
    // Names the table whose records a Reference field points to. findModuleByTable only resolves
    // it when it equals the table member of a catalogue module, such as catalogue_librairie or
    // stocks_librairie.
    F& references(std::string table) {
        field_.reference = std::move(table);
        return *this;
    }
    // Sets only the formula. Every call below pairs it with T::Calcule, the one type whose fields
    // read calcule.
    F& computes(Formula formula) {
        field_.calcule = std::move(formula);
        return *this;
    }
    // Implicit conversion that lets a braced list of F builders initialise a
    // std::vector<FieldDefinition> directly. Each element becomes a copy of the built field, so
    // the temporary builder can end with the full expression.
    operator FieldDefinition() const { return field_; }

private:
    FieldDefinition field_;
};

// Shared by sales and cash operations. A function rather than a global so that the catalogue can
// be built from any static initialiser.
std::vector<std::string> modesPaiement() {
    // The first mode, Espèces, is the one that new sale and cash records start with.
    return {"Espèces", "MTN Mobile Money", "Airtel Money", "Orange Money", "Wave"};
}

// Both operands are field keys read from the same record. c stays empty because a product uses
// only a and b.
Formula product(std::string a, std::string b) {
    return Formula{Formula::Kind::Product, std::move(a), std::move(b), {}};
}

// Unlike the product kinds, this one is not clamped at zero, which is how marge_unitaire can go
// negative.
Formula difference(std::string a, std::string b) {
    return Formula{Formula::Kind::Difference, std::move(a), std::move(b), {}};
}

// Line total minus what was already paid, never below zero.
Formula fromRecords() { return Formula{Formula::Kind::FromRecords, {}, {}, {}}; }

// Argument order matters: quantity and price form the line total, and the third key is subtracted
// from it. For FAC-LBR-102, 4 × 20500 = 82000, and 82000 − 50000 leaves 32000, the sum its
// observations mention.
Formula remainderAfterPayment(std::string quantite, std::string prix, std::string verse) {
    return Formula{Formula::Kind::ProductRemainder, std::move(quantite), std::move(prix), std::move(verse)};
}

// Every module below declares exactly one document, built here with A4 format and signable set,
// the same values DocumentDescriptor defaults to.
DocumentDescriptor officialA4(std::string id, std::string nom) {
    return DocumentDescriptor{std::move(id), std::move(nom), "A4", true};
}

// Sums are flagged as amounts so that their cards show money, while the two count helpers below
// leave estMontant false. statut stays empty because only CountWithStatus reads it.
Indicator sumExceptCancelled(std::string libelle, std::string champ) {
    return Indicator{std::move(libelle), true, Indicator::Kind::SumExceptCancelled, std::move(champ), {}};
}

// The comparison is exact, so the status must be spelt as one of the module's statut options.
// Every call below passes one of its module's options.
Indicator countWithStatus(std::string libelle, std::string statut) {
    return Indicator{std::move(libelle), false, Indicator::Kind::CountWithStatus, {}, std::move(statut)};
}

Indicator countAll(std::string libelle) {
    return Indicator{std::move(libelle), false, Indicator::Kind::CountAll, {}, {}};
}

// Module 1, the article catalogue. Sale and stock records point at its code_article values, and
// the example codes here are the ones the other modules' examples quote.
ModuleDefinition catalogueLibrairie() {
    ModuleDefinition m;
    m.id = "module1";
    m.nom = "Catalogue manuels scolaires, livres et papeterie";
    m.nomCourt = "Catalogue & Livres";
    m.icone = "inventaire";
    m.table = "catalogue_librairie";
    m.objetCentral = "Livre ou fourniture";
    // computeFields walks the fields in this order, and marge_unitaire sits after both prices it
    // reads. For LIV-LBR-001, 6000 − 4600 gives a margin of 1400.
    m.champs = {
        F("code_article", "Code article / ISBN", T::Texte, kObligatoire, kCourt).code("ART"),
        F("designation", "Titre livre / Fourniture", T::Texte, kObligatoire, kLarge),
        F("categorie", "Catégorie", T::Select, kObligatoire, kCourt)
            .options({"Manuels Scolaires (Primaire/Lycée)", "Romans & Littérature", "Cahiers & Blocs-notes",
                      "Stylos, Crayons & Géométrie", "Fournitures de Bureau & Classement",
                      "Kits Rentrée Septembre-Octobre"}),
        F("niveau_format", "Niveau / Format", T::Select, kObligatoire, kCourt)
            .options({"Primaire (CP–CM2)", "Collège (6e–3e)", "Lycée (2nde–Tle)", "Grand Public / Romans",
                      "Entreprise & Bureau", "Paquet / Lot"}),
        F("prix_achat", "Prix achat", T::Montant, kObligatoire, kCourt),
        F("prix_unitaire", "Prix vente", T::Montant, kObligatoire, kCourt),
        // Sale price minus purchase price; negative when an article is sold below cost.
        F("marge_unitaire", "Marge unitaire", T::Calcule, kFacultatif, kCourt)
            .computes(difference("prix_unitaire", "prix_achat")),
        F("editeur_marque", "Éditeur / Marque", T::Texte, kFacultatif, kCourt),
        F("statut", "Disponibilité", T::Statut, kObligatoire, kCourt)
            .options({"Disponible", "Best-seller rentrée", "Sur commande", "Épuisé éditeur"}),
        F("observations", "Édition & programme", T::Textarea, kFacultatif, kLarge),
    };
    // Keys shown as list columns, in display order. Each one is a field key of this module,
    // including the computed margin.
    m.colonnes = {"code_article", "designation",   "categorie",
                  "prix_achat",   "prix_unitaire", "marge_unitaire"};
    m.triDefaut = {"code_article", "asc"};
    // With the examples, the purchase-price card sums to 4600 + 5200 + 2400 + 15500 = 27700, since
    // no example status is Annulée. Two records count as Disponible, and four are counted in all.
    m.indicateurs = {
        sumExceptCancelled("Total prix achat", "prix_achat"),
        countWithStatus("Catalogue & Livres (Disponible)", "Disponible"),
        countAll("Total catalogue & livres"),
    };
    m.documents = {officialA4("catalogue-librairie-a4",
                              "Catalogue officiel des manuels scolaires, livres et papeterie A4")};
    // The examples carry only typed fields. Codes such as LIV-LBR-001 are given outright because
    // the ART rule only fills a newly started record, and the margin is left for computeFields to
    // derive.
    m.exemples = {
        Json{{"code_article", "LIV-LBR-001"},
             {"designation", "Manuel Mathématiques CIAM Terminale S (Programme officiel)"},
             {"categorie", "Manuels Scolaires (Primaire/Lycée)"},
             {"niveau_format", "Lycée (2nde–Tle)"},
             {"prix_achat", 4600},
             {"prix_unitaire", 6000},
             {"editeur_marque", "EDICEF / Hachette"},
             {"statut", "Best-seller rentrée"},
             {"observations", "Forte demande en septembre-octobre auprès des lycées du quartier."}},
        Json{{"code_article", "LIV-LBR-002"},
             {"designation", "Pack 10 Cahiers 200 Pages Grand Format 24×32 Seyès"},
             {"categorie", "Cahiers & Blocs-notes"},
             {"niveau_format", "Paquet / Lot"},
             {"prix_achat", 5200},
             {"prix_unitaire", 7000},
             {"editeur_marque", "Papeterie Solaire 70 g"},
             {"statut", "Best-seller rentrée"},
             {"observations", "Couverture plastifiée résistante ; livré avec protège-cahiers assortis."}},
        Json{{"code_article", "LIV-LBR-003"},
             {"designation", "Roman Classique Africain — L'Enfant Noir (Édition Poche)"},
             {"categorie", "Romans & Littérature"},
             {"niveau_format", "Grand Public / Romans"},
             {"prix_achat", 2400},
             {"prix_unitaire", 3500},
             {"editeur_marque", "Presses Pocket / Plon"},
             {"statut", "Disponible"},
             {"observations", "Au programme de français au collège et très demandé toute l'année."}},
        Json{{"code_article", "LIV-LBR-004"},
             {"designation", "Carton 5 Ramettes Papier A4 80 g + Boîte 50 Stylos Bille"},
             {"categorie", "Fournitures de Bureau & Classement"},
             {"niveau_format", "Entreprise & Bureau"},
             {"prix_achat", 15500},
             {"prix_unitaire", 20500},
             {"editeur_marque", "Double A / BIC Cristal"},
             {"statut", "Disponible"},
             {"observations", "Pack bureau clé en main pour cabinets, secrétariats et PME voisines."}},
    };
    return m;
}

// Module 2, counter sales. Each sale carries a single article reference together with its
// quantity, its unit price and the amount paid.
ModuleDefinition ventesLibrairie() {
    ModuleDefinition m;
    m.id = "module2";
    m.nom = "Ventes comptoir, listes scolaires et commandes bureau";
    m.nomCourt = "Ventes & Listes";
    m.icone = "paiement";
    m.table = "ventes_librairie";
    m.objetCentral = "Vente / Facture";
    // montant_total and reste_a_payer are independent formulas over the same typed fields. The
    // remainder recomputes quantity × price itself rather than reading montant_total, so neither
    // depends on where the other sits in the list.
    m.champs = {
        F("numero_facture", "N° facture / ticket", T::Texte, kObligatoire, kCourt).code("VEN"),
        F("date_vente", "Date vente", T::Date, kObligatoire, kCourt).today(),
        F("profil_client", "Type client", T::Select, kObligatoire, kCourt)
            .options({"Parent d'élève / Rentrée scolaire", "Bureau / Entreprise / Administration",
                      "Établissement scolaire", "Lecteur / Client comptoir"}),
        F("nom_client", "Client / Famille / Bureau", T::Texte, kObligatoire, kLarge),
        F("code_article", "Article / Manuel", T::Reference, kObligatoire, kCourt)
            .references("catalogue_librairie"),
        F("quantite", "Quantité", T::Entier, kObligatoire, kCourt),
        F("prix_unitaire", "Prix unitaire", T::Montant, kObligatoire, kCourt),
        F("montant_total", "Total TTC", T::Calcule, kFacultatif, kCourt)
            .computes(product("quantite", "prix_unitaire")),
        F("montant_verse", "Encaissé", T::Montant, kObligatoire, kCourt),
        F("reste_a_payer", "Reste à payer", T::Calcule, kFacultatif, kCourt)
            .computes(remainderAfterPayment("quantite", "prix_unitaire", "montant_verse")),
        F("mode_paiement", "Paiement", T::Select, kObligatoire, kCourt).options(modesPaiement()),
        F("statut", "État commande", T::Statut, kObligatoire, kCourt)
            .options({"Payée & Retirée", "Liste réservée", "Acompte versé", "Facture bureau à terme"}),
        F("observations", "Liste scolaire & notes", T::Textarea, kFacultatif, kLarge),
    };
    // None of the amounts appear among the columns. Totals reach the screen through the indicator
    // cards instead.
    m.colonnes = {"numero_facture", "date_vente", "profil_client", "nom_client", "code_article", "quantite"};
    m.triDefaut = {"date_vente", "desc"};
    // With the examples, totals come to 18000 + 82000 + 84000 = 184000 and remainders to 0 + 32000
    // + 0 = 32000. Two sales are Payée & Retirée.
    m.indicateurs = {
        sumExceptCancelled("Total total ttc", "montant_total"),
        sumExceptCancelled("Reste à recouvrer", "reste_a_payer"),
        countWithStatus("Ventes & Listes (Payée & Retirée)", "Payée & Retirée"),
        countAll("Total ventes & listes"),
    };
    m.documents = {officialA4("facture-liste-librairie-a4", "Facture fournitures / Reçu liste scolaire A4")};
    // The sale examples reference LIV-LBR-001, 004 and 002, all present among the catalogue
    // examples, and they reuse those articles' sale prices of 6000, 20500 and 7000.
    m.exemples = {
        Json{{"numero_facture", "FAC-LBR-101"},
             {"date_vente", "29/11/2026"},
             {"profil_client", "Parent d'élève / Rentrée scolaire"},
             {"nom_client", "Famille Mbemba — Liste Terminale S + 3e"},
             {"code_article", "LIV-LBR-001"},
             {"quantite", 3},
             {"prix_unitaire", 6000},
             {"montant_verse", 18000},
             {"mode_paiement", "MTN Mobile Money"},
             {"statut", "Payée & Retirée"},
             {"observations", "Manuels plastifiés au comptoir avant remise aux parents."}},
        Json{{"numero_facture", "FAC-LBR-102"},
             {"date_vente", "29/11/2026"},
             {"profil_client", "Bureau / Entreprise / Administration"},
             {"nom_client", "Cabinet Comptable Étoile du Centre"},
             {"code_article", "LIV-LBR-004"},
             {"quantite", 4},
             {"prix_unitaire", 20500},
             {"montant_verse", 50000},
             {"mode_paiement", "Orange Money"},
             {"statut", "Facture bureau à terme"},
             {"observations", "Reliquat de 32 000 FCFA réglé en fin de mois sur facture cachetée A4."}},
        Json{{"numero_facture", "FAC-LBR-103"},
             {"date_vente", "29/11/2026"},
             {"profil_client", "Établissement scolaire"},
             {"nom_client", "Collège Privé Les Palmiers (Dotation)"},
             {"code_article", "LIV-LBR-002"},
             {"quantite", 12},
             {"prix_unitaire", 7000},
             {"montant_verse", 84000},
             {"mode_paiement", "Espèces"},
             {"statut", "Payée & Retirée"},
             {"observations", "Lot cahiers 200 p. remis au surveillant général avec bon signé."}},
    };
    return m;
}

// Module 3, stock lines. A line may point at a catalogue article, and it is itself the target of
// purchase records through their code_stock field.
ModuleDefinition stocksLibrairie() {
    ModuleDefinition m;
    m.id = "module3";
    m.nom = "Stocks rayon, réserve rentrée et alertes rupture";
    m.nomCourt = "Stocks & Réserve";
    m.icone = "document";
    m.table = "stocks_librairie";
    m.objetCentral = "Référence en stock";
    // valeur_stock multiplies the counted quantity, not the theoretical stock, by the unit cost:
    // for STK-LBR-001, 85 × 4600 = 391000. In the examples, each unit cost equals the linked
    // article's purchase price.
    m.champs = {
        F("code_stock", "Code stock", T::Texte, kObligatoire, kCourt).code("STO"),
        F("designation", "Manuel / Fourniture en stock", T::Texte, kObligatoire, kLarge),
        // Optional: a stock record without it follows its deliveries only, as records made before it did.
        F("article_catalogue", "Article du catalogue", T::Reference, kFacultatif, kCourt)
            .references("catalogue_librairie"),
        F("rayon", "Rayon / Réserve", T::Select, kObligatoire, kCourt)
            .options({"Rayon Manuels Scolaires", "Espace Romans & Essais", "Rayon Cahiers & Sacs",
                      "Comptoir Stylos & Géométrie", "Réserve Bureau & Ramettes A4"}),
        F("unite", "Unité", T::Select, kObligatoire, kCourt)
            .options({"Exemplaires / Livres", "Paquets / Douzaines", "Cartons", "Ramettes", "Kits complets"}),
        F("quantite_stock", "Stock actuel", T::Entier, kObligatoire, kCourt),
        // The count plus deliveries minus sales since date_maj (core/stock/theoretical_stock.h).
        F("stock_theorique", "Stock théorique", T::Calcule, kFacultatif, kCourt).computes(fromRecords()),
        F("seuil_alerte", "Seuil mini", T::Entier, kObligatoire, kCourt),
        F("prix_unitaire", "Coût unitaire", T::Montant, kObligatoire, kCourt),
        F("valeur_stock", "Valeur stock", T::Calcule, kFacultatif, kCourt)
            .computes(product("quantite_stock", "prix_unitaire")),
        F("date_maj", "Date inventaire", T::Date, kObligatoire, kCourt).today(),
        F("statut", "État stock", T::Statut, kObligatoire, kCourt)
            .options({"Disponible", "Stock bas rentrée", "Urgent à réassortir", "Rupture"}),
        F("observations", "Étagère & anticipation", T::Textarea, kFacultatif, kLarge),
    };
    // stock_theorique is a column even though records do not store it. The list shows the value
    // set beside each record.
    m.colonnes = {"code_stock", "designation", "quantite_stock", "stock_theorique", "seuil_alerte", "prix_unitaire"};
    // Ascending on the counted quantity, so the scarcest lines come first: with the examples, 18,
    // then 34, then 85.
    m.triDefaut = {"quantite_stock", "asc"};
    // The first two cards use kinds with fixed field names instead of champ, so they are built
    // directly rather than through the helpers. With the examples and no theoretical values on the
    // rows, the value is 391000 + 93600 + 527000 = 1011600, and only STK-LBR-002 is in alert,
    // since 18 ≤ 25.
    m.indicateurs = {
        Indicator{"Valeur totale du stock", true, Indicator::Kind::StockValue, {}, {}},
        Indicator{"Articles en alerte stock", false, Indicator::Kind::StockAlert, {}, {}},
        countWithStatus("Stocks & Réserve (Disponible)", "Disponible"),
        countAll("Total stocks & réserve"),
    };
    m.documents = {officialA4("inventaire-librairie-a4",
                              "Inventaire valorisé librairie, papeterie et réserve rentrée A4")};
    // Each example points article_catalogue at a catalogue example. STK-LBR-003 follows
    // LIV-LBR-004, whose cost of 15500 it repeats.
    m.exemples = {
        Json{{"code_stock", "STK-LBR-001"},
             {"designation", "Manuels Mathématiques CIAM (6e à Terminale)"},
             {"article_catalogue", "LIV-LBR-001"},
             {"rayon", "Rayon Manuels Scolaires"},
             {"unite", "Exemplaires / Livres"},
             {"quantite_stock", 85},
             {"seuil_alerte", 30},
             {"prix_unitaire", 4600},
             {"date_maj", "29/11/2026"},
             {"statut", "Disponible"},
             {"observations", "Classés par niveau sur les gondoles A1–A4 ; réserve sèche en cartons."}},
        Json{{"code_stock", "STK-LBR-002"},
             {"designation", "Packs 10 Cahiers 200 p. 24×32 Seyès"},
             {"article_catalogue", "LIV-LBR-002"},
             {"rayon", "Rayon Cahiers & Sacs"},
             {"unite", "Paquets / Douzaines"},
             {"quantite_stock", 18},
             {"seuil_alerte", 25},
             {"prix_unitaire", 5200},
             {"date_maj", "29/11/2026"},
             {"statut", "Stock bas rentrée"},
             {"observations", "Réassort urgent de 50 paquets à prévoir avant le pic de rentrée."}},
        Json{{"code_stock", "STK-LBR-003"},
             {"designation", "Cartons 5 Ramettes Papier A4 80 g (Bureaux)"},
             {"article_catalogue", "LIV-LBR-004"},
             {"rayon", "Réserve Bureau & Ramettes A4"},
             {"unite", "Cartons"},
             {"quantite_stock", 34},
             {"seuil_alerte", 12},
             {"prix_unitaire", 15500},
             {"date_maj", "29/11/2026"},
             {"statut", "Disponible"},
             {"observations", "Stock régulier destiné aux bureaux et secrétariats du boulevard."}},
    };
    return m;
}

// Module 4, purchases from publishers and wholesalers. Each purchase names, through code_stock,
// the stock line it was received into.
ModuleDefinition achatsEditeurs() {
    ModuleDefinition m;
    m.id = "module4";
    m.nom = "Approvisionnements éditeurs et grossistes papeterie";
    m.nomCourt = "Éditeurs & Achats";
    m.icone = "document";
    m.table = "achats_editeurs";
    m.objetCentral = "Bon éditeur / grossiste";
    // These are the same total and remainder formulas as for sales, over this module's own keys.
    // For ACH-LBR-201, 60 × 4600 = 276000, minus 200000 paid, leaves 76000, as its observations
    // state, and the two fully paid examples leave 0.
    m.champs = {
        F("numero_achat", "N° bon commande", T::Texte, kObligatoire, kCourt).code("ACH"),
        F("date_achat", "Date réception", T::Date, kObligatoire, kCourt).today(),
        F("fournisseur", "Éditeur / Grossiste papeterie", T::Texte, kObligatoire, kLarge),
        F("telephone", "Téléphone", T::Texte, kFacultatif, kCourt),
        F("code_stock", "Stock réceptionné", T::Reference, kObligatoire, kCourt)
            .references("stocks_librairie"),
        F("quantite", "Quantité", T::Entier, kObligatoire, kCourt),
        F("prix_unitaire", "Prix unitaire", T::Montant, kObligatoire, kCourt),
        F("montant_total", "Total achat", T::Calcule, kFacultatif, kCourt)
            .computes(product("quantite", "prix_unitaire")),
        F("montant_verse", "Payé comptant", T::Montant, kObligatoire, kCourt),
        F("reste_a_payer", "Reste dû", T::Calcule, kFacultatif, kCourt)
            .computes(remainderAfterPayment("quantite", "prix_unitaire", "montant_verse")),
        F("statut", "Règlement", T::Statut, kObligatoire, kCourt)
            .options({"Payé comptant", "Acompte versé", "Crédit éditeur"}),
        F("observations", "Colis & conformité", T::Textarea, kFacultatif, kLarge),
    };
    // Unlike the sales list, the purchase list shows the computed total as a column.
    m.colonnes = {"numero_achat", "date_achat", "fournisseur", "code_stock", "quantite", "montant_total"};
    m.triDefaut = {"date_achat", "desc"};
    // With the examples, the total is 276000 + 208000 + 310000 = 794000 and the remainder is
    // 76000. Two purchases are Payé comptant.
    m.indicateurs = {
        sumExceptCancelled("Total total achat", "montant_total"),
        sumExceptCancelled("Reste à recouvrer", "reste_a_payer"),
        countWithStatus("Éditeurs & Achats (Payé comptant)", "Payé comptant"),
        countAll("Total éditeurs & achats"),
    };
    m.documents = {officialA4("bon-editeur-librairie-a4",
                              "Bon d'approvisionnement éditeurs et grossistes papeterie A4")};
    // The code_stock values match the stock examples STK-LBR-001 to 003, and each unit price
    // equals that stock line's cost.
    m.exemples = {
        Json{{"numero_achat", "ACH-LBR-201"},
             {"date_achat", "28/11/2026"},
             {"fournisseur", "Diffusion Éditions Scolaires Afrique"},
             {"telephone", "+242 06 631 74 20"},
             {"code_stock", "STK-LBR-001"},
             {"quantite", 60},
             {"prix_unitaire", 4600},
             {"montant_verse", 200000},
             {"statut", "Acompte versé"},
             {"observations", "Reliquat de 76 000 FCFA payable à 30 jours après ventes de rentrée."}},
        Json{{"numero_achat", "ACH-LBR-202"},
             {"date_achat", "29/11/2026"},
             {"fournisseur", "Papeterie Centrale Grossiste"},
             {"telephone", "+242 05 512 83 45"},
             {"code_stock", "STK-LBR-002"},
             {"quantite", 40},
             {"prix_unitaire", 5200},
             {"montant_verse", 208000},
             {"statut", "Payé comptant"},
             {"observations", "40 packs cahiers livrés sous film plastique étanche, zéro coin abîmé."}},
        Json{{"numero_achat", "ACH-LBR-203"},
             {"date_achat", "29/11/2026"},
             {"fournisseur", "Bureautique Import Express"},
             {"telephone", "+242 06 890 11 63"},
             {"code_stock", "STK-LBR-003"},
             {"quantite", 20},
             {"prix_unitaire", 15500},
             {"montant_verse", 310000},
             {"statut", "Payé comptant"},
             {"observations", "20 cartons papier A4 80 g réceptionnés au dépôt arrière."}},
    };
    return m;
}

// Module 5, the cash book. Entries and exits are two separate amount fields rather than one signed
// value, and no field is computed from them.
ModuleDefinition caisseLibrairie() {
    ModuleDefinition m;
    m.id = "module5";
    m.nom = "Caisse journalière, charges et bilan saisonnier";
    m.nomCourt = "Caisse & Bilan";
    m.icone = "banque";
    m.table = "caisse_librairie";
    m.objetCentral = "Opération caisse";
    // Both amounts are required, so an operation that only brings money in still records 0 as its
    // exit, as every example does on one side.
    m.champs = {
        F("numero_piece", "N° pièce", T::Texte, kObligatoire, kCourt).code("CAI"),
        F("date_operation", "Date opération", T::Date, kObligatoire, kCourt).today(),
        F("type_operation", "Type opération", T::Select, kObligatoire, kCourt)
            .options({"Recette rentrée & librairie", "Encaissement facture bureau",
                      "Transport colis & Manutention", "Salaires & Renfort rentrée",
                      "Loyer / Électricité / Assurance", "Dépôt banque / Épargne"}),
        F("libelle_operation", "Motif opération", T::Texte, kObligatoire, kLarge),
        F("mode_paiement", "Mode paiement", T::Select, kObligatoire, kCourt).options(modesPaiement()),
        F("montant_entree", "Entrée caisse", T::Montant, kObligatoire, kCourt),
        F("montant_sortie", "Sortie caisse", T::Montant, kObligatoire, kCourt),
        F("statut", "Validation", T::Statut, kObligatoire, kCourt)
            .options({"Validé", "En attente", "Justificatif manquant"}),
        F("observations", "Notes de clôture", T::Textarea, kFacultatif, kLarge),
    };
    m.colonnes = {"numero_piece",      "date_operation", "type_operation",
                  "libelle_operation", "mode_paiement",  "montant_entree"};
    m.triDefaut = {"date_operation", "desc"};
    // Only entries are summed: with the examples, 184500 + 0 + 92000 = 276500. All three
    // operations are Validé.
    m.indicateurs = {
        sumExceptCancelled("Total entrée caisse", "montant_entree"),
        countWithStatus("Caisse & Bilan (Validé)", "Validé"),
        countAll("Total caisse & bilan"),
    };
    m.documents = {officialA4("cloture-caisse-librairie-a4",
                              "Journal de caisse et clôture journalière librairie-papeterie A4")};
    m.exemples = {
        Json{{"numero_piece", "CAI-LBR-301"},
             {"date_operation", "29/11/2026"},
             {"type_operation", "Recette rentrée & librairie"},
             {"libelle_operation", "Ventes comptoir du jour (manuels scolaires, cahiers et stylos)"},
             {"mode_paiement", "Espèces"},
             {"montant_entree", 184500},
             {"montant_sortie", 0},
             {"statut", "Validé"},
             {"observations", "Billetage vérifié à 18h30 avec le responsable de rayon."}},
        Json{{"numero_piece", "CAI-LBR-302"},
             {"date_operation", "29/11/2026"},
             {"type_operation", "Transport colis & Manutention"},
             {"libelle_operation", "Course transport cartons manuels et ramettes depuis le dépôt"},
             {"mode_paiement", "Espèces"},
             {"montant_entree", 0},
             {"montant_sortie", 12000},
             {"statut", "Validé"},
             {"observations", "Reçu transporteur classé dans la pochette de caisse."}},
        Json{{"numero_piece", "CAI-LBR-303"},
             {"date_operation", "29/11/2026"},
             {"type_operation", "Encaissement facture bureau"},
             {"libelle_operation", "Règlements Mobile Money fournitures bureaux & parents d'élèves"},
             {"mode_paiement", "MTN Mobile Money"},
             {"montant_entree", 92000},
             {"montant_sortie", 0},
             {"statut", "Validé"},
             {"observations", "Concordance exacte avec les confirmations SMS opérateur."}},
    };
    return m;
}

}  // namespace

// The catalogue is built once, on the first call, through a function-local static whose
// initialisation the language runs only once. The returned reference then stays valid for the rest
// of the program, in the order module1 to module5 that matches each builder's id.
const std::vector<ModuleDefinition>& moduleCatalogue() {
    static const std::vector<ModuleDefinition> catalogue = {
        catalogueLibrairie(), ventesLibrairie(), stocksLibrairie(), achatsEditeurs(), caisseLibrairie(),
    };
    return catalogue;
}

}  // namespace kaldeo

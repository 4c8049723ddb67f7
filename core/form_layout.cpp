/*
 * Decides each form field's width on a wide screen. widthClass gives a field one of five weighted
 * classes from its type, then from patterns on its trimmed key and label, with the first matching
 * rule winning. formLayout packs the weights into rows in field order with packRows, moves lone
 * light fields with keepLightFieldsCompany, then asks rowPercentages for each row's whole shares.
 * Rows hold indices into the field list, so each result is written back at its field's position.
 */
#include "core/form_layout.h"

#include <algorithm>
#include <numeric>

#include "core/label_pattern.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

// Weights are shares of a row 100 wide: a pleine_largeur field fills it, and ten compact ones
// would fit by weight, though kChampsParLigne caps a row at four.
constexpr WidthClass kPleineLargeur{"pleine_largeur", 100};
constexpr WidthClass kEtendu{"etendu", 40};
constexpr WidthClass kGenereux{"genereux", 30};
constexpr WidthClass kModere{"modere", 20};
constexpr WidthClass kCompact{"compact", 10};

constexpr std::size_t kOptionLongue = 24;  // a select with a longer option needs room
constexpr int kLargeurLigne = 100;
constexpr std::size_t kChampsParLigne = 4;
constexpr int kPoidsIsolable = 30;     // a lone field this light is not left alone on its row
constexpr int kLargeurLigneTassee = 115;  // how full a row may get by taking in a lone field
constexpr int kPourcentageMinimal = 10;

// Every pattern of the width classes, built on the first classification. Keys are matched as
// written; the label patterns catch fields whose key says nothing.
struct Patterns {
    LabelPattern longText{
        "(observations?|commentaires?|remarques?|notes?_?long|description_?long|protocole|programme_?detail|consignes|"
        "bibliographie)"};
    LabelPattern smallNumber{
        "^(age|coefficient|coef|credits?(_ects|_valides)?|seuil(_alerte|_mini)?|nb_[a-z0-9_]+|nombre_[a-z0-9_]+|"
        "quantite(_stock)?|qte|effectif(_presents)?|nouveaux_visiteurs|taille_foyer|duree(_jours|_minutes)?|"
        "heures(_prevues)?|temps_compose|note(_obtenue|_visee)?|taux|pourcent(age)?|rang|etage|places|chambres|pax|"
        "score|code_postal|cp)$"};
    LabelPattern ageLabel{R"re(\b[âa]ge\b)re"};
    LabelPattern largeNumber{
        "(kilometr|compteur|annee|surface|superficie|montant|prix|cout|valeur|budget|solde|reste|verse|attendu|salaire|"
        "loyer|taxe)"};
    LabelPattern codeKey{"^(code|ref|reference|numero|num|matricule)(_|$)"};
    LabelPattern name{
        "(nom_complet|nom_prenom|client_nom|patient_nom|conducteur_nom|nom_patient|nom_client|nom_fidele|nom_organisme|"
        "nom_structure|signataire_nom|chauffeur|beneficiaire|employe|salarie|fidele|responsable|prescripteur|enseignant|"
        "designation|intitule|libelle|motif|sujet|theme|objet|formation|matiere|medicament|article|prestation|evenement|"
        "email|courriel)"};
    LabelPattern fullNameLabel{R"re(\bnom\s+complet\b)re"};
    LabelPattern address{
        "(adresse|rue|avenue|boulevard|voie|lieu|emplacement|etablissement|universite|centre|organisme|prestataire|"
        "fournisseur|grossiste|bailleur|compagnie|hotel|destination|consulat|departement|ministere|classe_therapeutique|"
        "categorie|rubrique|poste|volet|bloc|service|guichet|chapitre|procedure|itineraire|trajet|bien|logement|immeuble|"
        "fonction|signataire_fonction|mutuelle|entite)"};
    LabelPattern addressLabel{R"re(\badresse\b)re"};
    LabelPattern shortField{
        "(ville|commune|localite|quartier|cellule|pays|zone|telephone|tel|whatsapp|date|statut|etat|mode_|sens|type_|"
        "session|serie|niveau|salle|amphi|rayon|creneau|plaque|immatriculation|lot|code|ref|reference|numero|num|"
        "matricule|civilite|sexe|genre|pin|identifiant|kilometr|surface|superficie)"};
    LabelPattern shortFieldLabel{R"re(\b(ville|commune|localit[ée]|t[ée]l[ée]phone)\b)re"};
};

const Patterns& patterns() {
    // Built on the first call as a function-local static, so the patterns are compiled once and
    // shared by every later classification.
    static const Patterns built;
    return built;
}

std::size_t longestOption(const FieldDefinition& field) {
    std::size_t longest = 0;
    for (const std::string& option : field.options) longest = std::max(longest, characterCount(option));
    return longest;
}

struct Slot {
    std::size_t field;  // index in the laid-out fields
    int poids;
};
using Row = std::vector<Slot>;

int weightOf(const Row& row) {
    return std::accumulate(row.begin(), row.end(), 0, [](int sum, const Slot& slot) { return sum + slot.poids; });
}

// Fields in order, a row closed when the next field would overfill it or make a fifth; a full
// width field alone on its row.
std::vector<Row> packRows(const std::vector<int>& poids) {
    std::vector<Row> rows;
    Row current;
    const auto close = [&] {
        if (!current.empty()) rows.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t i = 0; i < poids.size(); ++i) {
        if (poids[i] >= kLargeurLigne) {
            close();
            rows.push_back({{i, poids[i]}});
            continue;
        }
        // Traced for weights 30, 40, 20, 30, 10: the first three reach 90, the next 30 would make
        // 120, so the row closes and the last two form a second row of 40.
        if (!current.empty() && (weightOf(current) + poids[i] > kLargeurLigne || current.size() >= kChampsParLigne))
            close();
        current.push_back({i, poids[i]});
    }
    close();
    return rows;
}

// A light field left alone on its row after an ordinary row joins that row when there is room
// enough; otherwise it takes that row's last field as a companion.
void keepLightFieldsCompany(std::vector<Row>& rows) {
    for (std::size_t r = 1; r < rows.size();) {
        Row& row = rows[r];
        Row& previous = rows[r - 1];
        // Only a row that follows another is examined, so a lone field on the first row or after a
        // full-width row stays alone.
        if (row.size() == 1 && row.front().poids <= kPoidsIsolable && previous.front().poids < kLargeurLigne) {
            // For rows [40, 40] then [20]: 80 + 20 = 100 is within 115 and the row has fewer than
            // four fields, so the 20 joins it as [40, 40, 20].
            if (previous.size() < kChampsParLigne && weightOf(previous) + row.front().poids <= kLargeurLigneTassee) {
                previous.push_back(row.front());
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r));
                continue;  // the next row now follows `previous`
            }
            // For rows [30, 30, 30] then [30]: 90 + 30 = 120 is over 115, so the previous row's
            // last field moves down, giving [30, 30] and [30, 30]; a previous row of one field
            // keeps it.
            if (previous.size() >= 2) {
                row.insert(row.begin(), previous.back());
                previous.pop_back();
            }
        }
        ++r;
    }
}

}  // namespace

bool isCodeKey(std::string_view key) { return patterns().codeKey.foundIn(key); }

WidthClass widthClass(const FieldDefinition& field) {
    const Patterns& re = patterns();
    const std::string_view cle = trimWhiteSpace(field.cle);
    const std::string_view libelle = trimWhiteSpace(field.libelle);
    const FieldType type = field.type;

    // Rules are tried in order and the first match wins: a code_postal key is caught by
    // smallNumber and becomes compact before isCodeKey could make it moderate.
    if (type == FieldType::Textarea || re.longText.foundIn(cle)) return kPleineLargeur;
    if (re.smallNumber.foundIn(cle) || re.ageLabel.foundIn(libelle)) return kCompact;
    // An Entier or Decimal field whose key names a large quantity, such as montant_total, falls
    // through to the later rules instead of being compact.
    if ((type == FieldType::Entier || type == FieldType::Decimal) && !re.largeNumber.foundIn(cle)) return kCompact;
    if (type == FieldType::Date || type == FieldType::Montant || type == FieldType::Calcule || type == FieldType::Statut ||
        type == FieldType::Booleen)
        return kModere;
    if (isCodeKey(cle) || type == FieldType::Reference) return kModere;
    // A select returns here, so its key is never tried against the name rules: a long option or an
    // address-like key makes it generous, anything else moderate.
    if (type == FieldType::Select)
        return longestOption(field) > kOptionLongue || re.address.foundIn(cle) ? kGenereux : kModere;
    if (re.name.foundIn(cle) || re.fullNameLabel.foundIn(libelle)) return kEtendu;
    if (re.address.foundIn(cle) || re.addressLabel.foundIn(libelle)) return kGenereux;
    if (re.shortField.foundIn(cle) || re.shortFieldLabel.foundIn(libelle)) return kModere;
    if (field.court) return kModere;
    return kGenereux;
}

std::vector<FormLayoutEntry> formLayout(const std::vector<FieldDefinition>& fields) {
    // Sized up front because rows hold field indices, and the second loop writes each entry's
    // share and row through them.
    std::vector<FormLayoutEntry> entries(fields.size());
    std::vector<int> poids;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const WidthClass width = widthClass(fields[i]);
        entries[i].cle = fields[i].cle;
        entries[i].profil = std::string(width.profil);
        entries[i].poidsBase = width.poidsBase;
        poids.push_back(width.poidsBase);
    }

    std::vector<Row> rows = packRows(poids);
    keepLightFieldsCompany(rows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<int> rowPoids;
        for (const Slot& slot : rows[r]) rowPoids.push_back(slot.poids);
        const std::vector<int> pourcentages = rowPercentages(rowPoids);
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            FormLayoutEntry& entry = entries[rows[r][i].field];
            entry.pourcentage = pourcentages[i];
            entry.ligneIndex = static_cast<int>(r);
        }
    }
    return entries;
}

std::vector<int> rowPercentages(const std::vector<int>& poids) {
    const std::size_t count = poids.size();
    // An empty row gives no shares, and a single field gets 100 whatever its weight.
    if (count <= 1) return std::vector<int>(count, 100);
    const int total = std::accumulate(poids.begin(), poids.end(), 0);
    std::vector<int> shares(count, 100 / static_cast<int>(count));
    // With no positive total the row is split evenly, the rounding left over going to the first
    // field: three fields get 34, 33 and 33.
    if (total <= 0) {
        shares.front() += 100 % static_cast<int>(count);
        return shares;
    }
    // Weights totalling 100, such as 40, 40 and 20, are already percentages and are returned as
    // they are.
    if (total == 100) return poids;

    // Exact shares are poids × 100 ÷ total; the remainder of that division orders the fractional
    // parts exactly, with no rounding error to decide between equal ones.
    std::vector<int> remainders(count);
    for (std::size_t i = 0; i < count; ++i) {
        // For weights 40, 30, 30 and 10 (total 110): 4000 ÷ 110 gives 36, 3000 ÷ 110 gives 27
        // twice, 1000 ÷ 110 gives 9, raised to 10; the sum is exactly 100, so no adjustment
        // follows.
        shares[i] = std::max(kPourcentageMinimal, poids[i] * 100 / total);
        remainders[i] = poids[i] * 100 % total;
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    int sum = std::accumulate(shares.begin(), shares.end(), 0);

    if (sum < 100) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return remainders[a] != remainders[b] ? remainders[a] > remainders[b] : poids[a] > poids[b];
        });
        // Points lost to rounding down go one each to the largest remainders, ties to the heavier
        // field, then to field order: weights 20, 20, 20 give 33 each, sum 99, and the first
        // becomes 34.
        for (std::size_t step = 0; sum < 100; ++step, ++sum) ++shares[order[step % count]];
    } else if (sum > 100) {
        // Only the floor of 10 can overfill a row: take back from the largest shares.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return shares[a] > shares[b]; });
        // Shares already at 10 are skipped, and the loop makes at most four passes over the row.
        for (std::size_t step = 0; sum > 100 && step < 4 * count; ++step) {
            int& share = shares[order[step % count]];
            if (share > kPourcentageMinimal) {
                --share;
                --sum;
            }
        }
    }
    return shares;
}

}  // namespace kaldeo

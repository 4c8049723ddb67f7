#include "core/compact_columns.h"

#include <algorithm>
#include <optional>

#include "core/label_pattern.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

constexpr std::size_t kEnTeteEntier = 13;         // a label this short is its own header
constexpr std::size_t kPremierMotMinimal = 4;     // a shorter first word says too little
constexpr std::size_t kDebutEnTete = 12;          // else the header is the label's beginning

struct HeaderRule {
    LabelPattern pattern;
    std::string header;
};

struct Patterns {
    LabelPattern notes{R"re(\([^)]*\))re"};
    // The first matching rule gives the header.
    std::vector<HeaderRule> headers{
        {LabelPattern{"^immatriculation"}, "Véhicule"},
        {LabelPattern{"^num[ée]ro|n°"}, "Réf."},
        {LabelPattern{"^cat[ée]gorie"}, "Cat."},
        {LabelPattern{"^conducteur"}, "Conducteur"},
        {LabelPattern{"^statut"}, "Statut"},
        {LabelPattern{R"re(^stock\s+th[ée]orique)re"}, "Stock théorique"},
        {LabelPattern{"^date"}, "Date"},
        {LabelPattern{R"re(^montant\s+r[ée]ellement\s+vers[ée])re"}, "Versé"},
        {LabelPattern{R"re(^montant\s+attendu)re"}, "Attendu"},
        {LabelPattern{R"re(^reste\s+[àa]\s+verser|arri[ée]r)re"}, "Arriéré"},
        {LabelPattern{"^solde"}, "Solde"},
        {LabelPattern{R"re(^co[ûu]t\s+total)re"}, "Coût"},
        {LabelPattern{"^montant"}, "Montant"},
        {LabelPattern{"^prix"}, "Prix"},
    };
};

const Patterns& patterns() {
    static const Patterns built;
    return built;
}

// The compact list's money test, which also takes verse and attendu keys but not reste ones.
bool printsAsMoney(const FieldDefinition* field) {
    if (!field) return false;
    if (field->type == FieldType::Montant) return true;
    return field->type == FieldType::Calcule &&
           containsAny(field->cle, {"montant", "solde", "total", "verse", "attendu", "arriere", "avance", "cout", "prix", "part_"}) &&
           !containsAny(field->cle, {"moyenne", "pct"});
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) decodeUtf8At(text, pos);
    return text.substr(0, pos);
}

std::string headerOf(std::string_view label) {
    const Patterns& re = patterns();
    const std::string text(trimWhiteSpace(re.notes.replaceAll(label, "")));
    for (const HeaderRule& rule : re.headers)
        if (rule.pattern.foundIn(text)) return rule.header;
    if (characterCount(text) <= kEnTeteEntier) return text;
    const std::vector<std::string_view> parts = words(text);
    const std::size_t firstLength = characterCount(parts.front());
    if (firstLength >= kPremierMotMinimal && firstLength <= kEnTeteEntier) return std::string(parts.front());
    const std::string beginning = withoutTrailingSeparators(firstCharacters(text, kDebutEnTete));
    return beginning.empty() ? std::string(firstCharacters(text, kDebutEnTete)) : beginning;
}

CompactColumn columnOf(const ModuleDefinition& module, const std::string& cle) {
    const FieldDefinition* field = module.field(cle);
    CompactColumn column;
    column.cle = cle;
    column.type = field ? field->type : FieldType::Texte;
    column.libelleCourt = headerOf(field && !field->libelle.empty() ? field->libelle : cle);
    column.estMontant = printsAsMoney(field);
    if (column.estMontant || column.type == FieldType::Entier || column.type == FieldType::Decimal || (field && field->followsOtherRecords()))
        column.align = "right";
    else if (column.type == FieldType::Statut || column.type == FieldType::Date)
        column.align = "center";
    else
        column.align = "left";
    return column;
}

}  // namespace

std::vector<CompactColumn> compactColumns(const ModuleDefinition& module, std::size_t count) {
    std::vector<std::string> candidates = module.colonnes;
    if (candidates.empty())
        for (std::size_t i = 0; i < std::min(count, module.champs.size()); ++i) candidates.push_back(module.champs[i].cle);
    if (candidates.empty()) return {};

    std::optional<std::size_t> status;
    std::optional<std::size_t> money;
    std::optional<std::size_t> naming;
    std::optional<std::size_t> followed;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const FieldDefinition* field = module.field(candidates[i]);
        if (!status && field && field->type == FieldType::Statut) status = i;
        if (!money && i > 0 && printsAsMoney(field)) money = i;
        if (!naming && i > 0 && field && field->type == FieldType::Texte) naming = i;
        if (!followed && i > 0 && field && field->followsOtherRecords()) followed = i;
    }
    // A figure that follows other tables' records (the theoretical stock) is what such a list is
    // read for: it takes the money column's place.
    if (followed) money = followed;

    // The free text that names the record (a client, a title) comes right after the identifier,
    // before dates and closed choices that many rows share.
    const std::size_t room = status ? (count > 0 ? count - 1 : 0) : count;
    std::vector<std::size_t> taken{0};
    if (naming && taken.size() < room) taken.push_back(*naming);
    for (std::size_t i = 1; i < candidates.size() && taken.size() < room; ++i)
        if (i != status && i != money && i != naming) taken.push_back(i);
    if (money) {
        if (taken.size() < room || taken.size() < 2)
            taken.push_back(*money);
        else
            taken.back() = *money;
    }
    // A status field in first place is already shown as the record's identifier.
    if (status && *status != 0) taken.push_back(*status);

    std::vector<CompactColumn> columns;
    for (std::size_t i : taken) columns.push_back(columnOf(module, candidates[i]));
    return columns;
}

}  // namespace kaldeo

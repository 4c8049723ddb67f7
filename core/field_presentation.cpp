/*
 * Derives how a record field appears in a form. presentField takes the full label, strips pure
 * currency notes, and shortens the label through fixed regular-expression rewrites and word cuts.
 * It then appends the organisation's currency for money fields and derives the width estimate,
 * half-column fit, placeholder, hint and tooltip. All patterns live in one Patterns object, built
 * once and shared by every call. phoneColumns runs presentField over a module's fields to pair
 * consecutive half-compatible fields.
 */
#include "core/field_presentation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/label_pattern.h"
#include "core/text_fold.h"

namespace kaldeo {

namespace {

constexpr std::string_view kDeviseParDefaut = "FCFA";
constexpr std::string_view kExempleTelephone = "06 123 45 67";  // a Congolese mobile number
constexpr std::size_t kLongueurAvantCoupure = 24;    // longer labels are cut at their first , ; :
constexpr std::size_t kLongueurAvantMots = 22;       // longer labels are shortened by words
constexpr std::size_t kDebutMinimal = 6;             // the word cut keeps at least this much
constexpr std::size_t kLabelCoupeMinimal = 5;        // a shorter word cut is not used
constexpr std::size_t kOptionDemiColonne = 20;       // longest select option for a half width
// A label, counted with " *" when the field is required, that is estimated wider than this many em
// cannot share a row.
constexpr double kLargeurDemiColonneEm = 8.6;

struct Rewrite {
    LabelPattern pattern;
    std::string replacement;
};

// Every pattern of the presentation, built on the first presentation.
struct Patterns {
    // isMoney treats a match in the full label as a money hint for Calcule fields.
    LabelPattern mentionsCurrency{R"re(\b(?:FCFA|XAF|XOF|CDF|F\s*CFA)\b)re"};
    // Matches a group that holds only a currency code, such as " (FCFA)". presentField removes it
    // before shortening.
    LabelPattern currencyNote{R"re(\s*\(\s*(?:FCFA|XAF|XOF|CDF|USD|EUR|F\s*CFA)\s*\))re"};
    LabelPattern noteNamingCurrency{R"re(\s*\([^)]*(?:FCFA|XAF|XOF|CDF)[^)]*\))re"};
    LabelPattern spaceRuns{R"re(\s{2,})re"};
    // Matches a dangling connector at the end of a cut, including elided d' and l' with either
    // apostrophe.
    LabelPattern trailingConnector{R"re(\s+(?:de|du|des|la|le|les|d['’]|l['’]|et|ou|en|à|pour)$)re"};

    // Whole labels known to be long, with the short label that replaces them as it is.
    std::vector<Rewrite> wholeLabels{
        {LabelPattern{R"re(^num[ée]ro\s+interne$)re"}, "N° interne"},
        {LabelPattern{R"re(^(?:n°|num[ée]ro)\s+(?:de\s+)?t[ée]l[ée]phone$)re"}, "Téléphone"},
        {LabelPattern{R"re(^(?:n°|num[ée]ro)\s*(?:du\s+)?permis(?:\s+de\s+conduire|\s*\/\s*autorisation)?$)re"}, "N° permis"},
        {LabelPattern{R"re(^kilom[ée]trage(?:\s+connu)?(?:\s*\(km\))?$)re"}, "Kilométrage (km)"},
        {LabelPattern{R"re(^statut\s+(?:actuel\s+)?(?:d['’]exploitation|contractuel|de\s+l['’][ée]ch[ée]ance|r[ée]paration|du\s+dossier)$)re"}, "Statut"},
        {LabelPattern{R"re(^montant\s+(?:total\s+)?attendu(?:\s+propri[ée]taire)?$)re"}, "Attendu"},
        {LabelPattern{R"re(^nom\s+complet\s+(?:de\s+la\s+personne\s+|du\s+)?signataire$)re"}, "Signataire"},
        {LabelPattern{R"re(^fonction(?:\s+officielle)?\s+du\s+signataire$)re"}, "Fonction"},
        {LabelPattern{R"re(^nom\s+de\s+votre\s+entreprise(?:\s*\/\s*structure)?$)re"}, "Entreprise"},
        {LabelPattern{R"re(^ville\s+de\s+signature$)re"}, "Ville"},
        {LabelPattern{R"re(^mentions\s+en\s+haut\s+[àa]\s+droite\s+des\s+documents$)re"}, "Mentions en-tête"},
        {LabelPattern{R"re(^phrase\s+secr[èe]te\s*\(6\s+caract[èe]res\s+minimum\)$)re"}, "Phrase secrète"},
    };

    // Applied in order to any other label, each to all its matches. The replacements keep their
    // trailing space: the word that followed stays separate.
    std::vector<Rewrite> rewrites{
        {LabelPattern{R"re(\s*\([^)]*(?:FCFA|XAF|XOF|CDF|USD|EUR|F\s*CFA)[^)]*\))re"}, ""},
        {LabelPattern{R"re(\s*\([^)]*\))re"}, ""},
        {LabelPattern{R"re(\bNum[ée]ro\s+d['’])re"}, "N° "},
        {LabelPattern{R"re(\bNum[ée]ro\s+de\s+la\s+)re"}, "N° "},
        {LabelPattern{R"re(\bNum[ée]ro\s+du\s+)re"}, "N° "},
        {LabelPattern{R"re(\bNum[ée]ro\s+de\s+)re"}, "N° "},
        {LabelPattern{R"re(\bNum[ée]ro\s+)re"}, "N° "},
        {LabelPattern{R"re(\bDate\s+d['’]expiration\s+(?:de\s+l['’]|de\s+la\s+|du\s+)?)re"}, "Fin "},
        {LabelPattern{R"re(\bDate\s+de\s+mise\s+en\s+)re"}, "Date "},
        {LabelPattern{R"re(\bDate\s+pr[ée]vue\s+de\s+)re"}, "Date "},
        {LabelPattern{R"re(\bMontant\s+total\s+)re"}, "Total "},
        {LabelPattern{R"re(\bMontant\s+restant\s+[àa]\s+)re"}, "Reste à "},
        {LabelPattern{R"re(\bMontant\s+du\s+)re"}, ""},
        {LabelPattern{R"re(\bMontant\s+de\s+la\s+)re"}, ""},
        {LabelPattern{R"re(\bMontant\s+des\s+)re"}, ""},
        {LabelPattern{R"re(\bQuantit[ée]\s+totale\s+)re"}, "Qté "},
        {LabelPattern{R"re(\bNombre\s+total\s+de\s+)re"}, "Nb "},
        {LabelPattern{R"re(\bNombre\s+de\s+)re"}, "Nb "},
        {LabelPattern{R"re(\bR[ée]f[ée]rence\s+(?:du\s+|de\s+la\s+|d['’])?)re"}, "Réf. "},
        {LabelPattern{R"re(\br[ée]capitulative\s+)re"}, ""},
        {LabelPattern{R"re(\bd[ée]ductibles\s+admises\b)re"}, "déductibles"},
        {LabelPattern{R"re(\br[ée]elle\s+du\s+)re"}, ""},
        {LabelPattern{R"re(\bcalcul[ée]e?\b)re"}, ""},
        {LabelPattern{R"re(\bactuellement\s+)re"}, ""},
        {LabelPattern{R"re(\bconcern[ée]e?s?\b)re"}, ""},
        {LabelPattern{R"re(\bofficielle?\b)re"}, ""},
        {LabelPattern{R"re(\bconstat[ée]e?s?\b)re"}, ""},
        {LabelPattern{R"re(\benregistr[ée]e?s?\b)re"}, ""},
        {LabelPattern{R"re(\s{2,})re"}, " "},
    };
};

// Built on the first call and reused, so the patterns are constructed only once.
const Patterns& patterns() {
    static const Patterns built;
    return built;
}

// The first character in upper case, for the French letters that have one.
std::string withCapital(std::string_view text) {
    // Empty text stays empty. decodeUtf8At moves pos past the first code point, so the rest is
    // appended unchanged.
    if (text.empty()) return std::string(text);
    std::size_t pos = 0;
    char32_t first = decodeUtf8At(text, pos);
    // Code points à to þ map to their capitals by subtracting 0x20, except ÷ (0xF7), which is not
    // a letter. For example, é (0xE9) becomes É (0xC9).
    if ((first >= 'a' && first <= 'z') || (first >= 0xE0 && first <= 0xFE && first != 0xF7))
        first -= 0x20;
    else if (first == 0x153)  // œ
        first = 0x152;
    else
        return std::string(text);
    std::string out;
    appendUtf8(out, first);
    return out.append(text.substr(pos));
}

// The trimmed content of the first parenthesised group, empty when there is none.
std::string firstNote(std::string_view label) {
    // Only the first '(' and the next ')' after it count: "Poids (kg) (net)" gives "kg", and an
    // unclosed group gives empty text.
    const std::size_t open = label.find('(');
    if (open == std::string_view::npos) return {};
    const std::size_t close = label.find(')', open);
    if (close == std::string_view::npos) return {};
    return std::string(trimWhiteSpace(label.substr(open + 1, close - open - 1)));
}

// Keeps whole words while the text stays within kLongueurAvantMots characters, but always reaches
// kDebutMinimal characters. A cut never ends on what announced the words it dropped: a connector
// word ("Manuel / Fourniture en") or a separator ("Client / Famille /"), nor on both in turn.
std::string shortenedByWords(const std::string& text) {
    const Patterns& re = patterns();
    std::string accumulated;
    // Adds words while the result stays within 22 characters, but always keeps words until 6
    // characters are reached. For example, "Responsable technique du chantier" keeps "Responsable
    // technique" (21 characters), since adding "du" would make 24.
    for (std::string_view word : words(text)) {
        std::string candidate = accumulated.empty() ? std::string(word) : accumulated + " " + std::string(word);
        if (characterCount(candidate) > kLongueurAvantMots && characterCount(accumulated) >= kDebutMinimal) break;
        accumulated = std::move(candidate);
    }
    // Repeats until nothing changes, because removing one ending can expose the other. For
    // example, "Frais de /" loses "/" on the first pass and "de" on the second, leaving "Frais".
    for (std::string before; before != accumulated;) {
        before = accumulated;
        accumulated = withoutTrailingSeparators(re.trailingConnector.replaceAll(accumulated, ""));
    }
    // A cut shorter than 5 characters is rejected, and the whole uncut text is returned even
    // though it exceeds 22 characters.
    if (characterCount(accumulated) < kLabelCoupeMinimal) return text;
    return accumulated;
}

// The short label before any currency handling: a known whole label, else the full label
// rewritten, cut at its first punctuation and then by words when still too long.
std::string shortLabel(const std::string& complet, const std::string& sansDevise) {
    const Patterns& re = patterns();
    // Each whole-label rule is tried on both the currency-free label and the full label. The first
    // rule in list order that matches wins outright.
    for (const Rewrite& rule : re.wholeLabels)
        if (rule.pattern.foundIn(sansDevise) || rule.pattern.foundIn(complet)) return rule.replacement;

    std::string text = sansDevise;
    // Each rewrite runs on the previous one's output, so order matters: "Numéro de la " is tried
    // before "Numéro de ", which keeps the article from being left behind.
    for (const Rewrite& rewrite : re.rewrites) text = rewrite.pattern.replaceAll(text, rewrite.replacement);
    // Over 24 characters, the text is cut at its first comma, semicolon or colon. find_first_of
    // gives npos when there is none, and min then keeps the whole text.
    if (characterCount(text) > kLongueurAvantCoupure) text.resize(std::min(text.find_first_of(",;:"), text.size()));
    text = withCapital(trimWhiteSpace(text));
    if (characterCount(text) > kLongueurAvantMots) text = shortenedByWords(text);
    // When rewrites and cuts leave nothing, as with a label that is only "(km)", the currency-free
    // label is used.
    return text.empty() ? sansDevise : text;
}

// Money means Montant, or Calcule whose key names an amount or whose full label names a currency,
// unless the key names an average or a percentage. For example, Calcule "moyenne_total" is not
// money.
bool isMoney(const FieldDefinition& field, bool mentionsCurrency) {
    if (field.type == FieldType::Montant) return true;
    if (field.type != FieldType::Calcule) return false;
    const bool namedAsMoney =
        containsAny(field.cle, {"montant", "solde", "total", "part_", "reste", "arriere", "avance", "cout", "prix"});
    return (mentionsCurrency || namedAsMoney) && !containsAny(field.cle, {"moyenne", "pct", "pourcent"});
}

// `label` without any parenthesised group holding only `devise` (spaces and letter case aside).
std::string withoutDeviseGroups(std::string_view label, std::string_view devise) {
    // Compares in lower case on both sides. Groups with other content are copied with their
    // parentheses, and an unclosed '(' ends the scan, so the rest is copied as it is.
    const std::string wanted = toLowerCase(devise);
    std::string out;
    std::size_t pos = 0;
    while (pos < label.size()) {
        const std::size_t open = label.find('(', pos);
        const std::size_t close = open == std::string_view::npos ? open : label.find(')', open);
        if (close == std::string_view::npos) break;
        const bool onlyDevise = toLowerCase(trimWhiteSpace(label.substr(open + 1, close - open - 1))) == wanted;
        // Copies up to the group when it is removed, or through its ')' when it is kept. For
        // example, with devise "EUR", "Prix ( eur ) (HT)" becomes "Prix  (HT)"; the double space
        // is cleaned later.
        out.append(label.substr(pos, (onlyDevise ? open : close + 1) - pos));
        pos = close + 1;
    }
    return out.append(label.substr(std::min(pos, label.size())));
}

// The short label without any currency note, with the organisation's currency for money fields.
std::string labelWithDevise(const std::string& shortened, bool money, std::string_view devise) {
    const Patterns& re = patterns();
    // Groups naming the organisation's own currency go first, so a code absent from the fixed
    // pattern lists is removed too.
    std::string label = withoutDeviseGroups(shortened, devise);
    label = re.currencyNote.replaceAll(label, "");
    label = re.noteNamingCurrency.replaceAll(label, "");
    label = std::string(trimWhiteSpace(re.spaceRuns.replaceAll(label, " ")));
    // Money fields get " (devise)" appended once, after every currency note has been removed.
    if (money) label.append(" (").append(devise).append(")");
    return label;
}

bool halfCompatible(const FieldDefinition& field, double largeurEm) {
    bool fits = false;
    switch (field.type) {
    case FieldType::Date:
    case FieldType::Montant:
    case FieldType::Entier:
    case FieldType::Decimal:
    case FieldType::Calcule:
    case FieldType::Statut:
        fits = true;
        break;
    case FieldType::Select:
        // A select fits only when every option has at most 20 characters, so a select with no
        // options fits.
        fits = std::all_of(field.options.begin(), field.options.end(),
                           [](const std::string& option) { return characterCount(option) <= kOptionDemiColonne; });
        break;
    case FieldType::Texte:
        fits = field.court;
        break;
    default:
        break;
    }
    return fits && field.reference.empty() && largeurEm <= kLargeurDemiColonneEm;
}

std::string placeholderOf(const FieldDefinition& field, const std::string& shortLower) {
    switch (field.type) {
    case FieldType::Montant: return "Ex. 25 000";
    case FieldType::Entier: return "Ex. 1";
    case FieldType::Decimal: return "Ex. 10,5";
    default: break;
    }
    // A phone key gives the phone example for any type not handled above, Textarea included.
    if (isTelephoneKey(field.cle)) return "Ex. " + std::string(kExempleTelephone);
    if (field.type == FieldType::Textarea) return "Précisions ou notes (facultatif)";
    return "Saisir " + shortLower;
}

// The label's own note in parentheses ("(km)"), unless it only names a currency or says "auto";
// otherwise a help text for the type.
std::string hintOf(const FieldDefinition& field, const std::string& note, const std::string& shortLower) {
    // The note is compared in lower case, so "FCFA" or "Auto" gets the type's help text instead.
    static constexpr std::array<std::string_view, 5> kNotesSansAide = {"fcfa", "xaf", "xof", "cdf", "auto"};
    const std::string noteLower = toLowerCase(note);
    if (!note.empty() && std::find(kNotesSansAide.begin(), kNotesSansAide.end(), noteLower) == kNotesSansAide.end())
        return withCapital(note);
    switch (field.type) {
    case FieldType::Montant: return "Chiffres uniquement (espaces auto)";
    case FieldType::Calcule: return "Calcul automatique en temps réel";
    case FieldType::Select:
    case FieldType::Statut: return "Choisir une option";
    case FieldType::Textarea: return "Notes facultatives";
    default: return "Renseigner : " + shortLower;
    }
}

}  // namespace

FieldPresentation presentField(const FieldDefinition& field, std::string_view devise) {
    const Patterns& re = patterns();
    // A blank currency falls back to FCFA; spaces around a given currency are trimmed.
    const std::string_view deviseSaisie = trimWhiteSpace(devise);
    const std::string_view deviseEffective = deviseSaisie.empty() ? kDeviseParDefaut : deviseSaisie;

    FieldPresentation presentation;
    presentation.labelComplet = std::string(trimWhiteSpace(field.libelle.empty() ? field.cle : field.libelle));
    const std::string& complet = presentation.labelComplet;
    // Only pure currency groups are stripped here; the shortening rules then run on this text.
    const std::string sansDevise(trimWhiteSpace(re.currencyNote.replaceAll(complet, "")));
    const std::string shortened = shortLabel(complet, sansDevise);
    const std::string shortLower = toLowerCase(shortened);

    presentation.label = labelWithDevise(shortened, isMoney(field, re.mentionsCurrency.foundIn(complet)), deviseEffective);
    // The required marker " *" counts in the width, so a required field can miss a half column
    // that the same optional field would get.
    presentation.largeurEmEstimee = estimateWidthEm(field.obligatoire ? presentation.label + " *" : presentation.label);
    presentation.compatibleDemiColonne = halfCompatible(field, presentation.largeurEmEstimee);
    presentation.placeholder = placeholderOf(field, shortLower);
    presentation.hint = hintOf(field, firstNote(complet), shortLower);
    // Joins the untouched full label with the hint. For example, "Kilométrage (km)" gives
    // "Kilométrage (km) — Km".
    presentation.tooltip = complet + " — " + presentation.hint;
    presentation.telephone = field.type == FieldType::Texte && isTelephoneKey(field.cle);
    return presentation;
}

bool isTelephoneKey(std::string_view key) {
    // Splits on '_', drops trailing digits from each segment and compares in lower case.
    // "telephone2_client" and "contact_Tel" match, while "telephonique" and "tel-fixe" do not.
    for (std::size_t start = 0; start <= key.size();) {
        const std::size_t end = std::min(key.find('_', start), key.size());
        std::string_view segment = key.substr(start, end - start);
        while (!segment.empty() && segment.back() >= '0' && segment.back() <= '9') segment.remove_suffix(1);
        const std::string lower = toLowerCase(segment);
        if (lower == "telephone" || lower == "tel" || lower == "whatsapp") return true;
        start = end + 1;
    }
    return false;
}

double estimateWidthEm(std::string_view text) {
    static constexpr std::u32string_view kCapitalesAccentuees = U"ÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ";
    static constexpr std::u32string_view kEtroites = U"il1!.,;:'’|()[] ";
    static constexpr std::u32string_view kMoyennes = U"frtj-/";
    const auto in = [](std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; };
    double width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = decodeUtf8At(text, pos);
        // Classes are checked in order, so 'M' counts 0.92 before the capital rule applies. For
        // example, "Prix" = 0.68 + 0.42 + 0.32 + 0.56 = 1.98.
        if (in(U"MW@#%", c))
            width += 0.92;
        else if ((c >= 'A' && c <= 'Z') || in(kCapitalesAccentuees, c))
            width += 0.68;
        else if (c == 'm' || c == 'w')
            width += 0.78;
        else if (in(kEtroites, c))
            width += 0.32;
        else if (in(kMoyennes, c))
            width += 0.42;
        else
            width += 0.56;
    }
    return std::round(width * 100) / 100;
}

// Pairs greedily in field order: a half-compatible field waits for the next one, and two in a row
// both become Half. A waiting field followed by an incompatible field, or left at the end, becomes
// Full. For example, date, montant, date and a non-court texte give Half, Half, Full, Full.
std::map<std::string, PhoneWidth> phoneColumns(const std::vector<FieldDefinition>& fields, std::string_view devise) {
    std::map<std::string, PhoneWidth> widths;
    const FieldDefinition* pending = nullptr;
    for (const FieldDefinition& field : fields) {
        if (!presentField(field, devise).compatibleDemiColonne) {
            if (pending) widths[pending->cle] = PhoneWidth::Full;
            pending = nullptr;
            widths[field.cle] = PhoneWidth::Full;
        } else if (pending) {
            widths[pending->cle] = PhoneWidth::Half;
            widths[field.cle] = PhoneWidth::Half;
            pending = nullptr;
        } else {
            pending = &field;
        }
    }
    if (pending) widths[pending->cle] = PhoneWidth::Full;
    return widths;
}

}  // namespace kaldeo

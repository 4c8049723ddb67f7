#include "core/journal_chain.h"

namespace kaldeo {

std::string chainedText(std::string_view hashPrecedent, const JournalEntry& entry) {
    std::string text;
    text.reserve(hashPrecedent.size() + entry.horodatage.size() + entry.utilisateur.size() + entry.action.size() +
                 entry.cible.size() + entry.details.size() + 5);
    text.append(hashPrecedent).append("|").append(entry.horodatage).append("|").append(entry.utilisateur);
    text.append("|").append(entry.action).append("|").append(entry.cible).append("|").append(entry.details);
    return text;
}

bool journalOrderLess(const JournalEntry& a, const JournalEntry& b) {
    if (a.horodatage != b.horodatage) return a.horodatage < b.horodatage;
    return a.id < b.id;
}

void ChainWalker::accept(const JournalEntry& entry) {
    const std::size_t k = verdict_.total++;
    if (!verdict_.intact) return;
    if (entry.hashPrecedent != expected_ || sha256Hex_(chainedText(entry.hashPrecedent, entry)) != entry.hashCourant) {
        verdict_.intact = false;
        verdict_.anomalieIndex = k;
        return;
    }
    expected_ = entry.hashCourant;
}

ChainVerdict verifyChain(const std::vector<JournalEntry>& entries,
                         const std::function<std::string(std::string_view)>& sha256Hex) {
    ChainWalker walker(sha256Hex);
    for (const JournalEntry& entry : entries) walker.accept(entry);
    return walker.verdict();
}

}  // namespace kaldeo

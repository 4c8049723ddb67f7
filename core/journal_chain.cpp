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

ChainVerdict verifyChain(const std::vector<JournalEntry>& entries,
                         const std::function<std::string(std::string_view)>& sha256Hex) {
    ChainVerdict verdict;
    verdict.total = entries.size();
    std::string_view expected = genesisHash;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const JournalEntry& entry = entries[k];
        if (entry.hashPrecedent != expected || sha256Hex(chainedText(entry.hashPrecedent, entry)) != entry.hashCourant) {
            verdict.intact = false;
            verdict.anomalieIndex = k;
            return verdict;
        }
        expected = entry.hashCourant;
    }
    return verdict;
}

}  // namespace kaldeo

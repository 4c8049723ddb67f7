/*
 * Builds the pipe-joined text each entry's digest covers, orders entries by timestamp then id, and
 * checks the chain. ChainWalker starts expecting genesisHash and replaces that expectation with an
 * entry's own digest only once the entry passes. verifyChain feeds a whole vector through one
 * walker.
 */
#include "core/journal_chain.h"

namespace kaldeo {

void appendChainedText(std::string& out, const JournalEntryView& entry) {
    // The id and hashCourant are left out of the digested text; the predecessor's digest comes
    // first.
    out.append(entry.hashPrecedent).append("|").append(entry.horodatage).append("|").append(entry.utilisateur);
    out.append("|").append(entry.action).append("|").append(entry.cible).append("|").append(entry.details);
}

namespace {
JournalEntryView viewOf(const JournalEntry& entry) {
    return JournalEntryView{entry.horodatage, entry.utilisateur, entry.action, entry.cible, entry.details, entry.hashPrecedent, entry.hashCourant};
}
}  // namespace

std::string chainedText(std::string_view hashPrecedent, const JournalEntry& entry) {
    JournalEntryView view = viewOf(entry);
    // The stored predecessor digest is replaced by the given one, so a new entry's text can be
    // built before its hashPrecedent field is filled.
    view.hashPrecedent = hashPrecedent;
    std::string text;
    appendChainedText(text, view);
    return text;
}

bool journalOrderLess(const JournalEntry& a, const JournalEntry& b) {
    // Timestamps compare as strings, character by character, and the id breaks ties between equal
    // timestamps.
    if (a.horodatage != b.horodatage) return a.horodatage < b.horodatage;
    return a.id < b.id;
}

void ChainWalker::accept(const JournalEntry& entry) { accept(viewOf(entry)); }

void ChainWalker::accept(const JournalEntryView& entry) {
    // Every entry is counted, even after a failure; k is the zero-based index of this entry.
    const std::size_t k = verdict_.total++;
    if (!verdict_.intact) return;
    text_.clear();
    appendChainedText(text_, entry);
    // The first entry must carry genesisHash, 64 zeros, as its predecessor digest.
    if (entry.hashPrecedent != expected_ || sha256Hex_(text_) != entry.hashCourant) {
        verdict_.intact = false;
        verdict_.anomalieIndex = k;
        return;
    }
    // The expectation advances only after the entry has passed both checks.
    expected_.assign(entry.hashCourant);
}

ChainVerdict verifyChain(const std::vector<JournalEntry>& entries,
                         const std::function<std::string(std::string_view)>& sha256Hex) {
    ChainWalker walker(sha256Hex);
    for (const JournalEntry& entry : entries) walker.accept(entry);
    return walker.verdict();
}

}  // namespace kaldeo

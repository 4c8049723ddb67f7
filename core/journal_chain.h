#pragma once
// The hash-chained audit journal: the text each entry's digest is computed over, the order of the
// journal, and the walk that checks the chain. The digest function is passed in, so the rule is
// the same wherever SHA-256 comes from.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldeo {

struct JournalEntry {
    std::string id;
    std::string horodatage;
    std::string utilisateur;
    std::string action;
    std::string cible;
    std::string details;
    std::string hashPrecedent;
    std::string hashCourant;
};

inline const std::string genesisHash(64, '0');

// The hashed fields of an entry as read in place, for walks over many entries.
struct JournalEntryView {
    std::string_view horodatage;
    std::string_view utilisateur;
    std::string_view action;
    std::string_view cible;
    std::string_view details;
    std::string_view hashPrecedent;
    std::string_view hashCourant;
};

// hash_precedent|horodatage|utilisateur|action|cible|details, values unescaped.
std::string chainedText(std::string_view hashPrecedent, const JournalEntry& entry);
void appendChainedText(std::string& out, const JournalEntryView& entry);

// Journal order: horodatage ascending, then id ascending.
bool journalOrderLess(const JournalEntry& a, const JournalEntry& b);

struct ChainVerdict {
    bool intact = true;
    std::size_t total = 0;
    std::optional<std::size_t> anomalieIndex;
};

// Checks entries handed over one at a time in journal order, so that a long journal is never held
// in memory whole. After the first bad entry the verdict is settled; later entries are only counted.
class ChainWalker {
public:
    explicit ChainWalker(std::function<std::string(std::string_view)> sha256Hex) : sha256Hex_(std::move(sha256Hex)) {}
    void accept(const JournalEntry& entry);
    void accept(const JournalEntryView& entry);
    const ChainVerdict& verdict() const { return verdict_; }

private:
    std::function<std::string(std::string_view)> sha256Hex_;
    std::string expected_ = genesisHash;
    std::string text_;  // reused for each entry's chained text
    ChainVerdict verdict_;
};

// Walks entries already in journal order; stops at the first entry whose predecessor digest or own
// digest does not match.
ChainVerdict verifyChain(const std::vector<JournalEntry>& entries,
                         const std::function<std::string(std::string_view)>& sha256Hex);

}  // namespace kaldeo

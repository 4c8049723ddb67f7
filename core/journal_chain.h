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

// hash_precedent|horodatage|utilisateur|action|cible|details, values unescaped.
std::string chainedText(std::string_view hashPrecedent, const JournalEntry& entry);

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
    const ChainVerdict& verdict() const { return verdict_; }

private:
    std::function<std::string(std::string_view)> sha256Hex_;
    std::string expected_ = genesisHash;
    ChainVerdict verdict_;
};

// Walks entries already in journal order; stops at the first entry whose predecessor digest or own
// digest does not match.
ChainVerdict verifyChain(const std::vector<JournalEntry>& entries,
                         const std::function<std::string(std::string_view)>& sha256Hex);

}  // namespace kaldeo

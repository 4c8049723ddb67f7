/*
 * Tests the journal hash chain. chainedText builds the text an entry is hashed from, and
 * verifyChain recomputes every entry's digest with the function it is given. verifyChain then
 * reports whether the chain holds, how many entries it read and the index of the first broken
 * entry. journalOrderLess sets the order in which entries are read. Tests pass a local FNV-1a
 * digest, and buildChain links entries by hand so they are checked independently of chainedText.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/journal_chain.h"

namespace kaldeo {
namespace {

// Any function of the whole text will do for the walk; FNV-1a keeps the core tests free of a
// cryptographic library.
std::string fakeDigest(std::string_view text) {
    // This is the 64-bit FNV-1a offset basis. Each byte is XORed in and then multiplied by the FNV
    // prime.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    // The 16 zero-padded hex digits are followed by 48 'a', which gives a 64-character string.
    return std::string(hex) + std::string(48, 'a');
}

// A chain of `count` entries, linked with the text written out here rather than with
// chainedText, so that a wrong join in chainedText shows up as a broken chain.
std::vector<JournalEntry> buildChain(std::size_t count) {
    std::vector<JournalEntry> entries;
    // The first entry links to genesisHash, and each later entry's hashPrecedent is the previous
    // entry's hashCourant.
    std::string previous = genesisHash;
    for (std::size_t i = 0; i < count; ++i) {
        JournalEntry e;
        e.id = "id-" + std::to_string(i);
        // The millisecond field is padded to three digits, e.g. i=3 gives ".003Z" and i=11 gives
        // ".011Z". For the counts used here, the timestamps therefore rise with i as strings.
        e.horodatage = "2026-12-01T05:19:24." + std::string(i < 10 ? "00" : "0") + std::to_string(i) + "Z";
        e.utilisateur = "proprietaire";
        e.action = "MODIFICATION";
        e.cible = "ventes_librairie:v|" + std::to_string(i);  // "|" inside a value is hashed as is
        e.details = "version=" + std::to_string(i + 1);
        e.hashPrecedent = previous;
        e.hashCourant = fakeDigest(previous + "|" + e.horodatage + "|" + e.utilisateur + "|" + e.action + "|" + e.cible + "|" + e.details);
        previous = e.hashCourant;
        entries.push_back(e);
    }
    return entries;
}

TEST(JournalChain, TheChainedTextJoinsTheSixValuesUnescaped) {
    // The fields are given in declaration order: id, horodatage, utilisateur, action, cible,
    // details, hashPrecedent, hashCourant. The last two are not part of the joined text, and the
    // empty cible yields "||".
    const JournalEntry entry{"id", "2026-12-01T05:19:24.682Z", "a|b", "CREATION", "", "nb=2|x", "ignored", "ignored"};
    EXPECT_EQ(chainedText(genesisHash, entry), genesisHash + "|2026-12-01T05:19:24.682Z|a|b|CREATION||nb=2|x");
}

TEST(JournalChain, AnIntactChainAndAnEmptyOneVerify) {
    for (std::size_t count : {0u, 1u, 12u}) {
        // A count of 0 checks that an empty journal is intact with total 0.
        const ChainVerdict verdict = verifyChain(buildChain(count), fakeDigest);
        EXPECT_TRUE(verdict.intact) << count;
        EXPECT_EQ(verdict.total, count);
        EXPECT_FALSE(verdict.anomalieIndex.has_value());
    }
}

TEST(JournalChain, AnyChangedFieldIsReportedAtItsEntry) {
    using Field = std::string JournalEntry::*;
    // id is left out because it is not part of the hashed text.
    const Field fields[] = {&JournalEntry::horodatage, &JournalEntry::utilisateur, &JournalEntry::action, &JournalEntry::cible,
                            &JournalEntry::details,    &JournalEntry::hashPrecedent, &JournalEntry::hashCourant};
    for (std::size_t k : {0u, 5u, 11u}) {
        for (Field field : fields) {
            std::vector<JournalEntry> entries = buildChain(12);
            std::string& value = entries[k].*field;
            // Flipping the low bit of the last character changes one field. Even a changed
            // hashCourant must be reported at k itself, not at k+1.
            value.back() = static_cast<char>(value.back() ^ 1);
            const ChainVerdict verdict = verifyChain(entries, fakeDigest);
            EXPECT_FALSE(verdict.intact);
            EXPECT_EQ(verdict.anomalieIndex, k);
            EXPECT_EQ(verdict.total, 12u);  // the number read, also on failure
        }
    }
}

TEST(JournalChain, RemovalsAndReorderingsAreFoundExceptAtTheNewestEnd) {
    struct Case { const char* name; std::vector<std::size_t> order; bool intact; std::size_t anomaly; };
    // The anomaly index is the position in the given vector. "middle removed" breaks at 2 because
    // chain[3] sits there and its hashPrecedent names the missing chain[2]. Dropping the newest
    // entries leaves nothing that links to them.
    const Case cases[] = {
        {"first removed", {1, 2, 3, 4, 5}, false, 0},
        {"middle removed", {0, 1, 3, 4, 5}, false, 2},
        {"newest removed", {0, 1, 2, 3, 4}, true, 0},
        {"two newest removed", {0, 1, 2, 3}, true, 0},
        {"two swapped", {0, 2, 1, 3, 4, 5}, false, 1},
        {"one repeated", {0, 1, 1, 2, 3, 4, 5}, false, 2},
    };
    const std::vector<JournalEntry> chain = buildChain(6);
    for (const Case& c : cases) {
        std::vector<JournalEntry> entries;
        for (std::size_t i : c.order) entries.push_back(chain[i]);
        const ChainVerdict verdict = verifyChain(entries, fakeDigest);
        EXPECT_EQ(verdict.intact, c.intact) << c.name;
        EXPECT_EQ(verdict.total, c.order.size()) << c.name;
        // An anomaly index is only expected when the chain is broken.
        if (!c.intact) {
            EXPECT_EQ(verdict.anomalieIndex, c.anomaly) << c.name;
        }
    }
}

TEST(JournalChain, OrderIsTimestampThenIdentifier) {
    auto entry = [](std::string horodatage, std::string id) {
        JournalEntry e;
        e.horodatage = std::move(horodatage);
        e.id = std::move(id);
        return e;
    };
    // Timestamps are compared first, so "0" comes last despite the lowest id. The two entries with
    // equal timestamps fall back to id order, a before b.
    std::vector<JournalEntry> entries = {entry("2026-12-01T05:19:24.683Z", "0"), entry("2026-12-01T05:19:24.682Z", "b"),
                                         entry("2026-12-01T05:19:24.682Z", "a"), entry("2025-12-31T23:59:59.999Z", "z")};
    std::sort(entries.begin(), entries.end(), journalOrderLess);
    std::vector<std::string> ids;
    for (const JournalEntry& e : entries) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"z", "a", "b", "0"}));
    // The comparison must be irreflexive, as std::sort requires.
    EXPECT_FALSE(journalOrderLess(entries[1], entries[1]));
}

}  // namespace
}  // namespace kaldeo

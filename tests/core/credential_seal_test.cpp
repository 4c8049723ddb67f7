/*
 * Checks that sealing a digest is HMAC-SHA-256 of the digest text under the seal key.
 * withSealedCredentials replaces an account's pin and password digest strings with their seals and
 * sets empreintes_scellees. It leaves other fields, empty or non-string digests, already-marked
 * accounts and non-objects as they were.
 */
#include <gtest/gtest.h>

#include "core/credential_seal.h"

using namespace kaldeo;

TEST(CredentialSeal, IsHmacSha256OfTheDigestText) {
    // RFC 4231, test case 2.
    EXPECT_EQ(sealCredential("Jefe", "what do ya want for nothing?"), "5bdf81fabd1634cb875393e6219e324d695bee917f96e4b4592311c41fc939ef");
    // Two keys give two seals of the same digest, so the key really enters the result.
    EXPECT_NE(sealCredential("cle-a", "abcd"), sealCredential("cle-b", "abcd"));
}

TEST(CredentialSeal, AccountsAreSealedOnceAndOnlyTheirDigests) {
    const std::string key = "cle";
    struct Case {
        const char* what;
        Json account;
        Json expected;
    };
    const Case cases[] = {
        {"collaborator", Json{{"id", "c1"}, {"sel_hex", "ab"}, {"pin_hash_hex", "p1"}, {"mot_de_passe_hash_hex", "m1"}},
         Json{{"id", "c1"}, {"sel_hex", "ab"}, {"pin_hash_hex", sealCredential(key, "p1")}, {"mot_de_passe_hash_hex", sealCredential(key, "m1")},
              {"empreintes_scellees", true}}},
        {"owner, no password", Json{{"id", "c0"}, {"pin_hash_hex", "p0"}},
         Json{{"id", "c0"}, {"pin_hash_hex", sealCredential(key, "p0")}, {"empreintes_scellees", true}}},
        {"empty digest stays empty", Json{{"pin_hash_hex", ""}, {"mot_de_passe_hash_hex", 12}},
         Json{{"pin_hash_hex", ""}, {"mot_de_passe_hash_hex", 12}, {"empreintes_scellees", true}}},
        {"already sealed", Json{{"pin_hash_hex", "s"}, {"empreintes_scellees", true}}, Json{{"pin_hash_hex", "s"}, {"empreintes_scellees", true}}},
        {"not an object", Json::array({1}), Json::array({1})},
    };
    // The "already sealed" case shows the marker makes the operation idempotent: a second pass
    // returns the account unchanged instead of sealing a seal.
    for (const Case& c : cases) EXPECT_EQ(withSealedCredentials(c.account, key), c.expected) << c.what;
}

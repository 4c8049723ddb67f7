/*
 * Tests the helpers behind the LAN server's request handling. These include Content-Length parsing
 * with a cap, bearer token extraction, URL decoding and query lookup, and marker injection before
 * "</head>". They also cover path classification, choice of the reported local address, UTF-8-safe
 * text cuts, the sign-in failure delay, a 64-level JSON nesting limit and Host header matching.
 * Each test is a table of inputs with their expected results.
 */
#include <gtest/gtest.h>

#include "core/json_access.h"
#include "core/lan_request.h"
#include "core/sign_in_attempts.h"
#include "core/text_cut.h"

using namespace kaldeo;

TEST(LanRequest, ContentLengthForms) {
    struct Case { const char* value; std::size_t length; };
    // Only digits with an optional leading "+" are read, and anything else gives 0. Values above
    // maxLanBodyBytes are capped, even 18446744073709551615. One more than that, which overflows
    // 64 bits, gives 0.
    const Case cases[] = {
        {"12", 12}, {"+12", 12}, {"12abc", 0}, {"", 0}, {"+", 0}, {"-", 0}, {"-12", 0}, {" 12", 0},
        {"99999999", maxLanBodyBytes}, {"18446744073709551615", maxLanBodyBytes}, {"18446744073709551616", 0}, {"0", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(lanContentLength(c.value), c.length) << c.value;
}

TEST(LanRequest, BearerTokens) {
    struct Case { const char* value; const char* token; };
    const Case cases[] = {
        {"Bearer abc", "abc"}, {"bearer abc ", "abc"}, {"Bearer  abc\t", "abc"}, {"Basic abc", ""},
        {"BEARER abc", ""},    {"Bearer ", ""},        {"Bearer", ""},           {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(bearerToken(c.value), c.token) << c.value;
}

TEST(LanRequest, DecodingPathsAndQueries) {
    struct Case { const char* encoded; const char* decoded; };
    const Case cases[] = {
        {"/%2E%2E/secret.txt", "/../secret.txt"}, {"/a+b", "/a b"},        {"/%C3%A9t%C3%A9", "/été"},
        {"/%zz", "/%zz"},                         {"/%4", "/%4"},          {"/%FF", "/\xEF\xBF\xBD"},
        {"ALICE", "ALICE"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUrlComponent(c.encoded), c.decoded) << c.encoded;

    EXPECT_EQ(queryParameter("identifiant=alice", "identifiant"), "alice");
    // The first matching name wins, and a name must match whole, so "identifiants" does not count.
    // A name with no "=" gives an empty value rather than nullopt.
    EXPECT_EQ(queryParameter("x=1&identifiant=bob&identifiant=eve", "identifiant"), "bob");
    EXPECT_EQ(queryParameter("identifiants=bob", "identifiant"), std::nullopt);
    EXPECT_EQ(queryParameter("identifiant", "identifiant"), "");
    EXPECT_EQ(queryParameter("", "identifiant"), std::nullopt);
}

TEST(LanRequest, TheHostMarkerGoesBeforeEveryHeadEnd) {
    EXPECT_EQ(wifiHostMarker.size(), 44u);
    EXPECT_EQ(withWifiHostMarker("<head></head><b>"), std::string("<head>") + std::string(wifiHostMarker) + "</head><b>");
    // The marker goes before every "</head>", and with none present it is put at the start.
    EXPECT_EQ(withWifiHostMarker("a</head>b</head>"),
              "a" + std::string(wifiHostMarker) + "</head>b" + std::string(wifiHostMarker) + "</head>");
    EXPECT_EQ(withWifiHostMarker("<p>"), std::string(wifiHostMarker) + "<p>");
}

TEST(LanRequest, WhatAPathAsksFor) {
    using Kind = UiTarget::Kind;
    struct Case { const char* path; Kind kind; const char* file; };
    // Any path containing "..", even inside a name like "a..b", is refused. Leading slashes are
    // dropped from the file that is served.
    const Case cases[] = {
        {"/", Kind::Page, ""},
        {"/rejoindre-equipe", Kind::Page, ""},
        {"/rejoindre-equipe/x.js", Kind::Page, ""},
        {"/modules/ventes", Kind::Page, ""},
        {"/assets/app.js", Kind::File, "assets/app.js"},
        {"//favicon.svg", Kind::File, "favicon.svg"},
        {"/../secret.txt", Kind::Refused, ""},
        {"/a..b/c.txt", Kind::Refused, ""},
    };
    for (const Case& c : cases) {
        const UiTarget target = uiTarget(c.path);
        EXPECT_EQ(target.kind, c.kind) << c.path;
        EXPECT_EQ(target.file, c.file) << c.path;
    }
}

TEST(LanRequest, TheReportedAddressIsTheFirstReachableOne) {
    // Packs four octets into one 32-bit value with a as the highest byte.
    const auto ip = [](unsigned a, unsigned b, unsigned c, unsigned d) { return (a << 24) | (b << 16) | (c << 8) | d; };
    struct Case { std::vector<std::uint32_t> candidates; const char* chosen; };
    const Case cases[] = {
        {{ip(192, 168, 1, 20)}, "192.168.1.20"},
        {{ip(169, 254, 10, 20)}, "127.0.0.1"},
        {{ip(127, 0, 1, 1), 0, ip(169, 254, 0, 1), ip(10, 0, 0, 7)}, "10.0.0.7"},
        {{}, "127.0.0.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseLocalAddress(c.candidates), c.chosen);
}

TEST(TextCut, CutsNeverSplitACharacter) {
    struct Case { std::string text; std::size_t bytes; std::string kept; };
    // The longest prefix within the byte limit that ends on a character boundary is kept. For "a"
    // plus a two-byte character, a limit of 2 keeps only "a", and two three-byte characters under
    // a limit of 4 keep one.
    const Case cases[] = {
        {"abc", 5, "abc"}, {"abcdef", 3, "abc"}, {"a\xC3\xA9", 2, "a"}, {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC"}, {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(prefixWithinBytes(c.text, c.bytes), c.kept) << c.text;
    // firstCharacters counts characters, not bytes. echoed keeps 40 characters and adds "…" once a
    // text is longer.
    EXPECT_EQ(firstCharacters("été à Lomé", 3), "été");
    EXPECT_EQ(echoed("court"), "court");
    EXPECT_EQ(echoed(std::string(41, 'x')), std::string(40, 'x') + "…");
}

TEST(SignInAttempts, FiveFreeFailuresThenAGrowingWait) {
    SignInFailures failures;
    const std::int64_t t = 1'000'000;
    // Four failures in a row cost no wait.
    for (int i = 0; i < 4; ++i) failures = afterSignInFailure(failures, t);
    EXPECT_EQ(signInWaitMs(failures, t), 0);
    struct Step { std::int64_t failAt; std::int64_t checkAt; std::int64_t wait; };
    // The seventh failure doubles the wait to two minutes, counted from that failure.
    const Step steps[] = {
        {t, t, 30'000},                  // fifth failure: 30 s
        {t + 30'000, t + 40'000, 50'000},  // sixth: 1 min from it
        {t + 90'000, t + 90'000, 120'000},
    };
    for (const Step& s : steps) {
        failures = afterSignInFailure(failures, s.failAt);
        EXPECT_EQ(signInWaitMs(failures, s.checkAt), s.wait) << failures.count;
    }
    for (int i = 0; i < 10; ++i) failures = afterSignInFailure(failures, t + 100'000);
    EXPECT_EQ(signInWaitMs(failures, t + 100'000), 15 * 60'000);  // never more than 15 minutes
    // Once an hour has passed since the last failure, the wait is gone. The next failure then
    // starts the count again at 1.
    EXPECT_EQ(signInWaitMs(failures, t + 100'000 + 60 * 60'000 + 1), 0);  // an hour later it is forgotten
    EXPECT_EQ(afterSignInFailure(failures, t + 100'000 + 60 * 60'000 + 1).count, 1);
    // 29001 ms rounds up to 30 whole seconds in the message.
    EXPECT_EQ(signInWaitMessage(29'001), "Trop de tentatives de connexion. Réessayez dans 30 secondes.");
}

TEST(JsonDepth, OutsideTextNestedDeeperThan64LevelsIsRefused) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseJson(nested(64)).has_value());
    EXPECT_FALSE(parseJson(nested(65)).has_value());
    // A 150000-level text is refused with the nesting message, not with the generic invalid-JSON
    // one.
    const auto refused = readJson(nested(150000));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "JSON refusé : plus de 64 niveaux d'imbrication.");
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(parseJson("[\"" + std::string(100, '[') + "\\\"{\"]").has_value());
    EXPECT_EQ(readJson("{pas du json").error().message, "JSON invalide.");
}

TEST(LanRequest, HostHeadersNameThisMachineWithItsPort) {
    // Names are lowercased and given the port. A repeated name is dropped, keeping the first one's
    // place.
    const auto accepted = acceptedHosts({"192.168.1.20", "127.0.0.1", "localhost", "Equipe.Test", "127.0.0.1"}, 47820);
    EXPECT_EQ(accepted, (std::vector<std::string>{"192.168.1.20:47820", "127.0.0.1:47820", "localhost:47820", "equipe.test:47820"}));
    struct Case { std::optional<std::string_view> host; bool accepted; };
    // Only an exact match of name and port is accepted, so a missing port, another port or an
    // appended suffix fails. A request without a Host header is accepted.
    const Case cases[] = {
        {"192.168.1.20:47820", true}, {"LOCALHOST:47820", true}, {"equipe.test:47820", true}, {std::nullopt, true},
        {"evil.test:47820", false},   {"127.0.0.1", false},      {"127.0.0.1:47821", false},  {"", false},
        {"localhost:47820.evil.test", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isAcceptedHost(c.host, accepted), c.accepted) << c.host.value_or("(none)");
}

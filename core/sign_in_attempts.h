#pragma once
// Limits on failed sign-ins, kept per account and per network address: the first five failures
// cost nothing, then each further attempt must wait, twice as long after every new failure (30 s,
// 1 min, 2 min, … up to 15 min). An hour without failure forgets the count.
#include <cstdint>
#include <string>

namespace kaldeo {

inline constexpr int freeSignInFailures = 5;

struct SignInFailures {
    int count = 0;
    std::int64_t lastMs = 0;  // time of the last failure
};

// Milliseconds still to wait before the next attempt is heard; 0 when it may be made now.
std::int64_t signInWaitMs(const SignInFailures& failures, std::int64_t nowMs);

// The record after one more failure at `nowMs`.
SignInFailures afterSignInFailure(SignInFailures failures, std::int64_t nowMs);

// Whether the record may be dropped: it no longer delays anything.
bool signInFailuresForgotten(const SignInFailures& failures, std::int64_t nowMs);

// "Trop de tentatives de connexion. Réessayez dans {n} secondes." with n rounded up.
std::string signInWaitMessage(std::int64_t waitMs);

}  // namespace kaldeo

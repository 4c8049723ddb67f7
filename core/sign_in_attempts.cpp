/*
 * Derives the delay before a sign-in attempt from a record of the failure count and the last
 * failure time in milliseconds. Only afterSignInFailure grows the count, and it restarts at 1 once
 * the record is forgotten.
 */
#include "core/sign_in_attempts.h"

#include <algorithm>

namespace kaldeo {

namespace {

constexpr std::int64_t firstWaitMs = 30'000;
constexpr std::int64_t longestWaitMs = 15 * 60'000;
constexpr std::int64_t forgetAfterMs = 60 * 60'000;

// A count of 5 waits 30 000 ms and 6 waits 60 000. A count of 10 doubles five times to 960 000 and
// is capped at 900 000; the loop stops at the cap.
std::int64_t waitAfter(int count) {
    if (count < freeSignInFailures) return 0;
    std::int64_t wait = firstWaitMs;
    for (int i = freeSignInFailures; i < count && wait < longestWaitMs; ++i) wait *= 2;
    return std::min(wait, longestWaitMs);
}

}  // namespace

std::int64_t signInWaitMs(const SignInFailures& failures, std::int64_t nowMs) {
    if (signInFailuresForgotten(failures, nowMs)) return 0;
    const std::int64_t until = failures.lastMs + waitAfter(failures.count);
    return std::max<std::int64_t>(0, until - nowMs);
}

SignInFailures afterSignInFailure(SignInFailures failures, std::int64_t nowMs) {
    if (signInFailuresForgotten(failures, nowMs)) failures.count = 0;
    return SignInFailures{failures.count + 1, nowMs};
}

bool signInFailuresForgotten(const SignInFailures& failures, std::int64_t nowMs) {
    return failures.count == 0 || nowMs - failures.lastMs > forgetAfterMs;
}

std::string signInWaitMessage(std::int64_t waitMs) {
    // Rounded up: 1 001 ms shows 2 seconds.
    const std::int64_t seconds = (waitMs + 999) / 1000;
    return "Trop de tentatives de connexion. Réessayez dans " + std::to_string(seconds) + (seconds > 1 ? " secondes." : " seconde.");
}

}  // namespace kaldeo

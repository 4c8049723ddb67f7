#pragma once
// A budget of wrong invitation codes shared by every network address: a guesser who changes
// address at each attempt still meets it. Codes have six digits and an invitation lives 15
// minutes, so with at most `wrongCodeBudget` wrong codes heard in any span of `wrongCodeWindowMs`,
// an invitation meets at most 501 guesses in its whole life (one more when the window slides by
// a millisecond at its ends): a chance of at most 501 in 1,000,000, about 0.05 %, of being found.
// Once the budget is spent every address waits until the oldest wrong code leaves the window.
#include <cstdint>
#include <deque>
#include <string>

namespace kaldeo::team {

inline constexpr std::size_t wrongCodeBudget = 500;
inline constexpr std::int64_t wrongCodeWindowMs = 15 * 60 * 1000;

struct WrongCodes {
    std::deque<std::int64_t> timesMs;  // the wrong codes still in the window, oldest first
};

// Milliseconds before a code is heard again; 0 when the budget is not spent at `nowMs`.
std::int64_t wrongCodeWaitMs(const WrongCodes& codes, std::int64_t nowMs);

// Notes one more wrong code at `nowMs`, forgetting those that left the window.
void noteWrongCode(WrongCodes& codes, std::int64_t nowMs);

// "Trop de codes d'invitation erronés sur l'appareil maître. Réessayez dans {n} minutes ou
// demandez une nouvelle invitation au propriétaire." with n rounded up.
std::string wrongCodeWaitMessage(std::int64_t waitMs);

}  // namespace kaldeo::team

#include "core/team/code_guesses.h"

namespace kaldeo::team {

namespace {

void forgetOutside(std::deque<std::int64_t>& times, std::int64_t nowMs) {
    while (!times.empty() && times.front() <= nowMs - wrongCodeWindowMs) times.pop_front();
}

}  // namespace

std::int64_t wrongCodeWaitMs(const WrongCodes& codes, std::int64_t nowMs) {
    // Those in the window are the last ones noted: only the oldest of a full budget can free a place.
    if (codes.timesMs.size() < wrongCodeBudget) return 0;
    const std::int64_t oldestInBudget = codes.timesMs[codes.timesMs.size() - wrongCodeBudget];
    const std::int64_t freedAt = oldestInBudget + wrongCodeWindowMs;
    return freedAt > nowMs ? freedAt - nowMs : 0;
}

void noteWrongCode(WrongCodes& codes, std::int64_t nowMs) {
    forgetOutside(codes.timesMs, nowMs);
    codes.timesMs.push_back(nowMs);
}

std::string wrongCodeWaitMessage(std::int64_t waitMs) {
    const std::int64_t minutes = (waitMs + 59'999) / 60'000;
    return "Trop de codes d'invitation erronés sur l'appareil maître. Réessayez dans " + std::to_string(minutes) +
           (minutes > 1 ? " minutes" : " minute") + " ou demandez une nouvelle invitation au propriétaire.";
}

}  // namespace kaldeo::team

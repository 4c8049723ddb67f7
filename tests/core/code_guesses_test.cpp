#include <gtest/gtest.h>

#include "core/team/code_guesses.h"

using namespace kaldeo::team;

TEST(CodeGuesses, TheBudgetIsSharedAndFreedAsTheWindowSlides) {
    WrongCodes codes;
    const std::int64_t t0 = 1'000'000'000;
    for (std::size_t i = 0; i + 1 < wrongCodeBudget; ++i) noteWrongCode(codes, t0);
    EXPECT_EQ(wrongCodeWaitMs(codes, t0), 0);
    noteWrongCode(codes, t0 + 60'000);  // the last place, a minute later
    struct Case {
        std::int64_t atMs;
        std::int64_t waitMs;
    };
    const Case cases[] = {
        {t0 + 60'000, wrongCodeWindowMs - 60'000},
        {t0 + wrongCodeWindowMs - 1, 1},
        {t0 + wrongCodeWindowMs, 0},  // the first ones leave the window
    };
    for (const Case& c : cases) EXPECT_EQ(wrongCodeWaitMs(codes, c.atMs), c.waitMs) << c.atMs - t0;

    // Once the old ones left, one place is taken again and the next wait ends with the newest.
    noteWrongCode(codes, t0 + wrongCodeWindowMs);
    EXPECT_EQ(codes.timesMs.size(), 2u);
    EXPECT_EQ(wrongCodeWaitMs(codes, t0 + wrongCodeWindowMs), 0);

    // Never more than the budget in any window: a guesser meets an invitation at most this often.
    WrongCodes steady;
    std::size_t heard = 0;
    for (std::int64_t t = t0; t < t0 + wrongCodeWindowMs; t += 100)
        if (wrongCodeWaitMs(steady, t) == 0) {
            noteWrongCode(steady, t);
            ++heard;
        }
    EXPECT_EQ(heard, wrongCodeBudget);
    EXPECT_LT(double(wrongCodeBudget + 1) / 1e6, 0.001);
}

TEST(CodeGuesses, TheWaitIsToldInWholeMinutes) {
    EXPECT_EQ(wrongCodeWaitMessage(1), "Trop de codes d'invitation erronés sur l'appareil maître. Réessayez dans 1 minute ou demandez une "
                                       "nouvelle invitation au propriétaire.");
    EXPECT_EQ(wrongCodeWaitMessage(14 * 60'000 + 1), "Trop de codes d'invitation erronés sur l'appareil maître. Réessayez dans 15 "
                                                     "minutes ou demandez une nouvelle invitation au propriétaire.");
}

// The shared purse and the countdown text.

#include <gtest/gtest.h>

#include <limits>

#include "game/economy/Countdown.h"
#include "game/economy/Purse.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

// Largest int balance. Starting five below it, a grant of 100 would pass the limit by 95, so the
// test can see the sum stop here instead of wrapping to a negative balance.
constexpr int kTop = std::numeric_limits<int>::max();

class PurseTest : public EconomyTest {};

TEST_F(PurseTest, GrantsSaturateAndBadSpendsChangeNothing) {
    Purse purse(user());
    user().Coins = kTop - 5;
    purse.GrantCoins(100);
    EXPECT_EQ(user().Coins, kTop);
    purse.GrantDiamonds(-3);
    EXPECT_EQ(user().Diamonds, 0);

    user().Diamonds = 10;
    const struct {
        int price;
        bool paid;
        int left;
    } spends[] = {{-1, false, 10}, {11, false, 10}, {10, true, 0}};
    for (const auto& s : spends) {
        SCOPED_TRACE(s.price);
        // Refilled for each row, so a row's result can't depend on what the row before it spent.
        user().Diamonds = 10;
        EXPECT_EQ(purse.SpendDiamonds(s.price), s.paid);
        EXPECT_EQ(user().Diamonds, s.left);
    }
}

TEST_F(PurseTest, AChangeIsSavedBeforeTheHeaderRefreshes) {
    Purse(user()).GrantCoins(25);
    EXPECT_TRUE(SaveAndShowEconomy());
    EXPECT_EQ(Reloaded().Coins, 25);
    EXPECT_EQ(header.refreshes, 1);
}

TEST(Countdown, ShowsTotalHours) {
    using engine::TimeSpan;
    // Hours grow past 24 instead of turning into days: 36 hours and 59 seconds read 36:00:59. A
    // span below zero reads as zeros, without a minus sign.
    const struct {
        TimeSpan remaining;
        const char* text;
    } cases[] = {
        {TimeSpan::FromSeconds(3 * 3600 + 4 * 60 + 5), "03:04:05"},
        {TimeSpan::FromHours(24), "24:00:00"},
        {TimeSpan::FromHours(36) + TimeSpan::FromSeconds(59), "36:00:59"},
        {-TimeSpan::FromSeconds(4), "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatCountdown(c.remaining), c.text);
}

}  // namespace

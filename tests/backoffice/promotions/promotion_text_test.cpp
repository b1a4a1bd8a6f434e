// The gift description a scheme is stored with.
#include "backoffice/promotions/promotion_sql.h"

#include <gtest/gtest.h>

// Runs GiftDescription over a table of quantities; the binary noise of 0.1 + 0.2 and the excess in
// 2.0004 must vanish, giving 0.3 and 2.
TEST(GiftDescription, BuyQuantityAndTheSumOfTheGiftsInTheirShortestForm)
{
    struct Case {
        double buy, gifts;
        const char* text;
    } cases[] = {
        {2, 1, "买2送1"}, {3, 3, "买3送3"}, {1.5, 0.5, "买1.5送0.5"}, {0.1 + 0.2, 2.0004, "买0.3送2"}, {10, 100, "买10送100"},
    };
    for (const Case& c : cases) EXPECT_EQ(GiftDescription(c.buy, c.gifts), QString::fromUtf8(c.text)) << c.text;
}

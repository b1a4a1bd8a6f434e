#pragma once
// A table of amount-rule cases: the steps a clerk takes, and D, P, R, O, Y worked out by hand.
#include "backoffice/documents/document_amounts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace backoffice_testing {

inline engine::Money M(double v) { return engine::Money::fromDouble(v); }

struct TAmountCase {
    const char* name;
    std::function<void(TDocumentAmounts&)> steps;
    double D, P, R, O, Y;
    int ticked = -1; // 0 or 1: whether the deduction is ticked (and enabled) afterwards; -1 not checked
};

inline void ExpectAmounts(const std::vector<TAmountCase>& cases)
{
    for (const TAmountCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDocumentAmounts a;
        c.steps(a);
        EXPECT_EQ(a.D, M(c.D));
        EXPECT_EQ(a.P, M(c.P));
        EXPECT_EQ(a.R, M(c.R));
        EXPECT_EQ(a.O, M(c.O));
        EXPECT_EQ(a.Y, M(c.Y));
        if (c.ticked >= 0) {
            EXPECT_EQ(a.prepaymentEnabled && a.ticked, c.ticked == 1);
        }
    }
}

} // namespace backoffice_testing

#pragma once
// The amount checks every document posting makes before it converts anything to money: each amount
// of the header and of the lines, and each line's quantity times price, lies within the range of
// money; the header's amount due is what its lines add up to, and its discount no more than that.
#include "engine/posting/stock_posting.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace engine::posting {

// Refuses the document unless every value is a finite amount within the range of money.
void requireMoneyAmounts(std::initializer_list<double> amounts);

// Refuses a line whose quantity, price, discount rate, amount as sent or quantity times price falls
// outside the range of money.
void requireLineAmounts(const MovementLine& line, double sentAmount = 0);

// The line's amount as the document adds it up: price times rate times quantity, to four decimals.
double lineAmount(const MovementLine& line);

// Refuses a discount rate of 0 or below or above 1.
void requireDiscountRate(const MovementLine& line);

// Refuses a header whose amount due differs from the sum of the line amounts by more than the
// rounding of four decimals per line, or whose discount is above the amount due. `dueName` names
// the amount due as the screen labels it ("应收金额", "应付金额").
void requireDueOfLines(double due, double discount, const std::vector<double>& lineAmounts, const std::string& dueName);

} // namespace engine::posting

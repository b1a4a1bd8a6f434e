/*
 * Computes line amounts and checks a document's figures, throwing PostingRefused at the first
 * violation. The amounts lineAmount rounds one by one are what requireDueOfLines adds up, so its
 * tolerance grows with the number of lines.
 */
#include "engine/posting/document_amounts.h"

#include "engine/common/money.h"

#include <cmath>

namespace engine::posting {

namespace {

constexpr double kRoundingPerLine = 0.00005;

std::string productRefusal(const MovementLine& line, const char* what)
{
    return "商品[" + line.productId + "]的" + what + "，不能保存！";
}

} // namespace

void requireMoneyAmounts(std::initializer_list<double> amounts)
{
    for (double v : amounts)
        if (!isMoneyValue(v)) throw PostingRefused("单据金额不正确，不能保存！");
}

void requireLineAmounts(const MovementLine& line, double sentAmount)
{
    // Two factors within the range can have a product outside it, so the products are tested as
    // well.
    const bool inRange = isMoneyValue(line.quantity) && isMoneyValue(line.price) && isMoneyValue(line.discount) &&
                         isMoneyValue(sentAmount) && isMoneyValue(line.quantity * line.price) &&
                         isMoneyValue(line.quantity * line.price * line.discount);
    if (!inRange) throw PostingRefused(productRefusal(line, "数量或金额超出范围"));
}

// Price 3.3333 at rate 0.9 for 3 units is 8.99991, rounded to 8.9999.
double lineAmount(const MovementLine& line) { return roundMoney(line.price * line.discount * line.quantity); }

void requireDiscountRate(const MovementLine& line)
{
    // The negated comparison also refuses NaN; 1e-9 admits a rate of 1 with floating-point noise.
    if (!(line.discount > 0) || line.discount > 1 + 1e-9) throw PostingRefused(productRefusal(line, "折扣率必须大于0且不大于1"));
}

void requireDueOfLines(double due, double discount, const std::vector<double>& lineAmounts, const std::string& dueName)
{
    double sum = 0;
    for (double a : lineAmounts) sum += a;
    // Half a fourth decimal per line and one more for the header: three lines allow 0.0002.
    const double tolerance = kRoundingPerLine * static_cast<double>(lineAmounts.size() + 1);
    if (std::fabs(roundMoney(due) - roundMoney(sum)) > tolerance)
        throw PostingRefused(dueName + Money::fromDouble(due).toString(2) + "与商品金额合计" + Money::fromDouble(sum).toString(2) +
                             "不符，不能保存！");
    if (discount > due + kRoundingPerLine) throw PostingRefused("优惠金额不能大于" + dueName + "，不能保存！");
}

} // namespace engine::posting

/*
 * Reprices the current line of a sale when its mode, unit price, quantity or discount rate
 * changes. A command puts the row in edit, writes its inputs and has both amounts recomputed from
 * them before Post; turning a line into a gift writes a zero amount instead. The status text in bz
 * decides the sign of a quantity and which lines an all-lines discount passes over. Refusals come
 * back as text for the caller to show.
 */
#include "pos/lines/line_commands.h"

#include "common/data/client_data_set.h"
#include "pos/sale/sale_lines.h"

#include <cmath>

namespace {

TField LineField(const TClientDataSet& lines, const char* name) { return lines.FieldByName(QString::fromLatin1(name)); }

// zhj and zje of the current line (in edit) from its dj, DZL and sl.
void RecomputeLineAmounts(TClientDataSet& lines)
{
    const engine::Money zhj = SalePrice(LineField(lines, "dj").AsMoney(), LineField(lines, "DZL").AsFloat());
    LineField(lines, "zhj").SetAsMoney(zhj);
    // Built on the zhj just found: dj 10, DZL 0.9 and sl -2 give zhj 9 and zje -18.
    LineField(lines, "zje").SetAsMoney(LineAmount(zhj, LineField(lines, "sl").AsFloat()));
}

// A gift holds DZL 0; writing a rate of 0.8 over it would put a price back on the line.
bool SkippedByAllLines(const TClientDataSet& lines)
{
    return LineField(lines, "bz").AsString() == SaleModeStatus(TSaleMode::Gift) || IsCountedServiceLine(lines);
}

void DiscountCurrentLine(TClientDataSet& lines, bool onTop, double rate)
{
    lines.Edit();
    const double now = LineField(lines, "DZL").AsFloat();
    // With DZL 0.9 and rate 0.8, on top gives 0.72, otherwise 0.8.
    LineField(lines, "DZL").SetAsFloat(onTop ? now * rate : rate);
    RecomputeLineAmounts(lines);
    lines.Post();
}

} // namespace

// These texts are stored in bz and compared there: a line marked with any other text reads as a
// sale.
QString SaleModeStatus(TSaleMode mode)
{
    switch (mode) {
    case TSaleMode::Return: return QStringLiteral("退货");
    case TSaleMode::Gift: return QStringLiteral("赠送");
    case TSaleMode::Sale: break;
    }
    return QStringLiteral("销售");
}

TSaleMode SaleModeOfStatus(const QString& status)
{
    if (status == SaleModeStatus(TSaleMode::Return)) return TSaleMode::Return;
    if (status == SaleModeStatus(TSaleMode::Gift)) return TSaleMode::Gift;
    return TSaleMode::Sale;
}

QString HandGiftRemark() { return QStringLiteral("手工赠送"); }

bool IsHandGift(const TClientDataSet& lines) { return LineField(lines, "spbz").AsString() == HandGiftRemark(); }

bool IsCountedServiceLine(const TClientDataSet& lines) { return LineField(lines, "Jcxf").AsInteger() != 0; }

void SetLineSaleMode(TClientDataSet& lines, TSaleMode mode, double ruledRate)
{
    // Must be read before bz is overwritten below.
    const bool wasGift = LineField(lines, "bz").AsString() == SaleModeStatus(TSaleMode::Gift);
    lines.Edit();
    LineField(lines, "bz").SetAsString(SaleModeStatus(mode));
    if (mode == TSaleMode::Gift) {
        // This branch returns without RecomputeLineAmounts, which with DZL 0 would wipe zhj as
        // well.
        LineField(lines, "DZL").SetAsFloat(0);
        LineField(lines, "zje").SetAsMoney(engine::Money());
        // A counted-service use keeps its own remark; any other line becomes a gift given by hand.
        if (!IsCountedServiceLine(lines)) LineField(lines, "spbz").SetAsString(HandGiftRemark());
        lines.Post();
        return;
    }
    // Dropping the sign first makes the command repeatable: -3 set to return again stays -3, and
    // set to sale becomes 3.
    const double quantity = std::fabs(LineField(lines, "sl").AsFloat());
    LineField(lines, "sl").SetAsFloat(mode == TSaleMode::Return ? -quantity : quantity);
    // A change between sale and return keeps the line's rate; a former gift has DZL 0 and needs
    // ruledRate.
    if (wasGift) {
        LineField(lines, "DZL").SetAsFloat(ruledRate);
        if (IsHandGift(lines)) LineField(lines, "spbz").SetAsString(QString());
    }
    RecomputeLineAmounts(lines);
    lines.Post();
}

void SetLinePrice(TClientDataSet& lines, engine::Money price)
{
    lines.Edit();
    LineField(lines, "dj").SetAsMoney(price);
    LineField(lines, "DZL").SetAsFloat(1);
    RecomputeLineAmounts(lines);
    lines.Post();
}

std::optional<QString> SetLineQuantity(TClientDataSet& lines, double typed)
{
    // The limit is half of the third decimal: 0.0004 would round to 0.000. Testing before Edit
    // leaves a refused line untouched.
    if (!std::isfinite(typed) || std::fabs(typed) < 0.0005) return QStringLiteral("数量不能为0，请重新输入！");
    const bool isReturn = LineField(lines, "bz").AsString() == SaleModeStatus(TSaleMode::Return);
    lines.Edit();
    LineField(lines, "sl").SetAsFloat(isReturn ? -std::fabs(typed) : std::fabs(typed));
    RecomputeLineAmounts(lines);
    lines.Post();
    return std::nullopt;
}

std::optional<QString> CheckDiscountRate(double rate)
{
    // Both ends are allowed. ApplyDiscount does not test its rate, so callers check it here first.
    if (std::isfinite(rate) && rate >= 0 && rate <= 1) return std::nullopt;
    return QStringLiteral("折扣率不在正确的范围内，请重新输入！");
}

void ApplyDiscount(TClientDataSet& lines, TDiscountMode mode, double rate)
{
    if (lines.IsEmpty()) return;
    const bool onTop = mode == TDiscountMode::SingleOnTop || mode == TDiscountMode::AllOnTop;
    if (mode == TDiscountMode::Single || mode == TDiscountMode::SingleOnTop) {
        DiscountCurrentLine(lines, onTop, rate);
        return;
    }
    // The loop moves the current record, so its number is kept for the return.
    const int current = lines.RecNo();
    lines.DisableControls();
    for (lines.First(); !lines.Eof(); lines.Next())
        if (!SkippedByAllLines(lines)) DiscountCurrentLine(lines, onTop, rate);
    lines.EnableControls();
    lines.SetRecNo(current);
}

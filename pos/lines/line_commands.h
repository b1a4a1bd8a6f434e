#pragma once
// The line commands of the sales screen as plain functions on the current line of the line table
// (CDS_Ls): sale mode, price, quantity and discount. Amounts are money of four decimals:
// zhj = dj x DZL, zje = zhj x sl.
#include "engine/common/money.h"

#include <QString>

#include <optional>

class TClientDataSet;

// The three sale modes of a line and their status texts ("销售", "退货", "赠送").
enum class TSaleMode { Sale = 0, Return = 1, Gift = 2 };
QString SaleModeStatus(TSaleMode mode);
TSaleMode SaleModeOfStatus(const QString& status);

// A gift line given by hand (its remark): apart from the gift schemes, whose own gift lines never
// take it for theirs.
QString HandGiftRemark();
bool IsHandGift(const TClientDataSet& lines);     // the current line
bool IsCountedServiceLine(const TClientDataSet& lines);

// Sale mode of the current line. "销售" and "退货" set the sign of sl and zje; "赠送" sets DZL and zje to
// 0 and keeps dj, zhj and sl. A line that leaves "赠送" is priced again: `ruledRate` is the rate the
// price rule gives it now (zhj and zje follow).
void SetLineSaleMode(TClientDataSet& lines, TSaleMode mode, double ruledRate);

// Price change: dj = zhj = price, DZL = 1, zje = sl x price.
void SetLinePrice(TClientDataSet& lines, engine::Money price);

// Quantity change: the typed quantity takes its sign from the line's status (negative on a return
// line, positive otherwise), so that a quantity never turns a sale into a return; 0 is refused.
// Returns the refusal text, or nothing when the line was changed.
std::optional<QString> SetLineQuantity(TClientDataSet& lines, double typed);

// The four discount modes in the dialog's order.
enum class TDiscountMode { Single = 0, All = 1, SingleOnTop = 2, AllOnTop = 3 };
// The rate bounds 0..1; the refusal text otherwise.
std::optional<QString> CheckDiscountRate(double rate);
// Applies the rate: to the current line or every line, replacing or multiplying DZL. The all-lines
// modes leave gift and counted-service lines alone. The current line stays current.
void ApplyDiscount(TClientDataSet& lines, TDiscountMode mode, double rate);

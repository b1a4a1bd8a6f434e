/*
 * Checks and recalculates document lines as they are posted. The table's BeforePost hook runs
 * CellRule, which either refuses the line by throwing or writes back rounded values and the
 * amount. Code that posts lines itself goes through Programmatic, which switches the rule off by a
 * counter.
 */
#include "backoffice/documents/document_lines.h"

#include "backoffice/masterdata/pickers/document_lines.h"

#include <QUuid>

#include <cmath>

TDocumentLines::TDocumentLines(TClientDataSet& lines, bool rateCell) : lines_(lines), rateCell_(rateCell)
{
    CreateDocumentLines(lines_);
    // The hook captures this object, so it must live as long as lines are posted to the table.
    lines_.BeforePost = [this](TClientDataSet& ds) {
        if (programmatic_ == 0) CellRule(ds);
    };
}

double TDocumentLines::Round4(double value)
{
    return engine::Money::fromDouble(value).toDouble();
}

void TDocumentLines::Refuse(const QString& text)
{
    if (OnRefused) OnRefused(text);
    throw EDatabaseError(text);
}

void TDocumentLines::CellRule(TClientDataSet& ds)
{
    const double typedPrice = ds.FieldByName(QStringLiteral("dj")).AsFloat();
    const double typedQuantity = ds.FieldByName(QStringLiteral("sl")).AsFloat();
    // Without a rate cell the factor is 1, and dzl is neither read nor written.
    const double typedRate = rateCell_ ? ds.FieldByName(QStringLiteral("dzl")).AsFloat() : 1.0;
    // A barcode scanned into the quantity cell is no quantity: its amount is beyond what money holds.
    if (!engine::isMoneyValue(typedPrice) || !engine::isMoneyValue(typedQuantity) || !engine::isMoneyValue(typedRate) ||
        !engine::isMoneyValue(typedPrice * typedQuantity) || !engine::isMoneyValue(typedPrice * typedQuantity * typedRate))
        Refuse(QStringLiteral("数量或金额超出范围，请重新输入！"));
    const double rate = Round4(typedRate);
    // The test uses the rounded rate: 0.00004 becomes 0 and is refused, while 1.00004 becomes 1
    // and passes.
    if (rate <= 0 || rate > 1) Refuse(QStringLiteral("折扣率必须大于0并且不能大于1！"));
    const double price = Round4(typedPrice);
    const double quantity = Round4(typedQuantity);
    // Goods going back are a return document of their own.
    if (quantity <= 0) Refuse(QStringLiteral("数量必须大于0！"));
    ds.FieldByName(QStringLiteral("dj")).SetAsFloat(price);
    ds.FieldByName(QStringLiteral("sl")).SetAsFloat(quantity);
    if (rateCell_) ds.FieldByName(QStringLiteral("dzl")).SetAsFloat(rate);
    // The amount comes from the rounded factors, so it agrees with the stored cells: 12.5 x 3 x
    // 0.9 gives 33.75.
    ds.FieldByName(QStringLiteral("zje")).SetAsFloat(Round4(price * quantity * rate));
}

void TDocumentLines::Programmatic(const std::function<void()>& work)
{
    // A counter rather than a flag lets calls nest: the rule returns only when the outermost one
    // ends, and an exception counts down too.
    ++programmatic_;
    try {
        work();
    } catch (...) {
        --programmatic_;
        throw;
    }
    --programmatic_;
}

void TDocumentLines::SetRateOfEveryLine(double rate)
{
    // The loop moves the current record, so its number is kept and set again before the controls
    // are enabled.
    const int current = lines_.RecNo();
    lines_.DisableControls();
    Programmatic([&] {
        for (lines_.First(); !lines_.Eof(); lines_.Next()) {
            lines_.Edit();
            lines_.FieldByName(QStringLiteral("dzl")).SetAsFloat(rate);
            lines_.FieldByName(QStringLiteral("zje")).SetAsFloat(Round4(lines_.FieldByName(QStringLiteral("dj")).AsFloat() * rate *
                                                                      lines_.FieldByName(QStringLiteral("sl")).AsFloat()));
            lines_.Post();
        }
    });
    lines_.SetRecNo(current);
    lines_.EnableControls();
}

engine::Money TDocumentLines::Due() const
{
    return engine::Money::fromDouble(lines_.Sum(QStringLiteral("zje")));
}

// Each call gives a different key, so a repeated save of the same document must reuse the key it
// already has.
QString NewDocumentKey() { return QUuid::createUuid().toString(); }

#pragma once
// The SQL text of the promotion screen's lists and the small texts its editors build, as plain
// functions. Every typed value enters the text through QuotedStr.
#include <QDate>
#include <QString>

// The products of the price page with their price rules: every active product, one without a rule
// reading as retail discount 1, no special price, date mode 0; by product code. classCodes is the in-list of the
// chosen class and its descendants (empty: every class); search is matched as typed, unless blank.
QString PromotionPriceQuery(const QString& classCodes, const QString& search);

// The buy-N-get-gifts schemes, newest id first; without showDisabled only the enabled ones.
QString GiftSchemeQuery(const QString& search, bool showDisabled);
// The gift lines of one scheme.
QString GiftLinesQuery(const QString& schemeId);

// The history of price-rule changes of the days from..to (both included), oldest first.
QString PriceHistoryQuery(const QDate& from, const QDate& to, const QString& search);

// A quantity in its shortest decimal form: 2 -> "2", 1.5 -> "1.5" (to three decimals).
QString ShortestNumber(double value);
// The gift description of a scheme: "买" + buy quantity + "送" + the sum of the gift quantities.
QString GiftDescription(double buyQuantity, double giftTotal);

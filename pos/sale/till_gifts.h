#pragma once
// Buy-and-get promotions at the till (tables cxfa and cxfamx, copied into the local file for offline
// selling). Whenever a line of a product is added, changed in quantity or deleted, the product's active
// scheme sets the gift lines to the whole sets of its sale quantity on the sale: gifts come with the
// lines that qualify for them and go when those lines go.
#include <QString>

class TClientDataSet;
struct TBoundSql;

// The sum of the quantities, each rounded to a whole number, of the product's sale lines ("销售"; a
// counted-service use is no purchase and does not count);
// the current line stays current.
double GetSpsl(const TClientDataSet& lines, const QString& productId);

// The first scheme of the product that is switched on and valid on `today` ("yyyy-mm-dd"; a scheme
// without a first day is valid on every day): id and xssl.
TBoundSql GiftSchemeQuery(const QString& productId, const QString& today);
// The schemes valid on `today` that give the gift: id, trigger P_ID, xssl, zssl, and first_id, the first
// active scheme of that trigger product (only that one applies to it).
TBoundSql GiftSourcesQuery(const QString& giftId, const QString& today);
// The gift products of a scheme with what a gift line copies of them.
TBoundSql GiftLinesQuery(const QString& schemeId);
// The same as SQL text, the values as quoted literals.
QString GiftSchemeSql(const QString& productId, const QString& today);
QString GiftSourcesSql(const QString& giftId, const QString& today);
QString GiftLinesSql(const QString& schemeId);

// Applies the product's active scheme to the lines: each gift of the scheme gets one gift line ("赠送",
// free, at its retail price) of zssl x n, n = GetSpsl div xssl whole sets, summed over every scheme
// that gives that gift; the existing gift line of that product is changed, a new one appended with the
// outgoing batch of `warehouse` (a cancelled batch choice stops there). A gift no whole set qualifies
// for any more is removed. A scheme whose sale quantity is not positive gives nothing. The line that
// was current stays current. True when the product has a scheme that applied (the lines may have
// changed), false when it has none.
bool cxfa(TClientDataSet& lines, const QString& productId, const QString& warehouse);

// The product's scheme of today, read on its own: a scan reads it with its other queries, before the
// line goes on the sale. False when the query failed (its message has been shown).
struct TGiftScheme {
    QString id;              // empty: the product has no scheme today
    double saleQuantity = 0; // xssl
};
bool ReadGiftScheme(const QString& productId, TGiftScheme& scheme);
// The same for a day ("yyyy-mm-dd"). On the local file the schemes of the day are read once and kept
// until the day or the file changes (any write to it, a download, another file); the server's are read
// at every call, as the back office may change them at any time.
bool ReadGiftScheme(const QString& productId, const QString& today, TGiftScheme& scheme);
// Every scheme switched on and valid on `today`: P_ID, id and xssl, by id.
TBoundSql GiftSchemesOfDayQuery(const QString& today);
// cxfa with the scheme read before.
bool cxfa(TClientDataSet& lines, const TGiftScheme& scheme, const QString& warehouse);

#pragma once
// The SQL text of the member account screens (stored value, counted services, points), built from
// their filters. Typed text enters only as quoted literals, amounts only as numbers.
#include "engine/common/money.h"

#include <QDate>
#include <QString>

// The top-up history: every top-up of the days (both included) whose member number or name contains the
// text; an operator of a branch other than the head office ("01") sees only the own branch's top-ups.
QString TopUpHistorySql(const QDate& from, const QDate& to, const QString& search, const QString& branch);

// The points history: hand adjustments, points earned by till sales ("销售积分") and points paid with
// ("积分消费扣除", negated), in that order, of the days and the members whose number or names contain the text.
QString PointsHistorySql(const QDate& from, const QDate& to, const QString& search);

// A member's counted-service items (those bought; a refund's lines are not items).
QString CountedItemsSql(const QString& memberId);
// The items with uses left, as the refund dialog lists them.
QString RefundableItemsSql(const QString& memberId);
// The service products the purchase dialog offers.
QString ServiceProductsSql();
// Counted-service documents of the days whose member number or names contain the text, and one's lines.
QString CountedDocumentsSql(const QDate& from, const QDate& to, const QString& search);
QString CountedDocumentLinesSql(const QString& documentId);

// A bonus tier: its description as typed, and its insert (id 0) or update.
QString TierDescription(const QString& threshold, const QString& bonus);
QString TierSaveSql(qint64 id, const QString& name, engine::Money threshold, engine::Money bonus, const QString& description);

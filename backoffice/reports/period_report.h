#pragma once
// The takings of a date range one row per day or per month (the daily and the monthly sales report):
// the stock ledger's sales net of returns (quantity, amount, cost, profit) beside the sales ledger's
// amounts due, received, discounted, paid from prepayment, owed and paid by channel. Every day or month
// of the range has a row, zeros included. Plain functions of the period kind, the range and the
// operator, tested without a window.
//
// Both ledgers are read over the day range "substr(Date_Time, 1, 10) between first and last day", which
// their day indexes serve; the monthly report groups the same rows by their first seven characters.
#include <QDate>
#include <QString>
#include <QStringList>

class TClientDataSet;

enum class TPeriodKind { Day, Month };

// The period keys of the range, ascending: every day "yyyy-MM-dd", or every month "yyyy-MM" from the
// month of `from` to the month of `to`. Empty when `to` lies before `from`.
QStringList PeriodKeys(TPeriodKind kind, const QDate& from, const QDate& to);
// The first and the last day a period key covers.
QDate PeriodFirstDay(const QString& key);
QDate PeriodLastDay(const QString& key);

// StockChange kinds 4 and 5 per period: rq, sl, je, cb. An operator (not empty) restricts U_Name.
QString PeriodStockSql(TPeriodKind kind, const QDate& from, const QDate& to, const QString& operatorName);
// PJ_CK kinds 1 and 2 per period: rq and the ten money sums.
QString PeriodLedgerSql(TPeriodKind kind, const QDate& from, const QDate& to, const QString& operatorName);
// The ledger lines of one period, every operator's.
QString PeriodDetailSql(const QString& key);

// Recreates `out` with the report's fields, one row per period key with zeros, and fills in the
// groups of the two results whose rq matches.
void LayPeriodRows(TClientDataSet& out, const QStringList& keys, const TClientDataSet& stock, const TClientDataSet& ledger);

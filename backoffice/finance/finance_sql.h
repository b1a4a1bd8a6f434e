#pragma once
// The statements of the finance screens, from their filters: the expense and income lists, the
// account summary and journal, the profit statement and its detail, the business history. Every typed
// value enters the text through QuotedStr.
#include "engine/finance/business_history.h"
#include "engine/finance/profit_statement.h"

#include <QDate>
#include <QString>

// mc, zje: the records of the kind (0 expense, 1 other income) per item name; `name` empty for all.
QString MoneyEntrySummarySql(int zt, const QDate& from, const QDate& to, const QString& name);
// Every column of the records, newest date first.
QString MoneyEntryDetailSql(int zt, const QDate& from, const QDate& to, const QString& name);
// How many records of either kind name the item (the names list refuses to delete a used name).
QString ItemNameUsesSql(const QString& name);

QString AccountSummarySql(const QDate& from, const QDate& to, const QString& account);
QString AccountJournalSql(const QDate& from, const QDate& to, const QString& account);

enum class TProfitColumn { AllTime, Month, Day };
QString ProfitLeafSumsSql(TProfitColumn column, const QDate& date);
QString ProfitDetailSql(int line, const QDate& date);

struct THistoryFilters {
    QDate from, to;
    QString partner, number, clerk, chainId;
    QString warehouse;     // empty: the operator's warehouses
    QString warehouseList; // their quoted list (Get_Selectck), "'无'" for none
    int type = 0;
};
QString BusinessHistorySql(const THistoryFilters& f);
// A page of the same rows (the next `groups` documents and kinds after `after`; -1: all the rest) and
// the one row of their count and sums (sl, ys, ss, yh_je, yfk_je, qkje), added up from the day totals
// by document unless the reports read their ledgers only.
QString BusinessHistoryPageSql(const THistoryFilters& f, const engine::finance::HistoryPageKey& after, int groups);
QString BusinessHistoryTotalsSql(const THistoryFilters& f);

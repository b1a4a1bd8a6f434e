#pragma once
// The statements a summary report's tab sends for 查询: its summary list, and the detail list of the row
// the list ends on (the last row a clerk scrolls to). The summary is built from the ledger instead of the
// totals when asked, as the reports' ledger baselines do; the detail always reads the ledger.
#include "backoffice/reports/ledger_totals.h"
#include "backoffice/reports/summary_report.h"
#include "backoffice/reports/summary_report_screen.h"
#include "common/data/client_data_set.h"

#include <QComboBox>
#include <QTabWidget>

#include <vector>

namespace testing_support {

inline std::vector<QString> SummaryTabStatements(TSummaryReportScreen& screen, int tab, bool summaryFromLedger = false)
{
    screen.RzPageControl1->setCurrentIndex(tab);
    screen.Query();
    const TSummaryTab& t = screen.Side().tabs[static_cast<std::size_t>(tab)];
    TClientDataSet& list = screen.View(tab).list;
    list.Last();
    const QString key = list.IsEmpty() ? QString() : list.FieldByName(QString::fromLatin1(t.keyField)).AsString();
    const TQueryFilters f = screen.Filters();
    const int kind = screen.KindCombo->currentIndex();
    SetReadsLedgerTotals(!summaryFromLedger);
    const QString summary = SummarySql(screen.Side(), t, f, kind);
    SetReadsLedgerTotals(true);
    return {summary, SummaryDetailSql(screen.Side(), t, key, f, kind)};
}

} // namespace testing_support

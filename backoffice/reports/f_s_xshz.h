#pragma once
// TF_s_xshz "销售汇总报表": sales net of returns by product, product class, customer or member and
// staff, with cost and profit, each as a list with its bar chart and the ledger lines of a row.
#include "backoffice/reports/summary_report_screen.h"

class TF_s_xshz : public TSummaryReportScreen {
    Q_OBJECT
public:
    TF_s_xshz();
    ~TF_s_xshz() override;
};

extern TF_s_xshz* F_s_xshz;

#pragma once
// TF_P_cghz "采购汇总报表": goods received net of purchase returns by product, product class and
// supplier, each as a list with its bar chart and the ledger lines of a row. No costs.
#include "backoffice/reports/summary_report_screen.h"

class TF_P_cghz : public TSummaryReportScreen {
    Q_OBJECT
public:
    TF_P_cghz();
    ~TF_P_cghz() override;
};

extern TF_P_cghz* F_P_cghz;

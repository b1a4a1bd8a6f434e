#pragma once
// TF_s_xsrb "销售日报": the takings of each day of a range: sales net of returns from the stock ledger beside the amounts and payment channels of the sales ledger, as a table or a line chart.
#include "backoffice/reports/period_report_screen.h"

class TF_s_xsrb : public TPeriodReportScreen {
    Q_OBJECT
public:
    TF_s_xsrb();
    ~TF_s_xsrb() override;
};

extern TF_s_xsrb* F_s_xsrb;

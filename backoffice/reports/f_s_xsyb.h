#pragma once
// TF_s_xsyb "销售月报": the takings of each month of a range, as the daily report shows them per day.
#include "backoffice/reports/period_report_screen.h"

class TF_s_xsyb : public TPeriodReportScreen {
    Q_OBJECT
public:
    TF_s_xsyb();
    ~TF_s_xsyb() override;
};

extern TF_s_xsyb* F_s_xsyb;

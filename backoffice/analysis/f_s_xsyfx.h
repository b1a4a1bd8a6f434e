#pragma once
// TF_s_xsyfx "商品销售月分析": this year's sales net of returns per product and month.
#include "backoffice/analysis/month_analysis_screen.h"

class TF_s_xsyfx : public TMonthAnalysisScreen {
    Q_OBJECT
public:
    TF_s_xsyfx();
    ~TF_s_xsyfx() override;
};

extern TF_s_xsyfx* F_s_xsyfx;

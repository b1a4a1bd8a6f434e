#pragma once
// TF_p_jhyfx "商品进货月分析": this year's purchases (opening stock, receipts net of purchase returns)
// per product and month.
#include "backoffice/analysis/month_analysis_screen.h"

class TF_p_jhyfx : public TMonthAnalysisScreen {
    Q_OBJECT
public:
    TF_p_jhyfx();
    ~TF_p_jhyfx() override;
};

extern TF_p_jhyfx* F_p_jhyfx;

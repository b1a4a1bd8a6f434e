#pragma once
// TF_p_jjfx "商品进价分析": the goods-receipt lines of a date range with their purchase prices, and the
// trend of one product's purchase price ("价格走势" or a double click) in the price-trend window: one
// point per receipt line of that product, by date, valued at the line's price.
#include "backoffice/queries/query_screen.h"
#include "backoffice/reports/report_chart.h"
#include "common/data/client_data_set.h"

class TF_p_jjfx : public TQueryScreen {
    Q_OBJECT
public:
    TF_p_jjfx();
    ~TF_p_jjfx() override;

    TClientDataSet CDS_DJ; // the receipt lines
    TDBGridEh* DBGridEh3;
    QPushButton* TrendButton; // 价格走势

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    // The trend chart of the current row's product (nothing while the list is empty).
    void ShowPriceTrend();

protected:
    void RestoreGridLayouts() override {}
    void SaveGridLayouts() override {}
};

extern TF_p_jjfx* F_p_jjfx;

// The receipt lines (kind 2) of the range with their products, filtered by product text and class.
QString PurchasePriceSql(const TQueryFilters& f);
// The points of the product's lines in the list: label the day, value the price dj, in date order
// whatever order the list shows (lines of one day in the list's order), colour ys[k mod 9].
TChartPoints PriceTrendPoints(const TClientDataSet& lines, const QString& productId);

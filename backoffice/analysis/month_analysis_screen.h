#pragma once
// TMonthAnalysisScreen: the month analyses of the current year on the query screen's frame
// (TF_s_xsyfx sales to customers, TF_p_jhyfx purchases from suppliers): one row per product with the
// year's total and a quantity and an amount column per month, under two-level titles; the months after
// the current one stay hidden. "图表分析" charts the current row's twelve months in the price-trend
// window. No date range: the year is the current date's (TrackingToday, which tests set).
#include "backoffice/analysis/month_analysis.h"
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class QMenu;

struct TMonthAnalysisSide {
    TQueryFrameOptions frame;
    const TMonthAnalysisKinds& kinds;
    bool focusTextAfterPartner; // the sales side gives the focus to "商品信息：", the purchase side back to the partner box
};

const TMonthAnalysisSide& SalesMonthSide();
const TMonthAnalysisSide& PurchaseMonthSide();

class TMonthAnalysisScreen : public TQueryScreen {
    Q_OBJECT
public:
    ~TMonthAnalysisScreen() override;

    TClientDataSet ClientDataSet1; // the pivot
    TDBGridEh* DBGridEh2;
    QPushButton* ChartButton;      // 图表分析
    QMenu* ChartMenu;              // 按金额显示, 按数量显示

    const TMonthAnalysisSide& Side() const { return side_; }
    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    // The chart of the current row's months (nothing while the list is empty).
    void ShowMonthChart(bool quantities);

protected:
    template <class T>
    TMonthAnalysisScreen(T*& global, T* self, const TMonthAnalysisSide& side) : TQueryScreen(global, self, side.frame), side_(side)
    {
        BuildAnalysis();
    }
    // The grid keeps its designed layout.
    void RestoreGridLayouts() override {}
    void SaveGridLayouts() override {}

private:
    void BuildAnalysis();
    void BuildGrid();
    void BuildMenus();

    const TMonthAnalysisSide& side_;
};

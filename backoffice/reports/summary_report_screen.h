#pragma once
// TSummaryReportScreen: the summary reports on the query screen's frame (TF_s_xshz, TF_P_cghz). Per tab
// a summary list folded from its grouped statement and shown largest net amount first, its bar chart,
// and the ledger lines of the clicked row. Only the active tab is queried; the others keep what they
// show. "表格显示" / "图表显示" switch every tab between its lists and its chart; each chart shows the net
// amounts ("按总金额显示") or the net quantities ("按总数量显示"). The screen only reads.
#include "backoffice/queries/query_screen.h"
#include "backoffice/reports/summary_report.h"
#include "common/data/client_data_set.h"

#include <memory>
#include <vector>

class QRadioButton;
class QStackedWidget;
class TReportChart;

struct TSummaryTabView {
    TClientDataSet list;   // ClientDataSet1..4
    TClientDataSet detail; // CDS_Sphz_mx ...
    TDBGridEh* grid = nullptr;
    TDBGridEh* detailGrid = nullptr;
    QLabel* current = nullptr; // "商品编号：" and the row's code or name
    QStackedWidget* pages = nullptr; // 0 the lists, 1 the chart
    TReportChart* chart = nullptr;
    QRadioButton* byAmount = nullptr;   // 按总金额显示
    QRadioButton* byQuantity = nullptr; // 按总数量显示
};

class TSummaryReportScreen : public TQueryScreen {
    Q_OBJECT
public:
    ~TSummaryReportScreen() override;

    QComboBox* KindCombo;       // 单据类型：
    QRadioButton* RadioButton1; // 表格显示
    QRadioButton* RadioButton2; // 图表显示

    const TSummarySide& Side() const { return side_; }
    TSummaryTabView& View(int tab) { return *views_[static_cast<std::size_t>(tab)]; }
    int TabCount() const { return static_cast<int>(views_.size()); }

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    // The ledger lines behind the list's row (a click on a cell of the list).
    void LoadDetail(int tab, int row);
    // Refills the tab's chart from its list in the order it shows now.
    void DrawChart(int tab);

protected:
    template <class T>
    TSummaryReportScreen(T*& global, T* self, const TSummarySide& side) : TQueryScreen(global, self, side.frame), side_(side)
    {
        BuildReport();
    }
    void RestoreGridLayouts() override;
    void SaveGridLayouts() override;

private:
    void BuildReport();
    void BuildTab(int tab);
    void ShowCharts(bool charts);
    QList<TDBGridEh*> KeptGrids() const;

    const TSummarySide& side_;
    std::vector<std::unique_ptr<TSummaryTabView>> views_;
};

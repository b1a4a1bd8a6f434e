#pragma once
// TPeriodReportScreen: the daily and the monthly sales report on the query screen's frame (TF_s_xsrb,
// TF_s_xsyb). One row per day or month of the range with the sales of the stock ledger and the takings
// of the sales ledger, as a table or as a line chart ("按销售总额显示" / "按销售利润显示"); a click on a
// row lists the ledger lines of its day or month. The operator filter restricts both ledgers, not the
// lines. A failed query stops the run after its message and leaves the table as it was.
#include "backoffice/queries/query_screen.h"
#include "backoffice/reports/period_report.h"
#include "common/data/client_data_set.h"

class QRadioButton;
class QStackedWidget;
class TReportChart;

struct TPeriodSide {
    TQueryFrameOptions frame;
    TPeriodKind kind;
    const char* chartTitle;
};

const TPeriodSide& DailySalesSide();
const TPeriodSide& MonthlySalesSide();

class TPeriodReportScreen : public TQueryScreen {
    Q_OBJECT
public:
    ~TPeriodReportScreen() override;

    TClientDataSet ClientDataSet1; // the periods
    TClientDataSet CDS_Mx;         // the lines of the clicked period
    TDBGridEh* DBGridEh1;
    TDBGridEh* DBGridEh4;
    QComboBox* OperatorCombo;   // 操作员：
    QLabel* DateLabel;          // 当前日期：
    QRadioButton* RadioButton1; // 表格显示
    QRadioButton* RadioButton2; // 图表显示
    QRadioButton* AmountRadio;  // 按销售总额显示
    QRadioButton* ProfitRadio;  // 按销售利润显示
    QStackedWidget* Pages;      // 0 the table, 1 the chart
    TReportChart* Chart;

    const TPeriodSide& Side() const { return side_; }
    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    void LoadDetail(int row);
    void DrawChart();

protected:
    template <class T>
    TPeriodReportScreen(T*& global, T* self, const TPeriodSide& side) : TQueryScreen(global, self, side.frame), side_(side)
    {
        BuildReport();
    }
    void RestoreGridLayouts() override;
    void SaveGridLayouts() override;

private:
    void BuildReport();
    void BuildMonthPicks();
    void PickMonths(const QDate& from, const QDate& to);

    const TPeriodSide& side_;
};

#pragma once
// TF_s_khxfnl "客户消费能力排行": the customers of a date range, and the customer types, ranked by the
// net amount they bought (sales less returns), each as a list or a bar chart; a third tab lists the
// sale and return lines. Till sales ("LS" numbers) count nowhere. The customer-type box restricts all
// three to the customers of the chosen type and its sub-types.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class QRadioButton;
class QStackedWidget;
class TReportChart;

class TF_s_khxfnl : public TQueryScreen {
    Q_OBJECT
public:
    TF_s_khxfnl();
    ~TF_s_khxfnl() override;

    struct TRanking {
        TDBGridEh* grid = nullptr;
        QStackedWidget* pages = nullptr; // 0 the list, 1 the chart
        TReportChart* chart = nullptr;
        QRadioButton* byAmount = nullptr;   // 按总金额显示
        QRadioButton* byQuantity = nullptr; // 按总数量显示
    };

    TClientDataSet ClientDataSet3; // per customer
    TClientDataSet ClientDataSet1; // per customer type
    TClientDataSet CDS_Mx;         // the lines
    TRanking ByCustomer, ByType;
    TDBGridEh* DBGridEh2;          // the lines
    QRadioButton* RadioButton1;    // 表格显示
    QRadioButton* RadioButton2;    // 图表显示
    QLineEdit* TypeBox;            // 客户类型：
    QPushButton* TypeButton;
    TClassChooserPanel* TypePanel;
    QString TypeCodes;             // the chosen type and its sub-types as an in-list; empty: all

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    void DrawChart(int tab);

protected:
    void TabChanged(int tab) override;

private:
    void BuildRanking(int tab, TRanking& r, TClientDataSet& list, const char* grid, const char* nameField, const char* nameTitle);
    void BuildTypeBox();
    void ChooseType();
    QString typeCode_;
};

extern TF_s_khxfnl* F_s_khxfnl;

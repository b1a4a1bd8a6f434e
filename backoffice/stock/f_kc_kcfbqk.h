#pragma once
// TF_kc_kcfbqk "库存分布情况": the stock per warehouse as a table or a pie chart (by quantity, cost
// value or retail value), and the per-warehouse table of every product.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <QStringList>

class QChartView;
class QComboBox;
class QLineEdit;
class QPieSeries;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TDBGridEh;

class TF_kc_kcfbqk : public TTabScreen {
    Q_OBJECT
public:
    TF_kc_kcfbqk();
    ~TF_kc_kcfbqk() override;

    TClientDataSet CDS_Ck; // the warehouse totals
    TClientDataSet CDS_Fb; // the per-warehouse table
    QTabWidget* RzPageControl1;
    TDBGridEh* DBGridEh1;
    TDBGridEh* DBGridEh2;
    QChartView* Chart1;
    QStackedWidget* Display;
    QComboBox* AdvComboBox1;   // page 1 warehouses
    QComboBox* AdvComboBox2;   // page 2 warehouses
    QComboBox* AdvComboBox3;   // the chart's measure
    QRadioButton* RadioButton1; // 表格显示
    QRadioButton* RadioButton2; // 图表显示
    QLineEdit* AdvEdit1;       // 商品编码或名称：
    QPushButton* Button1;      // 查询 (page 1)
    QPushButton* Button2;      // 查询 (page 2)
    QPushButton* ExportButton;
    QPushButton* PrintButton;
    QPushButton* CloseButton;

    void QueryTotals();
    void QueryTable();
    // One slice per warehouse row with the chosen measure, coloured ys in turn.
    void RebuildChart();
    QPieSeries* PieSeries() const;

protected:
    // The screen keeps no grid layouts.
    void RestoreGridLayouts() override {}
    void SaveGridLayouts() override {}

private:
    TDBGridEh* CurrentGrid() const;
    QStringList wares_;
    QPieSeries* series_ = nullptr;
};

extern TF_kc_kcfbqk* F_kc_kcfbqk;

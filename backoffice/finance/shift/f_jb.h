#pragma once
// TF_jb "当班营业数据" (the main window's "换班操作"): what was done between two times, for one operator
// or for all: stock in and out by kind, sales, cost, discounts, debts, gross profit and the takings by
// payment kind, as the one-page report "操作员交班统计" previewed in the dialog; "打印" prints it on the
// default printer without a dialog, "开始交班" lets the next operator log in. Only admin chooses the
// operator; every other operator sees his own rows.
#include "common/data/client_data_set.h"
#include "common/print/report_renderer.h"
#include "common/print/report_template.h"

#include "backoffice/finance/shift/shift_takings_sql.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

class TF_jb : public QDialog {
    Q_OBJECT
public:
    explicit TF_jb(QWidget* parent = nullptr);
    ~TF_jb() override;

    TClientDataSet CDS_Total, CDS_Kind;   // the totals row, one row per movement kind
    QDateTimeEdit *AdvDateTimePicker1, *AdvDateTimePicker2;
    QComboBox* AdvComboBox1;              // 当班操作员：
    QPushButton *Button1, *Button2, *Button3, *Button4; // 查询, 打印, 开始交班, 退出
    QPrintPreviewWidget* RMPreview1;

    // "查询": both statements, the variables and the preview; false when a query failed.
    bool Query();
    // "打印": the prepared report on the default printer; false when nothing was printed.
    bool Print();
    // "开始交班": the login in handover mode; the dialog stays open.
    void Handover();

    TShiftPeriod Period() const;
    const TReportData& ReportData() const { return data_; }
    const TReportTemplate& Report() const { return report_; }

private:
    void FillOperators();
    TReportTemplate report_;
    TReportData data_;
    QPrinter* printer_;
};

extern TF_jb* F_jb;

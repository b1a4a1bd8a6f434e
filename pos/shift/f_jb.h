#pragma once
// TF_jb "交班统计" (F8 on the sales screen): the logged-in operator's till sales of the shift (from the
// login on) totalled by payment kind, summed per product and listed line by line, shown as three
// reports in the layout of the receipt mode ([F_xp] RadioButton1) and printed on the receipt printer
// ([F_xp] Print_Name) without a dialog. "交班" lets the next operator log in (TF_Login).
#include "common/data/client_data_set.h"
#include "common/print/handover_layouts.h"
#include "common/print/report_renderer.h"
#include "pos/shift/shift_queries.h"

#include <QDialog>
#include <QScrollArea>

#include <memory>

class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TForm1;

// A report shown page under page, as it will print: every page of it, each painted when it scrolls
// into sight.
class TReportView : public QScrollArea {
    Q_OBJECT
public:
    explicit TReportView(QWidget* parent = nullptr);
    ~TReportView() override;
    void Show(const TReportTemplate& report, const TReportData& data);
    // Shows no report (its template could not be loaded).
    void Clear();
    bool HasReport() const { return renderer_ != nullptr; }
    const TReportTemplate& Report() const;
    const TReportData& Data() const;
    int PageCount() const { return renderer_ ? renderer_->PageCount() : 0; }
    // Where page `page` (from 0) lies on the sheet the view scrolls.
    QRect PageRect(int page) const;

private:
    class TSheet;
    TSheet* sheet_;
    std::unique_ptr<TReportRenderer> renderer_;
};

// The twelve totals of the shift as the first report's variables ("0.00"), from the totals row.
void FillHandoverTotals(const TClientDataSet& totals, TReportData& data);

class TF_jb : public QDialog {
    Q_OBJECT
public:
    explicit TF_jb(TForm1& salesScreen, QWidget* parent = nullptr);
    ~TF_jb() override;

    TClientDataSet CDS, CDS1, CDS2; // totals, product summary, sold lines
    QDateTimeEdit *DateTimePicker1, *DateTimePicker2;
    QToolButton* SpeedButton1; // the period menu
    QPushButton *Button1, *Button2, *Button3, *Button4; // 统计, 打印, 交班, 退出
    QTabWidget* PageControl1;
    TReportView *RMPreview1, *RMPreview2, *RMPreview3;

    // "统计": the three queries and reports; false when a query failed (its message has been shown).
    bool Statistics();
    // "打印": the active tab's report on the receipt printer, without a dialog.
    bool Print();
    // "交班": the re-login; the dialog closes whatever its answer.
    void Handover();
    void QuickPick(int quick); // a TTillQuick
    THandoverLayout Layout() const;
    TShiftFilter Filter() const;

private:
    TForm1& form_;
};

extern TF_jb* F_jb;

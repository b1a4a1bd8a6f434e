/*
 * Shows and prints the figures of one shift as a report page. Period reads the controls, Query
 * runs two statements for it and turns the rows into named report variables in data_, and the
 * preview and Print both draw on data_ with the one template loaded at construction. What is
 * printed is thus the last successful query, not the current state of the controls. Handover can
 * change the logged-in operator, after which the operator box must be filled again because it
 * depends on U_Name.
 */
#include "backoffice/finance/shift/f_jb.h"

#include "backoffice/core/dm.h"
#include "backoffice/core/operator_login.h"
#include "backoffice/finance/shift/shift_report_layout.h"
#include "common/core/public_globals.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/print/report_job.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

TF_jb* F_jb = nullptr;

namespace {

const QString kShiftTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Serves both as the first entry of the box and as the marker Period compares with, so both must
// use this constant.
const QString kAllOperators = QStringLiteral("所有操作员");

QDateTimeEdit* NewShiftTimePicker(QWidget* parent, const char* name)
{
    auto* picker = Named(new QDateTimeEdit(QDateTime::currentDateTime(), parent), name);
    picker->setDisplayFormat(kShiftTimeFormat);
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

TF_jb::TF_jb(QWidget* parent) : QDialog(parent), report_(LoadShiftTakingsTemplate())
{
    F_jb = this;
    setObjectName(QStringLiteral("F_jb"));
    setWindowTitle(QStringLiteral("当班营业数据"));
    AdvDateTimePicker1 = NewShiftTimePicker(this, "AdvDateTimePicker1");
    AdvDateTimePicker2 = NewShiftTimePicker(this, "AdvDateTimePicker2");
    AdvComboBox1 = Named(new QComboBox(this), "AdvComboBox1");
    AdvComboBox1->setMinimumWidth(120);
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("打印"), "Button2");
    Button3 = NewButton(this, QStringLiteral("开始交班"), "Button3");
    Button4 = NewButton(this, QStringLiteral("退出"), "Button4");
    auto* bar = new QHBoxLayout;
    auto* timeCaption = new QLabel(QStringLiteral("当班时间："), this);
    timeCaption->setBuddy(AdvDateTimePicker1);
    bar->addWidget(timeCaption);
    bar->addWidget(AdvDateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(AdvDateTimePicker2);
    auto* operatorCaption = new QLabel(QStringLiteral("当班操作员："), this);
    operatorCaption->setBuddy(AdvComboBox1);
    bar->addSpacing(12);
    bar->addWidget(operatorCaption);
    bar->addWidget(AdvComboBox1);
    bar->addStretch();
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) bar->addWidget(b);

    printer_ = new QPrinter(QPrinter::HighResolution);
    printer_->setFullPage(true);
    RMPreview1 = Named(new QPrintPreviewWidget(printer_, this), "RMPreview1");
    RMPreview1->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // The preview asks for its pages whenever it needs them, so report_ and data_ must live as
    // long as the widget; before the first query data_ holds no variables.
    connect(RMPreview1, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { TReportRenderer(report_, data_, ReportFolder()).Print(printer); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(RMPreview1, 1);
    resize(980, 720);

    connect(Button1, &QPushButton::clicked, this, &TF_jb::Query);
    connect(Button2, &QPushButton::clicked, this, &TF_jb::Print);
    connect(Button3, &QPushButton::clicked, this, &TF_jb::Handover);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    new TKeyMap(this);
    FillOperators();
}

TF_jb::~TF_jb()
{
    if (F_jb == this) F_jb = nullptr;
    // The preview holds a pointer to the printer, and as a child widget it would otherwise be
    // deleted only after this destructor's body, so it goes first.
    delete RMPreview1;
    delete printer_;
}

void TF_jb::FillOperators()
{
    AdvComboBox1->clear();
    if (DM) Load_Czy(AdvComboBox1, DM->CDS_Czy);
    AdvComboBox1->insertItem(0, kAllOperators);
    AdvComboBox1->setCurrentIndex(0);
    if (U_Name != QLatin1String("admin")) {
        // Any other operator sees his own rows only.
        const int own = AdvComboBox1->findText(U_Name);
        if (own >= 0) AdvComboBox1->setCurrentIndex(own);
        else {
            // A name missing from the list is added, so that the locked box still shows the
            // operator whose rows are queried.
            AdvComboBox1->addItem(U_Name);
            AdvComboBox1->setCurrentIndex(AdvComboBox1->count() - 1);
        }
        AdvComboBox1->setEnabled(false);
    } else {
        // Needed when a handover goes from another operator to admin, since the box was locked
        // before.
        AdvComboBox1->setEnabled(true);
    }
}

TShiftPeriod TF_jb::Period() const
{
    TShiftPeriod p;
    p.from = AdvDateTimePicker1->dateTime().toString(kShiftTimeFormat);
    p.to = AdvDateTimePicker2->dateTime().toString(kShiftTimeFormat);
    const QString chosen = AdvComboBox1->currentText();
    // Whatever the box shows, an operator other than admin is held to his own name.
    p.operatorName = U_Name != QLatin1String("admin") ? U_Name : (chosen == kAllOperators ? QString() : chosen);
    return p;
}

bool TF_jb::Query()
{
    const TShiftPeriod period = Period();
    TReportData data;
    data.SetVariable(QStringLiteral("rq1"), period.from);
    data.SetVariable(QStringLiteral("rq2"), period.to);
    data.SetVariable(QStringLiteral("操作员"), period.operatorName.isEmpty() ? kAllOperators : period.operatorName);
    {
        TCursorGuard hourglass;
        // The variables are collected in a local, so a failed query leaves data_ and the preview
        // on the previous result, although CDS_Total may already hold new rows.
        if (!Select_SQL(ShiftTotalsSql(period), CDS_Total)) return false;
        if (!Select_SQL(ShiftKindsSql(period), CDS_Kind)) return false;
    }
    for (const auto& [name, value] : engine::business::shiftVariables(ReadShiftTotals(CDS_Total), ReadShiftKinds(CDS_Kind)))
        data.SetVariable(QString::fromStdString(name), QString::fromStdString(value));
    data.SetVariable(QStringLiteral("_RM_DateTime"), QDateTime::currentDateTime().toString(kShiftTimeFormat));
    // Must come before updatePreview, whose paint handler reads data_.
    data_ = data;
    RMPreview1->updatePreview();
    return true;
}

bool TF_jb::Print()
{
    // Queries only when no variables have been prepared yet; otherwise the report already in the
    // preview is printed.
    if (data_.variables.isEmpty() && !Query()) return false;
    // Puts the time of printing in place of the time of the query.
    data_.SetVariable(QStringLiteral("_RM_DateTime"), QDateTime::currentDateTime().toString(kShiftTimeFormat));
    TReportJob job;
    job.templateFile = ReportFile(ShiftTakingsTemplateName());
    job.data = data_;
    job.showPreview = false;
    return RunReport(report_, job);
}

void TF_jb::Handover()
{
    // When U_Login returns false, the box and its lock stay as they are.
    if (U_Login(1)) FillOperators();
}

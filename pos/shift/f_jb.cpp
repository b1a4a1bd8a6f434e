/*
 * Builds the shift report dialog and the scrolling preview that it uses three times. A period and
 * the logged-in operator form a filter; Statistics turns it into three queries, fills the data
 * sets CDS, CDS1 and CDS2, and gives each preview a template with its data. Print then uses those
 * data sets or the previews' loaded reports instead of querying again, so Statistics has to
 * succeed once before printing is enabled. Handover runs the login and closes the dialog. The
 * operator, branch and login time come from program-wide variables, the receipt mode and printer
 * from the settings file.
 */
#include "pos/shift/f_jb.h"

#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/print/report_job.h"
#include "common/settings/ini_file.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/core/text_conversions.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/print/sale_receipt.h"
#include "pos/print/till_receipts.h"
#include "pos/sale/form1.h"
#include "pos/start/f_login.h"
#include "pos/till_period_controls.h"
#include "pos/till_globals.h"
#include "pos/till_screen.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TF_jb* F_jb = nullptr;

namespace {

const QString kHandoverTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// Page size and PaintPage both use this value; if they differed, the printed content would no
// longer fit the white page drawn for it.
constexpr double kHandoverPreviewDpi = 110;
constexpr int kHandoverPageGap = 8; // px of grey around each page

// Converts millimetres to pixels through inches: a 76 mm wide roll gives 76 / 25.4 * 110 = 329.1,
// so 329 pixels. Show and PageRect both size pages here, which keeps the sheet's size and the page
// positions in step.
QSize HandoverPagePixels(const TReportTemplate& report)
{
    const QSizeF paper = report.page.size();
    return {qRound(paper.width() / 25.4 * kHandoverPreviewDpi), qRound(paper.height() / 25.4 * kHandoverPreviewDpi)};
}

// The three variables every handover report shows.
void SetCommonHandoverVariables(TReportData& data, const TShiftFilter& f)
{
    data.SetVariable(QStringLiteral("时间1"), f.from);
    data.SetVariable(QStringLiteral("时间2"), f.to);
    data.SetVariable(QStringLiteral("收银员"), f.operatorName);
}

} // namespace

// The grey sheet with the pages one under another; only the pages in the damaged area are painted.
class TReportView::TSheet : public QWidget {
public:
    // The view is the parent as well as the source of the pages, so it outlives the reference kept
    // here. Its renderer does not exist yet at this point, so the constructor must not use it.
    explicit TSheet(TReportView& view) : QWidget(&view), view_(view) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(128, 128, 128));
        if (!view_.renderer_) return;
        for (int p = 0; p < view_.PageCount(); ++p) {
            const QRect page = view_.PageRect(p);
            // Pages lie in ascending order down the sheet, so the first one that starts below the
            // damaged area ends the loop; those above it are merely skipped.
            if (page.top() > event->rect().bottom()) break;
            if (!page.intersects(event->rect())) continue;
            painter.fillRect(page, Qt::white);
            // PaintPage draws from the page's own top left corner. Without the restore, the shifts
            // would add up and every later page would land too far down and to the right.
            painter.save();
            painter.translate(page.topLeft());
            view_.renderer_->PaintPage(painter, p, kHandoverPreviewDpi);
            painter.restore();
        }
    }

private:
    TReportView& view_;
};

TReportView::TReportView(QWidget* parent) : QScrollArea(parent), sheet_(new TSheet(*this))
{
    sheet_->setObjectName("Sheet_Pages");
    setWidget(sheet_);
    // The sheet keeps the size that Show and Clear give it, and the scroll bars follow from that
    // size.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    sheet_->resize(1, 1);
}

TReportView::~TReportView() = default;

// The new renderer must be in place before PageCount is asked, since the count comes from it. With
// pages of 329 by 500 pixels and two of them, the sheet becomes 345 wide and 2 * 508 + 8 = 1024
// high. A report without pages still gets the height of one.
void TReportView::Show(const TReportTemplate& report, const TReportData& data)
{
    renderer_ = std::make_unique<TReportRenderer>(report, data, ReportFolder());
    const QSize page = HandoverPagePixels(report);
    const int pages = std::max(1, PageCount());
    sheet_->resize(page.width() + 2 * kHandoverPageGap, pages * (page.height() + kHandoverPageGap) + kHandoverPageGap);
    sheet_->update();
}

void TReportView::Clear()
{
    renderer_.reset();
    sheet_->resize(1, 1);
    sheet_->update();
}

const TReportTemplate& TReportView::Report() const
{
    // An empty template stands in when nothing is loaded, so callers get a valid reference in
    // either case. Don't keep the reference across Show or Clear, which replace the renderer
    // behind it.
    static const TReportTemplate none;
    return renderer_ ? renderer_->Template() : none;
}

const TReportData& TReportView::Data() const
{
    static const TReportData none;
    return renderer_ ? renderer_->Data() : none;
}

// One gap lies above the first page and one after each page: at a height of 500, page 0 starts at
// 8 and page 1 at 8 + 508 = 516. Show's height formula relies on the same spacing.
QRect TReportView::PageRect(int page) const
{
    const QSize size = HandoverPagePixels(Report());
    return {QPoint(kHandoverPageGap, kHandoverPageGap + page * (size.height() + kHandoverPageGap)), size};
}

void FillHandoverTotals(const TClientDataSet& totals, TReportData& data)
{
    // The order must match HandoverAmountNames, because field and variable are paired by index.
    // The loop runs over the names, so that list may not grow beyond these twelve fields without
    // extending them too.
    static const char* const fields[] = {"ys", "ss", "yh", "xj", "czk", "xyk", "djq", "jf", "zfb", "wx", "qt1", "qt2"};
    const QStringList& names = HandoverAmountNames();
    for (int i = 0; i < names.size(); ++i) {
        // A result without rows gives zero amounts, so the variables are still set and nothing is
        // read from a missing row.
        const engine::Money amount = totals.IsEmpty() ? engine::Money() : totals.FieldByName(QString::fromLatin1(fields[i])).AsMoney();
        data.SetVariable(names[i], Money2(amount));
    }
}

TF_jb::TF_jb(TForm1& salesScreen, QWidget* parent) : QDialog(parent), form_(salesScreen)
{
    F_jb = this;
    setObjectName("F_jb");
    setWindowTitle(QStringLiteral("交班统计"));
    DateTimePicker1 = NewTillTimePicker(this, "DateTimePicker1");
    DateTimePicker2 = NewTillTimePicker(this, "DateTimePicker2");
    SpeedButton1 = NewTillQuickButton(this, QStringLiteral("..."), [this](TTillQuick quick) { QuickPick(static_cast<int>(quick)); });
    SpeedButton1->setToolTip(QStringLiteral("选择查询时间"));
    Button1 = NewButton(this, QStringLiteral("统计"), "Button1");
    Button2 = NewButton(this, QStringLiteral("打印"), "Button2");
    Button3 = NewButton(this, QStringLiteral("交班"), "Button3");
    Button4 = NewButton(this, QStringLiteral("退出"), "Button4");
    // Stays disabled until Statistics has run through all three queries.
    Button2->setEnabled(false);
    auto* bar = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("当班时间："), this);
    caption->setBuddy(DateTimePicker1);
    bar->addWidget(caption);
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(SpeedButton1);
    bar->addStretch();
    // The buttons on a row of their own: with the period they would not fit 800 pixels.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    RMPreview1 = Named(new TReportView(PageControl1), "RMPreview1");
    RMPreview2 = Named(new TReportView(PageControl1), "RMPreview2");
    RMPreview3 = Named(new TReportView(PageControl1), "RMPreview3");
    PageControl1->addTab(RMPreview1, QStringLiteral("综合数据"));
    PageControl1->addTab(RMPreview2, QStringLiteral("销售汇总"));
    PageControl1->addTab(RMPreview3, QStringLiteral("销售明细"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(buttons);
    layout->addWidget(PageControl1, 1);
    FitToTillScreen(this, {760, 640});

    // The period starts at the login time if DLsj parses in this exact format; an empty or
    // malformed text falls back to the start of the till's opening range.
    DateTimePicker1->setDateTime(QDateTime::fromString(DLsj, kHandoverTimeFormat).isValid() ? QDateTime::fromString(DLsj, kHandoverTimeFormat)
                                                                                            : TillOpeningRange().from);
    DateTimePicker2->setDateTime(TillNow());
    connect(Button1, &QPushButton::clicked, this, &TF_jb::Statistics);
    connect(Button2, &QPushButton::clicked, this, &TF_jb::Print);
    connect(Button3, &QPushButton::clicked, this, &TF_jb::Handover);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    new TKeyMap(this); // Esc closes
    PageControl1->setCurrentIndex(0);
    // Must come last: it reads both pickers, fills the previews and enables Button2, all of which
    // have to exist.
    Statistics();
}

TF_jb::~TF_jb()
{
    // A later dialog may have taken over the pointer, and that one must stay reachable.
    if (F_jb == this) F_jb = nullptr;
}

TShiftFilter TF_jb::Filter() const
{
    TShiftFilter f;
    f.operatorName = U_Name;
    f.from = DateTimePicker1->dateTime().toString(kHandoverTimeFormat);
    f.to = DateTimePicker2->dateTime().toString(kHandoverTimeFormat);
    return f;
}

// The handover reads the receipt mode with 1 (the 76 mm roll) as its default.
THandoverLayout TF_jb::Layout() const { return HandoverLayoutOfMode(SysSetupIni().ReadInteger("F_xp", "RadioButton1", 1)); }

// The tabs are renewed one after another. A failing query stops the run at once: earlier tabs
// already show the new period, later ones keep their former content, and Button2 keeps its state.
// A missing template does not stop it; that tab is emptied, and the result is still true.
bool TF_jb::Statistics()
{
    TCursorGuard cursor;
    const TShiftFilter f = Filter();
    const THandoverLayout layout = Layout();
    QStringList missing; // templates that could not be loaded, said once for all three
    auto show = [&](TReportView* view, THandoverReport report, const TReportData& data) {
        QString error;
        if (const auto loaded = LoadHandoverTemplate(report, layout, &error)) {
            view->Show(*loaded, data);
        } else {
            view->Clear();
            missing << error;
        }
    };
    if (!Select_SQL(HandoverTotalsSql(f), CDS)) return false;
    TReportData totals;
    SetCommonHandoverVariables(totals, f);
    FillHandoverTotals(CDS, totals);
    show(RMPreview1, THandoverReport::Totals, totals);

    if (!Select_SQL(HandoverSummarySql(f), CDS1)) return false;
    TReportData summary;
    SetCommonHandoverVariables(summary, f);
    // Summary and lines both bind the name DataSet1, but in separate TReportData objects and to
    // separate data sets, so neither report replaces the other's rows.
    summary.Bind(QStringLiteral("DataSet1"), CDS1);
    show(RMPreview2, THandoverReport::Summary, summary);

    if (!Select_SQL(HandoverLinesSql(f), CDS2)) return false;
    TReportData lines;
    SetCommonHandoverVariables(lines, f);
    lines.Bind(QStringLiteral("DataSet1"), CDS2);
    show(RMPreview3, THandoverReport::Lines, lines);
    Button2->setEnabled(true);
    if (!missing.isEmpty()) InfoBox(missing.join(QLatin1Char('\r')));
    return true;
}

bool TF_jb::Print()
{
    TReportView* views[] = {RMPreview1, RMPreview2, RMPreview3};
    // The index is clamped because a tab widget without a current page reports -1. It is also cast
    // to THandoverReport below, so the tab order and that enum's values must agree.
    const int tab = std::clamp(PageControl1->currentIndex(), 0, 2);
    const TReportView* view = views[tab];
    // A roll layout on a receipt printer written raw prints as text, as the receipts do.
    const TReceiptSettings receipt = TReceiptSettings::Read(QStringLiteral("F_xp"));
    if (Layout() != THandoverLayout::Page && IsRawReceiptPrinter(receipt.Print_Name)) {
        const TShiftFilter f = Filter();
        // The slip only points to the dialog's data sets, so they must not be refilled before the
        // bytes are built. This path needs no template and works even when the preview is empty.
        const THandoverSlip slip{f.from, f.to, U_Name, &CDS, &CDS1, &CDS2};
        PrintReceiptBytes(receipt, HandoverSlipBytes(static_cast<THandoverReport>(tab), Layout(), slip, receipt.kh));
        return true;
    }
    TReportJob job;
    job.templateFile = ReportFile(HandoverTemplateName(static_cast<THandoverReport>(tab), Layout()));
    job.data = view->Data();
    job.showPreview = false;
    // Without its template the report says why it does not print.
    if (!view->HasReport()) return RunReport(job);
    // Prints the report the preview already holds, so the template is not loaded a second time.
    return RunReport(view->Report(), job, SysSetupIni().ReadString("F_xp", "Print_Name").trimmed());
}

void TF_jb::Handover()
{
    TF_Login login(form_, this);
    if (ShowModal(login) == QDialog::Accepted) {
        // Only an accepted login changes the captions on the sales screen; after a cancelled one
        // they stay as they were.
        form_.Label_Czy->setText(QStringLiteral("操作员：") + U_Name);
        form_.Label_Chain->setText(QStringLiteral("分店名称：") + Chain_Name);
    }
    // Closing also matters because Filter reads U_Name afresh: the figures shown belong to the
    // operator who was logged in before.
    accept();
}

void TF_jb::QuickPick(int quick)
{
    const TTillRange range = TillQuickRange(static_cast<TTillQuick>(quick), TTillYear::FromFirstOfJanuary);
    DateTimePicker1->setDateTime(range.from);
    DateTimePicker2->setDateTime(range.to);
    // The pickers are not connected to Statistics, so setting both runs the queries once, with the
    // complete new period.
    Statistics();
}

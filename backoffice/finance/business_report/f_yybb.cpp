/*
 * Shows trading figures on two tabs, one per day and one per month, and drives both through the
 * same functions. A tab's filter widgets are read into a TBusinessFilter, whose summary statement
 * fills that tab's own dataset and grid. Clicking a row makes it the dataset's current row; the
 * detail panel then takes some figures from that row and the rest from a second statement, whose
 * result lands in CDS_Mx, shared by both tabs. Summary export and print work on the open tab,
 * while the detail print and the owner's text get their page from the widget clicked. Detail and
 * text read the current summary row, so a query has to come first.
 */
#include "backoffice/finance/business_report/f_yybb.h"

#include "backoffice/core/link_label.h"
#include "backoffice/core/rights.h"
#include "backoffice/finance/business_report/report_grid.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "backoffice/members/sms/f_yybb_sms.h"
#include "backoffice/stock/stock_screens.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/get_selectck.h"
#include "common/grid/select_date.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/print/panel_report.h"
#include "common/print/report_renderer.h"
#include "common/sms/sms_settings.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/screen_fit.h"
#include "engine/business/business_report.h"
#include "engine/business/shift_takings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

TF_yybb* F_yybb = nullptr;

namespace {

// A figure of the detail panel: its key, its caption on the daily and the monthly tab, and the summary
// field it is taken from (the others come from the detail statement under their key).
struct TBusinessFigure {
    // Also names the value label ("Label_" + key) and indexes the page's figures map, so it must
    // be unique over all three columns and differ from "rq" and "ck", which BuildPage adds itself.
    const char* key;
    const char* daily;
    const char* monthly;
    const char* summaryField = nullptr;
    // Drops the sign before display: a bs_je of -12.5 is shown as 12.5.
    bool absolute = false;
};

// Each inner list is one caption/value column of the detail panel, from top to bottom starting at
// grid row 1. The longest lists have 11 entries and so end at row 11; the formulas start at row
// 13, so a list of more than 12 would run into them. BuildPage creates the labels from this table
// and ShowDetail fills them from it, so a new figure needs only an entry here, provided its field
// exists in the matching statement.
const std::vector<std::vector<TBusinessFigure>>& BusinessFigureColumns()
{
    static const std::vector<std::vector<TBusinessFigure>> columns = {
        {{"qcjz", "期初建账：", "期初建账："},
         {"jhrk", "进货入库：", "进货入库："},
         {"cgth", "采购退货：", "采购退货："},
         {"dbrk", "调拨入库：", "调拨入库："},
         {"byrk", "报溢入库：", "报溢入库："},
         {"rkze", "入库总额：", "入库总额：", "rk_je"},
         {"xsck", "销售出库：", "销售出库："},
         {"xsth", "销售退货：", "销售退货："},
         {"dbck", "调拨出库：", "调拨出库："},
         {"bsck", "报损出库：", "报损出库："},
         {"ckze", "出库总额：", "出库总额：", "ck_je"}},
        {{"xsje", "销售金额：", "销售金额：", "xs_je"},
         {"xscb", "销售成本：", "销售成本：", "xs_cb"},
         {"qkze", "欠款总额：", "欠款总额：", "qk_je"},
         {"bs", "当日报损：", "当月报损：", "bs_je", true},
         {"by", "当日报溢：", "当月报溢：", "by_je"},
         {"lr", "当日利润：", "当月利润：", "lr_je"}},
        {{"hyjf", "会员交费：", "会员交费："},
         {"xj", "现金收费：", "现金收费："},
         {"xyk", "银行卡收费：", "银行卡收费："},
         {"djq", "代金券收费：", "代金券收费："},
         {"czk", "储值卡收费：", "储值卡收费："},
         {"jf", "积分收费：", "积分收费："},
         {"zfb", "支付宝收费：", "支付宝收费："},
         {"wx", "微信收费：", "微信收费："},
         {"qt1", "其它1收费：", "其它1收费："},
         {"qt2", "其它2收费：", "其它2收费："},
         {"yyze", "当日营业额：", "当月营业额：", "yyzz"}},
    };
    return columns;
}

// Explanatory text only: nothing is calculated from these strings, so a change to the statements'
// arithmetic has to be repeated here by hand. The takings formula has no term for czk or jf,
// although both have a figure of their own in the panel.
QStringList BusinessFormulas(bool monthly)
{
    // arg() replaces each %1 in a string, so this one word fills all the places in the profit
    // formula.
    const QString day = monthly ? QStringLiteral("当月") : QStringLiteral("当日");
    return {QStringLiteral("入库总额=期初建账+进货入库-采购退货+调拨入库+报溢入库"), QStringLiteral("出库总额=销售出库-销售退货+调拨出库+报损出库"),
            QStringLiteral("%1利润=销售金额-销售成本-%1报损+%1报溢").arg(day),
            QStringLiteral("%1营业额=会员交费+现金收费+银行卡收费+代金券收费+支付宝收费+微信收费+其它1收费+其它2收费").arg(day)};
}

QString BusinessAmount(double value) { return QString::fromStdString(engine::business::amountText(value)); }

// The field names must match the columns of BusinessSummarySql. Hidden columns are still part of
// the dataset: the detail panel reads bs_je and by_je from the row although the grid doesn't show
// them.
std::vector<TReportGridColumn> BusinessSummaryColumns(bool monthly)
{
    using G = TReportGridFooter;
    // rq is text, so it gets -1 for decimals and a caption instead of a sum in the footer.
    return {{"rq", monthly ? "月份" : "日期", G::RecordCaption, -1, false, 90},
            {"rk_je", "入库金额", G::Sum, 2},
            {"ck_je", "出库金额", G::Sum, 2},
            {"xs_je", "销售金额", G::Sum, 2},
            {"xs_cb", "销售成本", G::Sum, 2},
            {"yh_je", "优惠金额", G::Sum, 2, true},
            {"qk_je", "销售欠款", G::Sum, 2},
            {"lr_je", monthly ? "当月利润" : "当日利润", G::Sum, 2},
            {"bs_je", "报损金额", G::Sum, 2, true},
            {"by_je", "报溢金额", G::Sum, 2, true},
            {"jfje", "会员交费", G::Sum, 2},
            {"yyzz", monthly ? "当月营业额" : "当日营业额", G::Sum, 2}};
}

// For widgets that exist once on each tab and need a different object name on each.
const char* BusinessName(const char* daily, const char* monthly, bool isMonthly) { return isMonthly ? monthly : daily; }

} // namespace

TF_yybb::TF_yybb() : TTabScreen(F_yybb, this)
{
    setObjectName(QStringLiteral("F_yybb"));
    setWindowTitle(QStringLiteral("营业报表"));
    ExportButton = NewButton(this, QStringLiteral("导出"), "ExportButton");
    PrintButton = NewButton(this, QStringLiteral("打印"), "PrintButton");
    CloseButton = NewButton(this, QStringLiteral("退出"), "CloseButton");
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {ExportButton, PrintButton, CloseButton}) toolbar->addWidget(b);
    toolbar->addStretch();
    // Beside the buttons, in two lines, so that the figures below keep the room of a 768-pixel screen.
    auto* note = Named(new QLabel(QStringLiteral("说明：本报表只统计营业数据和营业产生的利润。不包括商品调价差异、退货差价、其它收入、\n"
                                                 "费用支出这些数据。如果需要更精确的数据，请到“钱流管理”-->“经营情况表”中查询。"),
                                  this),
                       "Label_Note");
    note->setStyleSheet(QStringLiteral("color: #a03000;"));
    // The stretch is the last item of the toolbar, so count() - 1 puts the note between the
    // buttons and the stretch: with three buttons and the stretch the count is 4 and the note goes
    // in at index 3.
    toolbar->insertWidget(toolbar->count() - 1, note);

    // The owner's telephones.
    Panel_Tel = Named(new QGroupBox(QStringLiteral("设置电话"), this), "Panel_Tel");
    Memo_Tel = Named(new QPlainTextEdit(Yybb_Tel, Panel_Tel), "Memo_Tel");
    Memo_Tel->setMaximumHeight(90);
    Button_TelSave = NewButton(Panel_Tel, QStringLiteral("保存"), "Button_TelSave");
    Button_TelCancel = NewButton(Panel_Tel, QStringLiteral("取消"), "Button_TelCancel");
    auto* telLayout = new QVBoxLayout(Panel_Tel);
    telLayout->addWidget(new QLabel(QStringLiteral("可以设置多个电话，一行一个号码"), Panel_Tel));
    telLayout->addWidget(Memo_Tel);
    telLayout->addLayout(ButtonRow({Button_TelSave, Button_TelCancel}));
    Panel_Tel->hide();

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    // monthly and data must be set before BuildPage, which chooses captions and object names by
    // the one and binds the grid to the other.
    Daily.monthly = false;
    Daily.data = &CDS_Rb;
    Monthly.monthly = true;
    Monthly.data = &CDS_Yb;
    // The last argument is the first number of the tab's date and combo box names: 1 gives
    // DateTimePicker1 and 2, 3 gives DateTimePicker3 and 4, so the two tabs don't clash. The daily
    // tab must be added first, because ActivePage goes by the tab index.
    BuildPage(Daily, Named(new QWidget(PageControl1), "TabSheet1"), 1);
    BuildPage(Monthly, Named(new QWidget(PageControl1), "TabSheet2"), 3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 2);
    layout->setSpacing(4);
    layout->addLayout(toolbar);
    layout->addWidget(Panel_Tel);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Named(new QLabel(QStringLiteral("  F2-导出 F3-打印 Esc-退出"), this), "StatusLine"));

    connect(ExportButton, &QPushButton::clicked, this, &TF_yybb::ExportSummary);
    connect(PrintButton, &QPushButton::clicked, this, &TF_yybb::PrintSummary);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(Button_TelSave, &QPushButton::clicked, this, &TF_yybb::SaveTel);
    connect(Button_TelCancel, &QPushButton::clicked, Panel_Tel, &QWidget::hide);
    Keys().on(Qt::Key_F2, ExportButton).on(Qt::Key_F3, PrintButton);
    SetDBGrid(this);
}

TF_yybb::~TF_yybb() = default;

// Creates the widgets of one tab, stores them in page and connects them. The connected lambdas
// keep a reference to page long after this returns, so page has to be a member of the screen,
// never a local or a copy.
void TF_yybb::BuildPage(TBusinessReportPage& page, QWidget* tab, int first)
{
    const bool m = page.monthly;
    PageControl1->addTab(tab, m ? QStringLiteral("营业月报表") : QStringLiteral("营业日报表"));
    const QByteArray fromName = "DateTimePicker" + QByteArray::number(first), toName = "DateTimePicker" + QByteArray::number(first + 1);
    page.from = NewDateBox(tab, SelectDateToday(), fromName.constData());
    page.to = NewDateBox(tab, SelectDateToday(), toName.constData());
    if (m) {
        // Only the display is cut to the month. The box still holds a full date, whose day the
        // monthly filter ignores.
        page.from->setDisplayFormat(QStringLiteral("yyyy-MM"));
        page.to->setDisplayFormat(QStringLiteral("yyyy-MM"));
    }
    const QByteArray wareName = "AdvComboBox" + QByteArray::number(first), chainName = "AdvComboBox" + QByteArray::number(first + 1);
    page.warehouse = NewStockWareCombo(tab, wareName.constData());
    page.branch = Named(new QComboBox(tab), chainName.constData());
    page.branch->setMinimumWidth(110);
    // Load_Chain's list has no entry for "all branches". The entry is inserted at index 0 of the
    // combo box and an empty id is prepended to the list, which keeps both parallel; doing only
    // one of the two would make each choice filter by its neighbour's id. FD_id serves both tabs
    // and is set again when the second one is built.
    QStringList ids;
    Load_Chain(page.branch, ids);
    page.branch->insertItem(0, QStringLiteral("所有分店"));
    page.branch->setCurrentIndex(0);
    ids.prepend(QString());
    FD_id = ids;
    page.query = NewButton(tab, QStringLiteral("查询"), BusinessName("Button1", "Button2", m));
    page.more = Named(new QToolButton(tab), BusinessName("SpeedButton1", "SpeedButton2", m));
    page.more->setText(QStringLiteral("更多查询"));
    page.more->setPopupMode(QToolButton::InstantPopup);
    page.more->setMinimumWidth(page.more->fontMetrics().horizontalAdvance(page.more->text()) + 30); // room for the menu arrow
    if (!m) {
        page.more->setMenu(CreateSelectDateMenu(page.more, page.from, page.to, page.query));
    } else {
        auto* menu = new QMenu(page.more);
        // Sets both date boxes and queries at once. For a single month both boxes get the same
        // date; for the whole year they run from 1 January to today. addMonths shortens the day
        // where needed, so on 31 March an argument of -1 gives the last day of February and not a
        // date in March.
        auto pick = [this, &page](int months, bool wholeYear) {
            const QDate today = SelectDateToday();
            page.from->setDate(wholeYear ? QDate(today.year(), 1, 1) : today.addMonths(months));
            page.to->setDate(wholeYear ? today : today.addMonths(months));
            Query(page);
        };
        // pick is captured by value because it is a local that is gone when the menu is used; the
        // page it refers to is still there.
        connect(menu->addAction(QStringLiteral("本月")), &QAction::triggered, this, [pick] { pick(0, false); });
        connect(menu->addAction(QStringLiteral("上月")), &QAction::triggered, this, [pick] { pick(-1, false); });
        connect(menu->addAction(QStringLiteral("本年")), &QAction::triggered, this, [pick] { pick(0, true); });
        page.more->setMenu(menu);
    }
    page.sms = Named(new TLinkLabel(QStringLiteral("给老板发短信"), tab), BusinessName("Label_Sms1", "Label_Sms2", m));
    page.tel = NewButton(tab, QStringLiteral("设置电话"), BusinessName("Button_Tel1", "Button_Tel2", m));
    // Two rows, so that the filters fit the tab page of the smallest screen the shops use.
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(m ? QStringLiteral("查询月份：") : QStringLiteral("查询日期："), tab));
    bar->addWidget(page.from);
    bar->addWidget(new QLabel(QStringLiteral("至"), tab));
    bar->addWidget(page.to);
    bar->addWidget(page.more);
    bar->addWidget(page.query);
    bar->addStretch();
    auto* places = new QHBoxLayout;
    places->addWidget(new QLabel(QStringLiteral("仓库名称："), tab));
    places->addWidget(page.warehouse);
    places->addWidget(new QLabel(QStringLiteral("分店名称："), tab));
    places->addWidget(page.branch);
    places->addSpacing(12);
    places->addWidget(page.sms);
    places->addWidget(page.tel);
    places->addStretch();

    auto* summary = new QGroupBox(QStringLiteral("营业数据汇总"), tab);
    page.grid = NewReportGrid(summary, BusinessName("DBGridEh1", "DBGridEh2", m), page.data, BusinessSummaryColumns(m));
    (new QVBoxLayout(summary))->addWidget(page.grid);
    page.detail = Named(new QGroupBox(QStringLiteral("营业数据明细"), tab), BusinessName("Panel_Detail1", "Panel_Detail2", m));
    auto* detail = new QGridLayout(page.detail);
    // Each figure takes two grid columns, so figure column 1 has its caption in grid column 2 and
    // its value in 3. The object name repeats on the other tab; page.figures is what leads to the
    // right label.
    auto addFigure = [&](const QString& key, const QString& caption, int row, int column) {
        detail->addWidget(new QLabel(caption, page.detail), row, column * 2, Qt::AlignRight);
        auto* value = Named(new QLabel(page.detail), ("Label_" + key.toLatin1()).constData());
        value->setMinimumWidth(80);
        detail->addWidget(value, row, column * 2 + 1);
        page.figures[key] = value;
    };
    // These two head the panel in row 0 and are not in the figure table, so ShowDetail sets them
    // separately.
    addFigure(QStringLiteral("rq"), QStringLiteral("查询日期："), 0, 0);
    addFigure(QStringLiteral("ck"), QStringLiteral("仓库名称："), 0, 1);
    int column = 0;
    for (const auto& figures : BusinessFigureColumns()) {
        int row = 1;
        for (const TBusinessFigure& f : figures) addFigure(QString::fromLatin1(f.key), QString::fromUtf8(m ? f.monthly : f.daily), row++, column);
        ++column;
    }
    // Row 12 stays empty below the 11 figures. The four formulas then take rows 13 to 16, the
    // print button row 17, and row 18 absorbs the spare height.
    int row = 13;
    for (const QString& formula : BusinessFormulas(m)) {
        auto* label = new QLabel(formula, page.detail);
        label->setWordWrap(true);
        // The long formula takes two lines on a small screen; the others fit in one.
        const int lines = formula.size() > 40 ? 2 : 1;
        label->setMinimumHeight(lines * label->fontMetrics().lineSpacing() + 2);
        // Six grid columns are the three caption/value pairs, so the formula runs across the whole
        // panel.
        detail->addWidget(label, row++, 0, 1, 6);
    }
    detail->setVerticalSpacing(2);
    detail->setContentsMargins(6, 4, 6, 4);
    page.detailPrint = NewButton(page.detail, QStringLiteral("打印"), BusinessName("Button_Print1", "Button_Print2", m));
    detail->addWidget(page.detailPrint, row, 5, Qt::AlignRight);
    detail->setRowStretch(row + 1, 1);

    auto* panes = new QHBoxLayout;
    panes->addWidget(summary, 1);
    panes->addWidget(page.detail, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addLayout(bar);
    layout->addLayout(places);
    layout->addLayout(panes, 1);

    connect(page.query, &QPushButton::clicked, this, [this, &page] { Query(page); });
    // activated comes only from a choice by the user, so setting the index in code, as above,
    // starts no query. New dates typed into the boxes take effect with the query button.
    connect(page.warehouse, &QComboBox::activated, this, [this, &page] { Query(page); });
    connect(page.branch, &QComboBox::activated, this, [this, &page] { Query(page); });
    // The dataset has to move before ShowDetail, which reads the current record and knows nothing
    // of the grid's selection.
    connect(page.grid, &QAbstractItemView::clicked, this, [this, &page](const QModelIndex& index) {
        page.data->MoveTo(index.row());
        ShowDetail(page);
    });
    connect(page.detailPrint, &QPushButton::clicked, this, [this, &page] { PrintDetail(page); });
    connect(page.tel, &QPushButton::clicked, this, &TF_yybb::ShowTelPanel);
    connect(page.sms, &TLinkLabel::clicked, this, [this, &page] { SendToOwner(page); });
    StockGridMenu(page.grid, {{QStringLiteral("导    出"), [this] { ExportSummary(); }}, {QStringLiteral("打    印"), [this] { PrintSummary(); }}});
}

// Index 1 is the monthly tab because it was added second; any other index falls back to the daily
// one.
TBusinessReportPage& TF_yybb::ActivePage() { return PageControl1->currentIndex() == 1 ? Monthly : Daily; }

// Sets exactly one of warehouse and warehouseList: a choice below the first entry goes in by its
// text, while the first entry, or no choice, uses the list from Get_Selectck. chainId stays empty
// for the first branch entry and for an index outside FD_id, which means all branches.
TBusinessFilter TF_yybb::Filter(const TBusinessReportPage& page) const
{
    TBusinessFilter f;
    f.monthly = page.monthly;
    f.from = page.from->date();
    f.to = page.to->date();
    if (page.warehouse->currentIndex() > 0) f.warehouse = page.warehouse->currentText();
    else f.warehouseList = Get_Selectck(page.warehouse);
    const int branch = page.branch->currentIndex();
    if (branch > 0 && branch < FD_id.size()) f.chainId = FD_id[branch];
    return f;
}

// Refills the page's dataset only. The detail labels are left alone, as ShowDetail runs on a click
// on a row.
bool TF_yybb::Query(TBusinessReportPage& page)
{
    TCursorGuard hourglass;
    return Select_SQL(BusinessSummarySql(Filter(page)), *page.data);
}

// With no summary row or a failed statement it returns before the first setText, so the panel
// keeps what it showed and never mixes two periods.
bool TF_yybb::ShowDetail(TBusinessReportPage& page)
{
    TClientDataSet& row = *page.data;
    if (row.IsEmpty()) return false;
    // Goes into the detail statement as the period, in the form the summary returned it.
    const QString rq = row.FieldByName(QStringLiteral("rq")).AsString();
    {
        TCursorGuard hourglass;
        if (!Select_SQL(BusinessDetailSql(Filter(page), rq), CDS_Mx)) return false;
    }
    page.figures[QStringLiteral("rq")]->setText(rq);
    page.figures[QStringLiteral("ck")]->setText(page.warehouse->currentText());
    for (const auto& figures : BusinessFigureColumns())
        for (const TBusinessFigure& f : figures) {
            // For example, rkze has a summaryField and comes from rk_je of the clicked row, while
            // jhrk has none and is read from CDS_Mx under its own key. The totals in the panel
            // thus equal those in the grid.
            double value = f.summaryField ? row.FieldByName(QString::fromLatin1(f.summaryField)).AsFloat()
                                          : CDS_Mx.FieldByName(QString::fromLatin1(f.key)).AsFloat();
            if (f.absolute) value = std::fabs(value);
            // operator[] would add a null label for an unknown key. That can't happen here,
            // because BuildPage registered its labels from the same table.
            page.figures[QString::fromLatin1(f.key)]->setText(BusinessAmount(value));
        }
    return true;
}

// Uses find, since operator[] is not available on a const map; an unknown key gives an empty
// string.
QString TF_yybb::DetailText(const TBusinessReportPage& page, const QString& key) const
{
    const auto it = page.figures.find(key);
    return it == page.figures.end() ? QString() : it->second->text();
}

void TF_yybb::PrintDetail(TBusinessReportPage& page)
{
    // Declared before the preview, which keeps a pointer to it and so must be destroyed first.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(page.monthly ? QStringLiteral("营业月报表") : QStringLiteral("营业日报表"));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("RMPreview"));
    preview.setWindowTitle(QStringLiteral("打印预览 - 营业数据明细"));
    FitToScreen(&preview, QSize(1000, 760));
    QGroupBox* panel = page.detail;
    const QString title = DetailTitle(page);
    // The dialog emits paintRequested whenever it needs its pages, possibly several times, so the
    // handler must draw the whole report on each call. It reads the panel at that moment, while
    // the title is a copy made beforehand.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [panel, title](QPrinter* p) { PrintPanelReport(p, panel, title); });
    ShowModal(preview);
}

// For the daily tab this gives "营业日报表 - 营业数据明细".
QString TF_yybb::DetailTitle(const TBusinessReportPage& page)
{
    return (page.monthly ? QStringLiteral("营业月报表") : QStringLiteral("营业日报表")) + QStringLiteral(" - ") + page.detail->title();
}

void TF_yybb::ExportSummary()
{
    // The button and the grid's menu both end up here, so testing the right in this place covers
    // both; PrintSummary does the same.
    if (!CheckRight(6, 7)) return;
    ExportList(ActivePage().grid);
}

void TF_yybb::PrintSummary()
{
    if (!CheckRight(6, 7)) return;
    TBusinessReportPage& page = ActivePage();
    PrintList(page.grid, page.monthly ? QStringLiteral("营业月报表") : QStringLiteral("营业日报表"));
}

void TF_yybb::ShowTelPanel()
{
    Panel_Tel->show();
    Memo_Tel->setFocus();
}

void TF_yybb::SaveTel()
{
    Panel_Tel->hide();
    // Only the ends are trimmed. The line breaks between numbers stay and are stored in the single
    // Tel text.
    const QString numbers = Memo_Tel->toPlainText().trimmed();
    if (!Exec_SQL(QStringLiteral("update Sys_Setup set Tel=") + QuotedStr(numbers))) return;
    Load_Sms(); // the next opening shows the saved numbers
}

// Needs a current row; SendToOwner tests for an empty dataset first.
QString TF_yybb::OwnerText(const TBusinessReportPage& page) const
{
    const TClientDataSet& row = *page.data;
    std::vector<std::string> values{row.FieldByName(QStringLiteral("rq")).AsString().toStdString()};
    // ownerText gets the values as a plain list, so only their position tells them apart: rq
    // first, then these eight. The order differs from the grid's, with jfje ahead of lr_je, and
    // must not be changed on this side alone.
    for (const char* field : {"rk_je", "ck_je", "xs_je", "xs_cb", "qk_je", "jfje", "lr_je", "yyzz"})
        values.push_back(AmountText(engine::Money::fromDouble(row.FieldByName(QString::fromLatin1(field)).AsFloat())).toStdString());
    return QString::fromStdString(engine::business::ownerText(page.monthly, values));
}

// Puts the text and the numbers into a dialog. The numbers come from the memo as it stands,
// including edits not yet saved; if it is blank, the telephone panel opens so that they can be
// entered.
void TF_yybb::SendToOwner(TBusinessReportPage& page)
{
    const QString numbers = Memo_Tel->toPlainText().trimmed();
    if (numbers.isEmpty()) {
        InfoBox(QStringLiteral("请先输入发送手机号！"));
        ShowTelPanel();
        return;
    }
    if (page.data->IsEmpty()) {
        InfoBox(QStringLiteral("请选择要发送短信的记录！"));
        return;
    }
    TF_yybb_sms dialog(this);
    dialog.Memo1->setPlainText(OwnerText(page));
    dialog.Memo2->setPlainText(numbers);
    ShowModal(dialog);
}

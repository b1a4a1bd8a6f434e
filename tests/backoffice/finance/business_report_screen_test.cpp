// The daily and monthly business report against the real server over a seeded March: each daily row,
// the month equal to the sum of its days, the detail panel, the warehouse and branch filters, the
// owner's telephones and the text the local gateway receives, and the detail panel printed to PDF.
#include "backoffice/finance/finance_fixture.h"

#include "backoffice/core/link_label.h"
#include "backoffice/finance/business_report/f_yybb.h"
#include "backoffice/members/sms/f_yybb_sms.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/select_date.h"
#include "common/print/panel_report.h"
#include "common/report_test_data.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/sms_jobs.h"
#include "common/sms/sms_settings.h"
#include "sms_gateway/sms_gateway_fixture.h"
#include "support/case_names.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

namespace {

using backoffice_testing::FinanceSession;

// Checks the business report from seeded rows to screen, text message and print. A test usually
// calls seedMarch(), openReport() and range(), which sets the dates of the Daily or Monthly page
// and queries; rowsOf() then reads the result from CDS_Rb or CDS_Yb, and clickRow() fills the
// detail panel that DetailText() reads. The day taken as today and the telephones in Yybb_Tel live
// outside the form, so SetUp sets them and TearDown resets them. The print tests also measure the
// laid-out cells and look for lines and ink in the painted pixels.
class BusinessReport : public FinanceSession {
public:
    void SetUp() override
    {
        FinanceSession::SetUp();
        // The quick picks reckon from this day; with the real date their ranges would move away
        // from the seeded March.
        SetSelectDateTodayForTests([] { return QDate(2026, 3, 31); });
        // Inserted only when missing, so a branch 02 that is already there causes no duplicate.
        sql("insert into Chain (Chain_ID, Chain_Name, Chain_Stop) select '02', '万达分店', 0 where not exists (select 1 from Chain where Chain_ID = '02')");
        Yybb_Tel.clear();
    }
    void TearDown() override
    {
        // The form goes first, while the session it works with is still open.
        form.reset();
        SetSelectDateTodayForTests({});
        Yybb_Tel.clear();
        FinanceSession::TearDown();
    }
    // March: a sale with a customer receipt, a receipt with a loss and an overflow and member fees, a day of
    // a top-up alone, a branch's sale in 分仓库, a stored-value sale, opening stock; April outside.
    void seedMarch()
    {
        // Kind, quantity, price and day, then operator, discount, warehouse and branch: 2 × 100 ×
        // 0.9 = 180 of goods going out. Kind 1 is opening stock, 2 a receipt, 4 a sale, 9 a loss
        // and 10 an overflow.
        movement(4, 2, 100, "2026-03-01", "admin", 0.9);
        // Of 180 due 150 were paid, 100.5 in cash and 49.5 from stored value, which leaves 30 of
        // debt; the cost is 120. Stored value does not count as takings, because the top-up
        // already did.
        ledger({1, 180, 150, 0, 0, 120, 100.5, 49.5}, "2026-03-01 10:00:00");
        ledger({3, 0, 30, 0, 0, 0, 30}, "2026-03-01 15:00:00"); // a customer receipt
        // The incoming goods of this day are 10 × 50 + 5 × 4 = 520 and the outgoing ones 3 × 10 =
        // 30.
        movement(2, 10, 50, "2026-03-02");
        movement(9, -3, 10, "2026-03-02");
        movement(10, 5, 4, "2026-03-02");
        topUp(200, "2026-03-02 09:00:00");
        serviceFee(60, false, "2026-03-02 11:00:00");
        serviceFee(40, true, "2026-03-02 11:30:00"); // paid from the stored value: no fee
        topUp(88, "2026-03-15 16:00:00");
        movement(4, 1, 10, "2026-03-31", "admin", 1, "分仓库", "02");
        ledger({1, 10, 10, 0, 0, 6, 0, 0, 0, 0, 0, 0, 10}, "2026-03-31 12:00:00", "admin", "分仓库", "02");
        movement(4, 1, 20, "2026-03-31");
        ledger({1, 20, 20, 0, 0, 12, 0, 20}, "2026-03-31 13:00:00");
        // The opening stock lies in 分仓库 but belongs to branch 01, unlike the sale of branch 02
        // from the same warehouse. This tells the warehouse filter from the branch filter.
        movement(1, 10, 5, "2026-03-31", "admin", 1, "分仓库", "01");
        movement(4, 1, 999, "2026-04-01");
        ledger({1, 999, 999, 0, 0, 0, 999}, "2026-04-01 09:00:00");
    }
    void openReport()
    {
        form = std::make_unique<TF_yybb>();
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    // The query button runs after both dates are set. Filters chosen earlier on the page take part
    // in the same query.
    void range(TBusinessReportPage& page, QDate from, QDate to)
    {
        page.from->setDate(from);
        page.to->setDate(to);
        page.query->click();
    }
    // The rows as "rq rk ck xs cb qk lr jf yy".
    static QStringList rowsOf(TClientDataSet& data)
    {
        QStringList out;
        for (data.First(); !data.Eof(); data.Next()) {
            QStringList cells{data.FieldByName(QStringLiteral("rq")).AsString()};
            // QString::number writes no trailing zeros, so the expected rows say 180 and 100.5,
            // while the detail panel shows two decimals.
            for (const char* f : {"rk_je", "ck_je", "xs_je", "xs_cb", "qk_je", "lr_je", "jfje", "yyzz"})
                cells << QString::number(data.FieldByName(QString::fromLatin1(f)).AsFloat());
            out << cells.join(QLatin1Char(' '));
        }
        // The walk moved the cursor of the form's own dataset to the end; it goes back to the
        // first row for whatever the test does next.
        data.First();
        return out;
    }
    // Emits the grid's signal directly, so no mouse position or visible cell is needed. The row
    // counts from 0 and must exist.
    void clickRow(TBusinessReportPage& page, int row)
    {
        const QModelIndex cell = page.grid->model()->index(row, 2);
        emit page.grid->clicked(cell);
    }
    // Owned by the fixture, so a test can destroy the form and open a new one halfway through.
    std::unique_ptr<TF_yybb> form;
};

// The days leave the customer receipt out; the month counts every kind of ledger row, so the receipt
// pays off the day's 30 of debt and its 30 in cash count as takings.
TEST_F(BusinessReport, EachDayOfTheMonthAndTheMonthWithItsCustomerReceipts)
{
    seedMarch();
    openReport();
    range(form->Daily, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // On the 2nd the profit is the overflow less the loss, 20 - 30 = -10, and the fees are 200 +
    // 60 = 260. On the 31st the sales are 10 + 20 = 30, but the takings are 10, as the 20 came
    // from stored value.
    EXPECT_EQ(rowsOf(form->CDS_Rb), (QStringList{"2026-03-01 0 180 180 120 30 60 0 100.5", "2026-03-02 520 30 0 0 0 -10 260 260",
                                                 "2026-03-15 0 0 0 0 0 0 88 88", "2026-03-31 50 30 30 18 0 12 0 10"}));
    form->PageControl1->setCurrentIndex(1);
    range(form->Monthly, QDate(2026, 3, 1), QDate(2026, 4, 30));
    // March takings: 100.5 of sales in cash, 30 of the customer receipt, 348 of fees and 10 of the
    // branch's sale make 488.5. The profit is 60 - 10 + 12 = 62.
    EXPECT_EQ(rowsOf(form->CDS_Yb), (QStringList{"2026-03 570 240 210 138 0 62 348 488.5", "2026-04 0 999 999 0 0 999 0 999"}));
}

TEST_F(BusinessReport, ALossLowersTheProfitAndShowsPositiveInTheDetail)
{
    seedMarch();
    openReport();
    range(form->Daily, QDate(2026, 3, 2), QDate(2026, 3, 2));
    ASSERT_EQ(form->CDS_Rb.RecordCount(), 1);
    // The row keeps the sign of the movement, -3 × 10 = -30. The panel shows the same loss without
    // its sign, both under bs and under bsck, and only the profit stays negative.
    EXPECT_DOUBLE_EQ(form->CDS_Rb.FieldByName(QStringLiteral("bs_je")).AsFloat(), -30);
    clickRow(form->Daily, 0);
    EXPECT_EQ(form->DetailText(form->Daily, QStringLiteral("bs")), QStringLiteral("30.00"));
    EXPECT_EQ(form->DetailText(form->Daily, QStringLiteral("bsck")), QStringLiteral("30.00"));
    EXPECT_EQ(form->DetailText(form->Daily, QStringLiteral("lr")), QStringLiteral("-10.00"));
}

// One day under one pair of filters. The figures pair a key of DetailText() with the text expected
// there; fields of the panel that are not listed go unchecked.
struct DetailCase {
    std::string what;
    int day;
    QString warehouse; // empty: all
    QString branch;    // empty: all
    std::vector<std::pair<const char*, const char*>> figures;
};

class BusinessReportDetail : public BusinessReport, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(BusinessReportDetail, TheDetailPanelOfADay)
{
    const DetailCase& c = GetParam();
    seedMarch();
    openReport();
    // Choosing an index from code does not emit activated, so nothing is queried yet; the query
    // button in range() picks up both filters.
    if (!c.warehouse.isEmpty()) form->Daily.warehouse->setCurrentIndex(form->Daily.warehouse->findText(c.warehouse));
    if (!c.branch.isEmpty()) form->Daily.branch->setCurrentIndex(form->Daily.branch->findText(c.branch));
    range(form->Daily, QDate(2026, 3, c.day), QDate(2026, 3, c.day));
    // A single day must give a single row, which makes row 0 the right one to click.
    ASSERT_EQ(form->CDS_Rb.RecordCount(), 1);
    clickRow(form->Daily, 0);
    for (const auto& [key, value] : c.figures)
        EXPECT_EQ(form->DetailText(form->Daily, QString::fromLatin1(key)), QString::fromUtf8(value)) << key;
}

// On the 1st the cash is 100.5 + 30 = 130.50, yet the takings stay at 100.50 without the receipt.
// On the 31st the branch's panel still shows the opening stock of 50.00 that belongs to branch 01,
// while its incoming total is 0.00; for the warehouse both are 50.00.
INSTANTIATE_TEST_SUITE_P(
    Days, BusinessReportDetail,
    ::testing::Values(DetailCase{"a sale day counts the customer receipt among the payments", 1, "", "",
                                 {{"rq", "2026-03-01"}, {"ck", "所有仓库"}, {"xsck", "180.00"}, {"ckze", "180.00"}, {"xsje", "180.00"},
                                  {"xscb", "120.00"}, {"qkze", "30.00"}, {"xj", "130.50"}, {"czk", "49.50"}, {"lr", "60.00"},
                                  {"yyze", "100.50"}}},
                      DetailCase{"a receipt day with its fees", 2, "", "",
                                 {{"jhrk", "500.00"}, {"byrk", "20.00"}, {"rkze", "520.00"}, {"by", "20.00"}, {"hyjf", "260.00"},
                                  {"yyze", "260.00"}}},
                      DetailCase{"a branch leaves the opening stock unrestricted", 31, "", "万达分店",
                                 {{"qcjz", "50.00"}, {"xsck", "10.00"}, {"wx", "10.00"}, {"czk", "0.00"}, {"rkze", "0.00"}, {"yyze", "10.00"}}},
                      DetailCase{"one warehouse", 31, "分仓库", "",
                                 {{"ck", "分仓库"}, {"qcjz", "50.00"}, {"xsck", "10.00"}, {"rkze", "50.00"}, {"xsje", "10.00"}}}),
    testing_support::NamedBy<&DetailCase::what>());

TEST_F(BusinessReport, WarehouseAndBranchFiltersQueryAtOnce)
{
    seedMarch();
    openReport();
    range(form->Daily, QDate(2026, 3, 1), QDate(2026, 3, 31));
    form->Daily.warehouse->setCurrentIndex(form->Daily.warehouse->findText(QStringLiteral("分仓库")));
    // A choice by the user emits activated, which setCurrentIndex does not. The query button is
    // not pressed, so the filter has to query by itself.
    emit form->Daily.warehouse->activated(form->Daily.warehouse->currentIndex());
    // Member fees know no warehouse: their days stay.
    EXPECT_EQ(rowsOf(form->CDS_Rb), (QStringList{"2026-03-02 0 0 0 0 0 0 260 260", "2026-03-15 0 0 0 0 0 0 88 88",
                                                 "2026-03-31 50 10 10 6 0 4 0 10"}));
    // Back to all warehouses first, so that the branch is tested alone. The change takes effect
    // with the query that the branch starts.
    form->Daily.warehouse->setCurrentIndex(0);
    form->Daily.branch->setCurrentIndex(form->Daily.branch->findText(QStringLiteral("万达分店")));
    emit form->Daily.branch->activated(form->Daily.branch->currentIndex());
    // The fee days disappear under the branch filter, and the 50 of opening stock drops out
    // because it is booked to branch 01.
    EXPECT_EQ(rowsOf(form->CDS_Rb), (QStringList{"2026-03-31 0 10 10 6 0 4 0 10"}));
}

TEST_F(BusinessReport, TheMonthlyQuickPicks)
{
    seedMarch();
    openReport();
    form->PageControl1->setCurrentIndex(1);
    QMenu* menu = form->Monthly.more->menu();
    ASSERT_NE(menu, nullptr);
    // Entries are taken by position, so reordering the menu changes what this test picks. A pick
    // sets the dates and queries without the query button.
    menu->actions().at(2)->trigger(); // 本年
    EXPECT_EQ(form->Monthly.from->date(), QDate(2026, 1, 1));
    EXPECT_EQ(rowsOf(form->CDS_Yb).size(), 1); // March; April lies after today
    menu->actions().at(1)->trigger(); // 上月
    // The month before the fixed day is February, where nothing is seeded, so the result is empty
    // rather than left over from the previous pick.
    EXPECT_EQ(form->Monthly.from->date().month(), 2);
    EXPECT_TRUE(form->CDS_Yb.IsEmpty());
}

TEST_F(BusinessReport, ExportAndPrintNeedTheirRight)
{
    seedMarch();
    U_Name = QStringLiteral("李娜");
    // The rights string has a single 0, in its seventh place. For this user the export button
    // brings up F_Popedom.
    Qx[6] = QStringLiteral("111111011");
    openReport();
    ui.onDialog(QStringLiteral("F_Popedom"), [](QDialog* d) { d->accept(); });
    form->ExportButton->click();
    EXPECT_TRUE(ui.done());
    // Qx outlives the form, so the reduced rights are taken away before the next test.
    Qx[6].clear();
}

TEST_F(BusinessReport, TheOwnersTelephonesAreSavedAndShownWhenTheScreenOpensAgain)
{
    openReport();
    form->Daily.tel->click();
    EXPECT_TRUE(form->Panel_Tel->isVisible());
    // The spaces and the line break at the outer ends are trimmed on saving; the break between the
    // two numbers stays, as it separates them.
    form->Memo_Tel->setPlainText(QStringLiteral("  13800000001\n13800000002  \n"));
    form->Button_TelSave->click();
    EXPECT_FALSE(form->Panel_Tel->isVisible());
    EXPECT_EQ(scalar("select Tel from Sys_Setup"), "13800000001\n13800000002");
    // Destroying the form drops the text in its memo, so the numbers seen next were loaded by the
    // new one.
    form.reset();
    openReport();
    EXPECT_EQ(form->Memo_Tel->toPlainText(), QStringLiteral("13800000001\n13800000002"));
}

TEST_F(BusinessReport, TextingTheOwnerAsksForNumbersAndARowFirst)
{
    openReport();
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先输入发送手机号！"));
    // The numbers are checked before the row. With none entered the panel for them opens, and the
    // next attempt gets as far as the missing row.
    emit form->Daily.sms->clicked();
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(form->Panel_Tel->isVisible());
    // The numbers are typed but not saved; the text in the memo is enough to pass the first check.
    form->Memo_Tel->setPlainText(QStringLiteral("13800000001"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择要发送短信的记录！"));
    emit form->Daily.sms->clicked();
    EXPECT_TRUE(ui.done());
}

TEST_F(BusinessReport, TheOwnerReceivesTheRowAsTheReportSpellsIt)
{
    LocalSmsGateway gateway;
    ASSERT_TRUE(gateway.started);
    // The gateway's address, its account and the telephones are stored before Load_Sms() and
    // openReport(), which read them; set later they would not reach this form.
    TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))).WriteString(QStringLiteral("SMS"), QStringLiteral("Net"), gateway.address());
    sql("update SMS_SYS set SMS_Name='shop', SMS_Pass='" + StoredGatewayPassword(QStringLiteral("secret")).toStdString() + "', Auto_dl=-1");
    sql("update Sys_Setup set Tel='13800000001\n13800000002'");
    Load_Sms();
    seedMarch();
    openReport();
    range(form->Daily, QDate(2026, 3, 1), QDate(2026, 3, 1));
    const QString expected = QStringLiteral("(营业日报表)日期:2026-03-01入库金额:0出库金额:180销售金额:180销售成本:120销售欠款:30会员交费:0"
                                            "当日利润:60当日营业额:100.5");
    // The window opens with the text and the numbers filled in. Sending goes on after the button
    // returns, so the handler waits up to ten seconds for Busy() to end before it leaves the
    // window.
    ui.onDialog(QStringLiteral("F_yybb_sms"), [&](QDialog* d) {
        auto* dialog = static_cast<TF_yybb_sms*>(d);
        EXPECT_EQ(dialog->Memo1->toPlainText(), expected);
        EXPECT_EQ(dialog->Memo2->toPlainText(), QStringLiteral("13800000001\n13800000002"));
        dialog->Button1->click();
        EXPECT_TRUE(WaitUntil([&] { return !dialog->Busy(); }, 10000));
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("发送完成！"));
    // No row is clicked beforehand: after the query the first row is already current, and that is
    // the one sent.
    emit form->Daily.sms->clicked();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_TRUE(WaitForSmsJobs());
    // The jobs are waited for before the gateway is read. Both numbers go out in one message, not
    // one each.
    ASSERT_EQ(gateway.service->Messages().size(), 1u);
    EXPECT_EQ(QString::fromStdString(gateway.service->Messages()[0].text), expected);

    form->PageControl1->setCurrentIndex(1);
    // Both dates are the 1st, yet the text holds the whole month: the 570 of incoming goods is the
    // 520 of the 2nd and the 50 of the 31st. The monthly page widens its dates to full months.
    range(form->Monthly, QDate(2026, 3, 1), QDate(2026, 3, 1));
    EXPECT_EQ(form->OwnerText(form->Monthly), QStringLiteral("(营业月报表)日期:2026-03入库金额:570出库金额:240销售金额:210销售成本:138"
                                                             "销售欠款:0会员交费:348当月利润:62当月营业额:488.5")) << "the month counts its customer receipt";
}

TEST_F(BusinessReport, TheDetailPanelPrintsAsShown)
{
    seedMarch();
    openReport();
    range(form->Daily, QDate(2026, 3, 1), QDate(2026, 3, 1));
    clickRow(form->Daily, 0);
    testing_support::TempFolder folder;
    const QString pdf = QString::fromStdString(folder.str()) + QStringLiteral("/detail.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PrintPanelReport(&printer, form->Daily.detail, TF_yybb::DetailTitle(form->Daily));
    // One page with what the panel shows: its title, captions, figures and formulas.
    ASSERT_EQ(report_test::PdfPageCount(pdf), 1);
    // A font chosen for the page may map some characters to their compatibility forms (the Kangxi
    // radical 「⽇」 for 「日」) in the extracted text; compare the characters as a reader sees them.
    QString text = report_test::PdfPageText(pdf, 1).normalized(QString::NormalizationForm_KC);
    // Text taken from a PDF can have spaces or breaks between pieces placed apart, so they are
    // removed before comparing.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // The expected texts are normalized too, because the same folding turns the full-width colon
    // into a plain one.
    for (const QString& shown : {QStringLiteral("营业日报表-营业数据明细"), QStringLiteral("查询日期：2026-03-01"), QStringLiteral("仓库名称：所有仓库"),
                                 QStringLiteral("销售金额：") + form->DetailText(form->Daily, QStringLiteral("xsje")),
                                 QStringLiteral("现金收费：") + form->DetailText(form->Daily, QStringLiteral("xj")),
                                 QStringLiteral("出库总额=销售出库-销售退货+调拨出库+报损出库")})
        EXPECT_TRUE(text.contains(shown.normalized(QString::NormalizationForm_KC))) << shown.toStdString() << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("打印"))); // the panel's button is no part of the print
    QDir().mkpath(QStringLiteral("/tmp/finance-shots"));
    report_test::PdfPagePng(pdf, 1, QStringLiteral("/tmp/finance-shots/business_detail_print_a4"), 90); // for a look
    // A small rendering is enough to count dark pixels. The extracted text alone would not show
    // that something is visibly drawn on the page.
    const QImage page(report_test::PdfPagePng(pdf, 1, QString::fromStdString(folder.str()) + QStringLiteral("/detail"), 40));
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);

    ui.onDialog(QStringLiteral("RMPreview"), [](QDialog* d) {
        // Lets the preview paint itself before its picture is taken.
        QApplication::processEvents();
        d->grab().save(QStringLiteral("/tmp/finance-shots/business_detail_preview.png")); // for a look
        d->reject();
    });
    form->Daily.detailPrint->click();
    EXPECT_TRUE(ui.done());
}

// A dark pixel within a pixel of every point from `from` to `to`: a line is drawn there.
bool LineDrawnAlong(const QImage& image, QPointF from, QPointF to)
{
    // The longer side sets the number of steps, so neighbouring points are at most a pixel apart:
    // (0, 0) to (100, 40) takes 100 steps and tests 101 points. When both ends coincide there are
    // 0 steps, and the guard below avoids dividing by zero.
    const int steps = static_cast<int>(std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
    for (int i = 0; i <= steps; ++i) {
        const QPointF at = from + (to - from) * (steps ? static_cast<double>(i) / steps : 0.0);
        bool dark = false;
        for (int dx = -1; dx <= 1 && !dark; ++dx)
            for (int dy = -1; dy <= 1 && !dark; ++dy) {
                const QPoint p(qRound(at.x()) + dx, qRound(at.y()) + dy);
                // Points outside the image count as not dark, and the check for that comes before
                // the pixel is read.
                dark = image.rect().contains(p) && qGray(image.pixel(p)) < 128;
            }
        if (!dark) return false;
    }
    return true;
}

TEST_F(BusinessReport, ThePrintedDetailIsStretchedToThePageWithGridLinesAndWrapsALongTextInItsCell)
{
    seedMarch();
    openReport();
    range(form->Daily, QDate(2026, 3, 1), QDate(2026, 3, 1));
    clickRow(form->Daily, 0);
    QWidget* panel = form->Daily.detail;
    const QString formula = QStringLiteral("当日营业额=会员交费+现金收费+银行卡收费+代金券收费+支付宝收费+微信收费+其它1收费+其它2收费");
    // Never painted on; it lends its resolution to the font metrics and the layout, so both
    // measure text alike.
    QImage image(QSize(10, 10), QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    const QFontMetricsF metrics(panel->font(), &image);
    // A page narrower than the longest formula.
    const double width = std::round(metrics.horizontalAdvance(formula) * 0.6);
    // The height of 4000 leaves ample room for the table to stay on one page, and the checks below
    // read page 0 alone.
    const TPanelReportLayout layout = LayoutPanelReport(panel, TF_yybb::DetailTitle(form->Daily), &image, QSizeF(width, 4000));
    ASSERT_EQ(layout.pages.size(), 1u);
    const std::vector<TPanelReportCell>& cells = layout.pages[0].cells;

    // Stretched: the cells fill the page width and, whole rows of them, the table without a gap.
    double left = 1e9, right = 0, top = 1e9, bottom = 0, area = 0;
    for (const TPanelReportCell& c : cells) {
        left = std::min(left, c.rect.left());
        right = std::max(right, c.rect.right());
        top = std::min(top, c.rect.top());
        bottom = std::max(bottom, c.rect.bottom());
        area += c.rect.width() * c.rect.height();
    }
    EXPECT_DOUBLE_EQ(left, 0);
    EXPECT_NEAR(right, width, 0.01);
    // The cell areas add up to the area of the whole table; an empty stretch in a row would make
    // the sum too small.
    EXPECT_NEAR(area, width * (bottom - top), 1);

    // Compares the whole text of a cell. The pointer leads into layout, which stays unchanged to
    // the end of the test; null means that no cell has this text.
    const auto cellOf = [&](const QString& text) -> const TPanelReportCell* {
        for (const TPanelReportCell& c : cells)
            if (c.text == text) return &c;
        return nullptr;
    };
    const TPanelReportCell* wrapped = cellOf(formula);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_NEAR(wrapped->rect.width(), width, 0.01); // the formula spans the table
    EXPECT_GE(wrapped->lines, 2);
    EXPECT_GE(wrapped->rect.height(), wrapped->lines * metrics.lineSpacing());
    // Its row grew to hold the lines: higher than the rows of one line.
    double oneLine = 1e9;
    // The lowest cell serves as the height of a one-line row, so no fixed number of pixels is
    // assumed.
    for (const TPanelReportCell& c : cells) oneLine = std::min(oneLine, c.rect.height());
    EXPECT_GT(wrapped->rect.height(), 1.5 * oneLine);
    const TPanelReportCell* caption = cellOf(QStringLiteral("期初建账："));
    ASSERT_NE(caption, nullptr);

    // The extra pixels leave room for the lines on the right and bottom edges of the table, which
    // would otherwise fall outside the image.
    QImage page(QSize(static_cast<int>(width) + 1, static_cast<int>(bottom) + 2), QImage::Format_RGB32);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    page.fill(Qt::white);
    {
        // The block ends the painter before the image is saved and its pixels are read.
        QPainter painter(&page);
        PaintPanelReportPage(painter, layout, 0);
    }
    QDir().mkpath(QStringLiteral("/tmp/finance-shots"));
    page.save(QStringLiteral("/tmp/finance-shots/business_detail_print_narrow.png"));

    // The grid lines: round the wrapped cell and round the caption's cell.
    for (const TPanelReportCell* c : {wrapped, caption}) {
        const QRectF r = c->rect;
        EXPECT_TRUE(LineDrawnAlong(page, r.topLeft(), r.topRight())) << c->text.toStdString();
        EXPECT_TRUE(LineDrawnAlong(page, r.bottomLeft(), r.bottomRight())) << c->text.toStdString();
        EXPECT_TRUE(LineDrawnAlong(page, r.topRight() - QPointF(0.5, 0), r.bottomRight() - QPointF(0.5, 0))) << c->text.toStdString();
    }
    // The wrapped text's ink lies inside its cell and reaches over more than one line.
    const QRect inner = wrapped->rect.adjusted(layout.padding / 2 + 2, 3, -layout.padding / 2 - 2, -3).toAlignedRect();
    int inkTop = -1, inkBottom = -1;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                // The first row with ink sets the top and each later one moves the bottom; one
                // dark pixel settles a row. With no ink both stay at -1, which the assertion below
                // catches.
                if (inkTop < 0) inkTop = y;
                inkBottom = y;
                break;
            }
    ASSERT_GE(inkTop, 0);
    // The ink of a single line is lower than 1.3 line spacings, so a greater reach means that at
    // least two lines were painted.
    EXPECT_GT(inkBottom - inkTop, 1.3 * metrics.lineSpacing());
}

} // namespace

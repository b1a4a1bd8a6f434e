// The shift takings against the real server: a shift of every kind of row and payment, with rows at
// the start and the end second and one second outside, worked out by hand; the operator filter that
// only admin changes; the preview, the print without a dialog and the handover.
#include "backoffice/finance/finance_fixture.h"

#include "backoffice/core/dm.h"
#include "backoffice/finance/shift/f_jb.h"
#include "backoffice/finance/shift/shift_report_layout.h"
#include "common/print/report_renderer.h"
#include "common/report_test_data.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>

namespace {

using backoffice_testing::FinanceSession;

// Checks the shift takings dialog from seeded rows through to report variables and the print job.
// The fixture adds a second operator, seedShift writes stock movements, ledger rows and top-ups
// around two fixed times, and openDialog sets those same times on the pickers. A test then presses
// Button1 and reads the figures back through variable(). U_Name decides whose rows may be seen, so
// a test that needs another operator sets it before opening the dialog. The last two tests check
// the report layout alone, without the session.
const char* const kShiftStart = "2026-03-10 08:00:00";
const char* const kShiftEnd = "2026-03-10 20:00:00";

class ShiftTakings : public FinanceSession {
public:
    void SetUp() override
    {
        FinanceSession::SetUp();
        addOperator({"07", QStringLiteral("李娜"), QStringLiteral("123"), 1, "01", QStringLiteral("总店"), {}});
        // Selected after the insert, so that the operator dataset in DM includes operator 07, whom
        // the tests look up by name in the dialog's box.
        Select_SQL(QStringLiteral("select * from Users order by id"), DM->CDS_Czy);
    }
    // 李娜's shift: every kind and payment; admin's rows in the same hours; rows just outside.
    void seedShift()
    {
        // A movement is worth quantity x price x rate, for instance 3 x 30 x 0.9 = 81. Calls that
        // leave out the operator book the row to admin.
        const std::string op = "李娜";
        movement(1, 5, 10, kShiftStart, op);              // opening stock 50, at the start second
        movement(2, 10, 20, "2026-03-10 09:00:00", op);   // receipt 200
        movement(3, -2, 20, "2026-03-10 09:10:00", op);   // purchase return -40
        movement(4, 3, 30, "2026-03-10 10:00:00", op, 0.9); // sale 81
        movement(5, -1, 30, "2026-03-10 11:00:00", op, 0.9); // sales return -27
        movement(7, -4, 12, "2026-03-10 12:00:00", op);   // transfer out 48
        movement(8, 4, 12, "2026-03-10 12:00:00", op);    // transfer in 48
        movement(9, -2, 8, "2026-03-10 13:00:00", op);    // loss 16, stored negative
        movement(10, 3, 5, kShiftEnd, op);                // overflow 15, at the end second
        // The rows outside the shift are large enough to show: counting the early receipt would
        // turn 200 into 300, and counting the late sale would turn 81 into 181.
        movement(2, 1, 100, "2026-03-10 07:59:59", op);   // a second early
        movement(4, 1, 100, "2026-03-10 20:00:01", op);   // a second late
        movement(4, 1, 1000, "2026-03-10 15:00:00");      // admin's sale

        // Total 100, paid 90 and discount 2 leave 8 owed. The cost is 60, and the values after it
        // are the payments, which add up to the 90.
        ledger({1, 100, 90, 2, 0, 60, 40, 20, 10, 5, 3, 6, 4, 1, 1}, "2026-03-10 10:00:00", op);
        ledger({2, -27, -27, 0, 0, -15, -27}, "2026-03-10 11:00:00", op);
        ledger({4, 50, 50, 0, 0, 30, 0, 0, 0, 0, 0, 0, 50}, "2026-03-10 14:00:00", op);
        // It adds to the cash but not to sales or cost: cash is 40 - 27 + 100 + 10 = 123.
        ledger({3, 0, 0, 0, 0, 0, 100}, "2026-03-10 16:00:00", op); // a customer receipt in cash
        ledger({1, 10, 10, 0, 0, 6, 10}, kShiftEnd, op);
        ledger({1, 999, 999, 0, 0, 0, 999}, "2026-03-10 20:00:01", op);
        ledger({1, 500, 500, 0, 0, 0, 500}, "2026-03-10 15:00:00");

        // Only this top-up belongs to operator 07's shift. The next is a second late and the last
        // is admin's, so all operators together reach 500.
        topUp(200, "2026-03-10 12:00:00", op);
        topUp(1000, "2026-03-10 20:00:01", op);
        topUp(300, "2026-03-10 12:30:00");
    }
    // The caller owns the dialog. Fixed times keep the tests independent of today's date. Button1
    // or Query() still has to run before the variables are read, and the operator box follows
    // U_Name as it stands when the dialog is created.
    std::unique_ptr<TF_jb> openDialog()
    {
        auto dialog = std::make_unique<TF_jb>();
        dialog->AdvDateTimePicker1->setDateTime(QDateTime::fromString(QString::fromLatin1(kShiftStart), "yyyy-MM-dd HH:mm:ss"));
        dialog->AdvDateTimePicker2->setDateTime(QDateTime::fromString(QString::fromLatin1(kShiftEnd), "yyyy-MM-dd HH:mm:ss"));
        dialog->show();
        return dialog;
    }
    // The names are Chinese UTF-8 literals; read as Latin-1 they would be garbled and match no
    // variable.
    static QString variable(const TF_jb& d, const char* name) { return d.ReportData().Variable(QString::fromUtf8(name)); }
};

// Values are compared as formatted text, so a figure needs the right amount and also exactly two
// decimals.
struct TExpected {
    const char* variable;
    const char* value;
};

// 李娜's shift worked out by hand from the rows above.
const TExpected kShiftOfLiNa[] = {
    {"入库总额", "273.00"}, {"期初建帐", "50.00"}, {"进货入库", "200.00"}, {"采购退货", "-40.00"}, {"调拔入库", "48.00"},
    {"报溢入库", "15.00"}, {"出库总额", "118.00"}, {"销售出库", "81.00"}, {"销售退货", "-27.00"}, {"调拔出库", "48.00"},
    {"报损出库", "16.00"}, {"营业总额", "131.00"}, {"商品销售金额", "81.00"}, {"商品退货金额", "-27.00"}, {"优惠金额", "2.00"},
    {"欠款金额", "8.00"}, {"销售成本", "81.00"}, {"商品销售成本", "96.00"}, {"商品退货成本", "-15.00"}, {"当日报损", "16.00"},
    {"当日报溢", "15.00"}, {"当日毛利", "49.00"}, {"现金收费", "123.00"}, {"储值卡收费", "20.00"}, {"信用卡收费", "10.00"},
    {"代金券收费", "5.00"}, {"支付宝收费", "6.00"}, {"微信收费", "54.00"}, {"其它1收费", "1.00"}, {"其它2收费", "1.00"},
    {"会员交费", "200.00"}, {"当日营业额", "400.00"}, {"rq1", "2026-03-10 08:00:00"}, {"rq2", "2026-03-10 20:00:00"}, {"操作员", "李娜"},
};

TEST_F(ShiftTakings, EveryFigureOfOneOperatorsShiftWithBothEdgesIncluded)
{
    seedShift();
    auto dialog = openDialog();
    dialog->AdvComboBox1->setCurrentIndex(dialog->AdvComboBox1->findText(QStringLiteral("李娜")));
    dialog->Button1->click();
    // The sales total is 100 - 27 + 50 + 10 less the discount of 2, so 131. Gross profit is 131
    // less cost 81, less loss 16, plus overflow 15, so 49. For the day's takings, cash 123, credit
    // card 10, vouchers 5, Alipay 6, WeChat 54 and the two others at 1 each make 200, and the
    // top-ups of 200 bring it to 400. The 20 paid by stored-value card stays out, as its label on
    // the layout says.
    for (const TExpected& e : kShiftOfLiNa) EXPECT_EQ(variable(*dialog, e.variable), QString::fromUtf8(e.value)) << e.variable;
    EXPECT_EQ(dialog->RMPreview1->pageCount(), 1);
}

TEST_F(ShiftTakings, AllOperatorsAddAdminsRows)
{
    seedShift();
    auto dialog = openDialog();
    EXPECT_EQ(dialog->AdvComboBox1->currentText(), QStringLiteral("所有操作员"));
    EXPECT_TRUE(dialog->AdvComboBox1->isEnabled());
    dialog->Button1->click();
    EXPECT_EQ(variable(*dialog, "操作员"), QStringLiteral("所有操作员"));
    // Admin's sale adds 1000 to 81, his ledger row 500 to 131 and his top-up 300 to 200. The
    // takings grow by the 500 in cash and the 300, from 400 to 1200.
    EXPECT_EQ(variable(*dialog, "销售出库"), QStringLiteral("1081.00"));
    EXPECT_EQ(variable(*dialog, "营业总额"), QStringLiteral("631.00"));
    EXPECT_EQ(variable(*dialog, "会员交费"), QStringLiteral("500.00"));
    EXPECT_EQ(variable(*dialog, "当日营业额"), QStringLiteral("1200.00"));
}

TEST_F(ShiftTakings, AnotherOperatorSeesOnlyHisOwnRowsAndCannotChooseAnother)
{
    seedShift();
    U_Name = QStringLiteral("李娜");
    auto dialog = openDialog();
    EXPECT_EQ(dialog->AdvComboBox1->currentText(), QStringLiteral("李娜"));
    EXPECT_FALSE(dialog->AdvComboBox1->isEnabled());
    // setCurrentIndex works on a disabled box too, so the 400 below holds only if the query goes
    // by U_Name and not by what the box shows.
    dialog->AdvComboBox1->setCurrentIndex(0); // even a box set behind his back
    dialog->Button1->click();
    EXPECT_EQ(variable(*dialog, "操作员"), QStringLiteral("李娜"));
    EXPECT_EQ(variable(*dialog, "当日营业额"), QStringLiteral("400.00"));
}

TEST_F(ShiftTakings, AQuietPeriodShowsZeroEverywhere)
{
    auto dialog = openDialog();
    dialog->Button1->click();
    // Called with empty input, shiftVariables supplies the names as well as the zeros, so a figure
    // added there is checked here without a second list.
    for (const auto& [name, value] : engine::business::shiftVariables({}, {})) {
        EXPECT_EQ(value, "0.00") << name;
        EXPECT_EQ(variable(*dialog, name.c_str()), QStringLiteral("0.00")) << name;
    }
}

TEST_F(ShiftTakings, AnOperatorNameWithAQuoteStaysALiteral)
{
    seedShift();
    addOperator({"09", QStringLiteral("O'Neil"), QStringLiteral("1"), 1, "01", QStringLiteral("总店"), {}});
    U_Name = QStringLiteral("O'Neil");
    auto dialog = openDialog();
    // Spliced raw into the SQL, the quote would end the string early and break the statement. This
    // operator has no rows, so 0.00 also shows that the filter did not fall back to all operators,
    // which would give 1200.
    EXPECT_TRUE(dialog->Query());
    EXPECT_EQ(variable(*dialog, "当日营业额"), QStringLiteral("0.00"));
}

TEST_F(ShiftTakings, PrintGoesToThePrinterWithoutADialogOnTheShippedLayout)
{
    seedShift();
    // The folder has to exist first, because QFile::copy does not create it.
    QDir().mkpath(ReportFolder());
    ASSERT_TRUE(QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/czyjbtj.dkr"), ReportFile(ShiftTakingsTemplateName())));
    auto dialog = openDialog();
    dialog->AdvComboBox1->setCurrentIndex(dialog->AdvComboBox1->findText(QStringLiteral("李娜")));
    dialog->Button1->click();
    dialog->Button2->click();
    // Fatal on a mismatch, because the lines below index jobs[0].
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_FALSE(jobs[0].job.showPreview);
    EXPECT_EQ(jobs[0].report.title, QStringLiteral("操作员交班统计"));
    // The base name is spelt out here, while the copy above asked ShiftTakingsTemplateName() for
    // it, so a changed name is noticed.
    EXPECT_EQ(jobs[0].job.templateFile, ReportFile(QStringLiteral("czyjbtj")));
    EXPECT_EQ(jobs[0].job.data.Variable(QStringLiteral("当日营业额")), QStringLiteral("400.00"));
}

TEST_F(ShiftTakings, ACancelledHandoverKeepsTheOperatorAndALoginChangesIt)
{
    auto dialog = openDialog();
    // The handler is registered before the click because the login dialog opens and closes during
    // it; ui.done() right afterwards confirms that it ran.
    ui.onDialog(QStringLiteral("F_Login"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    dialog->Button3->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(U_Name, QStringLiteral("admin"));
    EXPECT_TRUE(dialog->isVisible());

    ui.onDialog(QStringLiteral("F_Login"), [](QDialog* d) {
        auto* names = Control<QComboBox>(d, "AdvComboBox1");
        names->setCurrentIndex(names->findText(QStringLiteral("李娜")));
        TypeText(Control<QLineEdit>(d, "AdvEdit1"), QStringLiteral("123"));
        QTest::keyClick(Control<QLineEdit>(d, "AdvEdit1"), Qt::Key_Return);
    });
    dialog->Button3->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(U_Name, QStringLiteral("李娜"));
    EXPECT_TRUE(dialog->isVisible());
    // The dialog that is already open takes over the new operator: its box is locked to that name,
    // just as if it had been opened under it.
    EXPECT_EQ(dialog->AdvComboBox1->currentText(), QStringLiteral("李娜"));
    EXPECT_FALSE(dialog->AdvComboBox1->isEnabled());
}

TEST(ShiftTakingsLayout, TheShippedTemplateIsTheBuiltInLayout)
{
    const auto shipped = TReportTemplate::Load(QStringLiteral(DK_FIXTURES "/../../report/czyjbtj.dkr"));
    ASSERT_TRUE(shipped.has_value());
    // The file and the built-in layout are compared as templates, so a change to one has to be
    // made in the other too.
    EXPECT_TRUE(*shipped == ShiftTakingsTemplate());
}

TEST(ShiftTakingsLayout, RenderedToPdfItShowsEverySectionOnOnePage)
{
    TReportData data;
    data.SetVariable(QStringLiteral("rq1"), QStringLiteral("2026-03-10 08:00:00"));
    data.SetVariable(QStringLiteral("rq2"), QStringLiteral("2026-03-10 20:00:00"));
    data.SetVariable(QStringLiteral("操作员"), QStringLiteral("李娜"));
    data.SetVariable(QStringLiteral("当日营业额"), QStringLiteral("400.00"));
    data.SetVariable(QStringLiteral("支付宝收费"), QStringLiteral("6.00"));
    data.SetVariable(QStringLiteral("_RM_DateTime"), QStringLiteral("2026-03-10 20:05:00"));
    testing_support::TempFolder folder;
    const QString pdf = QString::fromStdString(folder.str()) + QStringLiteral("/shift.pdf");
    TReportRenderer renderer(ShiftTakingsTemplate(), data);
    ASSERT_TRUE(renderer.ExportPdf(pdf));
    EXPECT_EQ(renderer.OverflowCount(), 0);
    EXPECT_EQ(report_test::PdfPageCount(pdf), 1);
    const QString text = report_test::PdfPageText(pdf, 1);
    // The variables hold plain amounts such as 400.00; the ￥ sign and the words around the times
    // and the operator come from the layout.
    for (const char* piece : {"操作员交班统计", "当班时间：2026-03-10 08:00:00至2026-03-10 20:00:00", "当班操作员：李娜", "当日入库总额",
                              "当日毛利", "当日营业额", "￥400.00", "支付宝收费", "￥6.00", "储值卡收费(不属于营业额)", "打印日期：2026-03-10 20:05:00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
}

} // namespace

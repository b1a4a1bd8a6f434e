// The receipt reprint (F2) as a cashier works it, online against the server started in the test and
// offline on the till's local file: only the operator's own till sales, the quick ranges from 00:00:00
// with the clock set by the test, the number typed in part, the lines' amounts, and the reprint itself.
#include "pos/sale_screen_fixture.h"
#include "pos/print/escpos_reading.h"

#include "common/grid/select_date.h"
#include "common/print/member_receipts.h"
#include "pos/reprint/f_bdxp.h"
#include "pos/till_date_range.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using pos_testing::SaleScreenSession;

namespace {

// Seeds sales that differ in operator, kind, number and date, then opens the reprint dialog with
// F2 on the sale screen and checks which of them it lists and prints. The steps inside the dialog
// are registered with the scripted handler before the key is pressed, and done() tells afterwards
// whether they ran. Each test runs once for each net mode; offline, SetUp copies the seeded tables
// to the local file and then switches over. The dates in the table are chosen around this fixed
// day, so changing it changes the expected lists.
const QDate kToday(2026, 12, 16); // a Wednesday

// The parameter is the net mode, kNetOnline or kNetOffline. The test bodies do not ask for it, so
// both modes must give the same lists and the same receipt.
class Reprint : public SaleScreenSession, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        U_Name = QStringLiteral("admin");
        // Pins the day from which the quick ranges are worked out; TearDown removes it again.
        SetSelectDateTodayForTests([] { return kToday; });
        form->AdvComboBox_yg->addItems({QString(), QStringLiteral("王芳"), QStringLiteral("赵丽")});
        addProduct({"P010", "学饮杯", "6901234567960", "", "个", "", 86.5, 0, 0});
        // The three rows that must never be listed are all dated 2026-12-16, inside the range for
        // today, so only their operator, number or kind can keep them out. The 00:00:30 row tests
        // the start of a day, and the November row appears under All alone.
        const struct {
            const char* id;
            const char* user;
            const char* clerk;
            const char* at;
            int kind;
        } sales[] = {
            {"LS2026121601-T9-5001", "admin", "王芳", "2026-12-16 09:15:00", 1},
            {"LS2026121601-T9-5002", "admin", "赵丽", "2026-12-16 11:40:00", 1},
            {"LS2026121501-T9-5001", "admin", "王芳", "2026-12-15 00:00:30", 1},  // yesterday, early
            {"LS2026121402-T9-5001", "李娜", "王芳", "2026-12-16 10:00:00", 1},   // another operator
            {"XS202612160001", "admin", "王芳", "2026-12-16 10:00:00", 1},        // a back-office sale
            {"SK202612160001", "admin", "王芳", "2026-12-16 10:00:00", 3},        // a customer receipt
            {"LS2026110101-T9-5001", "admin", "王芳", "2026-11-01 15:00:00", 1},  // last month
        };
        // Each sale gets one line of 86.5 x 0.8 x 1 = 69.2, equal to the amounts in its header.
        for (const auto& s : sales) {
            serverSql(std::string("insert into PJ_CK (id, Dj_zt, U_Name, Personnel_Name, Date_Time, W_Name, ys_je, ss_je, FK_Xj, jf, C_id) "
                                  "values ('") + s.id + "', " + std::to_string(s.kind) + ", '" + s.user + "', '" + s.clerk + "', '" + s.at +
                      "', '主仓库', 69.2, 69.2, 69.2, 0, '');"
                      "insert into StockChange (id, Zt, P_ID, Dj, dzl, Sl, T_P_Unit, T_P_Tm, bz) values ('" + s.id +
                      "', 4, 'P010', 86.5, 0.8, 1, '个', '6901234567960', '销售;');");
        }
        // The copy must come after the inserts, or the local file would lack these sales, and
        // before the switch to offline.
        if (GetParam() == kNetOffline) {
            copyToLocal({"PJ_CK", "StockChange", "PartBasic"});
            SetNetMode(kNetOffline);
        }
    }
    void TearDown() override
    {
        SetSelectDateTodayForTests({});
        SaleScreenSession::TearDown();
    }
    // Registers what to do in the dialog and then presses F2. The order matters because the dialog
    // opens during the key press. The cast relies on the dialog named F_bdxp being a TF_bdxp.
    void Reprinting(TScriptedUiHandler& ui, std::function<void(TF_bdxp*)> action)
    {
        ui.onDialog("F_bdxp", [action](QDialog* d) { action(static_cast<TF_bdxp*>(d)); });
        QTest::keyClick(form->AdvEdit1, Qt::Key_F2);
    }
    // Reads the rows by index, so the dialog's current record stays where it is. The ids keep the
    // order of the list, which means the comparisons check the sorting as well.
    static QStringList Listed(TF_bdxp* d)
    {
        QStringList ids;
        for (int row = 0; row < d->CDS_Sale.RecordCount(); ++row) ids << d->CDS_Sale.StringAt(row, d->CDS_Sale.FieldIndex(QStringLiteral("id")));
        return ids;
    }
};

TEST_P(Reprint, TheQuickRangesListOnlyTheOperatorsOwnTillSales)
{
    TScriptedUiHandler ui;
    Reprinting(ui, [](TF_bdxp* d) {
        // Before any range is picked, the dialog already starts at midnight of the fixed day.
        EXPECT_EQ(d->DateTimePicker1->dateTime(), QDateTime(kToday, QTime(0, 0, 0)));
        EXPECT_EQ(d->AdvComboBox1->currentText(), QStringLiteral("所有员工"));
        // The 16th is a Wednesday, so its week also holds the sale of the 15th but not the one of
        // 1 November.
        const struct {
            TTillQuick quick;
            QStringList listed;
        } picks[] = {
            {TTillQuick::Today, {"LS2026121601-T9-5001", "LS2026121601-T9-5002"}},
            {TTillQuick::Yesterday, {"LS2026121501-T9-5001"}}, // 00:00:30 is inside the day
            {TTillQuick::ThisWeek, {"LS2026121501-T9-5001", "LS2026121601-T9-5001", "LS2026121601-T9-5002"}},
            {TTillQuick::All, {"LS2026110101-T9-5001", "LS2026121501-T9-5001", "LS2026121601-T9-5001", "LS2026121601-T9-5002"}},
        };
        // All comes last on purpose: its range stays in force, and the filters below then work on
        // all four of the operator's sales.
        for (const auto& pick : picks) {
            d->QuickPick(static_cast<int>(pick.quick));
            EXPECT_EQ(d->DateTimePicker1->time(), QTime(0, 0, 0));
            EXPECT_EQ(d->DateTimePicker2->time(), QTime(23, 59, 59));
            EXPECT_EQ(Listed(d), pick.listed) << TillQuickCaption(pick.quick).toStdString();
        }
        d->AdvComboBox1->setCurrentText(QStringLiteral("赵丽"));
        EXPECT_EQ(Listed(d), QStringList{"LS2026121601-T9-5002"});
        // Index 0 is the entry for all clerks. Without going back to it, the number filter would
        // see only the sale of 赵丽.
        d->AdvComboBox1->setCurrentIndex(0);
        // Matches anywhere in the number: LS2026121601 contains 1216, while LS2026121501 does not.
        // The next text spans the dashes and leaves one sale.
        TypeText(d->Edit1, QStringLiteral("1216"));
        EXPECT_EQ(Listed(d), (QStringList{"LS2026121601-T9-5001", "LS2026121601-T9-5002"}));
        TypeText(d->Edit1, QStringLiteral("01-T9-5002"));
        EXPECT_EQ(Listed(d), QStringList{"LS2026121601-T9-5002"});
        // The line's amount is the price after discount times the quantity: 86.50 x 0.8 x 1.
        EXPECT_EQ(d->CDS_Lines.FieldByName(QStringLiteral("zje")).AsMoney(), engine::Money::fromDouble(69.2));
        QTest::keyClick(d->Edit1, Qt::Key_Escape);
    });
    EXPECT_TRUE(ui.done());
}

TEST_P(Reprint, PrintingReprintsTheCurrentSaleWithoutChange)
{
    const QString printer = QString::fromStdString(programFolder.str()) + QStringLiteral("/lp0");
    // Creates the empty file that takes the place of the printer device.
    QFile(printer).open(QIODevice::WriteOnly);
    TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
    ini.WriteString("F_xp", "Print_Name", printer);
    ini.WriteInteger("F_xp", "RadioButton1", 3);
    TScriptedUiHandler ui;
    Reprinting(ui, [](TF_bdxp* d) {
        d->QuickPick(static_cast<int>(TTillQuick::Today));
        // A failed ASSERT leaves only this lambda, not the whole test.
        ASSERT_EQ(d->CDS_Sale.RecordCount(), 2);
        // Today lists 5001 and then 5002, and the first is current. Down moves on to 5002, whose
        // number the printed receipt must show, so a reprint that ignored the selection would
        // fail.
        QTest::keyClick(d->Edit1, Qt::Key_Down);
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
    ASSERT_TRUE(ui.done());
    QFile printed(printer);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QStringList lines = ReadEscPos(printed.readAll()).lines;
    EXPECT_TRUE(lines.contains(QStringLiteral("单号:LS2026121601-T9-5002")));
    // The cash line is the sale's cash plus the change. A reprint passes no change, so 69.20 +
    // 0.00 is printed whatever the customer handed over at the time.
    EXPECT_TRUE(lines.contains(QStringLiteral("现金支付:69.20")));
    EXPECT_TRUE(lines.contains(QStringLiteral("找零金额:0.00")));
}

TEST_P(Reprint, PrintingAnEmptyListDoesNothingAndKeepsTheDialog)
{
    TScriptedUiHandler ui;
    Reprinting(ui, [](TF_bdxp* d) {
        TypeText(d->Edit1, QStringLiteral("no-such-number"));
        ASSERT_TRUE(d->CDS_Sale.IsEmpty());
        // With no sale listed, F5 must neither print nor close the dialog; that is why Escape has
        // to close it afterwards.
        QTest::keyClick(d->Edit1, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d->Edit1, Qt::Key_Escape);
    });
    EXPECT_TRUE(ui.done());
}

TEST_P(Reprint, WithoutRightSevenTheDialogDoesNotOpen)
{
    // One digit for each right: the seventh is 0 and the others are 1, so the refusal can come
    // only from this right.
    Posqx = QStringLiteral("111111011");
    TScriptedUiHandler ui;
    // No dialog is registered here, only the message that must come in its place.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("您没有权限操作该功能！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_F2);
    EXPECT_TRUE(ui.done());
}

INSTANTIATE_TEST_SUITE_P(Modes, Reprint, ::testing::Values(kNetOnline, kNetOffline),
                         [](const auto& info) { return info.param == kNetOnline ? std::string("Online") : std::string("Offline"); });

} // namespace

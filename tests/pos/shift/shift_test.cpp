// The shift's sales records (F5) and the shift handover (F8) over seeded till sales of every payment
// kind, a return, and sales that do not belong to the shift, online and on the local file, with the
// till's clock set by the test.
#include "pos/sale_screen_fixture.h"

#include "common/grid/select_date.h"
#include "common/print/report_job.h"
#include "common/settings/ini_file.h"
#include "common/ui/controls.h"
#include "pos/shift/f_jb.h"
#include "pos/shift/f_xsjl.h"
#include "pos/start/till_login.h"
#include "pos/till_date_range.h"
#include "support/case_names.h"
#include "support/loopback_printer.h"
#include "pos/print/escpos_reading.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using pos_testing::SaleScreenSession;

namespace {

// Seeds seven sales around one fixed day, then opens the shift records with F5 and the handover
// with F8 and compares their totals, lists, previews and prints with sums worked out from those
// rows. ShiftSession pins the date, writes each sale as a payment row and a stock row, and sets
// the operator and login time that bound the shift. For offline runs it copies the tables to the
// local file before switching mode. Tests queue a dialog script, press the key and then check that
// the script was used up. This date must agree with the dates written in the seeded rows.
const QDate kShiftDay(2026, 12, 16);

class ShiftSession : public SaleScreenSession {
protected:
    // SetUp asks this to decide whether the session goes offline after seeding. The default is
    // online; Shift overrides it with the test parameter.
    virtual int Mode() const { return kNetOnline; }
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        // Pinned before a test opens a dialog, so that ranges such as today and this year are
        // counted from the seeded day and not from the day of the run.
        SetSelectDateTodayForTests([] { return kShiftDay; });
        addProduct({"P001", "婴儿奶粉", "6901234567892", "", "罐", "", 20, 0, 0});
        addProduct({"P002", "奶瓶刷", "6901234567939", "", "个", "", 20, 0, 0});
        // Three classes: "奶粉" with "一段奶粉" below it, and "用品" beside it. P001 is put in the
        // subclass, so choosing "奶粉" finds it only when the filter also takes in the classes
        // below.
        serverSql("insert into Part_Class (id, Father_Num, Child_Num, NoteName) values (50, '00000001', '00000050', '奶粉'),"
                  "(51, '00000050', '00000051', '一段奶粉'), (52, '00000001', '00000052', '用品');"
                  "update PartBasic set P_Specifications = '00000051' where P_ID = 'P001';"
                  "update PartBasic set P_Specifications = '00000052' where P_ID = 'P002';");
        // One row describes a sale with a single product line. `ys` is the amount, and the fields
        // after it are the payment kinds in the order of the insert below. In each row the
        // payments add up to `ys`, and so does price times quantity: the second has 50 + 30 = 80
        // and 20 * 4 = 80. Keep this when adding rows, or the payment totals and the product
        // summaries no longer agree.
        struct Sale {
            const char* id;
            const char* user;
            const char* at;
            double ys, xj, czk, xyk, djq, jf, zfb, wx;
            const char* product;
            double price, quantity;
        };
        // The first four rows make up the shift: 100 + 80 + 50 - 24 = 206. Each of the last three
        // fails one condition alone, namely the login time, the cashier or the "LS" at the start
        // of the id, so a wrong total points to the condition that was missed.
        const Sale sales[] = {
            {"LS202612160001", "admin", "2026-12-16 09:00:00", 100, 100, 0, 0, 0, 0, 0, 0, "P001", 20, 5},
            {"LS202612160002", "admin", "2026-12-16 10:00:00", 80, 0, 50, 30, 0, 0, 0, 0, "P002", 20, 4},
            {"LS202612160003", "admin", "2026-12-16 11:00:00", 50, 0, 0, 0, 20, 5, 10, 15, "P001", 25, 2},
            {"LS202612160004", "admin", "2026-12-16 12:00:00", -24, -24, 0, 0, 0, 0, 0, 0, "P001", 24, -1}, // a return
            {"LS202612160000", "admin", "2026-12-16 07:00:00", 999, 999, 0, 0, 0, 0, 0, 0, "P002", 999, 1}, // before the login
            {"LS202612160005", "李娜", "2026-12-16 10:30:00", 77, 77, 0, 0, 0, 0, 0, 0, "P002", 77, 1},    // another cashier
            {"XS202612160001", "admin", "2026-12-16 10:00:00", 55, 55, 0, 0, 0, 0, 0, 0, "P002", 55, 1},   // the back office
        };
        for (const Sale& s : sales) {
            auto n = [](double v) { return std::to_string(v); };
            // Both rows carry the same id, which is how the records screen gets from a sale to its
            // lines. The amount goes into YS_je and SS_je alike, with no discount, and a negative
            // quantity turns the remark into a return.
            serverSql(std::string("insert into PJ_CK (id, Dj_zt, U_Name, Date_Time, W_Name, C_id, C_Name, YS_je, SS_je, YH_je, FK_Xj, FK_Czk, "
                                  "FK_Xyk, FK_Djq, fk_jf, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2) values ('") +
                      s.id + "', 1, '" + s.user + "', '" + s.at + "', '主仓库', '', '', " + n(s.ys) + ", " + n(s.ys) + ", 0, " + n(s.xj) +
                      ", " + n(s.czk) + ", " + n(s.xyk) + ", " + n(s.djq) + ", " + n(s.jf) + ", " + n(s.zfb) + ", " + n(s.wx) +
                      ", 0, 0);"
                      "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, T_P_Unit, Date_Time, U_Name, bz) values ('" +
                      s.id + "', 4, 'POS销售', '" + s.product + "', '主仓库', " + n(s.price) + ", 1, " + n(s.quantity) + ", '个', '" + s.at +
                      "', '" + s.user + "', '" + (s.quantity < 0 ? "退货;" : "销售;") + "')");
        }
        U_Name = QStringLiteral("admin");
        // The shift begins at this login time, which leaves the sale at 07:00 outside it.
        DLsj = QStringLiteral("2026-12-16 08:00:00");
        if (Mode() == kNetOffline) {
            // The copy has to come after the seeding and before the switch. Rows added to the
            // server later are not in the local file, so tests that seed more of their own run
            // online.
            copyToLocal({"PartBasic", "Part_Class", "PJ_CK", "StockChange"});
            SetNetMode(kNetOffline);
        }
    }
    void TearDown() override
    {
        // Both hooks are reset before the base teardown. Some report sinks capture local variables
        // of the test by reference, and those are gone by now, so a sink left in place would write
        // to dead memory when called.
        SetSelectDateTodayForTests({});
        SetReportSinkForTests({});
        SaleScreenSession::TearDown();
    }
    static QString Cell(const TClientDataSet& rows, const char* field) { return rows.FieldByName(QString::fromLatin1(field)).AsString(); }
    // "P_ID=quantity/amount" of a product summary.
    static QStringList Summary(TClientDataSet& rows, const char* quantity, const char* amount)
    {
        // Walks the rows from the first to the end, and so moves the dataset's current record; a
        // caller that needs a certain record afterwards must go to it again.
        QStringList out;
        for (rows.First(); !rows.Eof(); rows.Next())
            out << Cell(rows, "P_ID") + QLatin1Char('=') + Cell(rows, quantity) + QLatin1Char('/') + Cell(rows, amount);
        return out;
    }
    static QTreeWidgetItem* ClassNode(QTreeWidget* tree, const QString& caption)
    {
        // Matches the whole caption at any depth, so "奶粉" does not also find "一段奶粉". Gives a null
        // pointer when no node has the caption.
        const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
};

// Runs each of its tests twice, against the server and against the local file, and expects the
// same figures from both.
class Shift : public ShiftSession, public ::testing::WithParamInterface<int> {
protected:
    int Mode() const override { return GetParam(); }
};

TEST_P(Shift, HandoverTotalsEachPaymentKindOfTheOperatorsShiftLessReturns)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_jb", [](QDialog* d) {
        auto* jb = static_cast<TF_jb*>(d);
        // Sets the end of the period to the last second of the day, so the result does not depend
        // on the end the dialog opened with. Button1 then works out the totals again.
        jb->DateTimePicker2->setDateTime(QDateTime(kShiftDay, QTime(23, 59, 59)));
        jb->Button1->click();
        const TReportData& totals = jb->RMPreview1->Data();
        // The return is taken off the kind it was paid back in: cash is 100 - 24 = 76, while the
        // other kinds keep their seeded sums. The seven payment kinds with amounts add up to the
        // 206.00 at the top.
        const std::pair<const char*, const char*> expected[] = {{"应收金额", "206.00"}, {"实收金额", "206.00"}, {"现金", "76.00"},
                                                                {"储值卡", "50.00"},    {"信用卡", "30.00"},    {"代金券", "20.00"},
                                                                {"积分", "5.00"},       {"支付宝", "10.00"},    {"微信", "15.00"},
                                                                {"其它1", "0.00"},      {"收银员", "admin"},    {"时间1", "2026-12-16 08:00:00"}};
        for (const auto& [name, value] : expected) EXPECT_EQ(totals.Variable(QString::fromUtf8(name)), QString::fromUtf8(value)) << name;
        // P001 has 5 + 2 - 1 = 6 pieces and 100 + 50 - 24 = 126, so the return lowers both the
        // quantity and the amount. P002 has its one sale of 4 for 80.
        EXPECT_EQ(Summary(jb->CDS1, "zsl", "zje"), (QStringList{"P001=6/126", "P002=4/80"}));
        EXPECT_EQ(jb->CDS2.RecordCount(), 4);
        EXPECT_TRUE(jb->Button2->isEnabled());
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F8);
    EXPECT_TRUE(ui.done());
}

TEST_P(Shift, ShiftRecordsListTheOperatorsTillSalesAndFilterByTheClassSubtree)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_xsjl", [](QDialog* d) {
        auto* x = static_cast<TF_xsjl*>(d);
        // The label starts with the beginning of the period; its first 19 characters are the date
        // and time, here the login time.
        EXPECT_EQ(x->Label_Period->text().left(19), QStringLiteral("2026-12-16 08:00:00"));
        x->SetPeriod(QStringLiteral("2026-12-16 08:00:00"), QStringLiteral("2026-12-16 23:59:59"));
        EXPECT_EQ(x->CDS1.RecordCount(), 4);
        EXPECT_EQ(Cell(x->CDS1, "id"), QStringLiteral("LS202612160004")); // newest first
        EXPECT_FALSE(x->Edit_Class->isEnabled());                         // the class filter is not the first tab's

        x->PageControl1->setCurrentIndex(1);
        EXPECT_EQ(Summary(x->CDS2, "xssl", "xsje"), (QStringList{"P001=6/126", "P002=4/80"}));
        x->ChooseClass(ClassNode(x->RzTreeView1, QStringLiteral("奶粉"))); // its subclass 一段奶粉 holds P001
        EXPECT_EQ(Summary(x->CDS2, "xssl", "xsje"), QStringList{"P001=6/126"});
        EXPECT_EQ(x->Edit_Class->text(), QStringLiteral("奶粉"));

        x->PageControl1->setCurrentIndex(2);
        // The class chosen on the second tab still applies on the third: the three lines are the
        // P001 sales of 5 and 2 and the return. Choosing the root node brings back the fourth, the
        // line of P002.
        EXPECT_EQ(x->CDS3.RecordCount(), 3);
        x->ChooseClass(x->RzTreeView1->topLevelItem(0)); // every class
        EXPECT_EQ(x->CDS3.RecordCount(), 4);
        x->PageControl1->setCurrentIndex(0);
        // The list is sorted newest first, so the first record is the return at 12:00. DrillDown
        // then moves to the third tab and shows the lines of that sale alone.
        x->CDS1.First(); // the return
        x->DrillDown();
        EXPECT_EQ(x->PageControl1->currentIndex(), 2);
        ASSERT_EQ(x->CDS3.RecordCount(), 1);
        EXPECT_EQ(Cell(x->CDS3, "sl"), QStringLiteral("-1"));
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F5);
    EXPECT_TRUE(ui.done());
}

TEST_P(Shift, TheQuickRangesStartAtMidnightOfTheTillsDay)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_xsjl", [](QDialog* d) {
        auto* x = static_cast<TF_xsjl*>(d);
        x->QuickPick(static_cast<int>(TTillQuick::Today));
        EXPECT_EQ(x->RQ1, QStringLiteral("2026-12-16 00:00:00"));
        EXPECT_EQ(x->RQ2, QStringLiteral("2026-12-16 23:59:59"));
        // The four sales of the shift and the one before the login. The other cashier's sale and
        // the back office's stay out, since the range changes the time and not the other
        // conditions.
        EXPECT_EQ(x->CDS1.RecordCount(), 5); // the sale at 07:00 too
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F5);
    EXPECT_TRUE(ui.done());
}

// "本年" of the shift records and of the handover is the calendar year: from 1 January, never the 365
// days before (which would reach back into December of last year).
TEST_F(ShiftSession, ThisYearStartsOnTheFirstOfJanuary)
{
    // The first sale lies inside the last 365 days but in the year before, so it tells a calendar
    // year from a rolling one. The second comes five seconds after midnight on 1 January, close to
    // the lower bound. Neither has a stock row, because this test reads sales and payment totals
    // and no product lines.
    serverSql("insert into PJ_CK (id, Dj_zt, U_Name, Date_Time, W_Name, YS_je, SS_je, YH_je, FK_Xj) values "
              "('LS202512200001', 1, 'admin', '2025-12-20 10:00:00', '主仓库', 300, 300, 0, 300),"
              "('LS202601010001', 1, 'admin', '2026-01-01 00:00:05', '主仓库', 40, 40, 0, 40)");
    // Picks the entry by its text and triggers it as a click would. If no entry has that text
    // nothing happens, and the range checks that follow fail.
    const auto chooseThisYear = [](QToolButton* quick) {
        for (QAction* item : quick->menu()->actions())
            if (item->text() == QStringLiteral("本年")) item->trigger();
    };
    TScriptedUiHandler ui;
    ui.onDialog("F_xsjl", [&](QDialog* d) {
        auto* x = static_cast<TF_xsjl*>(d);
        chooseThisYear(x->SpeedButton1);
        EXPECT_EQ(x->RQ1, QStringLiteral("2026-01-01 00:00:00"));
        EXPECT_EQ(x->RQ2, QStringLiteral("2026-12-16 23:59:59"));
        QStringList ids;
        for (x->CDS1.First(); !x->CDS1.Eof(); x->CDS1.Next()) ids << Cell(x->CDS1, "id");
        EXPECT_TRUE(ids.contains(QStringLiteral("LS202601010001")));
        EXPECT_FALSE(ids.contains(QStringLiteral("LS202512200001")));
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F5);
    ui.onDialog("F_jb", [&](QDialog* d) {
        auto* jb = static_cast<TF_jb*>(d);
        chooseThisYear(jb->SpeedButton1);
        EXPECT_EQ(jb->DateTimePicker1->dateTime(), QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)));
        // Read without pressing Button1, so the choice in the menu must itself have refreshed the
        // totals. The sale at 07:00 counts because the range no longer starts at the login.
        EXPECT_EQ(jb->RMPreview1->Data().Variable(QStringLiteral("应收金额")), QStringLiteral("1245.00")); // 206 + 999 + 40, not the 300
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F8);
    EXPECT_TRUE(ui.done());
}

TEST_P(Shift, WithoutTheirRightsNeitherScreenOpens)
{
    // The eighth and ninth characters are 0, so both keys are refused. One message is queued for
    // each key press, and the empty dialog list then shows that neither screen was opened.
    Posqx = QStringLiteral("111111100");
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("您没有权限操作该功能！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("您没有权限操作该功能！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_F5);
    QTest::keyClick(form->AdvEdit1, Qt::Key_F8);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, Shift, ::testing::Values(kNetOnline, kNetOffline),
                         [](const auto& info) { return std::string(info.param == kNetOffline ? "Offline" : "Online"); });

// --- the layouts of the receipt modes, shown and printed ------------------------------------------------

struct TLayoutCase {
    // The value written to RadioButton1 of F_xp before the dialog is opened.
    int mode;
    // The page width in millimetres that all three previews must have.
    double paperWidth;
    // Base name of the totals layout; the name for the sold lines is derived from it.
    const char* totalsTemplate;
};

class HandoverLayouts : public ShiftSession {};

TEST_F(HandoverLayouts, EachReceiptModeShowsAndPrintsItsOwnLayout)
{
    // Modes 0 and 2 share the 210 mm page, while 1 and 3 each have a roll of their own.
    const TLayoutCase cases[] = {{0, 210, "jbtj"}, {1, 76, "jbtj76"}, {2, 210, "jbtj"}, {3, 58, "jbtj58"}};
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.mode);
        SysSetupIni().WriteInteger("F_xp", "RadioButton1", c.mode);
        SysSetupIni().WriteString("F_xp", "Print_Name", QStringLiteral("小票打印机"));
        QStringList printed;
        // Takes the print job in place of a printer and notes the layout's file name with the
        // report's title, so both the choice of file and its content are checked.
        SetReportSinkForTests([&](const TReportJob& job, const TReportTemplate& report) {
            EXPECT_FALSE(job.showPreview);
            printed << QFileInfo(job.templateFile).baseName() + QLatin1Char(':') + report.title;
        });
        TScriptedUiHandler ui;
        ui.onDialog("F_jb", [&](QDialog* d) {
            auto* jb = static_cast<TF_jb*>(d);
            for (TReportView* view : {jb->RMPreview1, jb->RMPreview2, jb->RMPreview3}) {
                EXPECT_EQ(view->Report().page.width, c.paperWidth);
                EXPECT_GE(view->PageCount(), 1);
            }
            // Button2 prints the tab that is in front. The totals tab is printed first and then
            // the third, and the expected list below has the same order.
            jb->Button2->click();
            jb->PageControl1->setCurrentIndex(2);
            jb->Button2->click();
            d->reject();
        });
        QTest::keyClick(form->AdvEdit1, Qt::Key_F8);
        EXPECT_TRUE(ui.done());
        // Mode 3, for example, turns "jbtj58" into "jbmx58", and modes 0 and 2 give plain "jbmx".
        const QString lines = QString::fromLatin1(c.totalsTemplate).replace(QStringLiteral("jbtj"), QStringLiteral("jbmx"));
        EXPECT_EQ(printed, (QStringList{QString::fromLatin1(c.totalsTemplate) + QStringLiteral(":交班统计"), lines + QStringLiteral(":销售明细")}));
    }
}

// On a receipt printer written raw (here a network printer) the roll layouts print as text of their
// width: the shift's amounts (58 mm: the first three names of two characters), the product summary and
// the sold lines; the default receipt mode of the handover is 1, the 76 mm roll.
TEST_F(HandoverLayouts, ARawReceiptPrinterGetsTheSlipAsTextOfItsRollWidth)
{
    // The last case has no stored mode and must come out exactly like mode 1, with 42 columns and
    // the long names.
    const struct {
        int mode; // -1: none written
        int columns;
        const char* cash;  // the first amount's line
    } cases[] = {{3, 32, "应收:206.00"}, {1, 42, "应收金额:206.00"}, {-1, 42, "应收金额:206.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TIniFile ini = SysSetupIni();
        if (c.mode >= 0) ini.WriteInteger("F_xp", "RadioButton1", c.mode);
        else ini.DeleteKey("F_xp", "RadioButton1");
        ini.WriteInteger("F_xp", "kh", 1);
        // A raw printer has to be served without the report path, so any call of the sink is a
        // failure.
        SetReportSinkForTests([](const TReportJob&, const TReportTemplate&) { ADD_FAILURE() << "printed as a report"; });
        QByteArray slips[3]; // the bytes of each tab's print, each on a printer of its own
        TScriptedUiHandler ui;
        ui.onDialog("F_jb", [&](QDialog* d) {
            auto* jb = static_cast<TF_jb*>(d);
            jb->DateTimePicker2->setDateTime(QDateTime(kShiftDay, QTime(23, 59, 59)));
            jb->Button1->click();
            for (int tab = 0; tab < 3; ++tab) {
                // A new printer for each tab keeps the three slips apart. Its name goes into the
                // ini while the dialog is already open, so this relies on the name being read when
                // Button2 is pressed.
                TLoopbackPrinter printer;
                SysSetupIni().WriteString("F_xp", "Print_Name", printer.Name());
                jb->PageControl1->setCurrentIndex(tab);
                jb->Button2->click();
                slips[tab] = printer.Received();
            }
            d->reject();
        });
        QTest::keyClick(form->AdvEdit1, Qt::Key_F8);
        ASSERT_TRUE(ui.done());
        const QString dashes(c.columns, QLatin1Char('-'));
        const char* titles[] = {"交班统计", "销售汇总", "销售明细"};
        for (int tab = 0; tab < 3; ++tab) {
            // Measures the raw bytes, control bytes included, so a line that passes fits the roll
            // whatever commands it carries.
            for (const QByteArray& line : slips[tab].split('\n')) EXPECT_LE(line.size(), c.columns) << line.toStdString();
            const QStringList lines = ReadEscPos(slips[tab]).lines;
            // Stops here when the slip is too short, because the lines below are read by index.
            ASSERT_GT(lines.size(), 5) << tab;
            EXPECT_EQ(lines[0].trimmed(), QString::fromUtf8(titles[tab]));
            EXPECT_EQ(lines[1], dashes);
            EXPECT_EQ(lines[2], QStringLiteral("当班时间:2026-12-16 08:00:00"));
            // The six spaces bring the colon under the one above: "当班时间" takes eight columns and
            // "至" takes two.
            EXPECT_EQ(lines[3], QStringLiteral("至      :2026-12-16 23:59:59"));
            EXPECT_EQ(lines[4], QStringLiteral("收银员:admin"));
            EXPECT_EQ(lines.back(), QString()); // the blank line at the end
        }
        const QStringList totals = ReadEscPos(slips[0]).lines;
        // value() gives an empty string when the line is missing, so a short slip fails the
        // comparison and does not end the run.
        EXPECT_EQ(totals.value(6), QString::fromUtf8(c.cash));
        EXPECT_TRUE(totals.contains(QStringLiteral("现金:76.00")));
        EXPECT_TRUE(totals.contains(QStringLiteral("微信:15.00")));
        const QStringList summary = ReadEscPos(slips[1]).lines;
        EXPECT_TRUE(summary.contains(QStringLiteral("婴儿奶粉")));
        // The pattern leaves the gaps between the columns open because they differ with the roll
        // width. It fixes the unit, the quantity 6 and the amount 126.00, and exactly one line may
        // match.
        EXPECT_EQ(summary.filter(QRegularExpression(QStringLiteral("^    个 +6 +126\\.00$"))).size(), 1) << summary.join(QLatin1Char('|')).toStdString();
        const QStringList sold = ReadEscPos(slips[2]).lines;
        // The return keeps its positive price of 24.00; the minus stands at the quantity and the
        // amount.
        EXPECT_EQ(sold.filter(QRegularExpression(QStringLiteral("^  个 +-1 +24\\.00 +-24\\.00$"))).size(), 1) << sold.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(HandoverLayouts, EveryLayoutIsShippedAndLoads)
{
    // Tries all nine pairs of report and layout, and the page width shows that each name led to a
    // file of the right paper.
    for (THandoverReport report : {THandoverReport::Totals, THandoverReport::Summary, THandoverReport::Lines})
        for (THandoverLayout layout : {THandoverLayout::Roll76, THandoverLayout::Roll58, THandoverLayout::Page}) {
            QString error;
            const auto loaded = LoadHandoverTemplate(report, layout, &error);
            ASSERT_TRUE(loaded) << error.toStdString();
            EXPECT_EQ(loaded->page.width, layout == THandoverLayout::Roll76 ? 76 : (layout == THandoverLayout::Roll58 ? 58 : 210))
                << HandoverTemplateName(report, layout).toStdString();
        }
}

TEST_F(HandoverLayouts, ALongShiftShowsEveryPageOfItsReportInThePreview)
{
    SysSetupIni().WriteInteger("F_xp", "RadioButton1", 1);
    // Adds 400 lines under one sale id, enough to run over many pages. There is no payment row for
    // them, as the test looks at the preview of the sold lines only.
    serverSql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
              "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, T_P_Unit, Date_Time, U_Name, bz) "
              "select 'LS202612169999', 4, 'POS销售', 'P002', '主仓库', 20, 1, 1, '个', '2026-12-16 13:00:00', 'admin', '销售;' from n");
    TScriptedUiHandler ui;
    ui.onDialog("F_jb", [](QDialog* d) {
        auto* jb = static_cast<TF_jb*>(d);
        jb->DateTimePicker2->setDateTime(QDateTime(kShiftDay, QTime(23, 59, 59)));
        jb->Button1->click();
        TReportView* lines = jb->RMPreview3;
        const int pages = lines->PageCount();
        ASSERT_GT(pages, 5);
        const QRect last = lines->PageRect(pages - 1);
        // The widget must reach down to the end of the last page; otherwise that page could not be
        // scrolled into view.
        EXPECT_GE(lines->widget()->height(), last.bottom());
        // The last page is painted with its rows, not left blank.
        const QImage page = lines->widget()->grab(last).toImage();
        // Samples every second pixel in both directions and counts the dark ones. Blank paper
        // gives none, so more than 20 means that text was painted.
        int dark = 0;
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 100;
        EXPECT_GT(dark, 20);
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F8);
    EXPECT_TRUE(ui.done());
}

TEST_F(HandoverLayouts, AMissingLayoutIsNamedAndItsReportDoesNotPrint)
{
    SysSetupIni().WriteInteger("F_xp", "RadioButton1", 1);
    // This is the totals layout of mode 1, so the first tab loses its report while the other two
    // keep theirs.
    const QString file = ReportFile(QStringLiteral("jbtj76"));
    ASSERT_TRUE(QFile::remove(file));
    bool printed = false;
    SetReportSinkForTests([&](const TReportJob&, const TReportTemplate&) { printed = true; });
    TScriptedUiHandler ui;
    // Queued ahead of the dialog script, because the missing file is reported while the handover
    // opens. Printing reports it a second time, with a sentence added, and that message is queued
    // inside the script.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("报表模板文件不存在：") + file);
    ui.onDialog("F_jb", [&](QDialog* d) {
        auto* jb = static_cast<TF_jb*>(d);
        EXPECT_FALSE(jb->RMPreview1->HasReport());
        EXPECT_GE(jb->RMPreview2->PageCount(), 1); // the other reports show as ever
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("报表模板文件不存在：") + file + QStringLiteral("\r单据没有打印。"));
        jb->Button2->click();
        d->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F8);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(printed);
}

TEST_F(HandoverLayouts, HandingOverLogsTheNextOperatorInWithTheirClerks)
{
    addOperator("06", "甲收银", "111", "1111111111");
    serverSql("insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_Stop, Chain_Name) values ('Y1', '王芳', 0, '总店'), ('Y2', '赵丽', 0, '总店')");
    // Loads the operators again so that the one just added can be chosen in the login dialog.
    ASSERT_TRUE(Load_Czy(nullptr));
    TScriptedUiHandler ui;
    // Button3 leads from the handover to the login dialog, so both scripts must be queued before
    // F8. This one does not close the handover itself.
    ui.onDialog("F_jb", [](QDialog* d) { static_cast<TF_jb*>(d)->Button3->click(); });
    ui.onDialog("F_Login", [](QDialog* d) {
        Control<QComboBox>(d, "AdvComboBox1")->setCurrentText(QStringLiteral("甲收银"));
        TypeText(Control<QLineEdit>(d, "AdvEdit1"), QStringLiteral("111"));
        QTest::keyClick(Control<QLineEdit>(d, "AdvEdit1"), Qt::Key_Return);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_F8);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(U_Name, QStringLiteral("甲收银"));
    EXPECT_EQ(form->Label_Czy->text(), QStringLiteral("操作员：甲收银"));
    EXPECT_EQ(form->Label_Chain->text(), QStringLiteral("分店名称：总店"));
    QStringList clerks;
    for (int i = 0; i < form->AdvComboBox_yg->count(); ++i) clerks << form->AdvComboBox_yg->itemText(i);
    // The first entry of the clerk list is empty, which leaves a sale possible without a clerk
    // chosen; the names from PersonnelBasic are in the list as well.
    EXPECT_EQ(clerks.value(0), QString());
    EXPECT_TRUE(clerks.contains(QStringLiteral("王芳")) && clerks.contains(QStringLiteral("赵丽"))) << clerks.join(QLatin1Char(',')).toStdString();
    EXPECT_NE(DLsj, QStringLiteral("2026-12-16 08:00:00")); // the new shift starts now
}

} // namespace

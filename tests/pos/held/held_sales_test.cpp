// Held sales (End on the sales screen) online through the server's Save_Temp_Dj_POS and offline on the
// till's local file: every line kept as held, a re-held sale replacing its rows, the warehouse check,
// the member found again, and the checkout of a taken-back sale removing it.
#include "pos/sale_screen_fixture.h"

#include "common/grid/db_grid_eh.h"
#include "common/grid/select_date.h"
#include "common/ui/controls.h"
#include "engine/posting/till_hold_posting.h"
#include "pos/checkout/till_sale_save.h"
#include "pos/held/f_qd.h"
#include "pos/held/held_sales.h"
#include "pos/lines/line_commands.h"
#include "pos/local/local_schema.h"
#include "pos/member/member_box.h"
#include "server/store/database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using pos_testing::SaleScreenSession;

namespace {

// The parameter is the net mode, so each test body runs once online and once offline. The tests
// look at held sales through HeldRows and the dialog, which serve both modes.
class HeldSales : public SaleScreenSession, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        addProduct({"P001", "婴儿湿巾", "6901234567892", "", "包", "", 10, 0, 0});
        addProduct({"P002", "奶瓶刷", "6901234567939", "", "个", "", 20, 0, 0});
        addStock("P001", "主仓库", 50);
        addStock("P002", "主仓库", 7);
        serverSql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通会员', 1, 1);"
                  "insert into Member (M_ID, M_Name, M_Type, M_State, M_Integral, M_Money, M_Consume, M_Tel) "
                  "values ('M1', '李娜', '普通会员', 0, 0, 0, 0, '13800000000');"
                  "insert into LoginRecord (U_Name, AppID) values ('admin', '" + sGUID.toStdString() + "')");
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        // The empty item comes first, so index 0 means no clerk and index 1 is 王芳; the tests rely
        // on these positions.
        form->AdvComboBox_yg->addItems({QString(), QStringLiteral("王芳")});
        if (offline()) {
            // Copied after the inserts above, because rows added to the server later would be
            // absent from the local file.
            copyToLocal({"PartBasic", "Stock", "Part_Money", "Member_dzl", "cxfa", "cxfamx", "Member", "Member_Type", "TempSheet",
                         "Member_JF", "WareBasic", "Part_Class"});
            Update_Client_Database(dm->Local.Db());
            // The mode changes last, once the local tables are filled and updated.
            SetNetMode(kNetOffline);
        }
    }
    bool offline() const { return GetParam() == kNetOffline; }

    // Rows of the held sales where they are kept: "id|P_ID|sl|bz|dj|dzl|Jcxf".
    QStringList HeldRows()
    {
        TClientDataSet rows;
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed query is
        // recorded and the helper goes on. Ordering by Auto_ID gives the rows in the order they
        // were stored, which lets tests address them as rows[0] or rows[2].
        EXPECT_TRUE(Select_SQL(QStringLiteral("select id,P_ID,sl,bz,dj,dzl,Jcxf,zt,Temp_DateTime from TempSheet order by Auto_ID"), rows));
        QStringList out;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            QStringList cells;
            // The first seven columns make up the text. zt and the time are checked here instead,
            // since the time differs from run to run and could not be compared with a fixed
            // string.
            for (int c = 0; c < 7; ++c) cells << rows.Field(c).AsString();
            EXPECT_EQ(rows.Field(7).AsInteger(), engine::posting::kTillHoldKind);
            EXPECT_EQ(rows.Field(8).AsString().size(), 19); // "yyyy-mm-dd hh:mm:ss"
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // A sale of: a sale line at 0.9, a return, a gift by hand, a counted-service use; with member M1.
    void MixedSale(TScriptedUiHandler& ui)
    {
        form->MemberBox->Edit_Hy->setText(QStringLiteral("M1"));
        form->SelectMember(form->MemberBox->Edit_Hy, true);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(form->hyid, QStringLiteral("M1"));
        form->AdvComboBox_yg->setCurrentIndex(1);
        // Repeated codes are expected to stay separate lines: P001, P001, P002, P001 as records 1
        // to 4. The steps below depend on that order.
        for (const char* code : {"P001", "P001", "P002", "P001"}) Scan(QString::fromLatin1(code));
        ASSERT_EQ(form->CDS_Ls.RecordCount(), 4);
        // The line commands work on the dataset's current record, so each is preceded by a move to
        // its line; records count from 1.
        form->CDS_Ls.SetRecNo(1);
        // The member's price of 9 at 0.9 makes 8.1 for this line.
        ApplyDiscount(form->CDS_Ls, TDiscountMode::Single, 0.9);
        form->CDS_Ls.SetRecNo(2);
        SetLineSaleMode(form->CDS_Ls, TSaleMode::Return, 1);
        form->CDS_Ls.SetRecNo(3);
        SetLineSaleMode(form->CDS_Ls, TSaleMode::Gift, 1);
        form->CDS_Ls.SetRecNo(4);
        // This line is written field by field. Its zero price and amount leave the sale's total
        // alone, and Jcxf 5 sets it apart from the other lines, so losing that field on the way
        // would show.
        form->CDS_Ls.Edit();
        form->CDS_Ls.FieldByName(QStringLiteral("spbz")).SetAsString(QStringLiteral("计次消费"));
        form->CDS_Ls.FieldByName(QStringLiteral("Jcxf")).SetAsInteger(5);
        form->CDS_Ls.FieldByName(QStringLiteral("dj")).SetAsMoney(engine::Money());
        form->CDS_Ls.FieldByName(QStringLiteral("zhj")).SetAsMoney(engine::Money());
        form->CDS_Ls.FieldByName(QStringLiteral("zje")).SetAsMoney(engine::Money());
        form->CDS_Ls.Post();
        (void)ui;
    }
    // "status|spbz|sl|dj|DZL|zje" of every line on the screen.
    QStringList ScreenLines()
    {
        // Rows count from 1, as in SetRecNo. Each text starts with P_id and bz and ends with Jcxf,
        // so comparing two lists covers these eight fields and the order of the lines.
        QStringList out;
        for (int row = 1; row <= form->CDS_Ls.RecordCount(); ++row)
            out << QStringList{LineField(row, "P_id"), LineField(row, "bz"), LineField(row, "spbz"), LineField(row, "sl"), LineField(row, "dj"),
                               LineField(row, "DZL"), LineField(row, "zje"), LineField(row, "Jcxf")}
                       .join(QLatin1Char('|'));
        return out;
    }
    // End on the empty sale: the dialog, and the first held sale taken back with F5.
    void TakeBack(TScriptedUiHandler& ui, const std::function<void(TF_qd*)>& before = {})
    {
        // Scripted before End is pressed, because the dialog opens and is dealt with inside that
        // key press. The cast relies on the name F_qd belonging to a TF_qd.
        ui.onDialog("F_qd", [before](QDialog* d) {
            auto* qd = static_cast<TF_qd*>(d);
            // An empty std::function tests false, so callers without checks of their own can leave
            // it out.
            if (before) before(qd);
            QTest::keyClick(qd->Edit1, Qt::Key_F5);
            // A successful F5 has already closed the dialog. If it is still open it must be closed
            // here, or the key press that opened it would not return.
            if (qd->isVisible()) qd->reject();
        });
        QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    }
};

TEST_P(HeldSales, HoldingAndTakingBackKeepsEveryLineAsHeldAndTheMember)
{
    TScriptedUiHandler ui;
    MixedSale(ui);
    // Taken before End, which clears the screen.
    const QStringList before = ScreenLines();
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    EXPECT_TRUE(form->CDS_Ls.IsEmpty());
    EXPECT_TRUE(form->hyid.isEmpty());
    const QStringList rows = HeldRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("T-")));
    // The row keeps the price before the line's discount and the discount beside it: 9 and 0.9,
    // not 8.1. Holding the reduced price would apply the discount twice on taking back.
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("|P001|1|销售;|9|0.9|0"))) << rows[0].toStdString(); // the member price
    // The gift keeps its price of 18 and is free through a discount of 0. bz joins two parts with
    // a semicolon; the plain sale above has nothing after it.
    EXPECT_TRUE(rows[2].endsWith(QStringLiteral("|P002|1|赠送;手工赠送|18|0|0"))) << rows[2].toStdString();

    TakeBack(ui, [](TF_qd* qd) {
        EXPECT_EQ(qd->CDS_DJ.RecordCount(), 1);
        // The total is -0.9: the gift and the counted-service line add nothing.
        EXPECT_EQ(qd->CDS_DJ.FieldByName(QStringLiteral("zje")).AsMoney(), engine::Money::fromDouble(8.1 - 9)); // 8.1 sold, 9 back
        EXPECT_EQ(qd->CDS_Mx.FieldByName(QStringLiteral("dj")).AsMoney(), engine::Money::fromDouble(9)); // 9 before the discount ...
        EXPECT_EQ(qd->CDS_Mx.FieldByName(QStringLiteral("zhj")).AsMoney(), engine::Money::fromDouble(8.1)); // ... at 0.9
    });
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(ScreenLines(), before);
    EXPECT_EQ(form->hyid, QStringLiteral("M1"));
    EXPECT_EQ(form->AdvComboBox_yg->currentText(), QStringLiteral("王芳"));
    // The screen remembers the number the sale was held under, which a later hold or checkout
    // needs to find its rows.
    EXPECT_EQ(form->Temp_id, rows[0].section(QLatin1Char('|'), 0, 0));
    // P002's stock from SetUp.
    EXPECT_EQ(LineField(3, "Part_SL"), QStringLiteral("7")); // the stock on hand now
}

TEST_P(HeldSales, HoldingATakenBackSaleReplacesItsRowsUnderItsNumber)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    // value(0) gives an empty string when nothing was held, where an index would be out of range.
    const QString number = HeldRows().value(0).section(QLatin1Char('|'), 0, 0);
    TakeBack(ui);
    Scan(QStringLiteral("P002"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    const QStringList rows = HeldRows();
    // Two rows, not three: the P001 row of the first hold was replaced, not added to.
    ASSERT_EQ(rows.size(), 2);
    for (const QString& row : rows) EXPECT_EQ(row.section(QLatin1Char('|'), 0, 0), number);
    EXPECT_TRUE(ui.done());
}

// The screen keeps one dialog: each opening starts again from the opening range, no number and every
// clerk, and lists the held sales as they are now.
TEST_P(HeldSales, EachOpeningOfTheDialogStartsFromItsOwnFilters)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    // Lives outside both handlers, so the second opening can be compared with the first.
    TF_qd* first = nullptr;
    ui.onDialog("F_qd", [&first](QDialog* d) {
        first = static_cast<TF_qd*>(d);
        QTest::keyClicks(first->Edit1, QStringLiteral("no-such-number"));
        EXPECT_TRUE(first->CDS_DJ.IsEmpty());
        first->AdvComboBox1->setCurrentIndex(first->AdvComboBox1->count() - 1);
        // A range that starts an hour ahead would hide all the held sales, so a filter left over
        // from this opening would show in the next one.
        first->DateTimePicker1->setDateTime(QDateTime::currentDateTime().addSecs(3600));
        first->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    Scan(QStringLiteral("P002"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_End); // a second held sale while the dialog is closed
    ui.onDialog("F_qd", [&first](QDialog* d) {
        auto* qd = static_cast<TF_qd*>(d);
        EXPECT_EQ(qd, first) << "the screen's one dialog";
        EXPECT_TRUE(qd->Edit1->text().isEmpty());
        EXPECT_EQ(qd->AdvComboBox1->currentText(), QStringLiteral("所有员工"));
        EXPECT_LT(qd->DateTimePicker1->dateTime(), QDateTime::currentDateTime());
        // Both sales, the second of which was held after the dialog had last been filled.
        EXPECT_EQ(qd->CDS_DJ.RecordCount(), 2);
        qd->reject();
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    EXPECT_TRUE(ui.done());
}

TEST_P(HeldSales, TwoHoldsWithinOneSecondGetTwoNumbers)
{
    TScriptedUiHandler ui;
    // Three one-line sales held without a pause, so their times can fall in the same second; a
    // number made from the time alone would then repeat.
    for (int i = 0; i < 3; ++i) {
        Scan(QStringLiteral("P001"));
        QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    }
    QSet<QString> numbers;
    for (const QString& row : HeldRows()) numbers.insert(row.section(QLatin1Char('|'), 0, 0));
    EXPECT_EQ(numbers.size(), 3);
    for (const QString& n : numbers) EXPECT_TRUE(n.startsWith(QStringLiteral("T-")));
}

// A held sale whose clerk has left the clerk list comes back with no clerk, never with another one.
TEST_P(HeldSales, ATakenBackSaleWhoseClerkIsGoneHasNoClerk)
{
    TScriptedUiHandler ui;
    form->AdvComboBox_yg->setCurrentIndex(1); // 王芳
    Scan(QStringLiteral("P001"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    // The new list has another clerk at the old position, and that clerk is selected. Restoring by
    // index, or leaving the selection as it was, would both give 张敏.
    form->AdvComboBox_yg->clear();
    form->AdvComboBox_yg->addItems({QString(), QStringLiteral("张敏")});
    form->AdvComboBox_yg->setCurrentIndex(1);
    TakeBack(ui);
    ASSERT_EQ(form->CDS_Ls.RecordCount(), 1);
    EXPECT_EQ(form->AdvComboBox_yg->currentIndex(), 0); // the list's empty item
    EXPECT_TRUE(form->AdvComboBox_yg->currentText().isEmpty());

    QTest::keyClick(form->AdvEdit1, Qt::Key_End); // held again, with no clerk now
    form->AdvComboBox_yg->clear();
    // Filling an empty combo box selects its first item, so 张敏 is current until the take-back.
    // With no empty item to go to, the selection has to become -1.
    form->AdvComboBox_yg->addItems({QStringLiteral("张敏")}); // a list without its empty item
    TakeBack(ui);
    EXPECT_EQ(form->AdvComboBox_yg->currentIndex(), -1);
    EXPECT_TRUE(ui.done());
}

// The hold's answer is lost: the same sheet sent again under its key is held once on the server.
TEST_P(HeldSales, AHoldSentAgainUnderTheSheetsKeyIsHeldOnce)
{
    if (offline()) GTEST_SKIP() << "a local hold has no answer to lose";
    Scan(QStringLiteral("P001"));
    // Read before End, because the hold leaves SaleKey empty for the next sheet.
    const QString key = SaleKeyOf(*form);
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    ASSERT_EQ(HeldRows().size(), 1);
    EXPECT_TRUE(form->SaleKey.isEmpty()) << "the next sheet gets its own key";
    Scan(QStringLiteral("P001"));
    form->SaleKey = key; // the sheet as it was when its hold went out
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    // The second hold has the same line and key; taken as a new sale it would make two rows.
    EXPECT_EQ(HeldRows().size(), 1);
}

TEST_P(HeldSales, AHeldSaleOfAWarehouseNoLongerOfferedStaysHeld)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    // The held sale belongs to 主仓库, which the list no longer contains.
    form->AdvComboBox_ck->clear();
    form->AdvComboBox_ck->addItems({QStringLiteral("二号仓")});
    form->AdvComboBox_ck->setCurrentIndex(0);
    bool stayed = false;
    ui.onDialog("F_qd", [&stayed](QDialog* d) {
        QTest::keyClick(static_cast<TF_qd*>(d)->Edit1, Qt::Key_F5);
        // Read before reject(), which hides the dialog in any case.
        stayed = d->isVisible();
        d->reject();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("仓库名称存在问题，请检查后再取单！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(stayed);
    // A refused take-back must leave nothing behind: no lines, no number that a later hold would
    // use, and the held row still stored.
    EXPECT_TRUE(form->CDS_Ls.IsEmpty());
    EXPECT_TRUE(form->Temp_id.isEmpty());
    EXPECT_EQ(HeldRows().size(), 1);
}

TEST_P(HeldSales, OnlyTheOperatorsOwnHeldSalesAreListedAndOneCanBeDeleted)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    // Written straight into the table, with the current time and the kind HeldRows expects, so
    // that the other operator's name is what keeps it off the list.
    Exec_SQL(QStringLiteral("insert into TempSheet (id, zt, P_ID, sl, dj, dzl, W_Name, U_Name, Temp_DateTime, bz) values "
                            "('T-other', 41, 'P001', 1, 10, 1, '主仓库', '李娜', '") +
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("', '销售;')"));
    ui.onDialog("F_qd", [](QDialog* d) {
        auto* qd = static_cast<TF_qd*>(d);
        EXPECT_EQ(qd->CDS_DJ.RecordCount(), 1);
        qd->DeleteHeld();
        EXPECT_TRUE(qd->CDS_DJ.IsEmpty());
        qd->reject();
    });
    // The question appears while DeleteHeld runs inside the dialog, so its answer too must be
    // scripted before End.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该挂单信息?")).answer(QMessageBox::Yes);
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(HeldRows().size(), 1); // the other cashier's
}

TEST_P(HeldSales, CheckingOutATakenBackSaleRemovesIt)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("P001"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_End);
    TakeBack(ui);
    // Without a number the checkout would be that of an ordinary sale and the test would prove
    // nothing about the held one.
    ASSERT_FALSE(form->Temp_id.isEmpty());
    TJZ record;
    // All three amounts are the 10 that one P001 costs without a member.
    record.ysje = record.ssje = record.xj = engine::Money::fromDouble(10);
    record.Fkfs = QStringLiteral("现金");
    // Each mode has its own save function; both must remove the held rows from where HeldRows
    // reads them.
    ASSERT_TRUE(offline() ? SaveXS_Client(*form, record) : SaveXS(*form, record));
    EXPECT_TRUE(HeldRows().isEmpty());
    EXPECT_TRUE(ui.done());
}

// Names the two runs Online and Offline in the test output, in place of the index 0 or 1.
INSTANTIATE_TEST_SUITE_P(Modes, HeldSales, ::testing::Values(kNetOnline, kNetOffline),
                         [](const auto& info) { return std::string(info.param == kNetOffline ? "Offline" : "Online"); });

} // namespace

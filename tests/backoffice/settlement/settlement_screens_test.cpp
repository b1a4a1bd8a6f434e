// The receipt and payment vouchers and the two account screens driven as a clerk drives them,
// against the real server: choosing the partner, ticking documents, the save checks, the posting,
// the account figures on a seeded ledger, deleting a voucher and the settlement history.
#include "backoffice/masterdata/masterdata_fixture.h"
#include "backoffice/session_fixture.h"

#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/settlement/f_fk.h"
#include "backoffice/settlement/f_fk_fkd.h"
#include "backoffice/settlement/f_sk.h"
#include "backoffice/settlement/f_sk_skd.h"
#include "backoffice/settlement/settlement_procedure.h"
#include "common/core/date_format.h"
#include "common/grid/db_grid_eh.h"
#include "common/print/report_job.h"
#include "common/ui/controls.h"
#include "engine/posting/settlement_posting.h"
#include "server/store/account_sets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using backoffice_testing::BackOfficeSession;
using backoffice_testing::Retype;
using engine::posting::SettlementSide;

namespace {

// One side of the tests: its voucher and account screens.
struct TSideUnderTest {
    const SettlementSide* posting;
    const char* voucherForm;
    // Factories rather than instances, so each call gives a fresh screen behind its base class and
    // one test body can drive either side's screens. newAccount below works the same way.
    std::function<std::unique_ptr<TSettlementVoucher>()> newVoucher;
    std::function<std::unique_ptr<TPartnerAccount>()> newAccount;
};

// The string is the dialog name that ui.onDialog waits for when an account screen opens this
// side's voucher. Keep it in step with the form class the first factory makes.
const TSideUnderTest kReceipts{&engine::posting::kReceiptSide, "F_SK_SKD",
                               [] { return std::make_unique<TF_SK_SKD>(); }, [] { return std::make_unique<TF_SK>(); }};
const TSideUnderTest kPayments{&engine::posting::kPaymentSide, "F_FK_FKD",
                               [] { return std::make_unique<TF_FK_FKD>(); }, [] { return std::make_unique<TF_FK>(); }};

// Every TEST_P below runs once for receipts and once for payments. Table names, column names,
// wording and signs come from side(), so a test body names a concrete table only where it has
// already left the payment side.
class SettlementScreens : public BackOfficeSession, public ::testing::WithParamInterface<const TSideUnderTest*> {
public:
    const TSideUnderTest& t() const { return *GetParam(); }
    const SettlementSide& side() const { return *t().posting; }

    void SetUp() override
    {
        // The base set-up comes first because it clears U_Name, Uses_ID and Chain_ID, which are
        // filled below, and creates the data module. startServer() must then precede the first
        // sql() call, which reaches into the running server.
        BackOfficeSession::SetUp();
        SetDateFormat();
        startServer();
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        sql("insert into LoginRecord (U_Name, AppID, Client_Ver, Login_Time) values ('admin', '" + sGUID.toStdString() + "', 61, '')");
        sql("insert into PersonnelBasic (Personnel_id, Personnel_Name) values ('01', '张三'), ('02', '李四')");
        seedLedger();
        // The folder has to exist before the copy, since QFile::copy creates no directories. Both
        // report templates are copied whichever side is under test.
        QDir().mkpath(ReportFolder());
        for (const char* base : {"skd", "fkd"})
            QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/%1.dkr").arg(base), ReportFile(QString::fromLatin1(base)));
        // Printing is caught here instead of reaching a printer. Each job is noted as template
        // name, colon and amount text, so a receipt of 160 becomes "skd:￥160.00".
        SetReportSinkForTests([this](const TReportJob& job, const TReportTemplate&) {
            printed << QFileInfo(job.templateFile).completeBaseName() + QStringLiteral(":") + job.data.variables.value(QStringLiteral("金额小写"));
        });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture and appends to its list, so it is removed
        // before the fixture goes away.
        SetReportSinkForTests({});
        BackOfficeSession::TearDown();
    }

    // Partner K01 王芳 (200 owed, 80 of it as credit): sales D1 200 and D2 100 with 20 paid, a return R1
    // of -50, an earlier voucher's credit V1 of 30. Partner K02 李娜: D3 80, handled by 李四.
    void seedLedger()
    {
        // Only the names differ between the two sides' ledgers, so the same five rows seed either
        // table.
        const auto& l = side().ledger;
        // The stored balances must equal the open sums of the rows below: K01 has 200 + (100 - 20)
        // - 50 - 30 = 200, K02 has 80. Change a row and its partner's balance has to follow, or
        // the agreement test fails.
        sql(std::string("insert into ") + side().partnerTable + " (" + side().partnerKey + ", " + side().partnerName + ", " +
            side().balance + ") values ('K01', '王芳', 200), ('K02', '李娜', 80)");
        // Dj_zt is 1 for the sales, 2 for the return and 3 for the voucher. The discount and
        // prepayment columns that open() subtracts are not named here and take the table's
        // defaults.
        sql(std::string("insert into ") + l.table + " (id, Dj_zt, Date_Time, " + l.partner + ", " + side().partnerName + ", " + l.due +
            ", " + l.paid + ", Personnel_Name, Settlement, sm) values "
            "('D1', 1, '2026-11-01 10:00', 'K01', '王芳', 200, 0, '张三', '现金', ''), "
            "('D2', 1, '2026-11-02 10:00', 'K01', '王芳', 100, 20, '张三', '现金', ''), "
            "('R1', 2, '2026-11-03 10:00', 'K01', '王芳', -50, 0, '张三', '现金', ''), "
            "('V1', 3, '2026-11-04 10:00', 'K01', '王芳', 0, 30, '张三', '现金', ''), "
            "('D3', 1, '2026-11-05 10:00', 'K02', '李娜', 80, 0, '李四', '现金', '')");
    }

    void sql(const std::string& text)
    {
        // Writes straight into the account set behind the client's back. That lets a test seed
        // data or play another clerk while a screen still shows what it loaded earlier.
        server->app().accounts().find("shop")->write([&](server::store::Database& db) { db.exec(text); });
    }
    // Reads through a connection of its own, so a check sees what the server stored and not what a
    // screen displays. The value comes back as text, which is why counts are compared with "1" or
    // "0".
    std::string scalar(const std::string& text) { return server->app().accounts().find("shop")->connect()->scalar(text); }
    double open(const std::string& id)
    {
        const auto& l = side().ledger;
        // What is still open is due less paid, discount and used prepayment; the seeded D2 gives
        // 100 - 20 = 80. A credit comes out negative, as V1 does with 0 - 30 = -30.
        return std::stod(scalar(std::string("select ") + l.due + " - " + l.paid + " - YH_je - yfk_je from " + l.table + " where id = '" + id + "'"));
    }

    std::unique_ptr<TSettlementVoucher> openVoucher(const QString& partner)
    {
        auto v = t().newVoucher();
        // An empty partner leaves the voucher as it opens, for the tests that choose one by hand
        // or need none.
        if (!partner.isEmpty()) v->LoadPartner(partner);
        v->show();
        // The tests send keys and read the focus, so the voucher is made the active window first.
        QApplication::setActiveWindow(v.get());
        return v;
    }
    // A click on the row's check box, as the clerk ticks a document.
    void tick(TSettlementVoucher& v, const QString& id)
    {
        // Locate moves the data set to the document and CurrentRow() then gives its grid row. The
        // assertion matters: without a match the space key would land on whichever row was
        // current.
        ASSERT_TRUE(v.CDS_mx.Locate(QStringLiteral("id"), id));
        const QModelIndex cell = v.DBGridEh2->model()->index(v.CDS_mx.CurrentRow(), 0);
        v.DBGridEh2->setFocus();
        // Column 0 holds the tick, and the space key acts on the current cell, so that cell is
        // made current before the key is sent.
        v.DBGridEh2->setCurrentIndex(cell);
        QTest::keyClick(v.DBGridEh2, Qt::Key_Space);
    }
    void chooseHeader(TSettlementVoucher& v, const QString& clerk = QStringLiteral("张三"))
    {
        // findText gives -1 for a missing entry, which would clear the choice and show up later as
        // a refused save.
        v.AdvComboBox_fkfs->setCurrentIndex(v.AdvComboBox_fkfs->findText(QStringLiteral("现金")));
        v.AdvComboBox_jbr->setCurrentIndex(v.AdvComboBox_jbr->findText(clerk));
    }
    QString expected(const char* receipt, const char* payment) const
    {
        // A positive accountSign means the receipt side. Tests use this wherever the two sides'
        // texts differ by more than one inserted word.
        return QString::fromUtf8(side().accountSign > 0 ? receipt : payment);
    }
    void shot(QWidget* w, const QString& name)
    {
        QDir().mkpath(QStringLiteral("/tmp/accounts-shots"));
        // The number prefix in the file name keeps the two sides' pictures from overwriting each
        // other.
        w->grab().save(QStringLiteral("/tmp/accounts-shots/%1-%2.png").arg(name, QString::fromLatin1(side().numberPrefix)));
    }

    // Tests queue the messages and dialogs they expect before the action that raises them, then
    // ask done() whether all of them came. A step has to be queued first because a modal window
    // would otherwise open with nobody to answer it.
    TScriptedUiHandler ui;
    QStringList printed;
};

TEST_P(SettlementScreens, ChoosingAPartnerShowsItsBalanceAndOpenDocuments)
{
    auto v = openVoucher(QString());
    EXPECT_EQ(v->DBGridEh2->FrozenColumns(), (QList<int>{0, 1})) << "the tick and the number stay in sight";
    // The quick picker: Enter in an empty box lists every partner; a name that finds one takes it.
    v->AdvEdit1->setFocus();
    QTest::keyClick(v->AdvEdit1, Qt::Key_Return);
    ASSERT_TRUE(v->PartnerPicker->isVisible());
    EXPECT_GE(v->PartnerPicker->CDS_kh.RecordCount(), 2);
    // This button closes the picker without taking a partner, so the box is free for the name
    // typed next.
    v->PartnerPicker->BitBtn2->click();
    TypeText(v->AdvEdit1, QStringLiteral("王芳"));
    QTest::keyClick(v->AdvEdit1, Qt::Key_Return); // one match: taken at once
    EXPECT_FALSE(v->PartnerPicker->isVisible());
    EXPECT_EQ(v->PartnerID, QStringLiteral("K01"));
    // K01's four rows add up to 200 + 100 - 50 + 0 = 250 due and 20 + 30 = 50 paid, which leaves
    // 200 open.
    EXPECT_EQ(v->BalanceDue->text(), QStringLiteral("250.00"));
    EXPECT_EQ(v->BalancePaid->text(), QStringLiteral("50.00"));
    EXPECT_EQ(v->BalanceOpen->text(), QStringLiteral("200.00"));
    EXPECT_EQ(v->BalanceLabel->text(), expected("客户欠款：", "我方欠款："));
    EXPECT_EQ(v->CDS_mx.RecordCount(), 4);
    EXPECT_EQ(v->Label4->text(), QStringLiteral("200元"));
    // Once a partner is taken the focus moves on to the amount, so the clerk can type at once.
    EXPECT_EQ(v->focusWidget(), v->AmountBox);

    // A return and a sale ticked: their difference is the amount.
    tick(*v, QStringLiteral("R1"));
    // R1 counts as -50 and D1 as 200, hence 150 in both the label and the amount box.
    tick(*v, QStringLiteral("D1"));
    EXPECT_EQ(v->Label2->text(), QStringLiteral("共选择了2个单据"));
    EXPECT_EQ(v->Label7->text(), QStringLiteral("150元"));
    EXPECT_EQ(v->AmountBox->text(), QStringLiteral("150"));
    // Typing an amount and then ticking another row replaces it by the new total.
    Retype(v->AmountBox, QStringLiteral("99"));
    // V1's credit of 30 comes off the ticked total: 150 - 30 = 120. The typed 99 plays no part in
    // it.
    tick(*v, QStringLiteral("V1"));
    EXPECT_EQ(v->AmountBox->text(), QStringLiteral("120"));
    // This box ticks every row, adding D2's 80 to the 120 for a total of 200. A second click
    // unticks them all and brings the amount back to 0.
    v->CheckBox3->click();
    EXPECT_EQ(v->Label2->text(), QStringLiteral("共选择了4个单据"));
    EXPECT_EQ(v->AmountBox->text(), QStringLiteral("200"));
    shot(v.get(), QStringLiteral("voucher"));
    v->CheckBox3->click();
    EXPECT_EQ(v->AmountBox->text(), QStringLiteral("0"));

    // A partner with credit only.
    sql(std::string("update ") + side().ledger.table + " set " + side().ledger.paid + " = 100 where id = 'D3'");
    // The voucher is reloaded for a partner whose only row is now 80 due and 100 paid. The open
    // sum is -20, so the label turns to prepayment and the figure is shown without its sign.
    v->LoadPartner(QStringLiteral("K02"));
    EXPECT_EQ(v->BalanceLabel->text(), expected("客户预付：", "我方预付："));
    EXPECT_EQ(v->BalanceOpen->text(), QStringLiteral("20.00"));
}

TEST_P(SettlementScreens, SaveChecksRefuseWithTheirMessageAndFocus)
{
    const QString money = QString::fromUtf8(side().moneyWord);
    // One refused save per entry. A null focus stands for the amount box, whose object name
    // depends on the side, and header says whether payment method and clerk are chosen.
    struct Case {
        const char* name;
        QString partner;
        QStringList ticked;
        QString amount, discount;
        bool header;
        QString message;
        const char* focus;
    };
    const QString amountBox = QString::fromUtf8(side().accountSign > 0 ? "AdvEdit_skje" : "AdvEdit_fkje");
    // The amounts are picked against the ticked open sums. R1 and V1 make -50 - 30 = -80, so -100
    // takes back too much and +50 has the wrong sign; D2 has 80 open, so a discount of 100 exceeds
    // it. The first entry also has nothing ticked, which shows that the partner is checked before
    // the documents.
    const std::vector<Case> cases = {
        {"no partner", QString(), {}, "10", "0", true, QStringLiteral("请选择%1！").arg(QString::fromUtf8(side().partnerWord)), "AdvEdit1"},
        {"no payment method", "K01", {"D1"}, "10", "0", false, QStringLiteral("请选择付款方式！"), "AdvComboBox_fkfs"},
        {"nothing to pay", "K01", {"D1"}, "0", "0", true, QStringLiteral("付款金额与优惠金额不能同时为零！"), nullptr},
        {"nothing ticked", "K01", {}, "10", "0", true, QStringLiteral("请选择要%1的单据！").arg(money), nullptr},
        {"negative against debts", "K01", {"D1"}, "-10", "0", true, money + QStringLiteral("金额和优惠金额不能为负数！"), nullptr},
        {"more back than the credits", "K01", {"R1", "V1"}, "-100", "0", true, money + QStringLiteral("金额不能大于选中的欠款金额！"), nullptr},
        {"positive against credits", "K01", {"R1", "V1"}, "50", "0", true, QStringLiteral("不能为正数！"), nullptr},
        {"discount above the ticked", "K01", {"D2"}, "0", "100", true, QStringLiteral("优惠金额不能大于选中单据的欠款总额"), "AdvEdit_yhje"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own voucher, so no ticks or amounts carry over from the one before.
        auto v = openVoucher(c.partner);
        for (const QString& id : c.ticked) tick(*v, id);
        if (c.header) chooseHeader(*v);
        else v->AdvComboBox_fkfs->setCurrentIndex(-1);
        // Amount and discount are typed after the ticking, because every tick replaces the amount
        // by the new total.
        Retype(v->AmountBox, c.amount);
        Retype(v->AdvEdit_yhje, c.discount);
        // For this case only the end of the message is given, so it is matched as a part; the
        // others must match in full.
        if (c.message.endsWith(QStringLiteral("不能为正数！")))
            ui.expectMessageContaining(QStringLiteral("系统信息"), c.message).withIcon(QMessageBox::Information);
        else
            ui.expectMessage(QStringLiteral("系统信息"), c.message).withIcon(QMessageBox::Information);
        v->Button2->click();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        // The focus is asserted before it is used, since focusWidget() may be null and the next
        // line reads its name.
        ASSERT_TRUE(v->focusWidget());
        EXPECT_EQ(v->focusWidget()->objectName(), c.focus ? QString::fromLatin1(c.focus) : amountBox);
        EXPECT_TRUE(v->isVisible());
    }
    // Only the seeded V1 is left as a voucher, so none of the refused saves reached the ledger.
    EXPECT_EQ(scalar(std::string("select count(*) from ") + side().ledger.table + " where Dj_zt = 3"), "1");
}

// Ticking a sale and a return, answering the confirmation, posting; the voucher prints; the typed name
// does not change whose account is settled.
TEST_P(SettlementScreens, AVoucherIsPostedForTheChosenPartnerAndPrinted)
{
    auto v = openVoucher(QStringLiteral("K01"));
    tick(*v, QStringLiteral("D1"));
    tick(*v, QStringLiteral("R1"));
    chooseHeader(*v);
    // The name is overtyped after K01 was loaded. The stored row checked below must still carry
    // K01 and 王芳.
    Retype(v->AdvEdit1, QStringLiteral("别的名字"));
    // D1 and R1 make 200 - 50 = 150, so 160 is 10 too much. That surplus brings up the first
    // question, about keeping it as a prepayment, before the usual confirmation.
    Retype(v->AmountBox, QStringLiteral("160"));
    Retype(v->AdvEdit_bz, QStringLiteral("月底结账"));
    ui.expectMessage(QStringLiteral("系统提示"), expected("收款的金额大于选中单据的欠款总额，多余的金额将做为预付款，是否继续保存？",
                                                         "付款的金额大于选中单据的欠款总额，多余的金额将做为预付款，是否继续保存？"))
        .answer(QMessageBox::Yes);
    // Steps are answered in the order they are queued. This text is compared in full, and the
    // sides differ in detail: the payment has 元 after the discount, the receipt does not.
    ui.expectMessage(QStringLiteral("系统提示"),
                     expected("请确认保存本次收款，保存后单据将不能修改？\r收款金额：160元    优惠金额：0\r付款方式：现金    经办人：张三",
                              "请确认保存本次付款，保存后单据将不能修改？\r付款金额：160元    优惠金额：0元\r付款方式：现金    经办人：张三"))
        .withDefault(QMessageBox::No)
        .answer(QMessageBox::Yes);
    // F5 only moves to the save button; pressing it saves.
    QTest::keyClick(v->AdvEdit_bz, Qt::Key_F5);
    // No message has been answered up to here; both questions come from the key press on the
    // button that follows.
    EXPECT_EQ(v->focusWidget(), v->Button2);
    QTest::keyClick(v->Button2, Qt::Key_Space);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(v->result(), QDialog::Accepted);
    EXPECT_NEAR(open("D1"), 0, 1e-9);
    EXPECT_NEAR(open("R1"), 0, 1e-9);
    // The new voucher's number is not known beforehand, so it is found as the only voucher other
    // than the seeded V1.
    const std::string voucher = scalar(std::string("select id from ") + side().ledger.table + " where Dj_zt = 3 and id <> 'V1'");
    // The surplus of 160 - 150 = 10 stays open as a credit, hence the minus sign.
    EXPECT_NEAR(open(voucher), -10, 1e-9);
    EXPECT_EQ(scalar(std::string("select ") + side().ledger.partner + " || ' ' || " + side().partnerName + " || ' ' || bz from " +
                     side().ledger.table + " where id = '" + voucher + "'"),
              "K01 王芳 月底结账");
    EXPECT_EQ(printed, QStringList{QString::fromLatin1(side().accountSign > 0 ? "skd" : "fkd") + QStringLiteral(":￥160.00")});

    // The choices are remembered for the next voucher.
    auto next = openVoucher(QString());
    EXPECT_EQ(next->AdvComboBox_jbr->currentText(), QStringLiteral("张三"));
    EXPECT_EQ(next->AdvComboBox_fkfs->currentText(), QStringLiteral("现金"));
}

TEST_P(SettlementScreens, AServerRefusalKeepsTheVoucherOpenAsTyped)
{
    auto v = openVoucher(QStringLiteral("K01"));
    tick(*v, QStringLiteral("D1"));
    chooseHeader(*v);
    // Another clerk settles D1 meanwhile.
    sql(std::string("update ") + side().ledger.table + " set " + side().ledger.paid + " = 200 where id = 'D1'");
    ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("请确认保存")).answer(QMessageBox::Yes);
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误！"));
    v->Button2->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_TRUE(v->isVisible());
    // The 200 came from ticking D1 and has to survive the refusal. Nothing may be printed either,
    // since no voucher was posted.
    EXPECT_EQ(v->AmountBox->text(), QStringLiteral("200"));
    EXPECT_TRUE(printed.isEmpty());
}

// The account screen's figures on the seeded ledger, on every tab, agree with the voucher's balance
// and open documents and with the partner's stored balance.
TEST_P(SettlementScreens, TheAccountFiguresAgreeWithTheLedgerAndTheVoucher)
{
    auto a = t().newAccount();
    a->show();
    // The period is set by hand because the seeded rows lie on fixed days, 1 to 5 November 2026.
    a->DateTimePicker1->setDate(QDate(2026, 11, 1));
    a->DateTimePicker2->setDate(QDate(2026, 11, 30));
    a->Query();
    ASSERT_EQ(a->Statistics.RecordCount(), 2);
    ASSERT_TRUE(a->Statistics.Locate(QString::fromLatin1(side().ledger.partner), QStringLiteral("K01")));
    auto figure = [](TClientDataSet& ds, const char* field) { return ds.FieldByName(QString::fromLatin1(field)).AsMoney().toDouble(); };
    // Debts and credits are summed apart: 200 + 80 = 280 owed, 50 + 30 = 80 in credit, and je is
    // their difference of 200. The next check holds that against the balance stored with the
    // partner.
    EXPECT_DOUBLE_EQ(figure(a->Statistics, "qk"), 280);
    EXPECT_DOUBLE_EQ(figure(a->Statistics, "t_yf"), 80);
    EXPECT_DOUBLE_EQ(figure(a->Statistics, "je"), 200);
    EXPECT_DOUBLE_EQ(figure(a->Statistics, "je"),
                     std::stod(scalar(std::string("select ") + side().balance + " from " + side().partnerTable + " where " +
                                      side().partnerKey + " = 'K01'")));
    // The detail follows the partner located above, so it holds K01's four rows and not K02's.
    EXPECT_EQ(a->StatisticsDetail.RecordCount(), 4);
    EXPECT_EQ(a->DetailLabel->text(), QStringLiteral("王芳  查询时间：2026-11-01至2026-11-30"));
    shot(a.get(), QStringLiteral("account-statistics"));

    // Outside the period nothing shows, unless all accounts are asked for.
    a->DateTimePicker1->setDate(QDate(2026, 12, 1));
    a->DateTimePicker2->setDate(QDate(2026, 12, 31));
    a->Query();
    EXPECT_EQ(a->Statistics.RecordCount(), 0);
    // The click alone refreshes the list; no Query() follows. The period is then ignored, so both
    // partners return although the dates still say December.
    a->CheckBox1->click();
    EXPECT_EQ(a->Statistics.RecordCount(), 2);
    EXPECT_EQ(a->DetailLabel->text().endsWith(QStringLiteral("查询时间：所有时间")), true);
    a->DateTimePicker1->setDate(QDate(2026, 11, 1));

    // The ledger of K01 through the drill-down: open rows and their debt and credit parts.
    ASSERT_TRUE(a->Statistics.Locate(QString::fromLatin1(side().ledger.partner), QStringLiteral("K01")));
    a->DrillDown(1);
    EXPECT_EQ(a->RzPageControl1->currentIndex(), 1);
    EXPECT_EQ(a->PartnerBox->text(), QStringLiteral("王芳"));
    ASSERT_EQ(a->Ledger.RecordCount(), 4);
    // The ledger splits the open sums the same way as the statistics, so 280 - 80 must again give
    // 200.
    EXPECT_DOUBLE_EQ(a->Ledger.SumMoney(QStringLiteral("qk")).toDouble() - a->Ledger.SumMoney(QStringLiteral("yf")).toDouble(), 200);
    EXPECT_EQ(a->Ledger.FieldByName(QStringLiteral("id")).AsString(), QStringLiteral("V1")); // newest first
    EXPECT_TRUE(a->LedgerLines.IsEmpty()); // a voucher has no goods
    a->FilterLedger(2);
    EXPECT_EQ(a->Ledger.RecordCount(), 1);
    // The filter is lifted again because the dialog check below compares the ledger's row count
    // with the voucher's four documents; with the filter on it would compare four with one.
    a->FilterLedger(0);
    shot(a.get(), QStringLiteral("account-ledger"));

    // The voucher opened from the current row shows the same balance and documents.
    ui.onDialog(QString::fromLatin1(t().voucherForm), [&](QDialog* d) {
        auto* v = static_cast<TSettlementVoucher*>(d);
        EXPECT_EQ(v->PartnerID, QStringLiteral("K01"));
        EXPECT_EQ(v->BalanceOpen->text(), QStringLiteral("200.00"));
        EXPECT_EQ(v->CDS_mx.RecordCount(), a->Ledger.RecordCount());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(a->DBGridEh2, Qt::Key_F2);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    // The clerk filter: 李四 handled only K02's sale.
    a->PartnerBox->clear();
    a->AdvComboBox1->setCurrentIndex(a->AdvComboBox1->findText(QStringLiteral("李四")));
    a->RzPageControl1->setCurrentIndex(0);
    // With all accounts switched off the period counts again. It now runs from 1 November to 31
    // December and so includes D3 of 5 November.
    a->CheckBox1->setChecked(false);
    a->Query();
    ASSERT_EQ(a->Statistics.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(figure(a->Statistics, "je"), 80);
}

TEST_P(SettlementScreens, DeletingAVoucherFromTheListAsksAndIsRefusedOnceItsCreditIsUsed)
{
    auto a = t().newAccount();
    a->show();
    a->DateTimePicker1->setDate(QDate(2026, 11, 1));
    a->DateTimePicker2->setDate(QDate(2026, 11, 30));
    a->RzPageControl1->setCurrentIndex(2);
    a->Query();
    // This tab lists every kind of document, so all five seeded rows show, the sales and the
    // return along with the voucher.
    ASSERT_EQ(a->Documents.RecordCount(), 5);
    const QString word = QString::fromUtf8(side().voucherWord);

    ASSERT_TRUE(a->Documents.Locate(QStringLiteral("id"), QStringLiteral("D1")));
    // D1 is a sale, so the screen turns the request down by itself and asks no question.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("非%1不能删除，请选择付款单！").arg(word));
    a->DeleteVoucher();

    // V1's credit is used by a later voucher: the server refuses, the row stays.
    sql(std::string("insert into ") + side().ledger.allocations + " (Fk_ID, FkTo_ID, Fk_je, zt) values ('X9', 'V1', -30, 3)");
    ASSERT_TRUE(a->Documents.Locate(QStringLiteral("id"), QStringLiteral("V1")));
    // Answering No must leave the row alone. The same request is then repeated with Yes to reach
    // the server's refusal.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("确定要删除该%1吗？").arg(word)).answer(QMessageBox::No);
    a->DeleteVoucher();
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("确定要删除该%1吗？").arg(word)).answer(QMessageBox::Yes);
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！该%1的预付款已经被其他单据使用，不能删除！").arg(word));
    a->DeleteVoucher();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(a->Documents.RecordCount(), 5);

    // With the allocation gone the credit is unused again and the same deletion goes through,
    // leaving both the list and the table.
    sql(std::string("delete from ") + side().ledger.allocations);
    ASSERT_TRUE(a->Documents.Locate(QStringLiteral("id"), QStringLiteral("V1")));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("确定要删除该%1吗？").arg(word)).answer(QMessageBox::Yes);
    a->DeleteVoucher();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(a->Documents.RecordCount(), 4);
    EXPECT_EQ(scalar(std::string("select count(*) from ") + side().ledger.table + " where id = 'V1'"), "0");
}

TEST_P(SettlementScreens, TheHistoryOfADocumentListsTheVouchersThatSettledIt)
{
    auto v = openVoucher(QStringLiteral("K01"));
    // The amount is left as the tick sets it: D2's open 80, not its full 100.
    tick(*v, QStringLiteral("D2"));
    chooseHeader(*v);
    v->CheckBox1->setChecked(false);
    ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("请确认保存")).answer(QMessageBox::Yes);
    v->Button2->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    auto a = t().newAccount();
    a->show();
    a->DateTimePicker1->setDate(QDate(2026, 11, 1));
    a->RzPageControl1->setCurrentIndex(1);
    a->Query();
    // D2 is fully settled by now, 100 - 20 - 80 = 0, and still has to be found in the ledger for
    // its history to be shown.
    ASSERT_TRUE(a->Ledger.Locate(QStringLiteral("id"), QStringLiteral("D2")));
    ui.onDialog(QString::fromUtf8(side().accountSign > 0 ? "F_SK_Procedure" : "F_FK_Procedure"), [&](QDialog* d) {
        auto* p = static_cast<TSettlementProcedure*>(d);
        // Only the voucher just saved is listed. The 20 seeded as already paid has no allocation
        // row behind it, so it does not appear.
        EXPECT_EQ(p->CDS_MX.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(p->CDS_MX.FieldByName(QStringLiteral("Fk_je")).AsFloat(), 80);
        EXPECT_EQ(Control<QLabel>(d, QStringLiteral("Value_id"))->text(), QStringLiteral("D2"));
        shot(d, QStringLiteral("procedure"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    a->ShowProcedure();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
}

// The documents of the period, the goods reconciliation with its view by kind, and the filters that
// only the receivables offer (customer type, customers who owe).
TEST_P(SettlementScreens, TheDocumentAndReconciliationTabsAndTheirFilters)
{
    // The movement codes for goods and for their return differ by side: 4 and 5 for sales, 2 and 3
    // for purchases. The lines below use the same numbers as the seeded ledger documents, which is
    // how goods and documents are joined.
    const int out = side().accountSign > 0 ? 4 : 2, back = side().accountSign > 0 ? 5 : 3;
    sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Type) values ('P1', '婴儿奶粉', '罐', '900g')");
    // The return is stored with a quantity of -1 at 50. The ledger tab shows it without sign,
    // while the reconciliation keeps it negative.
    sql("insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, T_P_Unit, Date_Time, DW_ID, DW_Name, Personnel_Name) values "
        "('D1', " + std::to_string(out) + ", '出', 'P1', '主仓库', 100, 1, 2, '罐', '2026-11-01 10:00', 'K01', '王芳', '张三'), "
        "('R1', " + std::to_string(back) + ", '退', 'P1', '主仓库', 50, 1, -1, '罐', '2026-11-03 10:00', 'K01', '王芳', '张三'), "
        "('D3', " + std::to_string(out) + ", '出', 'P1', '主仓库', 80, 1, 1, '罐', '2026-11-05 10:00', 'K02', '李娜', '李四')");
    auto a = t().newAccount();
    a->show();
    a->DateTimePicker1->setDate(QDate(2026, 11, 1));
    a->DateTimePicker2->setDate(QDate(2026, 11, 30));

    a->RzPageControl1->setCurrentIndex(2);
    // Part of a name that finds one partner takes it; a text that finds several offers the picker.
    a->PartnerBox->setFocus();
    TypeText(a->PartnerBox, QStringLiteral("王"));
    // 王 fits only 王芳, so the name is completed and the list is narrowed to K01's four documents
    // without a call to Query().
    QTest::keyClick(a->PartnerBox, Qt::Key_Return);
    EXPECT_EQ(a->PartnerBox->text(), QStringLiteral("王芳"));
    EXPECT_EQ(a->Documents.RecordCount(), 4);
    // K0 fits both K01 and K02, so nothing is taken and the picker opens with two rows.
    Retype(a->PartnerBox, QStringLiteral("K0"));
    QTest::keyClick(a->PartnerBox, Qt::Key_Return);
    ASSERT_TRUE(a->PartnerPicker->isVisible());
    EXPECT_EQ(a->PartnerPicker->CDS_kh.RecordCount(), 2);
    a->PartnerPicker->BitBtn2->click();
    // Closing the picker keeps the typed text and leaves the list as it was, still K01's four
    // documents.
    EXPECT_EQ(a->PartnerBox->text(), QStringLiteral("K0"));
    EXPECT_EQ(a->Documents.RecordCount(), 4);
    shot(a.get(), QStringLiteral("account-documents"));

    // The ledger shows a document's goods lines, without sign.
    a->RzPageControl1->setCurrentIndex(1);
    a->PartnerBox->clear();
    a->Query();
    ASSERT_TRUE(a->Ledger.Locate(QStringLiteral("id"), QStringLiteral("R1")));
    ASSERT_EQ(a->LedgerLines.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(a->LedgerLines.FieldByName(QStringLiteral("sl")).AsFloat(), 1);
    EXPECT_DOUBLE_EQ(a->LedgerLines.FieldByName(QStringLiteral("zje")).AsFloat(), 50);
    EXPECT_EQ(a->NumberLabel->text(), QStringLiteral("单据号码：R1"));

    a->RzPageControl1->setCurrentIndex(3);
    a->PartnerBox->clear();
    a->Query();
    ASSERT_EQ(a->Reconciliation.RecordCount(), 3);
    // D1 gives 2 x 100 = 200, R1 gives -50 and D3 gives 80, together 230.
    EXPECT_DOUBLE_EQ(a->Reconciliation.Sum(QStringLiteral("zje")), 230); // the return as stored, negative
    shot(a.get(), QStringLiteral("account-reconciliation"));
    // 收款 / 付款 on a reconciliation line opens the voucher for that line's partner.
    ASSERT_TRUE(a->Reconciliation.Locate(QStringLiteral("id"), QStringLiteral("D3")));
    ui.onDialog(QString::fromLatin1(t().voucherForm), [](QDialog* d) {
        EXPECT_EQ(static_cast<TSettlementVoucher*>(d)->PartnerID, QStringLiteral("K02"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    a->VoucherButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    // The payment side ends here. The filters below belong to the receivables, which is why the
    // statements from here on name the customer tables directly.
    if (side().accountSign < 0) return;
    // Customers who owe only: K02 is settled by a payment of its sale.
    sql("update PJ_CK set SS_je = 80 where id = 'D3'");
    a->RzPageControl1->setCurrentIndex(0);
    a->CheckBox2->click();
    ASSERT_EQ(a->Statistics.RecordCount(), 1);
    EXPECT_EQ(a->Statistics.FieldByName(QStringLiteral("C_id")).AsString(), QStringLiteral("K01"));
    // A customer type below the root keeps only its customers.
    sql("insert into Customer_Type (Father_Num, Child_Num, NoteName) values ('00000001', '00000002', '批发客户')");
    sql("update CustomerBasic set C_Type = '00000002' where C_ID = 'K02'");
    // The filter for customers who owe is switched off again, since K02, wanted next, has nothing
    // open.
    a->CheckBox2->click();
    // The type choice is set directly on the screen: the quoted type number with a leading comma,
    // together with the name shown in the box. Query() then applies it.
    a->SelectKHID = QStringLiteral(",'00000002'");
    a->TypeBox->setText(QStringLiteral("批发客户"));
    a->Query();
    ASSERT_EQ(a->Statistics.RecordCount(), 1);
    EXPECT_EQ(a->Statistics.FieldByName(QStringLiteral("C_id")).AsString(), QStringLiteral("K02"));
}

// Recording a voucher needs its right; without it the rights notice shows and no voucher opens.
TEST_P(SettlementScreens, RecordingAVoucherNeedsItsRight)
{
    // The module number is also the index into Qx, so each side is tested against its own rights
    // string.
    const int module = side().accountSign > 0 ? 3 : 2; // U_Sale / U_Purchase in Qx
    U_Name = QStringLiteral("小周");
    // Only the seventh position is 0. Every other right is granted, so the notice can come only
    // from the one that recording a voucher needs.
    Qx[module] = QStringLiteral("1111110111");
    auto a = t().newAccount();
    a->show();
    ui.onDialog(QStringLiteral("F_Popedom"));
    QTest::keyClick(a.get(), Qt::Key_F2);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The list of dialogs seen must hold the notice alone; a voucher opened after it would add a
    // second name.
    EXPECT_EQ(ui.dialogs(), QStringList{QStringLiteral("F_Popedom")});
}

// The parameters are pointers to the two constants above, which live as long as the program. The
// post method's name becomes the test suffix, so it has to differ between the sides and hold only
// characters GoogleTest allows in a name.
INSTANTIATE_TEST_SUITE_P(BothSides, SettlementScreens, ::testing::Values(&kReceipts, &kPayments),
                         [](const auto& info) { return std::string(info.param->posting->postMethod); });

} // namespace

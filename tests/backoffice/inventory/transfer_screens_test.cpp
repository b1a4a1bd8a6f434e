// The transfer and its audit driven as clerks drive them against the real server, with the audit on:
// stored for the audit, reopened with its units and batches, posted directly (which closes it), passed
// by the receiving warehouse, sent back with a reason, and a late rejection of a passed one refused.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/core/parameters.h"
#include "backoffice/inventory/f_kc_change.h"
#include "backoffice/inventory/f_kc_changesh.h"
#include "backoffice/inventory/f_kc_selectdb.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "common/grid/db_grid_eh.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// Drives the transfer screen and its audit screen through their own widgets, then checks the
// outcome in the screens' datasets, in TempSheet and in the StockChange ledger. A stored transfer
// is a set of TempSheet rows with zt 78 sharing one id, and its SaveZT runs from 0 (waiting) to 1
// (posted or passed) or 2 (sent back, the reason in InvoiceNO). Only posting writes the ledger, as
// a negative row of kind 7 for the sending warehouse and a positive row of kind 8 for the
// receiving one. The helpers build on each other: warehouses first, then goods, then the save.
// Answers to dialogs and messages are queued on ui before the click or key that raises them, and
// ui.done() then confirms that they were used up.
class TransferScreen : public backoffice_testing::DocumentScreenSession<TF_KC_Change> {
public:
    void SetUp() override
    {
        // Switched on ahead of the base set-up, so that no screen of this fixture is built with
        // the setting off.
        Setup_Kcdb = true;
        DocumentScreenSession::SetUp();
        sql("insert into WareBasic (W_Name, Chain_ID) values ('分仓库', '01')");
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓库")};
        // 奶粉 keeps a shelf life; its one batch in 主仓库 is taken without asking.
        sql("update PartBasic set P_Useful_Life = 365 where P_ID = 'P1';"
            "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, Useful_Life, Date_Time) values "
            "('QC1', 1, 'P1', '主仓库', 20, 20, 20, 100, '2027-06-01', '2026-12-01')");
        // The screen is built anew because the second warehouse, the operator's warehouse list and
        // the batch were put in place after the base set-up; the tests then start from a screen
        // that was constructed with them.
        form.reset();
        form = std::make_unique<TF_KC_Change>();
        form->show();
        form->CheckBox2->setChecked(false);
    }
    void TearDown() override
    {
        // The setting is a global that outlives the fixture, so it is put back for the tests that
        // run after this one.
        Setup_Kcdb = false;
        DocumentScreenSession::TearDown();
    }
    // Goes before any goods entry: without a sending warehouse the quick entry is refused with a
    // message, as the test of the save checks shows. A name that is not in its list gives index
    // -1, which leaves that box without a choice.
    void chooseWarehouses()
    {
        form->AdvComboBox_ck->setCurrentIndex(form->AdvComboBox_ck->findText(QStringLiteral("主仓库")));
        form->AdvComboBox_ck1->setCurrentIndex(form->AdvComboBox_ck1->findText(QStringLiteral("分仓库")));
        form->AdvComboBox_jbr->setCurrentIndex(form->AdvComboBox_jbr->findText(QStringLiteral("张三")));
    }
    // One case of 奶粉 from its batch, through the line dialog's unit.
    void enterOneCase()
    {
        // The entry starts as a single line, which F9 then opens in the line dialog. Index 1 of
        // the unit list is the case (箱), worth 6 tins, so the line ends up as quantity 1 with 6
        // base units behind it.
        quickEntry(QStringLiteral("6901"));
        ASSERT_EQ(form->Lines.RecordCount(), 1);
        ui.onDialog(QStringLiteral("F_sl"), [](QDialog* d) {
            static_cast<TF_sl*>(d)->ColumnComboBox1->setCurrentIndex(1);
            static_cast<TF_sl*>(d)->Button1->click();
        });
        QTest::keyClick(form.get(), Qt::Key_F9);
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // The choice is the object name of a radio button in the save prompt: RadioButton1 stores the
    // transfer for the audit, RadioButton2 posts it at once. A failed ASSERT in here leaves only
    // this helper, and the calling test runs on.
    void saveChoosing(const char* choice)
    {
        ui.onDialog(QStringLiteral("F_Kc_ChangeTs"), [choice](QDialog* d) {
            Control<QRadioButton>(d, QString::fromLatin1(choice))->click();
            Control<QPushButton>(d, QStringLiteral("Button1"))->click();
        });
        QTest::keyClick(form.get(), Qt::Key_F5);
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // Gives status and reason as one string, "0:" being a waiting transfer without a reason. The
    // maxima run over all stored transfers, so the result describes a single document only while
    // the table holds just one.
    std::string tempState() { return scalar("select max(SaveZT) || ':' || max(InvoiceNO) from TempSheet where zt = 78"); }
};

TEST_F(TransferScreen, AStoredTransferComesBackWithItsUnitsAndBatchesAndADirectPostClosesIt)
{
    EXPECT_TRUE(form->SpeedButton6->isVisible());
    chooseWarehouses();
    enterOneCase();
    EXPECT_EQ(form->Lines.FieldByName("Useful_Life").AsString(), QStringLiteral("2027-06-01"));
    saveChoosing("RadioButton1");
    EXPECT_TRUE(form->Lines.IsEmpty());
    // The quantity is stored in the line's own unit, 1.0 case and not 6 tins, and the batch date
    // is stored beside it; the reopening below relies on both.
    EXPECT_EQ(scalar("select T_P_Unit || ':' || Useful_Life || ':' || sl || ':' || W_Name1 from TempSheet"), "箱:2027-06-01:1.0:分仓库");
    EXPECT_EQ(tempState(), "0:");
    EXPECT_EQ(scalar("select count(*) from StockChange where Zt in (7, 8)"), "0") << "stored, not posted";

    ui.onDialog(QStringLiteral("F_Kc_SelectDb"), [](QDialog* d) {
        auto* dialog = static_cast<TF_Kc_SelectDb*>(d);
        EXPECT_TRUE(dialog->CDS_Db.IsEmpty()) << "the list fills on 查询";
        dialog->Button1->click();
        EXPECT_EQ(dialog->CDS_Db.RecordCount(), 1);
        EXPECT_EQ(dialog->CDS_Db.FieldByName("shzt").AsString(), QStringLiteral("未审核"));
        dialog->Button2->click();
    });
    form->SpeedButton6->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    ASSERT_EQ(form->Lines.RecordCount(), 1);
    EXPECT_EQ(form->Lines.FieldByName("T_P_Unit").AsString(), QStringLiteral("箱"));
    EXPECT_EQ(form->Lines.FieldByName("T_P_Tm").AsString(), QStringLiteral("6901-6"));
    EXPECT_EQ(form->Lines.FieldByName("Useful_Life").AsString(), QStringLiteral("2027-06-01"));
    EXPECT_EQ(form->AdvComboBox_ck1->currentText(), QStringLiteral("分仓库"));
    // The reopened screen keeps the number of the stored transfer. The direct post that follows
    // has to move those rows from SaveZT 0 to 1, or the same goods could be posted again through
    // the audit.
    EXPECT_FALSE(form->TempNumber.isEmpty());

    form->resize(1000, 600);
    form->grab().save(QStringLiteral("/tmp/inv-shots/transfer.png"));
    saveChoosing("RadioButton2");
    EXPECT_EQ(tempState(), "1:") << "posted directly, it is no longer waiting for the audit";
    // The inner select fixes the posting order before the rows are joined. Sl counts in the line's
    // unit and Unit_SL in base units: one case of 6 tins leaves as -1.0 and -6.0 and arrives as
    // 1.0 and 6.0, with the same batch date on both sides.
    EXPECT_EQ(scalar("select group_concat(Zt || ':' || W_Name || ':' || Sl || ':' || Unit_SL || ':' || Useful_Life, ' | ') from "
                     "(select * from StockChange where Zt in (7, 8) order by Auto_ID)"),
              "7:主仓库:-1.0:-6.0:2027-06-01 | 8:分仓库:1.0:6.0:2027-06-01");
}

TEST_F(TransferScreen, TheSaveChecksComeInTheirOrder)
{
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"));
    quickEntry(QStringLiteral("6902"));
    // With no line entered, the missing goods are reported first, although no warehouse or handler
    // is chosen either.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择商品信息！"));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    form->AdvComboBox_ck->setCurrentIndex(0);
    quickEntry(QStringLiteral("6902"));
    ASSERT_EQ(form->Lines.RecordCount(), 1);
    struct Check {
        const char* sending;
        const char* receiving;
        const char* handler;
        const char* message;
    };
    // Each row breaks one rule and keeps the others, so the message can be tied to a single cause.
    // An empty string stands for a box without a choice.
    const Check checks[] = {
        {"", "分仓库", "张三", "请选择发货仓库！"},
        {"主仓库", "", "张三", "请选择收货仓库！"},
        {"主仓库", "主仓库", "张三", "发货仓库与收货仓库不能相同！"},
        {"主仓库", "分仓库", "", "请选择经办人！"},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.message);
        form->AdvComboBox_ck->setCurrentIndex(form->AdvComboBox_ck->findText(QString::fromUtf8(c.sending)));
        form->AdvComboBox_ck1->setCurrentIndex(form->AdvComboBox_ck1->findText(QString::fromUtf8(c.receiving)));
        form->AdvComboBox_jbr->setCurrentIndex(form->AdvComboBox_jbr->findText(QString::fromUtf8(c.handler)));
        ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(c.message));
        QTest::keyClick(form.get(), Qt::Key_F5);
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // None of the refused saves may leave a stored row behind.
    EXPECT_EQ(scalar("select count(*) from TempSheet"), "0");
}

// The auditor deletes the case of a transfer that holds 奶粉 by the case and by the tin: the tins are
// posted as tins, at the transfer's own price, from the batch the goods are drawn from. The prompt has
// its two groups and the screen its title band.
TEST_F(TransferScreen, TheAuditPostsTheLinesItKeptAsTheyWereStored)
{
    // Both lines share one id and so form one pending transfer: 1 case at 600 and 3 tins at 100,
    // the tins without a batch date. They are inserted before the audit screen is built, which
    // finds them when it opens.
    sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, T_P_Unit, T_P_Tm, Useful_Life, W_Name, W_Name1, Date_Time, "
        "Personnel_Name) values ('ZC9', 78, 0, 'P1', 1, 600, 1, '箱', '6901-6', '2027-06-01', '主仓库', '分仓库', '2026-12-15', '张三'),"
        "('ZC9', 78, 0, 'P1', 3, 100, 1, '罐', '6901', '', '主仓库', '分仓库', '2026-12-15', '张三')");
    TF_Kc_ChangeSh audit;
    audit.show();
    EXPECT_EQ(audit.Label_title->text(), QStringLiteral("仓库调拨审核"));
    ASSERT_EQ(audit.CDS_Dsh.RecordCount(), 1);
    audit.AdvComboBox_jbr->setCurrentIndex(audit.AdvComboBox_jbr->findText(QStringLiteral("张三")));
    audit.TakeTransfer();
    ASSERT_EQ(audit.CDS_Sh.RecordCount(), 2);
    // The case was inserted first and is the line to be deleted; the check on the unit after the
    // deletion proves that the tins were the ones kept.
    audit.CDS_Sh.First();
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).answer(QMessageBox::Yes);
    audit.SpeedButton4->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    ASSERT_EQ(audit.CDS_Sh.RecordCount(), 1);
    EXPECT_EQ(audit.CDS_Sh.FieldByName("T_P_Unit").AsString(), QStringLiteral("罐"));

    QStringList groups;
    ui.onDialog(QStringLiteral("F_Kc_ChangeShTs"), [&groups](QDialog* d) {
        for (QGroupBox* g : d->findChildren<QGroupBox*>()) groups << g->title();
        // Confirmed without touching a radio button: the prompt's initial choice is to pass the
        // transfer.
        static_cast<TF_Kc_ChangeShTs*>(d)->Button1->click();
    });
    audit.Button1->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(groups, (QStringList{"单据信息", "保存提示"}));
    // The outgoing row keeps the empty batch date of the stored line, while the incoming row
    // carries 2027-06-01, the date of the batch the tins were drawn from.
    EXPECT_EQ(scalar("select group_concat(Zt || ':' || W_Name || ':' || Sl || ':' || Unit_SL || ':' || T_P_Unit || ':' || Dj || ':' || "
                     "Useful_Life, ' | ') from (select * from StockChange where Zt in (7, 8) order by Auto_ID)"),
              "7:主仓库:-3.0:-3.0:罐:100.0: | 8:分仓库:3.0:3.0:罐:100.0:2027-06-01");
    EXPECT_EQ(scalar("select group_concat(W_Name || ':' || Part_SL, ' ') from (select * from Stock where P_ID = 'P1' order by W_Name)"),
              "主仓库:17.0 分仓库:3.0");
    // The batch's remaining quantity falls from 20 to 17, by the 3 tins alone. Had the deleted
    // case been posted as well, 6 more would be gone and 11 left.
    EXPECT_EQ(scalar("select T_SL from StockChange where id = 'QC1'"), "17.0");
}

// The transfer's own look: its title band, its pick list with the plan purchase prices and the stock.
TEST_F(TransferScreen, HasItsTitleBandAndThePickListOfItsPrices)
{
    EXPECT_EQ(form->Label_title->text(), QStringLiteral("仓库调拨"));
    QStringList titles;
    // The titles are read from the grid's model in column order, so a moved, added or missing
    // column fails the comparison as much as a renamed one.
    for (int c = 0; c < form->DBGridEh2->ColumnCount(); ++c)
        titles << form->DBGridEh2->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titles, (QStringList{"商品编码", "商品名称", "单位", "规格", "型号", "条码", "商品类型", "计划进价1", "计划进价2", "计划进价3",
                                   "库存数量"}));
}

TEST_F(TransferScreen, TheReceivingWarehousePassesOneAndSendsAnotherBack)
{
    chooseWarehouses();
    enterOneCase();
    saveChoosing("RadioButton1");
    // The warehouses are picked again for the second transfer but the handler is not, and the save
    // still goes through.
    form->AdvComboBox_ck->setCurrentIndex(form->AdvComboBox_ck->findText(QStringLiteral("主仓库")));
    form->AdvComboBox_ck1->setCurrentIndex(form->AdvComboBox_ck1->findText(QStringLiteral("分仓库")));
    quickEntry(QStringLiteral("6902"));
    saveChoosing("RadioButton1");
    ASSERT_EQ(scalar("select count(distinct id) from TempSheet where zt = 78 and SaveZT = 0"), "2");

    TF_Kc_ChangeSh audit;
    audit.show();
    ASSERT_EQ(audit.CDS_Dsh.RecordCount(), 2);
    audit.AdvComboBox_jbr->setCurrentIndex(audit.AdvComboBox_jbr->findText(QStringLiteral("张三")));
    // The newest first: the 湿巾 transfer, sent back with a reason.
    audit.CDS_Dsh.First();
    audit.TakeTransfer();
    // The number is copied before the audit runs, because the screen's own field changes with the
    // next transfer taken, while the query below still needs this one.
    const QString wipes = audit.Dbd_ID;
    EXPECT_EQ(audit.Label_shck->text(), QStringLiteral("分仓库"));
    ui.onDialog(QStringLiteral("F_Kc_ChangeShTs"), [](QDialog* d) {
        auto* prompt = static_cast<TF_Kc_ChangeShTs*>(d);
        prompt->RadioButton2->click();
        backoffice_testing::Retype(prompt->AdvEdit1, QStringLiteral("数量不对"));
        prompt->Button1->click();
    });
    audit.Button1->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select max(SaveZT) || ':' || max(InvoiceNO) from TempSheet where id = '" + wipes.toStdString() + "'"), "2:数量不对");
    // A transfer that was sent back leaves the pending list, so the next TakeTransfer gets the one
    // that remains.
    ASSERT_EQ(audit.CDS_Dsh.RecordCount(), 1);

    // The case of 奶粉 passed: posted in its stored unit and batch under the audit's handler.
    audit.TakeTransfer();
    audit.resize(1100, 600);
    audit.grab().save(QStringLiteral("/tmp/inv-shots/audit.png"));
    const QString milk = audit.Dbd_ID;
    EXPECT_EQ(audit.CDS_Sh.FieldByName("T_P_Unit").AsString(), QStringLiteral("箱"));
    ui.onDialog(QStringLiteral("F_Kc_ChangeShTs"), [](QDialog* d) { static_cast<TF_Kc_ChangeShTs*>(d)->Button1->click(); });
    audit.Button1->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select max(SaveZT) from TempSheet where id = '" + milk.toStdString() + "'"), "1");
    // The query has no filter on the document, so finding just these two rows also proves that the
    // transfer sent back posted nothing.
    EXPECT_EQ(scalar("select group_concat(Zt || ':' || Unit_SL || ':' || Useful_Life, ' | ') from (select * from StockChange "
                     "where Zt in (7, 8) order by Auto_ID)"),
              "7:-6.0:2027-06-01 | 8:6.0:2027-06-01");
    EXPECT_TRUE(audit.CDS_Dsh.IsEmpty());

    // A rejection that comes after another auditor passed the transfer changes nothing and says so.
    sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl, W_Name, W_Name1) values ('ZCX', 78, 0, 'P2', 1, '主仓库', '分仓库')");
    // The row was inserted behind the open screen's back, so the pending list has to be read again
    // before it can be taken.
    audit.LoadPending();
    audit.TakeTransfer();
    // The status changes after the transfer was taken and before the rejection is confirmed, so
    // the screen still shows it as waiting. The refusal therefore has to come from the stored
    // status at that moment.
    sql("update TempSheet set SaveZT = 1 where id = 'ZCX'");
    ui.onDialog(QStringLiteral("F_Kc_ChangeShTs"), [](QDialog* d) {
        static_cast<TF_Kc_ChangeShTs*>(d)->RadioButton2->click();
        static_cast<TF_Kc_ChangeShTs*>(d)->Button1->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该调拨单已经审核或已被退回，不能再退回！"));
    audit.Button1->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The status stays 1; a rejection that went through would have made it 2 for goods already
    // passed.
    EXPECT_EQ(scalar("select max(SaveZT) from TempSheet where id = 'ZCX'"), "1");
}

} // namespace

// The sale screen driven as a clerk drives it, against the real server: quick entry, the cell rule,
// the whole-document discount, the save checks in their order, final and temporary saves, print after
// save and the cleared sheet.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/core/rights.h"
#include "backoffice/masterdata/partners/f_select_kh.h"
#include "backoffice/masterdata/products/f_select_price.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "backoffice/masterdata/organisation/f_set_personnel_add.h"
#include "backoffice/masterdata/organisation/f_set_settlement_add.h"
#include "backoffice/documents/cell_button.h"
#include "backoffice/documents/hint.h"
#include "backoffice/finance/shift/shift_takings_sql.h"
#include "common/stock/f_select_yxq.h"
#include "backoffice/sales/f_bdzk.h"
#include "backoffice/sales/f_s_xs.h"
#include "common/grid/db_grid_eh.h"
#include "common/print/report_job.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/controls.h"
#include "server/store/account_sets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>

#include <memory>

using backoffice_testing::BackOfficeSession;
using backoffice_testing::Retype;

namespace {

// These tests work on a sheet filled through quick entry and then compare three places: the line
// dataset, the totals on the form and what the server stored. A save clears the sheet, so anything
// needed from it, such as the document key, has to be read beforehand.
class SaleScreen : public backoffice_testing::DocumentScreenSession<TF_S_XS> {
public:
    // The current line of one unit at another price, as a cell edit leaves it.
    void sellCurrentLineAt(double price)
    {
        // The fields are written directly, so the amount is set along with the price. The two are
        // equal only for one unit at rate 1, which is the only kind of line this helper suits.
        form->CDS_XS.Edit();
        form->CDS_XS.FieldByName("dj").SetAsFloat(price);
        form->CDS_XS.FieldByName("zje").SetAsFloat(price);
        form->CDS_XS.Post();
    }
};

// The ways into the picker run through one loop with the same checks, then the last choice is
// carried through a save to prove that the customer shown is the customer stored.
TEST_F(SaleScreen, TheCustomerPickerOpensFromTheNameBoxAndItsChoiceIsPosted)
{
    // Every way into the picker; the picker's search finds the customer by its short code.
    const std::vector<std::pair<const char*, std::function<void(SaleScreen&)>>> ways = {
        {"查找客户", [](SaleScreen& t) { t.form->SpeedButton1->click(); }},
        {"Enter", [](SaleScreen& t) { QTest::keyClick(t.form->AdvEdit_khmc, Qt::Key_Return); }},
        {"Space", [](SaleScreen& t) { QTest::keyClick(t.form->AdvEdit_khmc, Qt::Key_Space); }},
        {"double click", [](SaleScreen& t) { QTest::mouseDClick(t.form->AdvEdit_khmc, Qt::LeftButton); }},
    };
    for (const auto& [way, open] : ways) {
        SCOPED_TRACE(way);
        // Drops the customer chosen in the previous round, so each way has to bring K02 back by
        // itself.
        form->SelectKH(QString());
        ui.onDialog(QStringLiteral("F_SelectKh"), [](QDialog* d) {
            auto* picker = static_cast<TF_SelectKh*>(d);
            EXPECT_GE(picker->CDS_Kh.RecordCount(), 3); // the search ran once before the picker showed
            picker->Edit1->setFocus();
            TypeText(picker->Edit1, QStringLiteral("bbxw"));
            QTest::keyClick(picker->Edit1, Qt::Key_Return); // one match: taken at once
        });
        // The keyboard ways act on the focused name box, so the focus is put there before each of
        // them.
        form->AdvEdit_khmc->setFocus();
        open(*this);
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        EXPECT_EQ(form->KhID, QStringLiteral("K02"));
        EXPECT_EQ(form->AdvEdit_khmc->text(), QStringLiteral("贝贝小屋"));
        EXPECT_EQ(form->AdvEdit_lxr->text(), QStringLiteral("王五"));
        // The customer's balance is -50, shown as a prepayment of 50.00 under its own caption;
        // with money paid in advance the box for deducting it can be used.
        EXPECT_EQ(form->Label_khqk->text(), QStringLiteral("客户预付："));
        EXPECT_EQ(form->AdvEdit_khqk->text(), QStringLiteral("50.00"));
        EXPECT_TRUE(form->CheckBox_yfk->isEnabled());
    }

    // Leaving the picker keeps the customer on the screen.
    ui.onDialog(QStringLiteral("F_SelectKh"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    form->SpeedButton1->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(form->KhID, QStringLiteral("K02"));

    chooseHeader();
    EXPECT_EQ(form->DBGridEh2->FrozenCols(), 2); // the quick-entry results keep code and name in sight
    quickEntry(QStringLiteral("6902"));
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select C_id from PJ_CK"), "K02");
}

// Takes one line from a tin at 210 to two cases at a discount, with one refused attempt on the
// way. The refusal must keep the dialog and its other entries, so only the rate has to be typed
// again.
TEST_F(SaleScreen, F9ChangesTheLineThroughTheQuantityDialog)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    ui.onDialog(QStringLiteral("F_sl"), [](QDialog* d) {
        auto* dialog = static_cast<TF_sl*>(d);
        EXPECT_EQ(dialog->Label2->text(), QStringLiteral("P1"));
        EXPECT_EQ(dialog->Label_Price->text(), QStringLiteral("售价："));
        EXPECT_EQ(dialog->AdvEdit2->text(), QStringLiteral("210"));
        EXPECT_TRUE(dialog->AdvEdit1->isVisible());
        // The menu offers the product's prices with their values, still those of the tin because
        // the unit has not been changed yet.
        QStringList menu;
        for (QAction* a : dialog->PopupMenu1->actions()) menu << a->text();
        EXPECT_EQ(menu, (QStringList{QStringLiteral("批发价格1：180.00"), QStringLiteral("批发价格2：190.00"),
                                     QStringLiteral("批发价格3：200.00"), QStringLiteral("零售价格：210.00")}));
        dialog->ColumnComboBox1->setCurrentIndex(1); // the case: its retail price comes with it
        EXPECT_EQ(dialog->AdvEdit2->text().toDouble(), 1200);
        Retype(dialog->AdvEdit3, QStringLiteral("2"));
        Retype(dialog->AdvEdit1, QStringLiteral("1.2"));
        // The message scripted below comes up inside this click; execution goes on here once it is
        // answered.
        dialog->Button1->click(); // refused, the dialog stays
        EXPECT_TRUE(dialog->isVisible());
        Retype(dialog->AdvEdit1, QStringLiteral("0.9"));
        Retype(dialog->AdvEdit5, QStringLiteral("整箱"));
        dialog->Button1->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("折扣率不能大于1！"));
    QTest::keyClick(form.get(), Qt::Key_F9);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // Looks the field up at each call, so the same helper reads the line again after the second
    // dialog.
    const auto line = [&](const char* f) { return form->CDS_XS.FieldByName(QString::fromLatin1(f)); };
    EXPECT_EQ(line("T_P_Unit").AsString(), QStringLiteral("箱"));
    EXPECT_EQ(line("T_P_Tm").AsString(), QStringLiteral("6901-6"));
    EXPECT_EQ(line("bz").AsString(), QStringLiteral("整箱"));
    EXPECT_DOUBLE_EQ(line("dj").AsFloat(), 1200);
    EXPECT_DOUBLE_EQ(line("sl").AsFloat(), 2);
    EXPECT_DOUBLE_EQ(line("dzl").AsFloat(), 0.9);
    // 2 x 1200 x 0.9 = 2160.
    EXPECT_DOUBLE_EQ(line("zje").AsFloat(), 2160);
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("2160.00"));

    // Leaving the dialog changes nothing.
    ui.onDialog(QStringLiteral("F_sl"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // The button opens the same dialog as F9, and Escape must leave the amount as it was.
    form->SpeedButton3->click();
    ASSERT_TRUE(ui.done());
    EXPECT_DOUBLE_EQ(line("zje").AsFloat(), 2160);
}

// The right is taken away after the line is entered, so only the dialog and the price button are
// under test. The quantity must still be open to change.
TEST_F(SaleScreen, WithoutThePriceRightTheLineDialogKeepsPriceAndRate)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    U_Name = QStringLiteral("clerk");
    // Only the second position is 0; the others stay granted.
    Qx[3] = QStringLiteral("10111111111111111111");
    ui.onDialog(QStringLiteral("F_sl"), [](QDialog* d) {
        auto* dialog = static_cast<TF_sl*>(d);
        EXPECT_TRUE(dialog->AdvEdit2->isReadOnly());
        EXPECT_TRUE(dialog->AdvEdit1->isReadOnly());
        EXPECT_FALSE(dialog->SpeedButton10->isVisible());
        Retype(dialog->AdvEdit3, QStringLiteral("3"));
        dialog->Button1->click();
    });
    QTest::keyClick(form.get(), Qt::Key_F9);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // 3 x 210: the quantity changed, the price and the rate did not.
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("zje").AsFloat(), 630);
    // The price cell's button does nothing either.
    form->ChoosePrice();
    EXPECT_TRUE(ui.done());
}

// The last price needs a history, so the test first sells one tin to K01 at 175 and then offers it
// again on a new sheet. 175 is none of the product's listed prices, so it can only come from that
// sale.
TEST_F(SaleScreen, ThePriceCellButtonOffersTheOtherPricesAndTheLastPriceSoldToTheCustomer)
{
    // 好孩子 bought 婴儿奶粉 at 175 before.
    form->SelectKH(QStringLiteral("K01"));
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("dj").AsFloat(), 180); // the customer's wholesale price 1
    sellCurrentLineAt(175);
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    // The customer is chosen again because the save started a new sheet; the rest of the header is
    // kept and needs no second choice.
    form->SelectKH(QStringLiteral("K01"));
    quickEntry(QStringLiteral("6901"));
    TDBGridEh* grid = form->DBGridEh1;
    // The cell's place is worked out at each click, and the click is aimed at the button inside
    // the cell, not at the cell's text. It goes to the viewport, where an item view receives its
    // mouse events.
    auto clickPriceButton = [&] {
        const QRect cell = grid->visualRect(grid->Model()->index(0, grid->ColumnOfField("dj")));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, TCellButton::ButtonRect(cell).center());
    };
    // Row 0 is the heading, so row 1 is wholesale price 1, row 4 the retail price and row 5 the
    // last price sold. Each choice differs from the price before it, so a click without effect
    // would show.
    const std::vector<std::pair<int, double>> choices = {{1, 180}, {4, 210}, {5, 175}};
    for (const auto& [row, price] : choices) {
        SCOPED_TRACE(row);
        // The row is copied under its own name, because a structured binding cannot be captured
        // plainly by a lambda in C++17.
        ui.onDialog(QStringLiteral("F_SelectPrice"), [row = row](QDialog* d) {
            auto* list = static_cast<TF_SelectPrice*>(d);
            ASSERT_EQ(list->StringGrid1->rowCount(), 6);
            EXPECT_EQ(list->StringGrid1->item(0, 0)->text(), QStringLiteral("价格类型"));
            EXPECT_EQ(list->StringGrid1->item(5, 0)->text(), QStringLiteral("最近售价"));
            EXPECT_EQ(list->StringGrid1->item(5, 1)->text(), QStringLiteral("175.00"));
            list->StringGrid1->selectRow(row);
            list->Button1->click();
        });
        clickPriceButton();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("dj").AsFloat(), price);
        EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("zje").AsFloat(), price);
    }
    EXPECT_FALSE(grid->Editing()); // the button is no way into the cell editor
}

// The printed balance is worked out from what stands on the screen, with nothing saved. That is
// why the document number is empty in each print and PJ_CK is still empty at the end.
TEST_F(SaleScreen, PrintingTheSheetPreviewsItsLinesAndTheBalanceAfterTheSale)
{
    form->SpeedButton5->click(); // no lines: nothing to print
    EXPECT_TRUE(printed.empty());

    // 贝贝小屋 has paid 50 in advance (balance -50); the sale keeps O and Y as the clerk leaves them.
    form->SelectKH(QStringLiteral("K02"));
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    quickEntry(QStringLiteral("6902"));
    TypeText(form->AdvEdit_fp, QStringLiteral("FP-7"));
    TypeText(form->AdvEdit_bz, QStringLiteral("送货上门"));
    struct Case {
        const char* paid;
        bool deduct;
        const char* balance;
    };
    // D = 219.90: all paid leaves the prepayment; 100 paid owes 119.90 less the prepayment 50;
    // 100 paid with the prepayment deducted.
    const Case cases[] = {{"219.9", false, "客户预付：50.00"}, {"100", false, "客户欠款：69.90"}, {"100", true, "客户欠款：69.90"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paid);
        // A click toggles the box, so it is made only when the state differs. The box is set
        // first, so the amount typed next is the one that stands.
        if (form->CheckBox_yfk->isChecked() != c.deduct) form->CheckBox_yfk->click();
        Retype(form->AdvEdit_ssje, QString::fromLatin1(c.paid));
        // Emptied each time, so the single entry checked below belongs to this case.
        printed.clear();
        form->SpeedButton5->click();
        ASSERT_EQ(printed.size(), 1u);
        const TPrinted& p = printed[0];
        EXPECT_EQ(p.base, QStringLiteral("xsd"));
        EXPECT_TRUE(p.preview);
        EXPECT_EQ(p.variables.value(QStringLiteral("客户欠款")), QString::fromUtf8(c.balance));
        EXPECT_EQ(p.variables.value(QStringLiteral("客户")), QStringLiteral("贝贝小屋"));
        EXPECT_EQ(p.variables.value(QStringLiteral("出货仓库")), QStringLiteral("主仓库"));
        EXPECT_EQ(p.variables.value(QStringLiteral("发票号")), QStringLiteral("FP-7"));
        EXPECT_EQ(p.variables.value(QStringLiteral("单号")), QString());
        EXPECT_EQ(p.lines, (QStringList{QStringLiteral("P1×1"), QStringLiteral("P2×1")}));
    }
    EXPECT_EQ(scalar("select count(*) from PJ_CK"), "0");
}

// Covers the three ways a batch is settled: the choice left open, the choice made by the clerk and
// the single batch taken at once. Products with a useful life need one, since stock is later taken
// from the batch the line names.
TEST_F(SaleScreen, QuickEntryTakesTheExpiryBatchOfTheGoodsGoingOut)
{
    // 婴儿奶粉 keeps a year; two of its batches hold stock in 主仓库, one is used up. 婴儿湿巾 keeps 90
    // days and has one batch.
    sql("update PartBasic set P_Useful_Life = 365 where P_ID = 'P1'; update PartBasic set P_Useful_Life = 90 where P_ID = 'P2';"
        "insert into StockChange (id, Zt, P_ID, W_Name, Useful_Life, T_SL, Sl, Date_Time) values "
        "('RK1', 2, 'P1', '主仓库', '2027-03-01', 5, 10, '2026-06-01'), ('RK2', 2, 'P1', '主仓库', '2027-06-01', 8, 10, '2026-07-01'),"
        "('RK3', 2, 'P1', '主仓库', '2027-01-01', 0, 10, '2026-05-01'), ('RK4', 2, 'P2', '主仓库', '2026-12-31', 4, 10, '2026-10-01')");
    chooseHeader();
    // Several batches: the clerk chooses; leaving the dialog adds nothing.
    ui.onDialog(QStringLiteral("F_Select_Yxq"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // The product is found but the batch dialog is left, so no line may be added without a batch.
    quickEntry(QStringLiteral("6901"));
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_TRUE(form->CDS_XS.IsEmpty());
    ui.onDialog(QStringLiteral("F_Select_Yxq"), [](QDialog* d) {
        auto* dialog = static_cast<TF_Select_Yxq*>(d);
        // RK1 and RK2; the used-up RK3 is filtered out.
        ASSERT_EQ(dialog->CDS_Yxq.RecordCount(), 2);
        for (dialog->CDS_Yxq.First(); !dialog->CDS_Yxq.Eof(); dialog->CDS_Yxq.Next())
            if (dialog->CDS_Yxq.FieldByName(QStringLiteral("Useful_Life")).AsString() == QStringLiteral("2027-06-01")) break;
        // The dataset counts records from 1 and the grid counts rows from 0.
        dialog->DBGridEh1->selectRow(dialog->CDS_Yxq.RecNo() - 1);
        dialog->Button1->click();
    });
    // The search stays in the box; Enter again.
    EXPECT_EQ(form->AdvEdit_tm->text(), QStringLiteral("6901"));
    // Enter alone repeats the search, because a cancelled entry keeps the typed code.
    QTest::keyClick(form->AdvEdit_tm, Qt::Key_Return);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // One batch: taken without asking.
    quickEntry(QStringLiteral("6902"));
    ASSERT_EQ(form->CDS_XS.RecordCount(), 2);
    form->CDS_XS.First();
    EXPECT_EQ(form->CDS_XS.FieldByName("Useful_Life").AsString(), QStringLiteral("2027-06-01"));
    form->CDS_XS.Next();
    EXPECT_EQ(form->CDS_XS.FieldByName("Useful_Life").AsString(), QStringLiteral("2026-12-31"));
}

// The same customer buys the same product twice: the first time there is no last price and the
// retail price steps in, the second time the price of the first sale is used.
TEST_F(SaleScreen, QuickEntryAtTheLastPriceFallsBackToRetailForAFirstPurchase)
{
    // With mrsj 4, quick entry sells at the price the customer paid last.
    sql("update CustomerBasic set mrsj = 4 where C_ID = 'K01'");
    form->SelectKH(QStringLiteral("K01"));
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("dj").AsFloat(), 210); // never bought: not sold at 0
    // 199.5 matches none of the product's listed prices (180, 190, 200, 210), so finding it on the
    // next sheet proves that it was read from the sale.
    sellCurrentLineAt(199.5);
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    form->SelectKH(QStringLiteral("K01"));
    quickEntry(QStringLiteral("6901"));
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("dj").AsFloat(), 199.5);
}

// The details panel and the header take turns in the same place: the menu item shows one and hides
// the other, and SpeedButton8 turns them back. The panel has to follow the customer even while it
// is open.
TEST_F(SaleScreen, TheCustomersDetailsShowInPlaceOfTheHeader)
{
    // The customer stores only the code 00000009; the panel must show the NoteName of the type
    // whose Child_Num matches.
    sql("insert into Customer_Type (id, Father_Num, Child_Num, NoteName) values (9, '00000001', '00000009', '批发客户');"
        "update CustomerBasic set C_Type = '00000009', C_BZ = '周末送货', C_Personnel_Name = '张三' where C_ID = 'K01'");
    form->SelectKH(QStringLiteral("K01"));
    EXPECT_EQ(form->AdvComboBox_jbr->currentText(), QStringLiteral("张三")); // the customer's salesman handles the sale
    // value(0) gives null for an empty menu, so the check after it fails cleanly instead of
    // crashing the run.
    QAction* details = form->PopupMenu1->actions().value(0);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->text(), QStringLiteral("客户详细信息"));
    details->trigger();
    EXPECT_FALSE(form->RzGroupBox2->isVisible());
    EXPECT_TRUE(form->RzGroupBox6->isVisible());
    EXPECT_EQ(form->AdvEdit_khlx->text(), QStringLiteral("批发客户"));
    EXPECT_EQ(form->AdvEdit_khbz->text(), QStringLiteral("周末送货"));
    EXPECT_EQ(form->AdvEdit_kh_ywy->text(), QStringLiteral("张三"));
    form->SelectKH(QStringLiteral("NOBODY")); // an unknown customer empties the details
    EXPECT_EQ(form->AdvEdit_khbz->text(), QString());
    form->SpeedButton8->click();
    EXPECT_TRUE(form->RzGroupBox2->isVisible());
    EXPECT_FALSE(form->RzGroupBox6->isVisible());
}

// The "+" beside 经办人 and 付款方式: the dialog adds one entry and closes ("保存后继续添加" hidden and
// unticked, though the dialog itself remembers it ticked), and the entry added is the one chosen.
TEST_F(SaleScreen, AnEmployeeOrPaymentMethodAddedFromTheHeaderJoinsItsListAndIsChosen)
{
    chooseHeader();
    // The dialog's own memory is set to ticked, so finding it unticked below shows that the sale
    // screen turned it off.
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteBool(QStringLiteral("F_Set_PersonnelAdd"), QStringLiteral("CheckBox3"), true);
    // Starts as true, so the check also fails if the handler never runs.
    bool continueShown = true;
    ui.onDialog(QStringLiteral("F_Set_PersonnelAdd"), [&continueShown](QDialog* d) {
        auto* dialog = static_cast<TF_Set_PersonnelAdd*>(d);
        // Read before Button1, because that click saves the entry and closes the dialog.
        continueShown = dialog->CheckBox3->isVisibleTo(dialog) || dialog->CheckBox3->isChecked();
        Retype(dialog->AdvEdit1, QStringLiteral("09"));
        Retype(dialog->AdvEdit2, QStringLiteral("赵六"));
        dialog->Button1->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << "the dialog closes after one entry";
    });
    form->SpeedButton7->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_FALSE(continueShown);
    EXPECT_EQ(form->AdvComboBox_jbr->currentText(), QStringLiteral("赵六"));
    // The new employee is remembered in the settings as well, as an employee picked by hand would
    // be.
    EXPECT_EQ(TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadString(QStringLiteral("F_S_XS"), QStringLiteral("AdvComboBox_jbr")),
              QStringLiteral("赵六"));

    ui.onDialog(QStringLiteral("F_Set_SettlementAdd"), [](QDialog* d) {
        auto* dialog = static_cast<TF_Set_SettlementAdd*>(d);
        Retype(dialog->AdvEdit1, QStringLiteral("挂账"));
        // This tick makes the new method an on-account one, which is why the amount received drops
        // to 0.00 once the method is chosen.
        dialog->CheckBox_xsqk->setChecked(true);
        dialog->Button1->click();
    });
    form->SpeedButton11->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->AdvComboBox_fkfs->currentText(), QStringLiteral("挂账"));
    EXPECT_EQ(form->AdvEdit_ssje->text(), QStringLiteral("0.00")) << "an on-account method takes nothing now";

    // A dialog left without saving keeps the choice as it was.
    ui.onDialog(QStringLiteral("F_Set_PersonnelAdd"), [](QDialog* d) { d->reject(); });
    form->SpeedButton7->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->AdvComboBox_jbr->currentText(), QStringLiteral("赵六"));
}

TEST_F(SaleScreen, TheLineMenuChoosesTheColumnsOfTheLineGrid)
{
    QAction* columns = form->PopupMenu2->actions().value(0);
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->text(), QStringLiteral("设置显示列"));
    ui.onDialog(QStringLiteral("F_SeTtitle"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    columns->trigger();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
}

// Each step mends what the previous message complained about and leaves the later faults standing.
// A check that ran too early would therefore show the wrong message, and a fault that was not
// mended would repeat the old one. The header is deliberately not filled in beforehand.
TEST_F(SaleScreen, SaveChecksRunInTheirOrder)
{
    struct Step {
        std::function<void(SaleScreen&)> before;
        const char* message;
    };
    const std::vector<Step> steps = {
        {[](SaleScreen& t) { t.form->KhID.clear(); }, "请选择商品信息！"},
        {[](SaleScreen& t) {
             t.form->AdvComboBox_ck->setCurrentIndex(0);
             // Quick entry needs a warehouse, so one is chosen for the entry and taken away again.
             // The customer is still missing and must be reported first.
             t.quickEntry(QStringLiteral("6902"));
             t.form->AdvComboBox_ck->setCurrentIndex(-1);
         },
         "请选择客户！"},
        {[](SaleScreen& t) { t.form->SelectKH(QString()); }, "请选择出货仓库！"},
        {[](SaleScreen& t) { t.form->AdvComboBox_ck->setCurrentIndex(0); }, "请选择经办人！"},
        {[](SaleScreen& t) { t.form->AdvComboBox_jbr->setCurrentIndex(0); }, "请选择付款方式！"},
        {[](SaleScreen& t) {
             t.form->AdvComboBox_fkfs->setCurrentIndex(0);
             t.form->AdvEdit_yhje->setFocus();
             t.form->AdvEdit_yhje->selectAll();
             // 20 is more than the 9.90 due for the one pack on the sheet.
             TypeText(t.form->AdvEdit_yhje, QStringLiteral("20"));
         },
         "优惠金额不能大于应收金额！"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        s.before(*this);
        ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(s.message));
        QTest::keyClick(form.get(), Qt::Key_F5);
        EXPECT_TRUE(ui.done());
    }
    // None of the refused attempts may have posted anything.
    EXPECT_EQ(scalar("select count(*) from PJ_CK"), "0");
}

// Follows a whole sale from entry to the next empty sheet: the totals on the screen, the printed
// copy, the stored amounts, the stock and the document key must all tell of the same document.
TEST_F(SaleScreen, QuickEntryAndFinalSavePostTheSaleAndPrintIt)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    // Found by part of the product's name, where the line before used a barcode.
    quickEntry(QStringLiteral("湿巾"));
    ASSERT_EQ(form->CDS_XS.RecordCount(), 2);
    // Once there are lines the warehouse is locked, so the goods on one sheet cannot come from
    // two.
    EXPECT_FALSE(form->AdvComboBox_ck->isEnabled());
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("219.90"));
    EXPECT_EQ(form->AdvEdit_ssje->text(), QStringLiteral("219.90"));
    // Kept now, because the form takes a new key as soon as the sale is posted.
    const QString key = form->DocumentKey();

    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    const std::string number = scalar("select id from PJ_CK where Dj_zt = 1");
    ASSERT_EQ(number.substr(0, 2), "CK");
    // The stored sale, read back by its number, printed at once.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].base, QStringLiteral("xsd"));
    EXPECT_FALSE(printed[0].preview);
    EXPECT_EQ(printed[0].variables.value(QStringLiteral("单号")).toStdString(), number);
    // Printed as 219.9 and not as the screen's 219.90, which fits a value read back from the
    // store.
    EXPECT_EQ(printed[0].variables.value(QStringLiteral("应收金额")), QStringLiteral("219.9"));
    EXPECT_EQ(printed[0].lines.size(), 2);
    // No customer was picked, so the sale goes to the default customer 0001.
    EXPECT_EQ(scalar("select YS_je || '/' || SS_je || '/' || C_id || '/' || Personnel_Name from PJ_CK"), "219.9/219.9/0001/张三");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P1'"), "19.0");
    // Only the end of the stored key is compared, so whatever the store puts in front of the
    // document's own key does not matter.
    EXPECT_EQ(scalar("select Doc_ID from PostedDocumentKey where Doc_Key like '%" + key.toStdString() + "'"), number);
    // The next sheet: empty, with a key of its own, the warehouse and payment method kept.
    EXPECT_TRUE(form->CDS_XS.IsEmpty());
    // A new key keeps the next sale from being taken for a repeat of the one just posted.
    EXPECT_NE(form->DocumentKey(), key);
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("0.00"));
    EXPECT_EQ(form->AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));
}

// A cash sale in the back office is cash takings: the shift takings count it as 现金收费 and in the
// day's turnover, as they count a till's.
TEST_F(SaleScreen, ACashSaleIsCountedAsCashInTheShiftTakings)
{
    chooseHeader();
    // The whole test rests on cash being the chosen method, so it stops here if the header holds
    // another one.
    ASSERT_EQ(form->AdvComboBox_fkfs->currentText(), QStringLiteral("现金"));
    quickEntry(QStringLiteral("6901"));
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The full amount has to land in FK_Xj and none in FK_Xyk; the shift figures below are read
    // from such split payments, not from the name of the method.
    EXPECT_EQ(scalar("select printf('%.2f/%.2f', FK_Xj, FK_Xyk) from PJ_CK where Dj_zt = 1"), "210.00/0.00");
    // The range covers the current day from its first to its last second, so the sale just posted
    // falls inside it.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    TClientDataSet totals;
    ASSERT_TRUE(Select_SQL(ShiftTotalsSql({day + QStringLiteral(" 00:00:00"), day + QStringLiteral(" 23:59:59"), QString()}), totals));
    const engine::business::ReportVariables shown = engine::business::shiftVariables(ReadShiftTotals(totals), {});
    // Looks a figure up by its caption and answers "missing" when there is none, so an absent line
    // fails with a readable text instead of an empty one.
    const auto figure = [&](const char* name) {
        for (const auto& [caption, value] : shown)
            if (caption == name) return value;
        return std::string("missing");
    };
    EXPECT_EQ(figure("现金收费"), "210.00");
    EXPECT_EQ(figure("当日营业额"), "210.00");
}

// A temporary save fills TempSheet and leaves the posted side alone: no row in PJ_CK and no
// printout, though the sheet is cleared just as after a final save.
TEST_F(SaleScreen, TemporarySaveStoresTheLinesWithoutPrinting)
{
    chooseHeader();
    quickEntry(QStringLiteral("6902"));
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done());
    // The sale is stored with zt 4 and, since no customer was picked, under the default customer
    // 0001.
    EXPECT_EQ(scalar("select zt || '/' || P_ID || '/' || sl || '/' || Provide_id from TempSheet"), "4/P2/1.0/0001");
    EXPECT_EQ(scalar("select count(*) from PJ_CK"), "0");
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(form->CDS_XS.IsEmpty());
}

// F5 F5 after a temporary save: the prompt comes back on the temporary save it remembers and says so
// in plain words, the status line names the temporary document; choosing 直接保存 posts the next one.
TEST_F(SaleScreen, ATemporarySaveSaysSoWithItsNumberAndTheRememberedChoiceShowsPlainly)
{
    chooseHeader();
    quickEntry(QStringLiteral("6902"));
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done());
    // Read from the store, so the status line is checked against the number really given.
    const std::string number = scalar("select id from TempSheet limit 1");
    ASSERT_FALSE(number.empty());
    EXPECT_TRUE(form->StatusLine->isVisible());
    EXPECT_TRUE(form->StatusLine->text().contains(QString::fromStdString(number))) << form->StatusLine->text().toStdString();
    EXPECT_TRUE(form->StatusLine->text().contains(QStringLiteral("临时保存")));

    quickEntry(QStringLiteral("6902"));
    QString shownChoice;
    bool temporaryBold = false;
    // The prompt is scripted by hand instead of through saveAs, because its state has to be looked
    // at before a choice is made. The text and the font are kept outside the handler and checked
    // after the save.
    ui.onDialog(QStringLiteral("F_Hint"), [&](QDialog* d) {
        auto* hint = static_cast<TF_Hint*>(d);
        EXPECT_TRUE(hint->RadioButton1->isChecked()) << "the remembered choice";
        shownChoice = hint->Label_Choice->text();
        temporaryBold = hint->RadioButton1->font().bold() && !hint->RadioButton2->font().bold();
        hint->RadioButton2->click();
        // The wording must follow the click at once, so the clerk reads what F5 is about to do.
        EXPECT_TRUE(hint->Label_Choice->text().contains(QStringLiteral("直接保存")));
        QTest::keyClick(hint, Qt::Key_F5);
    });
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shownChoice.contains(QStringLiteral("临时保存"))) << shownChoice.toStdString();
    EXPECT_TRUE(temporaryBold);
    EXPECT_EQ(scalar("select count(*) from PJ_CK where Dj_zt = 1"), "1");
    // The line about the temporary save must go once a later sale is posted, or it would seem to
    // describe that sale.
    EXPECT_FALSE(form->StatusLine->isVisible()) << "the posted sale leaves no word of a temporary one";
}

// A refused rate has to leave the line at its old rate of 1, which is checked after each attempt
// so that one bad value cannot carry over into the next.
TEST_F(SaleScreen, ARateCellRefusesZeroAndAboveOneAndKeepsFourDecimals)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    for (const char* rate : {"1.5", "0", "-0.2"}) {
        SCOPED_TRACE(rate);
        // The grid tells of a refused cell value in a plain message.
        ui.expectMessage(QString(), QStringLiteral("折扣率必须大于0并且不能大于1！"));
        editCell("dzl", QString::fromLatin1(rate));
        // The message may be shown only after editCell has returned, so the test waits for it
        // instead of asking once.
        EXPECT_TRUE(WaitUntil([&] { return ui.done(); }));
        EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("dzl").AsFloat(), 1);
    }
    editCell("sl", QStringLiteral("3"));
    // Five decimals are typed and the cell keeps four, 3.3333.
    editCell("dj", QStringLiteral("3.33333"));
    editCell("dzl", QStringLiteral("0.95"));
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("dj").AsFloat(), 3.3333);
    // The amount uses the price already cut to four decimals. With 3.33333 it would be 9.4999905
    // and round to 9.5, so this also checks the order of the two roundings.
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("zje").AsFloat(), 9.4999); // 3 x 3.3333 x 0.95 = 9.499905
}

// The third value is a thirteen-digit barcode that ended up in the quantity cell. It is above 0,
// so only the range check can stop it, with a message of its own. The quantity must stay 1 after
// each refusal.
TEST_F(SaleScreen, AQuantityCellRefusesZeroNegativeAndAScannedBarcode)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {{"0", "数量必须大于0！"}, {"-2", "数量必须大于0！"}, {"6901234000177", "数量或金额超出范围，请重新输入！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.expectMessage(QString(), QString::fromUtf8(c.message));
        editCell("sl", QString::fromLatin1(c.typed));
        EXPECT_TRUE(WaitUntil([&] { return ui.done(); }));
        EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("sl").AsFloat(), 1);
    }
}

// The rate goes to each line and the total is added up from them, so both the sum and a single
// line are checked.
TEST_F(SaleScreen, WholeDocumentDiscountRefusesAboveOneAndGivesEveryLineTheRate)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    quickEntry(QStringLiteral("6902"));
    ui.onDialog(QStringLiteral("F_bdzk"), [this](QDialog* d) {
        auto* rate = Control<QLineEdit>(d, QStringLiteral("AdvEdit1"));
        rate->selectAll();
        // Just above the limit, to show that the bound is exactly 1.
        TypeText(rate, QStringLiteral("1.001"));
        Control<QPushButton>(d, QStringLiteral("Button1"))->click(); // refused, stays open
        EXPECT_TRUE(d->isVisible());
        // With the old text selected, the first key replaces it, but the box still holds 1.001 at
        // that moment and is refused once more. That is why two messages are scripted for one
        // wrong rate.
        rate->selectAll();
        TypeText(rate, QStringLiteral("0.9"));
        QTest::keyClick(rate, Qt::Key_Return);
    });
    // Refused by the button, then told again by the first key typed while the box still holds 1.001.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("折扣率不能大于1！"));
    // The same message is expected twice and each scripted step answers one of them, so both lines
    // are needed.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("折扣率不能大于1！"));
    form->WholeDocumentDiscount();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("197.91")); // (210 + 9.9) x 0.9
    form->CDS_XS.First();
    // The first line alone: 210 x 0.9 = 189. The other gives 9.9 x 0.9 = 8.91, and together they
    // make 197.91.
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("zje").AsFloat(), 189);
}

} // namespace

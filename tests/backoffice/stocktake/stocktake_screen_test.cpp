// The stocktake screen driven as a clerk drives it against the real server: a snapshot counted in the
// three steps with their lists and colours, a draft saved, reopened and posted, the history, and the
// counts imported from workbooks.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/stocktake/f_kcpd.h"
#include "backoffice/stocktake/f_kcpd_in.h"
#include "backoffice/stocktake/f_openpd.h"
#include "backoffice/stocktake/f_pdnew.h"
#include "support/case_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// Takes a stocktake from its snapshot through the counts to the posting, and checks both the
// screen's lists and the rows in the database. snapshot() fills CDS_Pd through the new-stocktake
// dialog, count() enters one product's quantity, and rows() turns a list into strings to compare.
// Later steps work on what the earlier ones left on the screen, so a test takes or opens a
// stocktake before it counts. Dialogs and messages are queued on `ui` ahead of the key or click
// that raises them.
class StocktakeScreen : public backoffice_testing::DocumentScreenSession<TF_KcPd> {
public:
    void SetUp() override
    {
        // Has to run first: it makes the form whose handler box is refilled below, as well as the
        // shop with P1 and P2.
        DocumentScreenSession::SetUp();
        // 婴儿奶粉 20 at 100, 婴儿湿巾 50 at 4.5 and 奶瓶 2 at 10 in 主仓库.
        sql("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_tm) values "
            "('P3', '奶瓶', 'np', '个', '00000001', '6903');"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P3', '主仓库', 2, 10)");
        // Leaves one handler to choose from and nobody chosen. Tests pick index 0 when they need
        // 张三, and can see what the screen does without a handler.
        form->AdvComboBox_jbr->clear();
        form->AdvComboBox_jbr->addItem(QStringLiteral("张三"));
        form->AdvComboBox_jbr->setCurrentIndex(-1);
    }

    // A snapshot of 主仓库 through the new-stocktake dialog; `prepare` sets its boxes first.
    void snapshot(const std::function<void(TF_PdNew&)>& prepare = {})
    {
        // The script runs during the F2 key below and carries its own copy of `prepare`. The
        // default is an empty std::function, which would throw if called, hence the check before
        // the call.
        ui.onDialog(QStringLiteral("F_PdNew"), [prepare](QDialog* d) {
            auto& dialog = *static_cast<TF_PdNew*>(d);
            EXPECT_EQ(dialog.AdvComboBox1->currentText(), QStringLiteral("主仓库"));
            // This choice starts the counts at the stock. RadioButton1, which the draft test sets,
            // starts them at 0.
            EXPECT_TRUE(dialog.RadioButton2->isChecked());
            if (prepare) prepare(dialog);
            dialog.Button1->click();
        });
        QTest::keyClick(form.get(), Qt::Key_F2);
        QApplication::setActiveWindow(form.get()); // the dialog took the activation with it
    }
    // Finds the product by typing into the search box, then enters its count as a clerk does.
    void count(const QString& search, const QString& quantity)
    {
        // Typing filters the list, and Enter then moves to the quantity of the product found. The
        // search must therefore narrow the list to the product meant, as the count goes to the
        // current row.
        form->Edit_cx->setFocus();
        TypeText(form->Edit_cx, search);
        QTest::keyClick(form->Edit_cx, Qt::Key_Return);
        ASSERT_EQ(form->focusWidget(), form->Edit_sl) << "Enter moves on to the quantity";
        // Selects what the box already holds, so that the typed figure replaces it and is not
        // added to its digits.
        form->Edit_sl->selectAll();
        TypeText(form->Edit_sl, quantity);
        QTest::keyClick(form->Edit_sl, Qt::Key_Return);
    }
    // code:counted:difference:amount:mark of every row of a list.
    static QStringList rows(const TClientDataSet& list)
    {
        // Reads by row index through a const reference, so the list's current row does not move
        // and a test may call this between two steps. "P1:18:-2:-200:1" is P1 counted at 18
        // against a stock of 20, 2 short at a cost of 100, and marked as counted. Rows filtered
        // out by the search are not included.
        QStringList out;
        for (int r = 0; r < list.RecordCount(); ++r)
            out << list.StringAt(r, list.FieldIndex("spid")) + ":" + list.StringAt(r, list.FieldIndex("pdsl")) + ":" +
                       list.StringAt(r, list.FieldIndex("yksl")) + ":" + list.StringAt(r, list.FieldIndex("ykje")) + ":" +
                       (list.BooleanAt(r, list.FieldIndex("zt")) ? "1" : "0");
        return out;
    }
    // Queues the question and the closing message, in the order they appear. Call it before the
    // button or key that posts.
    void confirmPosting()
    {
        ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("是否确认要修正库存?")).answer(QMessageBox::Yes);
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("修正库存完成！"));
    }
};

// P1 is counted 2 short, P3 3 over, and P2 is left uncounted after a refused entry, so each of the
// later lists has something to show and something to leave out.
TEST_F(StocktakeScreen, ThreeStepsCountListAndColoursThenThePosting)
{
    snapshot();
    EXPECT_EQ(form->Label_ck->text(), QStringLiteral("主仓库"));
    EXPECT_EQ(form->Label_rq->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_TRUE(form->Label_dh->text().startsWith("PD"));
    // Counted quantities start at the stock: no difference, but nothing counted yet, so all blue.
    EXPECT_EQ(rows(form->CDS_Pd), (QStringList{"P1:20:0:0:0", "P2:50:0:0:0", "P3:2:0:0:0"}));
    EXPECT_EQ(form->RowColour(form->DBGridEh1, 0), QColor(Qt::blue));

    // The search filters as it is typed, a quote included.
    TypeText(form->Edit_cx, QStringLiteral("湿巾"));
    EXPECT_EQ(form->CDS_Pd.RecordCount(), 1);
    // A quote has to be taken as text to look for: it matches nothing, and must not upset the
    // filter.
    TypeText(form->Edit_cx, QStringLiteral("'"));
    EXPECT_EQ(form->CDS_Pd.RecordCount(), 0);
    form->Edit_cx->clear();
    EXPECT_EQ(form->CDS_Pd.RecordCount(), 3);

    count(QStringLiteral("P1"), QStringLiteral("18"));
    EXPECT_TRUE(form->Edit_cx->text().isEmpty()) << "the search box is emptied for the next product";
    // P3 has the short name np. 5 counted against 2 in stock is 3 over, worth 30 at a cost of 10.
    count(QStringLiteral("NP"), QStringLiteral("5")); // by its short name, in any case
    EXPECT_EQ(rows(form->CDS_Pd), (QStringList{"P1:18:-2:-200:1", "P2:50:0:0:0", "P3:5:3:30:1"}));
    EXPECT_FALSE(form->RowColour(form->DBGridEh1, 0).isValid()) << "a counted row is drawn in the normal colour";
    // 四十 cannot be read as a number, so P2 keeps its 50 and its mark 0. That is why it turns up in
    // the uncounted list of the second step.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入正确的盘点数量！")).answer(QMessageBox::Ok);
    count(QStringLiteral("P2"), QStringLiteral("四十"));
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    // Without a handler the screen stays on the first step, and the same button works once 张三 is
    // chosen.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("经办人不能为空，请选择经办人！"));
    form->Button_next1->click();
    EXPECT_EQ(form->Step(), 0);
    form->AdvComboBox_jbr->setCurrentIndex(0);
    form->Button_next1->click();
    EXPECT_EQ(form->Step(), 1);
    EXPECT_EQ(rows(form->CDS_Wp), (QStringList{"P2:50:0:0:0"}));
    form->Button_next2->click();
    // Only rows with a difference reach the third step. P2 stands at its stock of 50 and is
    // absent.
    EXPECT_EQ(rows(form->CDS_Yk), (QStringList{"P1:18:-2:-200:1", "P3:5:3:30:1"}));
    // In this list a shortage is red and a surplus blue, whereas blue in the first list marks a
    // row not yet counted.
    EXPECT_EQ(form->RowColour(form->DBGridEh3, 0), QColor(Qt::red));
    EXPECT_EQ(form->RowColour(form->DBGridEh3, 1), QColor(Qt::blue));

    confirmPosting();
    form->Button_post3->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select group_concat(P_ID || '=' || Part_SL, ' ') from (select * from Stock order by P_ID)"), "P1=18.0 P2=50.0 P3=5.0");
    // A shortage is booked with Zt 9 and a surplus with Zt 10, both under the handler. Sl keeps
    // the sign, so 20 - 2 gives 18 and 2 + 3 gives 5. P2 has no difference and gets no movement.
    EXPECT_EQ(scalar("select group_concat(Zt || ':' || P_ID || ':' || Sl || ':' || Personnel_Name, ' ') from StockChange"),
              "9:P1:-2.0:张三 10:P3:3.0:张三");
    EXPECT_TRUE(form->CDS_Pd.IsEmpty());
    EXPECT_TRUE(form->Label_dh->text().isEmpty());
    EXPECT_EQ(form->Step(), 0);

    // The history shows the posted lines with their differences.
    form->PageControl1->setCurrentIndex(1);
    form->Button_cx->click();
    // Two lines for a snapshot of three products: P2, which had no difference, is not among them.
    ASSERT_EQ(form->CDS_Ls.RecordCount(), 2);
    EXPECT_EQ(form->CDS_Ls.FieldByName("yksl").AsFloat(), -2);
    EXPECT_EQ(form->CDS_Ls.FieldByName("ykje").AsFloat(), -200);
}

// The life of a draft: saved with one product counted, reopened after the stock has moved, then
// posted with the uncounted products going to 0.
TEST_F(StocktakeScreen, ADraftSavedReopenedAndPostedWithUncountedProductsAtZero)
{
    snapshot([](TF_PdNew& d) { d.RadioButton1->setChecked(true); });
    // With the counts starting at 0, the whole stock shows as missing: 20 at 100 is -2000, 50 at
    // 4.5 is -225 and 2 at 10 is -20.
    EXPECT_EQ(rows(form->CDS_Pd), (QStringList{"P1:0:-20:-2000:0", "P2:0:-50:-225:0", "P3:0:-2:-20:0"}));
    count(QStringLiteral("P1"), QStringLiteral("15"));
    form->AdvComboBox_jbr->setCurrentIndex(0);
    // Kept before F6, because the saved draft leaves the screen and the number is needed to find
    // it again.
    const QString number = form->Label_dh->text();
    QTest::keyClick(form.get(), Qt::Key_F6);
    EXPECT_TRUE(form->CDS_Pd.IsEmpty()) << "a saved draft leaves the screen";
    // PDZT is 0 for a draft. All three products are stored, not just the one counted.
    EXPECT_EQ(scalar("select count(*) || ':' || min(PDZT) || ':' || min(Date_Time) from StockPD where PD_ID = '" + number.toStdString() + "'"),
              "3:0:" + QDate::currentDate().toString("yyyy-MM-dd").toStdString());

    // 奶粉 sells 5 before the draft is reopened: the draft keeps the snapshot's stock.
    sql("update Stock set Part_SL = 15 where P_ID = 'P1'");
    // Clears the handler so that 张三, checked after the reopening, can only have come from the
    // draft.
    form->AdvComboBox_jbr->setCurrentIndex(-1);
    ui.onDialog(QStringLiteral("F_OpenPD"), [number](QDialog* d) {
        auto& dialog = *static_cast<TF_OpenPD*>(d);
        ASSERT_EQ(dialog.CDS_Open.RecordCount(), 1);
        EXPECT_EQ(dialog.CDS_Open.FieldByName("PD_ID").AsString(), number);
        dialog.Button3->click();
    });
    QTest::keyClick(form.get(), Qt::Key_F3);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->Label_dh->text(), number);
    EXPECT_EQ(form->AdvComboBox_jbr->currentText(), QStringLiteral("张三"));
    // P1 is still 5 short, measured against the 20 of the snapshot and not the 15 now in stock.
    EXPECT_EQ(rows(form->CDS_Pd), (QStringList{"P1:15:-5:-500:1", "P2:0:-50:-225:0", "P3:0:-2:-20:0"}));

    // P2 and P3 still have the mark 0 here. With this choice on the form they are posted at their
    // count of 0.
    form->RadioButton2->setChecked(true);
    confirmPosting();
    QTest::keyClick(form.get(), Qt::Key_F7);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The differences confirmed on the count are posted: 奶粉 was 5 short of its snapshot, and the 5 sold
    // since are gone from the stock already; the others go to 0.
    EXPECT_EQ(scalar("select group_concat(P_ID || '=' || Part_SL, ' ') from (select * from Stock order by P_ID)"), "P1=10.0 P2=0.0 P3=0.0");
    EXPECT_EQ(scalar("select group_concat(P_ID || ':' || Sl, ' ') from StockChange where Zt = 9"), "P1:-5.0 P2:-50.0 P3:-2.0");
    // Still three rows, now with PDZT 1: posting turned the draft's own lines and added none. As
    // this is the minimum, no line is left at 0.
    EXPECT_EQ(scalar("select count(*) || ':' || min(PDZT) from StockPD"), "3:1");
}

// One import run. `what` names the test and `file` is a workbook among the excel fixtures. Both
// formats must give the same log and the same counts.
struct CountImportCase {
    std::string what;
    const char* file;
};
class CountImport : public StocktakeScreen, public ::testing::WithParamInterface<CountImportCase> {};

TEST_P(CountImport, PutsTheCountsIntoTheOpenStocktakeAndLogsEachRow)
{
    // The stocktake holds only 婴儿湿巾, counted 40 already.
    snapshot([](TF_PdNew& d) {
        // Keeps products with at least 30 in stock: P2 with 50 stays, while P1 with 20 and P3 with
        // 2 are left out and have to be brought in by the import.
        d.CheckBox1->setChecked(true);
        d.AdvComboBox3->setCurrentText(QStringLiteral(">="));
        d.AdvEdit1->setText(QStringLiteral("30"));
    });
    count(QStringLiteral("P2"), QStringLiteral("40"));
    const QString number = form->Label_dh->text();
    // The question comes up because a stocktake is open. Yes sends the rows into that one, which
    // is why its number is compared at the end.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("有商品正在盘是否要导入数据?")).answer(QMessageBox::Yes);
    QStringList log;
    ui.onDialog(QStringLiteral("F_KcPd_in"), [&](QDialog* d) {
        auto& dialog = *static_cast<TF_KcPd_in*>(d);
        EXPECT_FALSE(dialog.AdvComboBox_ck->isEnabled()) << "the open stocktake's warehouse";
        EXPECT_EQ(dialog.AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));
        EXPECT_FALSE(dialog.AdvComboBox1->isEnabled()) << "no columns before a workbook is open";
        dialog.Button3->click();
        // Here the columns are already chosen once the workbook is open, so the script imports
        // without touching the boxes.
        EXPECT_EQ(dialog.AdvComboBox1->currentText(), QStringLiteral("商品编码"));
        EXPECT_EQ(dialog.AdvComboBox2->currentText(), QStringLiteral("数量"));
        dialog.Button1->click();
        log = dialog.Memo1->toPlainText().split('\n');
        dialog.Button4->click();
    });
    // This file dialog is opened by Button3 inside the import script above, but is queued here,
    // before F4 sets everything off.
    ui.onDialog(QStringLiteral("OpenDialog1"), [file = QString::fromLatin1(GetParam().file)](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(QStringLiteral(DK_FIXTURES "/excel/") + file);
        QMetaObject::invokeMethod(d, "accept");
    });
    QTest::keyClick(form.get(), Qt::Key_F4);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(log, (QStringList{"导入商品：P1成功", "导入商品：6902成功", "导入商品：P9失败，失败原因：未找到该商品信息！",
                                "导入商品：P2失败，失败原因：“abc”不是有效的数字", "导入商品：P3成功", "导入商品：P1成功",
                                "导入商品完成；导入成功4个，导入失败2个"}));
    // P2 changed through its barcode 6902, since the row naming P2 itself failed; 45 against 50 is
    // 5 short, or -22.5 at 4.5. P1 and P3 were not in the snapshot and are added with their stock:
    // 17 against 20 is -300. P3 is counted at 0 and has the mark 1, which sets it apart from a
    // product not counted at all.
    EXPECT_EQ(rows(form->CDS_Pd), (QStringList{"P2:45:-5:-22.5:1", "P1:17:-3:-300:1", "P3:0:-2:-20:1"}));
    EXPECT_EQ(form->Label_dh->text(), number) << "the import went into the open stocktake";
}

INSTANTIATE_TEST_SUITE_P(Workbooks, CountImport,
                         ::testing::Values(CountImportCase{"an old xls workbook", "counts.xls"},
                                           CountImportCase{"an xlsx workbook", "counts.xlsx"}),
                         testing_support::NamedBy<&CountImportCase::what>());

// No stocktake is open, so no question is scripted and the warehouse is the clerk's to choose. The
// import refuses to start without one.
TEST_F(StocktakeScreen, AnImportWithoutAStocktakeStartsOneAndAnEmptySecondRowImportsNothing)
{
    QStringList log;
    ui.onDialog(QStringLiteral("F_KcPd_in"), [&](QDialog* d) {
        auto& dialog = *static_cast<TF_KcPd_in*>(d);
        EXPECT_TRUE(dialog.AdvComboBox_ck->isEnabled());
        ASSERT_TRUE(dialog.OpenWorkbook(QStringLiteral(DK_FIXTURES "/excel/empty_second_row.xlsx")));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择盘点仓库！"));
        dialog.Button1->click();
        dialog.AdvComboBox_ck->setCurrentIndex(0);
        dialog.Button1->click();
        log = dialog.Memo1->toPlainText().split('\n');
        dialog.Button4->click();
    });
    form->Button_import->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // With its second row empty the workbook yields no products, neither imported nor failed. The
    // import has still opened a stocktake with a warehouse and a number, though without lines.
    EXPECT_EQ(log, (QStringList{"导入商品完成；导入成功0个，导入失败0个"}));
    EXPECT_EQ(form->Label_ck->text(), QStringLiteral("主仓库"));
    EXPECT_TRUE(form->Label_dh->text().startsWith("PD"));
    EXPECT_TRUE(form->CDS_Pd.IsEmpty());
}

// The text beside the comparison must be a number before a snapshot is taken. The refusal leaves
// the dialog open, and the same dialog then works with 50.
TEST_F(StocktakeScreen, ASnapshotComparisonThatIsNoNumberIsRefused)
{
    ui.onDialog(QStringLiteral("F_PdNew"), [this](QDialog* d) {
        auto& dialog = *static_cast<TF_PdNew*>(d);
        dialog.CheckBox2->setChecked(true);
        dialog.AdvEdit2->setText(QStringLiteral("1 or 1=1"));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("库存金额必须是数字！"));
        dialog.Button1->click();
        EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
        dialog.AdvEdit2->setText(QStringLiteral("50"));
        dialog.AdvComboBox4->setCurrentText(QStringLiteral(">"));
        dialog.Button1->click();
    });
    QTest::keyClick(form.get(), Qt::Key_F2);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The comparison goes by the cost of one unit. P1 at 100 passes, while P2 at 4.5 does not,
    // although its 50 units are worth 225.
    EXPECT_EQ(rows(form->CDS_Pd), (QStringList{"P1:20:0:0:0"})) << "only the cost above 50";
}

} // namespace

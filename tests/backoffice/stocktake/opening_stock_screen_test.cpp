// Opening stock driven as a clerk drives it against the real server: entered singly and again,
// refused after other movements, imported from a workbook, and booked exactly as the product
// dialog books the opening stock of a new product.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/masterdata/imports/excel_import_wizard.h"
#include "backoffice/stocktake/f_partbegin.h"
#include "backoffice/stocktake/f_partbeginadd.h"
#include "backoffice/stocktake/f_qcjz_in.h"
#include "common/net/server_methods_client.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Books opening stock through the screen, its entry dialog and its workbook import, then reads
// StockChange and Stock straight from the database to see what the server made of it. Answers to
// dialogs and messages are queued on `ui` before the key or click that raises them, since they run
// while that call is still going on. `ui.done()` afterwards shows that the whole script was used
// up. choose() puts the screen on a product and openings() sums up what was booked for it.
class OpeningStockScreen : public backoffice_testing::DocumentScreenSession<TF_PartBegin> {
public:
    void SetUp() override
    {
        // The base set-up comes first, because the rows below go into the database it prepares.
        // The screen holds no products yet, so each test queries before it looks for one of these.
        DocumentScreenSession::SetUp();
        // 奶瓶 and Q'1 have no stock yet; 纸尿裤 keeps 180 days; 玩具 came in by a receipt.
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_tm, P_Useful_Life) values "
            "('P3', '奶瓶', '个', '00000001', '6903', 0), ('Q''1', '围兜', '条', '00000001', '', 0),"
            "('P5', '纸尿裤', '包', '00000001', '6905', 180), ('P6', '玩具', '个', '00000001', '', 0);"
            "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Date_Time) values ('RK1', 2, 'P6', '主仓库', 1, 1, '2026-12-01');"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P6', '主仓库', 1, 1)");
    }
    void choose(const char* productId)
    {
        // Queries afresh each time, so the row found shows the stock as it is now. A failed ASSERT
        // leaves this helper only; the calling test runs on.
        form->Query();
        ASSERT_TRUE(form->CDS_Spxx.Locate("P_ID", QString::fromUtf8(productId)));
    }
    // One group for each opening row: "期初建账:25.0:0.0:4.0:个:" is 25 at cost 4 in 个, with T_SL 0 and
    // an empty Useful_Life. A second opening row would add a second group after a space, so
    // comparing the whole string also proves that there is just one. Without a row the result is
    // empty.
    std::string openings(std::string productId)
    {
        // Doubles each quote for the SQL literal. The search goes on two places further, past the
        // pair just made: in Q'1 the quote at 1 becomes two and the next search starts at 3. One
        // place further would find the same quote again and never end.
        for (std::size_t at = productId.find('\''); at != std::string::npos; at = productId.find('\'', at + 2)) productId.insert(at, 1, '\'');
        return scalar(std::string("select group_concat(Ztsm || ':' || Sl || ':' || T_SL || ':' || Cb || ':' || T_P_Unit || ':' || Useful_Life, ' ') "
                                  "from StockChange where Zt = 1 and P_ID = '") + productId + "'");
    }
};

// Enters 30 and then 25 for the same product. openings() must give a single group with 25, neither
// 55 nor two groups.
TEST_F(OpeningStockScreen, EnteredSinglyAndAgainTheSecondEntryReplacesTheFirst)
{
    EXPECT_TRUE(form->CDS_Spxx.IsEmpty()) << "the screen does not query when it opens";
    for (const char* quantity : {"30", "25"}) {
        choose("P3");
        ui.onDialog(QStringLiteral("F_PartBeginAdd"), [quantity](QDialog* d) {
            auto& dialog = *static_cast<TF_PartBeginAdd*>(d);
            dialog.AdvEdit1->setText(QString::fromLatin1(quantity));
            dialog.AdvEdit2->setText(QStringLiteral("4"));
            // The amount follows the typing, with two decimals: 30 at 4 shows 120.00, and 25 at 4
            // shows 100.00.
            EXPECT_EQ(dialog.AdvEdit3->text(), QString::number(QString::fromLatin1(quantity).toInt() * 4) + ".00");
            dialog.Button1->click();
        });
        QTest::keyClick(form.get(), Qt::Key_F2);
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    EXPECT_EQ(openings("P3"), "期初建账:25.0:0.0:4.0:个:");
    // choose() is not called after the last save, so the row and its 25 come from what the screen
    // does by itself once the entry is booked.
    EXPECT_EQ(form->CDS_Spxx.FieldByName("P_ID").AsString(), QStringLiteral("P3")) << "back on the row after the query";
    EXPECT_EQ(form->CDS_Spxx.FieldByName("Part_SL").AsFloat(), 25);
}

// P6 carries the receipt RK1 from SetUp, a movement with Zt 2. Only the message is scripted and no
// entry dialog, so the refusal has to come before F_PartBeginAdd.
TEST_F(OpeningStockScreen, AProductThatHasMovedIsRefusedBeforeTheEntryDialog)
{
    choose("P6");
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该商品已经发生过业务，不能期初建帐！"));
    form->Button2->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(openings("P6"), "");
}

// P5 keeps 180 days, so production on 2026-12-01 gives an expiry of 2027-05-30. Its T_SL is the
// full 6, where a product without shelf life books 0. The cost box is left alone and 0.0 is
// booked.
TEST_F(OpeningStockScreen, AShelfLifeProductAsksForItsProductionDateAndCancellingSavesNothing)
{
    choose("P5");
    ui.onDialog(QStringLiteral("F_PartBeginAdd"), [this](QDialog* d) {
        auto& dialog = *static_cast<TF_PartBeginAdd*>(d);
        dialog.AdvEdit1->setText(QStringLiteral("6"));
        // Queued inside the outer script, just before the click that opens it. Without a function
        // to run, the date dialog is simply cancelled.
        ui.onDialog(QStringLiteral("F_Yxq"));   // cancelled
        dialog.Button1->click();
        // A QDialog's result stays 0 until it is accepted, so the cancelled date has not let the
        // entry through. The second click below works on this same dialog.
        EXPECT_EQ(dialog.result(), 0) << "the entry stays open";
        ui.onDialog(QStringLiteral("F_Yxq"), [](QDialog* y) {
            y->findChild<QDateEdit*>("AdvDateTimePicker1")->setDate(QDate(2026, 12, 1));
            QMetaObject::invokeMethod(y, "accept");
        });
        dialog.Button1->click();
    });
    form->Button2->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(openings("P5"), "期初建账:6.0:6.0:0.0:包:" + QDate(2026, 12, 1).addDays(180).toString("yyyy-MM-dd").toStdString());
}

// Seven rows go in, four are booked and three fail for different reasons: an unknown code, a
// refusal by the server and a quantity that is no number. Rows after a failure must still be
// handled, as Q'1 after 6903 shows.
TEST_F(OpeningStockScreen, AnImportLogsEveryRowAndKeepsGoingPastFailures)
{
    form->Query();
    QStringList log;
    ui.onDialog(QStringLiteral("F_Qcjz_in"), [&](QDialog* d) {
        auto& dialog = *static_cast<TF_Qcjz_in*>(d);
        EXPECT_EQ(dialog.AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));
        EXPECT_FALSE(dialog.AdvComboBox1->isEnabled());
        ASSERT_TRUE(dialog.OpenWorkbook(QStringLiteral(DK_FIXTURES "/excel/opening.xlsx")));
        EXPECT_EQ(dialog.AdvComboBox1->currentIndex(), -1) << "nothing chosen for the clerk";
        // The column boxes start without a choice, so the script has to set all three before it
        // starts the import.
        dialog.AdvComboBox1->setCurrentIndex(0);
        dialog.AdvComboBox2->setCurrentIndex(1);
        dialog.AdvComboBox3->setCurrentIndex(2);
        dialog.Button1->click();
        // Read while the dialog is still open, because Button4 closes it. `log` lives outside the
        // script so that it can be compared afterwards.
        log = dialog.Memo1->toPlainText().split('\n');
        dialog.Button4->click();
    });
    form->Button3->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // 6903 is the barcode of P3 and is not found, so this import goes by the product code. The
    // blanks around P2 stay in the log line, yet the row is booked on P2 below.
    EXPECT_EQ(log, (QStringList{"导入商品：P1成功", "导入商品： P2 成功", "导入商品：6903失败，失败原因：未找到该商品信息！",
                                "导入商品：Q'1成功", "导入商品：P5成功",
                                "导入商品：P6失败，失败原因：服务器返回错误！该商品已经发生过业务，不能期初建帐！",
                                "导入商品：P3失败，失败原因：“x”不是有效的数字", "导入商品完成；导入成功4个，导入失败3个"}));
    EXPECT_EQ(openings("P1"), "期初建账:12.0:0.0:6.0:罐:");
    EXPECT_EQ(openings("P2"), "期初建账:5.0:0.0:0.0:包:") << "an empty cost counts 0";
    EXPECT_EQ(openings("Q'1"), "期初建账:2.0:0.0:3.0:条:");
    // The same product entered on the screen gets T_SL and an expiry date. The import asks for no
    // date, so T_SL stays 0 and Useful_Life empty.
    EXPECT_EQ(openings("P5"), "期初建账:4.0:0.0:2.5:包:") << "a shelf-life product without a batch";
    // P1 and P2 show the imported 12 and 5, not a sum with the stock the shop began with. P6 keeps
    // its 1 at 1 after the refusal, and P3 has no row. The ordered subquery fixes the order in
    // which the products are joined.
    EXPECT_EQ(scalar("select group_concat(P_ID || '=' || Part_SL || '@' || Part_CB, ' ') from (select * from Stock order by P_ID)"),
              "P1=12.0@6.0 P2=5.0@0.0 P5=4.0@2.5 P6=1.0@1.0 Q'1=2.0@3.0");
}

TEST_F(OpeningStockScreen, BookedAsTheProductDialogBooksANewProductsOpeningStock)
{
    // The product dialog's save of a new product with 7 at 3.5, and the opening stock screen's entry of
    // the same for a product without stock.
    QStringList cells;
    // The cells go by position: 0 is the code, 1 the name, 2 the unit, 19 the opening quantity and
    // 20 its cost. The others stay empty.
    for (int i = 0; i < 24; ++i) cells << QString();
    cells[0] = QStringLiteral("N1");
    cells[1] = QStringLiteral("新品");
    cells[2] = QStringLiteral("个");
    cells[19] = QStringLiteral("7");
    cells[20] = QStringLiteral("3.5");
    const OleVariant product = OleVariant::ofPacket(ProductImportPacket(cells, false, QStringLiteral("主仓库"), Chain_ID, U_Name));
    ASSERT_TRUE(CallServer([&](TServerMethods1Client& s, QString& m) { return s.Update_Spxx(Client_Database, m, product, 0); }));
    sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ('N2', '旧品', '个', '00000001')");
    // The cost comes before the quantity here, so 3.5, 7 means 7 at 3.5, the same as cells 19 and
    // 20 above.
    const OleVariant opening = OleVariant::ofPacket(OpeningStockPacket(QStringLiteral("主仓库"), QStringLiteral("N2"), 3.5, 7,
                                                                       QStringLiteral("个"), QString(), QString()));
    ASSERT_TRUE(CallServer([&](TServerMethods1Client& s, QString& m) { return s.Spxx_Qcjz(Client_Database, m, opening); }));

    // P_ID is left out because it differs on purpose, and id and Date_Time are cut to ten
    // characters because their ends may differ between two bookings. A NULL in any column would
    // turn the whole string into NULL.
    const std::string columns = "Zt || ':' || Ztsm || ':' || Dj || ':' || dzl || ':' || Sl || ':' || Unit_SL || ':' || T_SL || ':' || Cb || ':' || "
                                "KC_sl || ':' || T_P_Unit || ':' || T_P_Tm || ':' || Useful_Life || ':' || U_Name || ':' || Chain_ID || ':' || "
                                "bz || ':' || substr(id, 1, 10) || ':' || substr(Date_Time, 1, 10)";
    const std::string n1 = scalar("select " + columns + " from StockChange where P_ID = 'N1'");
    // Needed before the comparison: two missing rows would give two empty strings and count as
    // equal.
    EXPECT_FALSE(n1.empty());
    EXPECT_EQ(n1, scalar("select " + columns + " from StockChange where P_ID = 'N2'"));
    EXPECT_EQ(scalar("select Part_SL || '@' || Part_CB from Stock where P_ID = 'N1'"), scalar("select Part_SL || '@' || Part_CB from Stock where P_ID = 'N2'"));
}

} // namespace

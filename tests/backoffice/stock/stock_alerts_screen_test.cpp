// The stock-limit alerts against the real server: the boundaries of both limits, a limit changed from
// the list, and the temporary receipt and return the list leaves, each stored once however often the
// clerk retries after a failure.
#include "backoffice/stock/stock_screen_fixture.h"

#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/stock/alert_documents.h"
#include "backoffice/stock/f_kc_bj.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using backoffice_testing::StockScreenSession;

// The helpers set limits in the database, read the list as short texts and run the document
// dialog, so that the tests can state their expectations as plain lists and single values.
class StockAlerts : public StockScreenSession<TF_KC_BJ> {
public:
    // Both limits are overwritten on each call, and a 0 switches that side off. The parameters are
    // whole numbers, so a fractional limit has to be written with a statement of its own.
    void limits(const char* product, int up, int down)
    {
        sql(std::string("update PartBasic set P_StockUp = ") + std::to_string(up) + ", P_StockDown = " + std::to_string(down) +
            " where P_ID = '" + product + "'");
    }
    // Each row becomes the product code, a blank and the kind of alert. The query is run anew, so
    // changes made directly in the database are seen.
    QStringList listed()
    {
        form->QueryButton->click();
        QStringList out;
        for (form->CDS_Bj.First(); !form->CDS_Bj.Eof(); form->CDS_Bj.Next())
            out << form->CDS_Bj.FieldByName(QStringLiteral("p_id")).AsString() + QStringLiteral(" ") +
                       form->CDS_Bj.FieldByName(QStringLiteral("lx")).AsString();
        // The walk ends behind the last row. Going back to the first gives the tests a current
        // row, which F4 edits and from which a field is read after this call.
        form->CDS_Bj.First();
        return out;
    }
    // F5 confirmed in the dialog, and the message it ends with.
    void generate(const QString& title, const QString& fragment)
    {
        // The answers are queued before F5 is pressed, because the dialog and its message both
        // come and go within that key press. A step still waiting afterwards means that one of
        // them never appeared, and its description is printed.
        ui.onDialog(QStringLiteral("F_KC_BJDJ"), [](QDialog* d) { Control<QPushButton>(d, QStringLiteral("Button1"))->click(); });
        ui.expectMessageContaining(title, fragment);
        QTest::keyClick(form.get(), Qt::Key_F5);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
};

// An empty stock list means that the product has no stock row at all, which is a different case
// from a quantity of 0.
struct AlertBoundaryCase {
    std::string what;
    std::vector<std::pair<std::string, double>> stock; // warehouse, quantity of P1
    int up, down;
    QStringList listed;
};

class StockAlertBoundaries : public StockAlerts, public ::testing::WithParamInterface<AlertBoundaryCase> {};

TEST_P(StockAlertBoundaries, ListOnlyStockOutsideALimit)
{
    const AlertBoundaryCase& c = GetParam();
    for (const auto& [ware, quantity] : c.stock) stock("P1", ware, quantity, 100);
    limits("P1", c.up, c.down);
    EXPECT_EQ(listed(), c.listed);
}

// Both limits are still allowed values: 30 against 30 is quiet and 31 is reported, 10 against 10
// is quiet and 9 is reported. A limit of 0 is no limit, so 1000 pieces pass. The sum over
// warehouses counts: 5 + 7 = 12 clears a limit of 10 that each warehouse alone would miss. Without
// a stock row there is no alert, even with a lower limit of 10.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, StockAlertBoundaries,
    ::testing::Values(AlertBoundaryCase{"exactly at the upper limit", {{"主仓库", 30}}, 30, 0, {}},
                      AlertBoundaryCase{"above the upper limit", {{"主仓库", 31}}, 30, 0, {"P1 超出上限"}},
                      AlertBoundaryCase{"exactly at the lower limit", {{"主仓库", 10}}, 0, 10, {}},
                      AlertBoundaryCase{"below the lower limit", {{"主仓库", 9}}, 0, 10, {"P1 超出下限"}},
                      AlertBoundaryCase{"both limits zero", {{"主仓库", 1000}}, 0, 0, {}},
                      AlertBoundaryCase{"stock split over warehouses is added up", {{"主仓库", 5}, {"分仓库", 7}}, 0, 10, {}},
                      AlertBoundaryCase{"negative stock below the lower limit", {{"主仓库", -2}}, 50, 1, {"P1 超出下限"}},
                      AlertBoundaryCase{"no stock row at all", {}, 30, 10, {}}),
    testing_support::NamedBy<&AlertBoundaryCase::what>());

TEST_F(StockAlerts, ARaisedLimitRemovesTheRow)
{
    stock("P1", "主仓库", 31, 100);
    stock("P2", "主仓库", 3, 4.5);
    limits("P1", 30, 0);
    limits("P2", 0, 10);
    EXPECT_EQ(listed(), (QStringList{"P1 超出上限", "P2 超出下限"}));
    // Entry 2 keeps the alerts of the lower limit and takes effect without the query button.
    form->AdvComboBox1->setCurrentIndex(2);
    EXPECT_EQ(column(form->CDS_Bj, "p_id"), (QStringList{"P2"}));
    // Entry 0 brings both rows back with P1 first, so F4 below edits P1, and its alert makes the
    // dialog ask for the upper limit.
    form->AdvComboBox1->setCurrentIndex(0);
    ui.onDialog(QStringLiteral("F_KC_BJSL"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改库存上限"));
        EXPECT_EQ(Control<QLabel>(d, QStringLiteral("Label_edit"))->text(), QStringLiteral("输入库存上限："));
        auto* box = Control<QLineEdit>(d, QStringLiteral("AdvEdit1"));
        EXPECT_EQ(box->text(), QStringLiteral("30"));
        box->clear();
        TypeText(box, QStringLiteral("40"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(form.get(), Qt::Key_F4);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select P_StockUp from PartBasic where P_ID = 'P1'"), "40");
    // 31 is within the new limit of 40, so P1 is gone. The test does not press the query button,
    // so the screen has to refresh itself after the change.
    EXPECT_EQ(column(form->CDS_Bj, "p_id"), (QStringList{"P2"}));
}

// A limit is a quantity like any other: a fraction is kept as typed, and the list compares it as such;
// what is no quantity is refused in the dialog and changes nothing.
TEST_F(StockAlerts, ALimitKeepsItsFraction)
{
    stock("P2", "主仓库", 3, 4.5);
    limits("P2", 0, 10);
    EXPECT_EQ(listed(), (QStringList{"P2 超出下限"}));
    // This queues the answer to the next limit dialog and must be called before F4. The text is
    // captured by value because the inner step runs after this call has returned.
    const auto typeLimit = [this](const QString& text) {
        ui.onDialog(QStringLiteral("F_KC_BJSL"), [text](QDialog* d) {
            auto* box = Control<QLineEdit>(d, QStringLiteral("AdvEdit1"));
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            TypeText(box, text);
            QTest::keyClick(box, Qt::Key_Return);
            // A refused text can leave the dialog open, and the key press that opened it would
            // then not return. An accepted text has closed it already.
            if (d->isVisible()) d->reject();
        });
    };
    typeLimit(QStringLiteral("-1"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入正确的数量！"));
    QTest::keyClick(form.get(), Qt::Key_F4);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The refusal has to reach the database as well: the old limit of 10 is still there.
    EXPECT_EQ(scalar("select P_StockDown from PartBasic where P_ID = 'P2'"), "10");

    typeLimit(QStringLiteral("2.75"));
    QTest::keyClick(form.get(), Qt::Key_F4);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select P_StockDown from PartBasic where P_ID = 'P2'"), "2.75");
    EXPECT_EQ(listed(), QStringList()) << "3 is above 2.75";

    limits("P2", 0, 0);
    // The helper takes whole numbers, so the fraction is written directly. Cut down to 3, the
    // limit would no longer be above the stock of 3 and the row would be missing.
    sql("update PartBasic set P_StockDown = 3.25 where P_ID = 'P2'");
    EXPECT_EQ(listed(), (QStringList{"P2 超出下限"})) << "3 is below 3.25";
    EXPECT_DOUBLE_EQ(form->CDS_Bj.FieldByName(QStringLiteral("P_StockDown")).AsFloat(), 3.25);
}

TEST_F(StockAlerts, LeaveAReceiptAndAReturnStoredOnceThoughTheReturnFailedFirst)
{
    // P1 holds 31 + 4 = 35 against an upper limit of 30, so 5 go back. P2 holds 3 against a lower
    // limit of 10, so 7 are to be received.
    stock("P1", "主仓库", 31, 100);
    stock("P1", "分仓库", 4, 100);
    stock("P2", "主仓库", 3, 4.5);
    limits("P1", 30, 0);
    limits("P2", 0, 10);
    // The result is not needed here; the call fills the list from which F5 makes the documents.
    listed();
    // The return cannot be stored the first time.
    sql("create trigger refuse_return before insert on TempSheet when new.zt = 3 begin select raise(abort, '磁盘已满'); end");
    // The trigger refuses rows with zt 3, the return, and lets the receipt with zt 2 through, so
    // this attempt ends half done with the database's own message.
    generate(QString(), QStringLiteral("磁盘已满"));
    // The first number counts documents and the second their lines, so a second copy would show up
    // under a new id as well as under the same one.
    EXPECT_EQ(scalar("select count(distinct id) || ' ' || count(*) from TempSheet where zt = 2"), "1 1");
    EXPECT_EQ(scalar("select count(*) from TempSheet where zt = 3"), "0");

    sql("drop trigger refuse_return");
    // With the trigger gone the same key is pressed again. It has to store the missing return and
    // leave the receipt from the first attempt alone.
    generate(QStringLiteral("系统提示"), QStringLiteral("保存完成！"));
    EXPECT_EQ(scalar("select count(distinct id) || ' ' || count(*) from TempSheet where zt = 2"), "1 1") << "the receipt is not stored twice";
    // The receipt fills P2 up to its lower limit at the latest purchase price; the return sends back
    // what P1 holds over its upper limit across both warehouses.
    EXPECT_EQ(scalar("select P_ID || ' ' || sl || ' ' || dj || ' ' || dzl || ' ' || dj_bz || ' ' || SaveZT from TempSheet where zt = 2"),
              "P2 7.0 4.5 1.0 报警生成单据 0");
    EXPECT_EQ(scalar("select P_ID || ' ' || sl || ' ' || dj from TempSheet where zt = 3"), "P1 5.0 100.0");

    // Both are listed among the temporary documents, though no supplier is chosen yet.
    for (int kind : {2, 3}) {
        TClientDataSet listedTemp;
        // The range runs from yesterday to tomorrow, so a document stored just before midnight is
        // still found.
        ASSERT_TRUE(Select_SQL(TempDocumentListSql(kind, QDate::currentDate().addDays(-1), QDate::currentDate().addDays(1), QString(), false),
                               listedTemp));
        // The id is made when the document is stored, so the expected value is read back from the
        // table.
        EXPECT_EQ(column(listedTemp, "id"),
                  (QStringList{QString::fromStdString(scalar("select id from TempSheet where zt = " + std::to_string(kind)))}))
            << "kind " << kind;
    }
    // The lines the goods receipt reopens the temporary receipt with.
    TClientDataSet reopened;
    ASSERT_TRUE(Select_SQL(TempDocumentReopenSql(QString::fromStdString(scalar("select id from TempSheet where zt = 2")), false), reopened));
    EXPECT_EQ(column(reopened, "P_ID"), (QStringList{"P2"}));
    // The data set writes the quantity as 7, while the joined text read by SQL above shows the
    // same number as 7.0.
    EXPECT_EQ(column(reopened, "sl"), (QStringList{"7"}));
    EXPECT_EQ(column(reopened, "dj"), (QStringList{"4.5"}));
}

TEST_F(StockAlerts, TemporaryLinesCarryTheirAmount)
{
    stock("P1", "主仓库", 2, 100);
    limits("P1", 0, 5);
    listed();
    // The lines are built straight from the current list and looked at before anything is stored.
    // Stock of 2 under a limit of 5 asks for 3 pieces, and 3 x 100 at a rate of 1 gives 300.
    const engine::Packet lines = AlertDocumentLines(form->CDS_Bj, 2);
    ASSERT_EQ(lines.rows.size(), 1u);
    // Cells are found by field name, so the order of the columns may change. std::get throws on
    // another type, so the reads below also check that amounts are held as double.
    const auto at = [&](const char* field) { return lines.rows[0][std::size_t(lines.fieldIndex(field))]; };
    EXPECT_EQ(std::get<double>(at("sl")), 3);
    EXPECT_EQ(std::get<double>(at("dj")), 100);
    EXPECT_EQ(std::get<double>(at("zje")), 300) << "price x quantity x rate";
    EXPECT_EQ(std::get<std::string>(at("T_P_Unit")), "罐");
    // P1 is short and not over a limit, so the same list gives no line for a return.
    EXPECT_TRUE(AlertDocumentLines(form->CDS_Bj, 3).rows.empty());
}

} // namespace

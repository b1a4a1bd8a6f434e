// The product list's batch price change against a real server: the lines of the dialog as a person
// fills them, the run over every listed product in one transaction, and the refused percentages.
#include "backoffice/masterdata/pickers/picker_fixture.h"

#include "backoffice/masterdata/products/f_part.h"
#include "backoffice/masterdata/products/f_setprice.h"

#include <QComboBox>

using namespace backoffice_testing;

namespace {

// The tests press the list's own button and then read the prices back from PartBasic. Because the
// click opens modal windows and returns only after the last is closed, run queues its script
// first: the dialog, the question, then whatever the caller adds.
class BatchPriceChange : public PickerSession {
protected:
    struct Line {
        int line;         // 1-9
        const char* source;
        const char* percent;
    };

    // Opens 批量调价 from the list, fills the lines, presses 确定 and answers the question.
    void run(TF_Part& list, std::vector<Line> lines, QMessageBox::StandardButton answer, std::function<void(TScriptedUiHandler&)> more = {})
    {
        TScriptedUiHandler ui;
        ui.onDialog("F_SetPrice", [&](QDialog* d) {
            for (const Line& l : lines) {
                auto* source = Control<QComboBox>(d, QStringLiteral("ComboBox%1").arg(l.line));
                // findText answers -1 for a caption the box does not have, and setCurrentIndex(-1)
                // then leaves the line without a source. A misspelt caption therefore fails only
                // later, not at this line.
                source->setCurrentIndex(source->findText(QString::fromUtf8(l.source)));
                auto* percent = Control<QLineEdit>(d, QStringLiteral("Edit%1").arg(l.line));
                percent->selectAll();
                QTest::keyClicks(percent, QString::fromLatin1(l.percent));
            }
            Control<QPushButton>(d, "Button1")->click();
            if (d->isVisible()) QTest::keyClick(d, Qt::Key_Escape);   // a refused run leaves the dialog open
        });
        // The count is part of the text, so run works only with a list of exactly four products
        // and with percentages that are accepted.
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("您确定要对当前选中的4个商品进行调价吗？"))
            .withDefault(QMessageBox::No).answer(answer);
        if (more) more(ui);
        list.Button4->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1String("; ")).toStdString();
    }

    std::string prices(const char* id)
    {
        // One string makes a failure show all four prices at once. SQLite writes a whole REAL as
        // 80.0, and a single NULL price would turn the entire result into NULL.
        return value(std::string("select P_PurchasePrice1||'|'||P_PurchasePrice2||'|'||P_RetailPrice||'|'||P_Member_Price "
                                 "from PartBasic where P_ID='") + id + "'");
    }
};

} // namespace

TEST_F(BatchPriceChange, EachChosenLineRepricesEveryListedProductInLineOrder)
{
    struct Case {
        const char* what;
        std::vector<Line> lines;
        const char* expected[4];   // 10001..10004: plan price 1 | plan price 2 | retail | member
    } cases[] = {
        {"retail lowered by a tenth", {{7, "零售价格", "90"}}, {"80.0|81.0|108.0|0.0", "100.0|101.0|135.0|0.0", "5.0|5.0|9.0|0.0", "0.0|0.0|27.0|0.0"}},
        {"the member price copies the retail price", {{9, "零售价格", "100"}},
         {"80.0|81.0|120.0|120.0", "100.0|101.0|150.0|150.0", "5.0|5.0|10.0|10.0", "0.0|0.0|30.0|30.0"}},
        {"a later line sees the price an earlier one changed", {{1, "计划进价1", "110"}, {7, "计划进价1", "150"}},
         {"88.0|81.0|132.0|0.0", "110.0|101.0|165.0|0.0", "5.5|5.0|8.25|0.0", "0.0|0.0|0.0|0.0"}},
        {"the average stock cost; none or a zero quantity gives 0", {{2, "成本价", "100"}},
         {"80.0|79.0|120.0|0.0", "100.0|105.0|150.0|0.0", "5.0|0.0|10.0|0.0", "0.0|0.0|30.0|0.0"}},
        {"an empty source is skipped", {{3, "", "50"}}, {"80.0|81.0|120.0|0.0", "100.0|101.0|150.0|0.0", "5.0|5.0|10.0|0.0", "0.0|0.0|30.0|0.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so each starts by putting the prices back. The list is
        // opened after that and reads the restored values.
        sql("update PartBasic set P_PurchasePrice1=80, P_PurchasePrice2=81, P_RetailPrice=120, P_Member_Price=0 where P_ID='10001';"
            "update PartBasic set P_PurchasePrice1=100, P_PurchasePrice2=101, P_RetailPrice=150, P_Member_Price=0 where P_ID='10002';"
            "update PartBasic set P_PurchasePrice1=5, P_PurchasePrice2=5, P_RetailPrice=10, P_Member_Price=0 where P_ID='10003';"
            "update PartBasic set P_PurchasePrice1=0, P_PurchasePrice2=0, P_RetailPrice=30, P_Member_Price=0 where P_ID='10004'");
        TF_Part list;
        ASSERT_EQ(list.CDS_Spxx.RecordCount(), 4);
        list.CDS_Spxx.Last();   // the current row stays current after the run and the new query
        const QString current = list.CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString();
        run(list, c.lines, QMessageBox::Yes);
        const char* ids[] = {"10001", "10002", "10003", "10004"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(prices(ids[i]), c.expected[i]) << ids[i];
        EXPECT_EQ(list.CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString(), current);
        // Locate moves the current row, so it has to come after the check that the row was kept.
        ASSERT_TRUE(list.CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10001")));
        EXPECT_DOUBLE_EQ(list.CDS_Spxx.FieldByName(QStringLiteral("P_RetailPrice")).AsFloat(),
                         std::stod(value("select P_RetailPrice from PartBasic where P_ID='10001'")));   // the list shows them
    }
}

TEST_F(BatchPriceChange, APercentageOfZeroOrBelowOrEmptyIsRefusedBeforeTheQuestion)
{
    TF_Part list;
    for (const char* percent : {"0", "-5", ""}) {
        SCOPED_TRACE(percent);
        TScriptedUiHandler ui;
        ui.onDialog("F_SetPrice", [&](QDialog* d) {
            auto* source = Control<QComboBox>(d, "ComboBox7");
            source->setCurrentIndex(source->findText(QStringLiteral("零售价格")));
            auto* box = Control<QLineEdit>(d, "Edit7");
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(percent));
            // Typing an empty string sends no key and would leave the old percentage in the box.
            if (!*percent) box->clear();
            Control<QPushButton>(d, "Button1")->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->focusWidget(), box);
            // The refusal leaves the dialog open, so Escape is needed for the click on Button4 to
            // return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("调价百分比必须大于0，请重新输入！"));
        list.Button4->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1String("; ")).toStdString();
    }
    // A line without a source may keep any percentage.
    run(list, {{7, "零售价格", "50"}, {8, "", "0"}}, QMessageBox::Yes);
    // Half of 120. It also shows that the three refused runs before changed nothing.
    EXPECT_EQ(prices("10001"), "80.0|81.0|60.0|0.0");
}

TEST_F(BatchPriceChange, NoChangesNothingAndAFailureLeavesEveryProductAsItWas)
{
    TF_Part list;
    const std::string before = value("select group_concat(P_ID||':'||P_RetailPrice, ',') from PartBasic");
    run(list, {{7, "零售价格", "90"}}, QMessageBox::No, [](TScriptedUiHandler&) {});
    EXPECT_EQ(value("select group_concat(P_ID||':'||P_RetailPrice, ',') from PartBasic"), before);

    // The database refuses the third product: the first two keep their prices too, one message tells it.
    sql("create trigger refuse_10003 before update of P_RetailPrice on PartBasic when new.P_ID='10003' "
        "begin select raise(abort, '价格被锁定'); end");
    // In SQLite raise(abort) undoes only the failing statement. The prices of the products before
    // it come back only if the whole run is one transaction that is rolled back.
    run(list, {{7, "零售价格", "90"}}, QMessageBox::Yes,
        [](TScriptedUiHandler& ui) { ui.expectMessageContaining(QString(), QStringLiteral("价格被锁定")); });
    EXPECT_EQ(value("select group_concat(P_ID||':'||P_RetailPrice, ',') from PartBasic"), before);
}

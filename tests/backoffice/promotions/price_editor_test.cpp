// The price rule of a product set in the promotion screen's editor and in the batch dialog, as an
// operator does it, against the real server: what is stored, what the editor shows when reopened, the
// refusals, and a refusal of the server keeping the editor open.
#include "backoffice/promotions/promotion_fixture.h"

#include "backoffice/promotions/f_pltj.h"
#include "backoffice/promotions/f_selectcxsp.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using namespace backoffice_testing;

// Price rules are set through two dialogs that the same button opens: TF_selectcxsp for one
// product and TF_pltj for several selected ones. A test queries the list, scripts what happens in
// the dialog, then makes a product current or selects rows and presses the button, which returns
// when the dialog has closed. The stored rule is read from Part_Money, the rates per member type
// from Member_dzl and the log of changes from Part_Money_mx. Scripting has to come before the
// press, and the query before a product can be located.
class PriceEditor : public PromotionSession {
protected:
    // The editor the next price change opens: `drive` acts on it.
    static void expectEditor(TScriptedUiHandler& ui, const std::function<void(TF_selectcxsp&)>& drive)
    {
        // The function is captured by value because the step runs after this helper has returned,
        // when a temporary made from the caller's lambda no longer exists. The cast relies on the
        // dialog name belonging to this type.
        ui.onDialog(QStringLiteral("F_selectcxsp"), [drive](QDialog* dialog) { drive(*static_cast<TF_selectcxsp*>(dialog)); });
    }
    // "调价" on one product of the list.
    static void changePrice(TF_cxfa& screen, const QString& id)
    {
        // ASSERT_TRUE leaves only this helper, so a product missing from the list means the button
        // is not pressed and the caller goes on to report its pending steps.
        ASSERT_TRUE(screen.CDS_Spxx.Locate(QStringLiteral("P_ID"), id));
        screen.Button2->click();
    }

    // Nine columns joined in a fixed order: discount, special price flag, special price, member
    // special price, date mode, first and last date, weekday mask and zsz_zt. A null in one of
    // them would make the whole text null.
    std::string rule(const char* id)
    {
        return value(std::string("select dzl || '|' || sptj || '|' || tjje || '|' || hytjje || '|' || rq_zt || '|' || rq1 || '|' || "
                                 "rq2 || '|' || rq3 || '|' || zsz_zt from Part_Money where P_ID = '") + id + "'");
    }
};

// A rate typed into the editor's grid, in the row of the member type.
void TypeRate(TF_selectcxsp& editor, const QString& type, const QString& rate)
{
    // Locate also moves the data set to the member type, and its CurrentRow then names the grid
    // row to edit.
    ASSERT_TRUE(editor.CDS_Hydj.Locate(QStringLiteral("hylb"), type));
    EditCell(editor.DBGridEh1, editor.CDS_Hydj.CurrentRow(), "dzl", rate);
}

} // namespace

// One rule with a value in every part is saved and the editor opened again, so that storing and
// loading are checked against each other.
TEST_F(PriceEditor, WeekdaySpecialPriceAndMemberTypeRatesAreStoredAndShownAgain)
{
    auto screen = openScreen();
    screen->Query();
    TScriptedUiHandler ui;
    expectEditor(ui, [&](TF_selectcxsp& editor) {
        EXPECT_EQ(editor.Label_P_Name->text(), QStringLiteral("奶粉A"));
        EXPECT_EQ(editor.Label_Class->text(), QStringLiteral("婴儿奶粉"));
        // The class name in the caption comes from the product's own class, 婴儿奶粉, and not from its
        // parent 奶粉.
        EXPECT_EQ(editor.CheckBox2->text(), QStringLiteral("该零售折扣应用于“婴儿奶粉”类别中的所有商品"));
        EXPECT_EQ(editor.AdvEdit2->text(), QStringLiteral("110.00")) << "the member price box keeps the member price";
        EXPECT_FALSE(editor.AdvEdit4->isEnabled());
        EXPECT_FALSE(editor.CheckBox3->isChecked()) << "no per-type rate yet";
        Retype(editor.AdvEdit3, QStringLiteral("0.95"));
        editor.CheckBox1->click();
        EXPECT_EQ(editor.AdvEdit4->text(), QStringLiteral("120.00")) << "ticking copies the retail price";
        Retype(editor.AdvEdit4, QStringLiteral("99"));
        EXPECT_EQ(editor.AdvEdit5->text(), QStringLiteral("99")) << "the member special price follows";
        // Typing into AdvEdit4 overwrites this box, so the member special price has to be entered
        // second; in the other order the 95 would be lost.
        Retype(editor.AdvEdit5, QStringLiteral("95"));
        editor.RadioButton3->click();
        // The mask has one digit per box, starting with Sunday: boxes 1 and 7 give 1000001.
        editor.CBox1->click();  // Sunday
        editor.CBox7->click();  // Saturday
        editor.RadioButton5->click();
        editor.CheckBox3->click();
        TypeRate(editor, QStringLiteral("金卡"), QStringLiteral("0.7"));
        // Located again so that the price is read from this member type's row, wherever the grid
        // stands after the edit. The rate applies to the retail price 120, not to the member price
        // 110 or the special price 99.
        ASSERT_TRUE(editor.CDS_Hydj.Locate(QStringLiteral("hylb"), QStringLiteral("金卡")));
        EXPECT_EQ(editor.CDS_Hydj.FieldByName(QStringLiteral("yhdj")).AsFloat(), 84.0) << "120 x 0.7";
        QTest::keyClick(&editor, Qt::Key_F5);
    });
    changePrice(*screen, QStringLiteral("10001"));
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // Read from left: discount 0.95, special price on, 99 and 95, date mode 2 for weekdays, both
    // pickers left at today, mask 1000001, and zsz_zt 1.
    EXPECT_EQ(rule("10001"), "0.95|1|99.0|95.0|2|" + today + "|" + today + "|1000001|1");
    // Only 金卡 was typed, yet 银卡 is stored as well, with rate 1. The discount 0.9 that Member_Type
    // holds for it is not taken over.
    EXPECT_EQ(value("select group_concat(hylx || '=' || dzl, ',') from (select * from Member_dzl where P_ID = '10001' order by hylx)"),
              "金卡=0.7,银卡=1.0");
    EXPECT_EQ(value("select count(*) from Part_Money_mx where p_id = '10001' and u_name = 'admin'"), "1");
    // The list was queried again and stands on the product, showing its rule.
    EXPECT_EQ(screen->CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString(), QStringLiteral("10001"));
    EXPECT_TRUE(screen->CDS_Spxx.FieldByName(QStringLiteral("sptj")).AsBoolean());

    TScriptedUiHandler again;
    expectEditor(again, [&](TF_selectcxsp& editor) {
        EXPECT_EQ(editor.AdvEdit3->text(), QStringLiteral("0.950"));
        EXPECT_TRUE(editor.CheckBox1->isChecked());
        EXPECT_EQ(editor.AdvEdit4->text(), QStringLiteral("99.00"));
        EXPECT_EQ(editor.AdvEdit5->text(), QStringLiteral("95.00"));
        EXPECT_TRUE(editor.RadioButton3->isChecked());
        EXPECT_EQ(editor.WeekdayMask(), QStringLiteral("1000001"));
        EXPECT_TRUE(editor.RadioButton5->isChecked());
        EXPECT_TRUE(editor.CheckBox3->isChecked()) << "a per-type rate row ticks the member-type scheme";
        ASSERT_TRUE(editor.CDS_Hydj.Locate(QStringLiteral("hylb"), QStringLiteral("金卡")));
        EXPECT_DOUBLE_EQ(editor.CDS_Hydj.FieldByName(QStringLiteral("dzl")).AsFloat(), 0.7);
        // Button2 closes the editor without saving.
        editor.Button2->click();
    });
    changePrice(*screen, QStringLiteral("10001"));
    EXPECT_TRUE(again.done());
}

// Five saves go to the same product one after the other, so each case also shows that the new rule
// replaces the previous one.
TEST_F(PriceEditor, DateModesAndRetailDiscountsAsStored)
{
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    struct Case {
        const char* what;
        QString discount;
        bool special;
        int mode;
        int lastDayOffset;   // the second picker, days after the first
        std::string stored;  // dzl|sptj|rq_zt|rq3
    } cases[] = {
        {"no date limit", "0.9", true, 0, 0, "0.9|1|0|"},
        {"a one-day range", "0.9", true, 1, 0, "0.9|1|1|"},
        {"a discount above 1 becomes 1", "1.2", false, 0, 0, "1.0|0|0|"},
        {"an empty discount is 1", "", false, 0, 0, "1.0|0|0|"},
        {"no special price: no mask, dates kept", "0.8", false, 2, 3, "0.8|0|2|"},
    };
    auto screen = openScreen();
    screen->Query();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScriptedUiHandler ui;
        expectEditor(ui, [&](TF_selectcxsp& editor) {
            Retype(editor.AdvEdit3, c.discount);
            // The special price is switched on for the moment in every case, so that mode, weekday
            // and dates are set while those controls are in use. The case's own value follows just
            // before saving.
            editor.CheckBox1->setChecked(true);
            (c.mode == 1 ? editor.RadioButton2 : c.mode == 2 ? editor.RadioButton3 : editor.RadioButton1)->click();
            // A weekday is ticked in every case although no case expects a mask: the first four
            // are not in weekday mode, and the fifth has its special price switched off again.
            editor.CBox3->setChecked(true);
            // The offset counts from the first picker, so 0 is a range of a single day, which is
            // accepted.
            editor.DateTimePicker2->setDate(editor.DateTimePicker1->date().addDays(c.lastDayOffset));
            editor.CheckBox1->setChecked(c.special);
            editor.Button1->click();
        });
        changePrice(*screen, QStringLiteral("10003"));
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
        EXPECT_EQ(value("select dzl || '|' || sptj || '|' || rq_zt || '|' || rq3 from Part_Money where P_ID = '10003'"), c.stored);
        EXPECT_EQ(value("select rq1 from Part_Money where P_ID = '10003'"), today) << "the dates are sent in every mode";
    }
}

// Every case ends in the same way: F5 tries to save, the message is answered, the editor is still
// visible with the focus on the control to correct, and Button2 closes it.
TEST_F(PriceEditor, RefusalsKeepTheEditorOpenAndStoreNothing)
{
    struct Case {
        const char* what;
        std::function<void(TF_selectcxsp&)> type;
        QString message;
        QString focus;
    } cases[] = {
        {"a zero discount", [](TF_selectcxsp& e) { Retype(e.AdvEdit3, QStringLiteral("0")); }, QStringLiteral("折扣必须大于0，请重新输入！"),
         QStringLiteral("AdvEdit3")},
        {"a negative discount", [](TF_selectcxsp& e) { Retype(e.AdvEdit3, QStringLiteral("-0.5")); },
         QStringLiteral("折扣必须大于0，请重新输入！"), QStringLiteral("AdvEdit3")},
        {"a retail price too large", [](TF_selectcxsp& e) { Retype(e.AdvEdit1, QStringLiteral("1000000000")); },
         QStringLiteral("零售价格金额过大，请重新输入！"), QStringLiteral("AdvEdit1")},
        {"a member special price too large",
         [](TF_selectcxsp& e) {
             // Ticking fills in the product's retail price first, so the amount typed next is the
             // only one out of range.
             e.CheckBox1->click();
             Retype(e.AdvEdit5, QStringLiteral("1000000000"));
         },
         QStringLiteral("会员特价金额过大，请重新输入！"), QStringLiteral("AdvEdit5")},
        {"a range ending before it starts",
         [](TF_selectcxsp& e) {
             e.CheckBox1->click();
             e.RadioButton2->click();
             // One day before the start is the nearest range that is refused; equal dates pass, as
             // the one-day case of the previous test shows.
             e.DateTimePicker2->setDate(e.DateTimePicker1->date().addDays(-1));
         },
         QStringLiteral("特价开始日期大于截止日期，请重新设置！"), QStringLiteral("DateTimePicker1")},
        {"weekdays without a day",
         [](TF_selectcxsp& e) {
             e.CheckBox1->click();
             // Weekday mode starts with no box ticked here. The focus is expected on CBox2, not on
             // the Sunday box CBox1.
             e.RadioButton3->click();
         },
         QStringLiteral("请选择特价商品的星期！"), QStringLiteral("CBox2")},
    };
    auto screen = openScreen();
    screen->Query();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScriptedUiHandler ui;
        expectEditor(ui, [&](TF_selectcxsp& editor) {
            c.type(editor);
            QTest::keyClick(&editor, Qt::Key_F5);
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(FocusName(&editor), c.focus);
            editor.Button2->click();
        });
        ui.expectMessage(QStringLiteral("系统信息"), c.message).withIcon(QMessageBox::Information);
        changePrice(*screen, QStringLiteral("10002"));
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
        // Both counts are joined as text, so "00" after each case rules out a product rule stored
        // without its member rates and the reverse.
        EXPECT_EQ(value("select count(*) from Part_Money") + value("select count(*) from Member_dzl"), "00");
    }
}

// The two limits are treated differently: a zero is refused with a message as the cell edit ends,
// while a rate above 1 is lowered to 1 and the save goes ahead.
TEST_F(PriceEditor, AMemberTypeRateOfZeroIsRefusedInTheGridAndAboveOneBecomesOne)
{
    auto screen = openScreen();
    screen->Query();
    TScriptedUiHandler ui;
    expectEditor(ui, [&](TF_selectcxsp& editor) {
        editor.CheckBox3->click();
        TypeRate(editor, QStringLiteral("银卡"), QStringLiteral("0"));
        ASSERT_TRUE(editor.CDS_Hydj.Locate(QStringLiteral("hylb"), QStringLiteral("银卡")));
        // The row falls back to 1, the value it had before the edit.
        EXPECT_EQ(editor.CDS_Hydj.FieldByName(QStringLiteral("dzl")).AsFloat(), 1.0) << "the refused rate is not kept";
        TypeRate(editor, QStringLiteral("金卡"), QStringLiteral("1.5"));
        QTest::keyClick(&editor, Qt::Key_F5);
    });
    ui.expectMessage(QString(), QStringLiteral("折扣必须大于0，请重新输入！"));
    changePrice(*screen, QStringLiteral("10002"));
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    // Both rates are 1.0 for different reasons: 银卡 kept its old value after the refusal, and 金卡
    // was lowered from 1.5.
    EXPECT_EQ(value("select group_concat(hylx || '=' || dzl, ',') from (select * from Member_dzl where P_ID = '10002' order by hylx)"),
              "金卡=1.0,银卡=1.0");
}

TEST_F(PriceEditor, AServerRefusalIsShownAndTheEditorStaysOpen)
{
    auto screen = openScreen();
    screen->Query();
    // Deleting after the query matters: a query made later would no longer list the product, and
    // the editor could not be opened on it.
    sql("delete from PartBasic where P_ID = '10002'");   // gone while the list still shows it
    TScriptedUiHandler ui;
    expectEditor(ui, [&](TF_selectcxsp& editor) {
        editor.Button1->click();
        EXPECT_TRUE(editor.isVisible());
        editor.Button2->click();
    });
    // Only a part of the text is compared, so whatever else the message says is left open.
    ui.expectMessageContaining(QStringLiteral("保存失败"), QStringLiteral("服务器返回错误！")).withIcon(QMessageBox::Information);
    changePrice(*screen, QStringLiteral("10002"));
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    EXPECT_EQ(value("select count(*) from Part_Money"), "0");
}

TEST_F(PriceEditor, BatchOverThreeProductsPricesEachFromItsOwnRetailPrice)
{
    // One of the three products already has a rule, so the batch has to overwrite a row as well as
    // create new ones; its zsz_zt of 1 ends up as 0.
    sql("insert into Part_Money (P_ID, dzl, zsz_zt) values ('10002', 1, 1)");
    auto screen = openScreen();
    screen->Query();
    // With more than one row selected, the button opens the batch dialog in place of the single
    // editor.
    selectProducts(*screen, {QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("10003")});
    TScriptedUiHandler ui;
    ui.onDialog(QStringLiteral("F_pltj"), [&](QDialog*) {
        TF_pltj& dialog = *F_pltj;
        EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral("批量调价(共选择了3个商品)"));
        Retype(dialog.AdvEdit1, QStringLiteral("0.95"));
        dialog.CheckBox1->click();
        // The two rates are applied to each product's retail price: 120 gives 108 and 96, 150
        // gives 135 and 120, 50 gives 45 and 40. The member rate does not start from the member
        // price, which would give 88 for the first product.
        Retype(dialog.AdvEdit2, QStringLiteral("0.9"));
        Retype(dialog.AdvEdit3, QStringLiteral("0.8"));
        dialog.RadioButton3->click();
        // Monday is the second digit of the mask, hence 0100000.
        dialog.CBox2->click();  // Monday
        QTest::keyClick(&dialog, Qt::Key_F5);
    });
    screen->Button2->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    EXPECT_EQ(value("select group_concat(P_ID || '=' || tjje || '/' || hytjje || '/' || rq3 || '/' || zsz_zt, ',') from "
                    "(select * from Part_Money order by P_ID)"),
              "10001=108.0/96.0/0100000/0,10002=135.0/120.0/0100000/0,10003=45.0/40.0/0100000/0");
    // The log gets one entry per product and not one per batch.
    EXPECT_EQ(value("select count(*) from Part_Money_mx"), "3");
    EXPECT_EQ(value("select count(*) from PartBasic where P_RetailPrice <> 120 and P_ID = '10001'"), "0")
        << "the batch leaves the prices themselves alone";
}

TEST_F(PriceEditor, TheBatchDialogRefusesZeroRatesAndAnEmptyWeekdayMaskAndNothingIsStored)
{
    struct Case {
        const char* what;
        std::function<void(TF_pltj&)> type;
        QString message;
    } cases[] = {
        {"a zero retail discount", [](TF_pltj& d) { Retype(d.AdvEdit1, QStringLiteral("0")); }, QStringLiteral("折扣必须大于0，请重新输入！")},
        {"a negative special rate",
         [](TF_pltj& d) {
             // The special rates are checked once the special price is switched on, so it is
             // ticked before the rate is spoiled.
             d.CheckBox1->click();
             Retype(d.AdvEdit2, QStringLiteral("-0.9"));
         },
         QStringLiteral("折扣必须大于0，请重新输入！")},
        {"weekdays without a day",
         [](TF_pltj& d) {
             d.CheckBox1->click();
             d.RadioButton3->click();
         },
         QStringLiteral("请选择特价商品的星期！")},
    };
    auto screen = openScreen();
    screen->Query();
    // Selected once for all cases, so each pass also relies on the selection surviving a refused
    // and cancelled dialog.
    selectProducts(*screen, {QStringLiteral("10001"), QStringLiteral("10003")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScriptedUiHandler ui;
        ui.onDialog(QStringLiteral("F_pltj"), [&](QDialog* d) {
            c.type(*F_pltj);
            QTest::keyClick(d, Qt::Key_F5);
            EXPECT_TRUE(d->isVisible());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        ui.expectMessage(QStringLiteral("系统信息"), c.message);
        screen->Button2->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    }
    // Neither a rule nor a log entry may be left after the three refused attempts.
    EXPECT_EQ(value("select count(*) from Part_Money") + value("select count(*) from Part_Money_mx"), "00");
}

TEST_F(PriceEditor, OneSelectedRowOpensTheSingleEditor)
{
    auto screen = openScreen();
    screen->Query();
    selectProducts(*screen, {QStringLiteral("10003")});
    TScriptedUiHandler ui;
    ui.onDialog(QStringLiteral("F_selectcxsp"), [](QDialog* d) {
        EXPECT_EQ(static_cast<TF_selectcxsp*>(d)->Label_P_ID->text(), QStringLiteral("10003"));
        d->reject();
    });
    // Enter in the grid takes the same way as the price button, and a single selected row leads to
    // the editor for one product.
    QTest::keyClick(screen->DBGridEh1, Qt::Key_Return);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
}

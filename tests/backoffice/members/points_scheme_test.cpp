// The points scheme screen, the class-rate dialog and the clearing of members' points, driven
// against a real server.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/members/f_m_typebasic.h"
#include "backoffice/members/f_member_jffa.h"
#include "backoffice/members/f_splxjf.h"
#include "common/grid/db_grid_eh.h"

#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

using namespace backoffice_testing;

namespace {

// Sets up two member types and a small class tree, and gives the tests short ways to write and
// read the scheme in Member_JF. Most tests build TF_member_jffa after storing what it should load,
// act on its controls with the expected messages already registered, and compare the stored values
// afterwards. Building a second screen is how a test sees what a later load would show.
class PointsScheme : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // Class 00000002 has the child 00000003, which has the child 00000004, and 00000005 stands
        // beside them. This depth lets a test tell direct sub-classes from deeper ones, and the
        // rates 0.5 and 2 show whether those rows were touched.
        sql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx, sjbz) values ('普通会员', 1, 10, 0, 0, '无'), "
            "('金卡', 0.9, 5, 0, 0, '无');"
            "insert into Part_Class (id, Father_Num, Child_Num, NoteName, jf) values (2, '00000001', '00000002', '奶粉', 0), "
            "(3, '00000002', '00000003', '婴儿奶粉', 0), (4, '00000003', '00000004', '一段', 0.5), (5, '00000001', '00000005', '玩具', 2)");
    }
    // There is no where clause: the table is treated as holding a single scheme. The row must
    // exist already, since an update adds none.
    void scheme(const std::string& assignments) { sql("update Member_JF set " + assignments); }
    // Takes any column expression, so several columns can be joined with '|' and compared as one
    // string.
    std::string stored(const char* columns) { return value(std::string("select ") + columns + " from Member_JF"); }
    // A statement on the scheme that the server refuses from now on.
    void refuseUpdatesOf(const char* table)
    {
        // The trigger stays for the rest of the test. Reading still works, so a screen can load
        // while its saves fail with this text.
        sql(std::string("create trigger refuse_update before update on ") + table + " begin select raise(abort, '数据已锁定'); end");
    }
    static QTreeWidgetItem* ClassNode(const TF_member_jffa& screen, const char* code)
    {
        // Looks the node up by its class code. Callers that keep the pointer check it for null
        // first.
        return FindNodeByCode(screen.TreeList1, QString::fromLatin1(code));
    }
};

TEST_F(PointsScheme, TheStoredSchemeIsShownAsItStands)
{
    // The expected start date where the stored one is empty or cannot be read as a date.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const struct {
        const char* row;
        const char* rule;        // the chosen rule button
        bool perAmountEditable;
        bool multipleOn;
        const char* from;        // nullptr: today
        const char* weekdays;    // the boxes ticked, Sunday first
        const char* multiple;
        bool paymentOn;
        const char* pointsPerYuan;
    } cases[] = {
        {"jf_zt = 0, jf_je = 10.5, jf_jf = 1.25, jf_Double_zt = 1, rq1 = '2026-05-01', rq2 = '2026-05-03', jf_Double_sl = 2, jfxf = 100",
         "RadioButton1", true, true, "2026-05-01", "0000000", "2", true, "100"},
        {"jf_zt = 2, jf_Double_zt = 2, rq3 = '1000001', jf_Double_sl = 3, jfxf = 0", "RadioButton3", false, true, nullptr, "1000001",
         "3", false, "0"},
        // A rule the screen does not know shows as the member-type rule.
        {"jf_zt = 7, jf_Double_zt = 1, rq1 = 'not a date'", "RadioButton2", false, true, nullptr, "0000000", "0", false, "0"},
        {"jf_zt = 1, jf_Double_zt = 2, rq3 = ''", "RadioButton2", false, true, nullptr, "0000000", "0", false, "0"},
        {"jf_zt = 1, jf_Double_zt = 0, rq3 = '1111111'", "RadioButton2", false, false, nullptr, "0000000", "0", false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Each case names only some columns, so the rest are reset first. Without this the third
        // case would inherit jf_Double_sl = 3 from the second and show a multiple of 3 instead of
        // 0.
        scheme("jf_zt = 1, jf_je = 0, jf_jf = 0, jf_Double_zt = 0, rq1 = '', rq2 = '', rq3 = '', jf_Double_sr = 0, jf_Double_sl = 0, "
               "jfxf = 0, jf_tjsp = 0");
        scheme(c.row);
        // Built inside the loop and after the update, because the scheme is read on construction.
        TF_member_jffa screen;
        EXPECT_TRUE(Control<QRadioButton>(&screen, QString::fromLatin1(c.rule))->isChecked());
        // The amount box is open only under the rule of RadioButton1.
        EXPECT_EQ(screen.Edit1->isEnabled(), c.perAmountEditable);
        EXPECT_EQ(screen.CheckBox2->isChecked(), c.multipleOn);
        EXPECT_EQ(screen.DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")), c.from ? QString::fromLatin1(c.from) : today);
        QString ticked;
        // Rebuilds the stored form from the boxes: '1000001' ticks the first and the last. In the
        // last case rq3 is '1111111' but the mode is 0, and no box may be ticked.
        for (QCheckBox* box : screen.Weekday) ticked += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(ticked, QString::fromLatin1(c.weekdays));
        EXPECT_EQ(screen.Edit3->text(), QString::fromLatin1(c.multiple));
        // The tick has no column of its own; it follows from jfxf. 100 ticks the box and opens
        // Edit4, 0 does neither.
        EXPECT_EQ(screen.CheckBox11->isChecked(), c.paymentOn);
        EXPECT_EQ(screen.Edit4->isEnabled(), c.paymentOn);
        EXPECT_EQ(screen.Edit4->text(), QString::fromLatin1(c.pointsPerYuan));
    }
}

// The three save buttons each store their own part of the scheme, so the stored columns are
// checked after each click and then again through newly built screens.
TEST_F(PointsScheme, EachSaveStoresWhatWasChosenAndTheNextLoadShowsItExactly)
{
    TScriptedUiHandler ui;
    {
        TF_member_jffa screen;
        EXPECT_TRUE(screen.RadioButton2->isChecked()); // the new set's rule
        // The rule is chosen before the typing, as the amount box is disabled under the rule that
        // was loaded.
        screen.RadioButton1->click();
        Retype(screen.Edit1, QStringLiteral("12.5"));
        Retype(screen.Edit2, QStringLiteral("1.25"));
        screen.CheckBox1->click();
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存完成！"));
        screen.Button1->click();
        // A ticked box is stored as -1, not 1.
        EXPECT_EQ(stored("jf_zt || '|' || jf_je || '|' || jf_jf || '|' || jf_tjsp"), "0|12.5|1.25|-1");

        screen.CheckBox2->click();
        screen.RadioButton5->click();
        screen.Weekday[0]->click(); // 星期日
        screen.Weekday[6]->click(); // 星期六
        // The weekday mode is chosen, yet the dates are set as well: both are stored, so changing
        // the mode does not lose the other choice.
        screen.DateTimePicker1->setDate(QDate(2026, 6, 1));
        screen.DateTimePicker2->setDate(QDate(2026, 6, 30));
        screen.CheckBox10->click();
        Retype(screen.Edit3, QStringLiteral("3"));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存完成！"));
        screen.Button2->click();
        // Mode 2 is the weekday choice, and the digits of rq3 run from Sunday to Saturday, so the
        // two ticked days give 1000001.
        EXPECT_EQ(stored("jf_Double_zt || '|' || rq1 || '|' || rq2 || '|' || rq3 || '|' || jf_Double_sr || '|' || jf_Double_sl"),
                  "2|2026-06-01|2026-06-30|1000001|-1|3");

        screen.CheckBox11->click();
        Retype(screen.Edit4, QStringLiteral("100"));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存完成！"));
        screen.Button3->click();
        EXPECT_EQ(stored("jfxf"), "100.0");
    }
    // The first screen is gone by now, so what this one shows can come only from the database.
    TF_member_jffa again;
    EXPECT_TRUE(again.RadioButton1->isChecked());
    // 12.5 was typed and stored; the box shows amounts with two decimals.
    EXPECT_EQ(again.Edit1->text(), QStringLiteral("12.50"));
    EXPECT_EQ(again.Edit2->text(), QStringLiteral("1.25"));
    EXPECT_TRUE(again.CheckBox1->isChecked());
    EXPECT_TRUE(again.RadioButton5->isChecked());
    EXPECT_TRUE(again.Weekday[0]->isChecked() && again.Weekday[6]->isChecked() && !again.Weekday[1]->isChecked());
    EXPECT_TRUE(again.CheckBox10->isChecked());
    EXPECT_EQ(again.Edit3->text(), QStringLiteral("3"));
    EXPECT_TRUE(again.CheckBox11->isChecked());
    EXPECT_EQ(again.Edit4->text(), QStringLiteral("100"));

    // Switched off, and a payment count of 0: both come back off.
    again.CheckBox2->click();
    // The boxes are cleared directly rather than clicked, so the result does not depend on which
    // were ticked.
    for (QCheckBox* box : again.Weekday) box->setChecked(false);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存完成！"));
    again.Button2->click();
    EXPECT_EQ(stored("jf_Double_zt || '|' || rq3"), "0|0000000");
    // CheckBox11 stays ticked while the count becomes 0. The next load must still show it off,
    // because the tick is derived from the count.
    Retype(again.Edit4, QStringLiteral("0"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存完成！"));
    again.Button3->click();
    TF_member_jffa third;
    EXPECT_FALSE(third.CheckBox11->isChecked());
    EXPECT_FALSE(third.CheckBox2->isChecked());
    EXPECT_TRUE(ui.done());
}

TEST_F(PointsScheme, TextThatIsNoNumberIsRefusedAndNeverReachesTheServer)
{
    // Values other than zero throughout, so that a partial or zeroing update would be noticed in
    // the comparison at the end.
    scheme("jf_zt = 0, jf_je = 10, jf_jf = 1, jf_Double_zt = 1, jf_Double_sl = 2, jfxf = 50");
    // Taken before any click and compared after the last one, which covers the refused saves
    // together.
    const std::string before = stored("jf_zt || jf_je || jf_jf || jf_Double_zt || jf_Double_sl || jfxf || rq1");
    TF_member_jffa screen;
    screen.CheckBox11->click();
    screen.CheckBox11->click(); // ticked again: the count box is open
    // Each text is paired with the save button that reads its box. The first two begin with a
    // valid number, so a check of the leading digits would not be enough, and 1.5 is refused
    // because the multiple must be a whole number.
    const struct {
        QLineEdit* box;
        QPushButton* save;
        const char* pasted;
    } cases[] = {
        {screen.Edit1, screen.Button1, "1,jf_zt=2"},
        {screen.Edit2, screen.Button1, "1;update Member_JF set jfxf=9"},
        {screen.Edit3, screen.Button2, "2x"},
        {screen.Edit3, screen.Button2, "1.5"},
        {screen.Edit4, screen.Button3, "abc"},
    };
    TScriptedUiHandler ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        // The old text is put back after each case. Edit1 and Edit2 share Button1, so a bad text
        // left in the first would raise the message meant for the second.
        const QString kept = c.box->text();
        c.box->setFocus();
        c.box->selectAll();
        c.box->insert(QString::fromLatin1(c.pasted)); // what a paste does; the key filter sees no keys
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入正确的数字！"));
        c.save->click();
        EXPECT_EQ(FocusName(&screen), c.box->objectName());
        c.box->setText(kept);
    }
    // "每消费" with 0 yuan would give points without end.
    Retype(screen.Edit1, QStringLiteral("0"));
    // Zero is a number and passes the first check, so this is a separate rule with its own
    // message.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("消费金额必须大于0，请重新输入！"));
    screen.Button1->click();
    EXPECT_EQ(stored("jf_zt || jf_je || jf_jf || jf_Double_zt || jf_Double_sl || jfxf || rq1"), before);
    EXPECT_TRUE(ui.done());
}

TEST_F(PointsScheme, ASaveTheServerRefusesReportsTheRefusalAndNoSuccess)
{
    TF_member_jffa screen;
    refuseUpdatesOf("Member_JF");
    TScriptedUiHandler ui;
    // Nothing is typed, so the loaded values pass the screen's own checks and each save gets as
    // far as the database.
    for (QPushButton* save : {screen.Button1, screen.Button2, screen.Button3}) {
        SCOPED_TRACE(save->objectName().toStdString());
        // Only part of the text is compared, since the trigger's words arrive inside a longer
        // message.
        ui.expectMessageContaining(QString(), QStringLiteral("数据已锁定"));
        save->click();
    }
    EXPECT_TRUE(ui.done());
    // A success message after the refusal would be just as wrong as a missing refusal, so the
    // whole record of messages is searched.
    for (const TMessageRequest& m : ui.messages()) EXPECT_NE(m.text, QStringLiteral("保存完成！"));
}

TEST_F(PointsScheme, AClassRateReachesItsDirectSubClassesOnlyWhenAsked)
{
    TF_member_jffa screen;
    // The same node is used to the end of the test, so the screen has to update it in place rather
    // than rebuild the tree.
    QTreeWidgetItem* milk = ClassNode(screen, "00000002");
    ASSERT_TRUE(milk);
    EXPECT_EQ(ClassNode(screen, "00000004")->text(1), QStringLiteral("0.50"));
    TScriptedUiHandler ui;
    ui.onDialog("F_splxjf", [](QDialog* dlg) {
        auto* d = static_cast<TF_splxjf*>(dlg);
        EXPECT_EQ(d->Label2->text(), QStringLiteral("奶粉"));
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("0.00"));
        Retype(d->Edit1, QStringLiteral("1.5"));
        // Asks for the direct sub-classes to get the rate too.
        d->CheckBox1->click();
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
    // Emitting the signal stands for the double click and needs no mouse position. It returns
    // after the dialog has closed and the tree has been updated.
    emit screen.TreeList1->itemDoubleClicked(milk, 0);
    // 00000002 and its child 00000003 take 1.5; the grandchild keeps 0.5 and the neighbour 2.0.
    // The inner select fixes the order in which the rows are joined, and id 1 is left out.
    EXPECT_EQ(value("select group_concat(Child_Num || '=' || jf, ' ') from (select * from Part_Class where id > 1 order by id)"),
              "00000002=1.5 00000003=1.5 00000004=0.5 00000005=2.0");
    EXPECT_EQ(milk->text(1), QStringLiteral("1.50"));
    EXPECT_EQ(ClassNode(screen, "00000003")->text(1), QStringLiteral("1.50"));
    // The rate is held three times in a node: in the second column, in the caption behind a
    // semicolon, and as a number. They must change together.
    EXPECT_EQ(NodeData(milk).Caption, QStringLiteral("奶粉;1.50"));
    EXPECT_EQ(NodeData(milk).jf, engine::Money::fromDouble(1.5));

    // Without the box only the class; an empty box is 0; text that is no number is refused.
    ui.onDialog("F_splxjf", [](QDialog* dlg) {
        auto* d = static_cast<TF_splxjf*>(dlg);
        d->Edit1->setFocus();
        d->Edit1->selectAll();
        // Inserted rather than typed, so the text gets past any filter on keys and meets the check
        // made on saving.
        d->Edit1->insert(QStringLiteral("1 or 1=1"));
        d->Button1->click();
        EXPECT_TRUE(d->isVisible());
        Retype(d->Edit1, QString());
        // F5 saves as Enter does.
        QTest::keyClick(d->Edit1, Qt::Key_F5);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入正确的数字！"));
    emit screen.TreeList1->itemDoubleClicked(milk, 0);
    // Only class 2 went to 0; its child keeps the 1.5 from the first round.
    EXPECT_EQ(value("select group_concat(jf, ' ') from (select * from Part_Class where id in (2, 3) order by id)"), "0.0 1.5");
    EXPECT_EQ(milk->text(1), QStringLiteral("0.00"));

    // A refused update leaves the tree as stored.
    refuseUpdatesOf("Part_Class");
    ui.onDialog("F_splxjf", [](QDialog* dlg) {
        auto* d = static_cast<TF_splxjf*>(dlg);
        Retype(d->Edit1, QStringLiteral("9"));
        d->Button1->click();
    });
    ui.expectMessageContaining(QString(), QStringLiteral("数据已锁定"));
    emit screen.TreeList1->itemDoubleClicked(milk, 0);
    // Still the stored 0.00 and not the 9 that was typed: the node may change only after the
    // server has accepted.
    EXPECT_EQ(milk->text(1), QStringLiteral("0.00"));
    EXPECT_TRUE(ui.done());
}

TEST_F(PointsScheme, ADoubleClickedMemberTypeIsChangedAndStaysCurrent)
{
    TF_member_jffa screen;
    EXPECT_FALSE(screen.DBGridEh1->ColumnVisible(screen.DBGridEh1->ColumnOfField(QStringLiteral("Dzl"))));
    // The record is chosen first, because the dialog opens with the current one.
    screen.CDS_Hylx.SetRecNo(2);
    TScriptedUiHandler ui;
    ui.onDialog("F_M_TypeBasic", [](QDialog* dlg) {
        auto* d = static_cast<TF_M_TypeBasic*>(dlg);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改会员类型"));
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("金卡"));
        Retype(d->Edit5, QStringLiteral("2.5"));
        d->Button1->click();
    });
    // Model rows count from 0, so row 1 is record 2.
    emit screen.DBGridEh1->doubleClicked(screen.DBGridEh1->model()->index(1, 0));
    // The list is brought up to date after the change and must return to the same record, not to
    // the first.
    EXPECT_EQ(screen.CDS_Hylx.RecNo(), 2);
    EXPECT_EQ(screen.CDS_Hylx.FieldByName(QStringLiteral("M_T_Jf")).AsFloat(), 2.5);
    // Only the points were retyped; the discount 0.9, whose column is hidden here, has to survive
    // the save.
    EXPECT_EQ(value("select M_T_Jf || '|' || Dzl from Member_Type where M_T_Name = '金卡'"), "2.5|0.9");
    EXPECT_TRUE(ui.done());
}

// --- clearing ----------------------------------------------------------------------------------------

class MemberClearingScreen : public PointsScheme {
protected:
    void SetUp() override
    {
        PointsScheme::SetUp();
        // The balances differ and most are not zero, so it shows which column was cleared and for
        // whom.
        sql("insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Consume, M_Money) values "
            "('1', '甲', '金卡', 120, 880, 50), ('2', '乙', '普通会员', 30, 99.5, 0);"
            "insert into Users (id, U_Name, U_Pass, U_Ht, U_Member) values ('7', '店员', '', 1, '111111111111')");
    }
    // The program's login as the server records it.
    void registerLogin(const QString& name)
    {
        // Sets the program's own idea of the operator and then tells the server the same name. A
        // test that wants the two to differ must change U_Name after this call.
        U_Name = name;
        // A failed assertion in this helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(CallServer([&](TServerMethods1Client& s, QString& m) { return s.czydl(Client_Database, m, name, sGUID, 61); }));
    }
    // One group per member, as points/consumption/money, for example 120/880.0/50.0.
    std::string balances() { return value("select group_concat(M_Integral || '/' || M_Consume || '/' || M_Money, ' ') from Member"); }
};

TEST_F(MemberClearingScreen, AnOperatorOtherThanAdminIsRefusedBeforeAnythingIsSent)
{
    registerLogin(QStringLiteral("店员"));
    TF_member_jffa screen;
    // Something is chosen for clearing, so the refusal is due to the operator and not to an empty
    // choice.
    screen.CheckBox12->click();
    TScriptedUiHandler ui;
    // No question is expected: the operator is checked before the confirmation is asked.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该功能只能admin用户操作！"));
    screen.Button4->click();
    EXPECT_EQ(balances(), "120/880.0/50.0 30/99.5/0.0");
    EXPECT_TRUE(ui.done());
}

TEST_F(MemberClearingScreen, TheServerClearsOnlyForAProgramWhoseLoggedInOperatorIsAdmin)
{
    TF_member_jffa screen;
    screen.CheckBox12->click();
    screen.CheckBox13->click();
    TScriptedUiHandler ui;

    // The program says admin, but the login it registered is the clerk's.
    registerLogin(QStringLiteral("店员"));
    // Must follow registerLogin, which sets U_Name itself. Now the screen's own check passes and
    // the server's check has to decide.
    U_Name = QStringLiteral("admin");
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("确定要执行该功能吗?")).answer(QMessageBox::Yes).withDefault(QMessageBox::No);
    // Same wording as the local refusal, but with the server's prefix, which shows where it came
    // from.
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！该功能只能admin用户操作！"));
    screen.Button4->click();
    EXPECT_EQ(balances(), "120/880.0/50.0 30/99.5/0.0");

    // Registers again under the same sGUID, so from here the server also sees admin.
    registerLogin(QStringLiteral("admin"));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("确定要执行该功能吗?")).answer(QMessageBox::No);
    screen.Button4->click();
    // Both sides would allow the clearing now, so the unchanged balances are due to the No alone.
    EXPECT_EQ(balances(), "120/880.0/50.0 30/99.5/0.0");

    screen.CheckBox13->click(); // points only
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("确定要执行该功能吗?")).answer(QMessageBox::Yes);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("清除完成！"));
    screen.Button4->click();
    // The points of both members are 0, while consumption and money stand as before.
    EXPECT_EQ(balances(), "0/880.0/50.0 0/99.5/0.0");
    EXPECT_TRUE(ui.done());
}

} // namespace

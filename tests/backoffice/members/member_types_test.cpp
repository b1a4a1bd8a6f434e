// The member type list and the member type dialog, driven against a real server.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/f_m_typebasic.h"
#include "backoffice/members/f_member_hylx.h"
#include "common/grid/db_grid_eh.h"


using namespace backoffice_testing;

namespace {

// Each test starts from two stored types and one member who holds 金卡. A test registers its dialog
// steps and expected messages on a scripted handler first, then opens the dialog or clicks the
// screen, and afterwards reads the database with value(). That order matters because a modal
// dialog blocks its opener until the scripted steps have closed it.
class MemberTypes : public MasterDataSession {
protected:
    void SetUp() override
    {
        // The base set-up runs first and the rows go into the database it prepares. Member 8001 is
        // there so that a rename can be followed into Member and a delete of 金卡 can be refused.
        MasterDataSession::SetUp();
        sql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx, sjbz) values "
            "('普通会员', 1, 10, 0, 0, '无'), ('金卡', 0.85, 5, 1000, 5000, '升级区间为：1000元至5000元');"
            "insert into Member (M_ID, M_Name, M_Type) values ('8001', '周小', '金卡')");
    }
    // Fills the dialog as a person would: the name, then each box in the Enter order.
    static void Fill(TF_M_TypeBasic* d, const QString& name, const QString& rate, const QString& lower = QStringLiteral("0"),
                     const QString& upper = QStringLiteral("0"), const QString& perPoint = QStringLiteral("0"))
    {
        // All five boxes are rewritten, so an argument left out puts "0" over whatever the dialog
        // had loaded.
        Retype(d->Edit1, name);
        Retype(d->Edit2, rate);
        Retype(d->Edit3, lower);
        Retype(d->Edit4, upper);
        Retype(d->Edit5, perPoint);
    }
};

TEST_F(MemberTypes, ARateOfZeroOrBelowOrAboveOneIsRefusedAndTheTypingKept)
{
    // The table sits on both ends of the range: 0.00 is refused but 0.01 is saved, 1 is saved but
    // 1.01 is refused. An empty box counts as refused, not as a default rate.
    const struct {
        const char* rate;
        bool saved;
    } cases[] = {{"0", false},  {"0.00", false}, {"-0.5", false}, {"-1", false}, {"", false},
                 {"1.01", false}, {"0.01", true}, {"1", true},     {"0.9", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Each case gets its own name, 类型1 to 类型9, because the server refuses a name that exists
        // and the count at the end must concern this case alone.
        const QString name = QStringLiteral("类型%1").arg(++n);
        TF_M_TypeBasic dialog;
        TScriptedUiHandler ui;
        ui.onDialog("F_M_TypeBasic", [&](QDialog* dlg) {
            auto* d = static_cast<TF_M_TypeBasic*>(dlg);
            Fill(d, name, QString::fromLatin1(c.rate));
            QTest::keyClick(d->Edit5, Qt::Key_Return); // Enter in the last box saves
            // A saved case has already closed the dialog, so the checks that follow are for
            // refused input only.
            if (c.saved) return;
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(FocusName(d), QStringLiteral("Edit2"));
            EXPECT_EQ(d->Edit1->text(), name);
            EXPECT_EQ(d->Edit2->text(), QString::fromLatin1(c.rate));
            // A refusal leaves the dialog open; without this cancel ShowModal would not return.
            d->Button2->click();
        });
        if (!c.saved) ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("折扣率应该大于0小于1，请重新输入！"));
        EXPECT_EQ(ShowModal(dialog), c.saved ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_TRUE(ui.done());
        // The result code alone would not prove the save, so the row is counted too: 1 for an
        // accepted rate, 0 for a refused one.
        EXPECT_EQ(value("select count(*) from Member_Type where M_T_Name = '" + name.toStdString() + "'"), c.saved ? "1" : "0");
    }
}

// One dialog goes through three refusals and then a save, which shows that a refusal does not lose
// what was typed before it.
TEST_F(MemberTypes, TheDialogChecksNameAndRangeAndStoresWhatWasTyped)
{
    TF_M_TypeBasic dialog;
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("1.00"));
    for (QLineEdit* box : {dialog.Edit3, dialog.Edit4, dialog.Edit5}) EXPECT_EQ(box->text(), QStringLiteral("0.00"));
    TScriptedUiHandler ui;
    ui.onDialog("F_M_TypeBasic", [](QDialog* dlg) {
        auto* d = static_cast<TF_M_TypeBasic*>(dlg);
        d->Button1->click(); // no name
        EXPECT_EQ(FocusName(d), QStringLiteral("Edit1"));
        // The blanks around the name are deliberate: the query at the end finds the row as 银卡
        // without them. The range fails by a hair, 499.99 against 500.
        Fill(d, QStringLiteral(" 银卡 "), QStringLiteral("0.95"), QStringLiteral("500"), QStringLiteral("499.99"), QStringLiteral("8"));
        d->Button1->click(); // upper end below the lower end
        EXPECT_EQ(FocusName(d), QStringLiteral("Edit3"));
        Retype(d->Edit4, QStringLiteral("500"));
        // 金卡 comes from SetUp, so this name passes the dialog's own checks and only the server can
        // refuse it.
        Retype(d->Edit1, QStringLiteral("金卡"));
        d->Button1->click(); // the server refuses the name: the dialog keeps everything
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->Edit3->text(), QStringLiteral("500"));
        Retype(d->Edit1, QStringLiteral(" 银卡 "));
        d->Button1->click(); // equal ends are a range
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("会员类型不能为空！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("升级区间上限不能大于下限，请重新输入！"));
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！会员类型已经存在：金卡"));
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(ui.done());
    // The text in sjbz was never typed. It is derived from the range, here 500 to 500, and written
    // without decimals.
    EXPECT_EQ(value("select Dzl || '|' || M_T_Jf || '|' || sx || '|' || xx || '|' || sjbz from Member_Type where M_T_Name = '银卡'"),
              "0.95|8.0|500.0|500.0|升级区间为：500元至500元");
}

TEST_F(MemberTypes, EnterWalksNameRateRangeAndPointsAndEscCancels)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_M_TypeBasic", [](QDialog* dlg) {
        auto* d = static_cast<TF_M_TypeBasic*>(dlg);
        d->Edit1->setFocus();
        TypeText(d->Edit1, QStringLiteral("会员日"));
        for (const char* next : {"Edit2", "Edit3", "Edit4", "Edit5"}) {
            // The key goes to whichever box has the focus now, not to a fixed one, so the loop
            // follows the real chain and a wrong hop fails at once.
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            EXPECT_EQ(FocusName(d), QString::fromLatin1(next));
        }
        // A name has been typed by now, so the count of 0 below shows that Esc drops real input.
        QTest::keyClick(d->Edit5, Qt::Key_Escape);
    });
    TF_M_TypeBasic dialog;
    EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    EXPECT_EQ(value("select count(*) from Member_Type where M_T_Name = '会员日'"), "0");
    EXPECT_TRUE(ui.done());
}

TEST_F(MemberTypes, TheListAddsChangesAndDeletesThroughTheServer)
{
    TF_member_hylx screen;
    // An assertion that stops the test, because the record numbers used below rely on exactly two
    // rows at the start.
    ASSERT_EQ(screen.CDS_Hylx.RecordCount(), 2);
    EXPECT_FALSE(screen.DBGridEh1->ColumnVisible(screen.DBGridEh1->ColumnOfField(QStringLiteral("xx"))));
    TScriptedUiHandler ui;

    ui.onDialog("F_M_TypeBasic", [](QDialog* dlg) {
        auto* d = static_cast<TF_M_TypeBasic*>(dlg);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("添加会员类型"));
        Fill(d, QStringLiteral("钻石卡"), QStringLiteral("1.00"));
        d->Button1->click();
    });
    screen.Button1->click();
    ASSERT_EQ(screen.CDS_Hylx.RecordCount(), 3);
    // The added row becomes the current one.
    EXPECT_EQ(screen.CDS_Hylx.RecNo(), 3);
    // Fill left both ends of the range at 0, and such a type gets 无 instead of a range text.
    EXPECT_EQ(screen.CDS_Hylx.FieldByName(QStringLiteral("sjbz")).AsString(), QStringLiteral("无"));

    // Record 2 is 金卡, the type held by member 8001.
    screen.CDS_Hylx.SetRecNo(2);
    ui.onDialog("F_M_TypeBasic", [](QDialog* dlg) {
        auto* d = static_cast<TF_M_TypeBasic*>(dlg);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改会员类型"));
        // The dialog keeps the stored name apart from Edit1, which is about to be retyped.
        EXPECT_EQ(d->M_T_Name, QStringLiteral("金卡"));
        EXPECT_EQ(d->Edit2->text(), QStringLiteral("0.85"));
        EXPECT_EQ(d->Edit3->text(), QStringLiteral("1000.00"));
        Retype(d->Edit1, QStringLiteral("白金卡"));
        Retype(d->Edit2, QStringLiteral("0.8"));
        d->Button1->click();
    });
    screen.Button2->click();
    EXPECT_EQ(screen.CDS_Hylx.RecNo(), 2);
    EXPECT_EQ(screen.CDS_Hylx.FieldByName(QStringLiteral("M_T_Name")).AsString(), QStringLiteral("白金卡"));
    // The rename must reach the members as well; otherwise 8001 would point at a type that no
    // longer exists.
    EXPECT_EQ(value("select M_Type from Member where M_ID = '8001'"), "白金卡");
    EXPECT_EQ(value("select Dzl from Member_Type where M_T_Name = '白金卡'"), "0.8");

    // A type in use stays; No deletes nothing; Yes deletes an unused one.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该会员类型?")).answer(QMessageBox::Yes).withDefault(QMessageBox::No);
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！该会员类型正在使用，不能删除！"));
    // The current record is still 2, now 白金卡 and held by 8001. The question is answered Yes, so
    // the refusal comes from the server and the count stays 3.
    screen.Button3->click();
    EXPECT_EQ(screen.CDS_Hylx.RecordCount(), 3);
    // Record 3 is 钻石卡, which no member holds.
    screen.CDS_Hylx.SetRecNo(3);
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该会员类型?")).answer(QMessageBox::No);
    screen.Button3->click();
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该会员类型?")).answer(QMessageBox::Yes);
    screen.Button3->click();
    EXPECT_EQ(screen.CDS_Hylx.RecordCount(), 2);
    EXPECT_EQ(value("select group_concat(M_T_Name) from Member_Type"), "普通会员,白金卡");
    EXPECT_TRUE(ui.done());
}

TEST_F(MemberTypes, WithAnEmptyListNothingIsAskedOrSent)
{
    // The rows go before the screen is built, because the screen loads its list on construction.
    sql("delete from Member; delete from Member_Type");
    TF_member_hylx screen;
    TScriptedUiHandler ui; // any message or dialog would fail the test
    // Change and delete need a current record. Adding does not, so Button1 is left out here.
    screen.Button2->click();
    screen.Button3->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

} // namespace

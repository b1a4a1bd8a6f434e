// Members at the till as a cashier enters them: typed, searched or swiped in, with their password,
// online and on the local file alike; the prices that follow; the member's counted-service uses.
#include "pos/sale_screen_fixture.h"

#include "common/card/read_ic.h"
#include "common/grid/db_grid_eh.h"
#include "common/ui/controls.h"
#include "pos/member/f_select_jc.h"
#include "pos/member/f_select_member.h"
#include "common/members/f_memberbasic.h"
#include "pos/member/f_selecthy.h"
#include "pos/member/member_box.h"
#include "pos/member/till_member.h"
#include "support/layout_faults.h"
#include "support/case_names.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using pos_testing::SaleScreenSession;

namespace {

// Plays a cashier choosing a member for the open sale, through real key presses and clicks on the
// sale screen, and checks the member, prices and focus that follow. Members puts products, member
// types and five members on the server, and GoOffline copies them to the local file so that the
// same steps can run there. Typing, the search dialog, a card and a swipe all end in form->hyid
// and the repriced lines. Dialogs and messages are scripted on a TScriptedUiHandler before the key
// that opens them, because they run inside that key press, and ui.done() shows that each one came.
struct TMember {
    const char* id;
    const char* name;
    const char* initials;
    const char* type;
    const char* tel;
    const char* password; // "" for none
    // With 1 the member is disabled: look-ups and the search dialog pass it over as if it did not
    // exist.
    int state = 0;
};

// The rows overlap on purpose. 880003 and 880004 share the first character of their names, 880002
// and 880003 the start of their telephone numbers, so both searches give several members. 880002
// alone has a password. A new row can change the counts and choices that the tests expect.
const TMember kMembers[] = {
    {"880001", "刘晓梅", "lxm", "金卡会员", "13851234567", ""},
    {"880002", "陈雪", "cx", "银卡会员", "13905178812", "2468"},
    {"880003", "王磊", "wl", "普通会员", "13905170001", ""},
    {"880004", "王丽娟", "wlj", "普通会员", "15951883321", ""},
    {"880005", "孙静", "sj", "普通会员", "18652007788", "", 1}, // disabled
};

// Also shown for a disabled member, so the cashier cannot tell it from an unknown one.
const QString kNoSuchMember = QStringLiteral("要查询的会员不存在！");

class Members : public SaleScreenSession {
protected:
    // The base comes first, as it starts the server and the form. The members are written straight
    // into the store of the account, which spares each test from entering them in the editor.
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        addProduct({"P001", "婴儿湿巾", "6901234567892", "", "包", "", 12.8, 0, 0});
        addProduct({"S001", "游泳护理", "", "", "次", "", 60, 0, 0, 1});
        addStock("P001", "主仓库", 50);
        server.app().accounts().find("shop")->write([&](server::store::Database& db) {
            // The middle figure is the rate on the price, the last one the points figure that
            // form->jfje takes over: 0.9 and 2 for the type of 880001.
            db.exec("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通会员', 1, 1), ('银卡会员', 0.95, 1), ('金卡会员', 0.9, 2)");
            for (const TMember& m : kMembers) {
                // Only the hash of a password is stored. An empty password stays empty instead of
                // being hashed, and the till takes that as a member who is not asked for one.
                std::string secret = m.password;
                const std::string stored = secret.empty() ? std::string() : engine::hashPassword(secret);
                // All members start with 120 points, a balance of 300 and purchases of 1500.5; the
                // label checks below read these figures.
                server::store::Statement st(db.handle(), "insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_Tel, M_Pass, M_State, "
                                                         "M_Integral, M_Money, M_Consume) values (?, ?, ?, ?, ?, ?, ?, 120, 300, 1500.5)");
                st.bind(1, m.id).bind(2, m.name).bind(3, m.initials).bind(4, m.type).bind(5, m.tel).bind(6, stored);
                st.bind(7, static_cast<long long>(m.state));
                st.step();
            }
        });
    }

    // The file as the download leaves it, and the server's members gone: a look-up that still finds
    // them ran on the local copy.
    void GoOffline()
    {
        // The order matters: after the delete there would be no members left to copy. For the same
        // reason this can be called only once in a test. M_JckjfMx is copied too, so an offline
        // till that offers no counted service is not just short of the rows.
        copyToLocal({"PartBasic", "Stock", "Part_Money", "Member_dzl", "cxfa", "cxfamx", "Member", "Member_Type", "M_JckjfMx"});
        serverSql("delete from Member");
        SetNetMode(kNetOffline);
    }

    // Types into the field of the wide member box and presses Return, which starts the look-up.
    // Dialogs and messages run inside that key press, so they must be scripted before this is
    // called.
    void EnterMember(const QString& text)
    {
        QLineEdit* field = form->MemberBox->Edit_Hy;
        field->setFocus();
        TypeText(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Gives a member's card uses of a service; the last argument is what is left of the five
    // bought. The rows go to the server, so a test that wants them offline must add them before
    // GoOffline.
    void AddCountedService(const std::string& member, const std::string& product, int left)
    {
        serverSql("insert into M_JckjfMx (Jckjf_ID, P_ID, M_ID, KyCs, SyCs) values ('JC001', '" + product + "', '" + member + "', 5, " +
                  std::to_string(left) + ")");
    }
};

struct TLookupCase {
    const char* typed;
    const char* member;       // the member the sale gets; nullptr: none found
    const char* narrowChoice; // typed into the choice of several members
};

// The second part of the parameter is the mode, so each typed text runs online and on the local
// file and must find the same member.
class MemberLookup : public Members, public ::testing::WithParamInterface<std::tuple<TLookupCase, bool>> {};

// Upper-case LXM finds the lower-case initials of 880001. The single character shared by two names
// lists 880003 and 880004, and the narrowing text leaves 880004. The disabled member's name finds
// nobody. A percent sign lists several members and is narrowed to 880001, while the text with
// quotes is searched for as it stands and finds none.
TEST_P(MemberLookup, TypedTextFindsTheMemberByTelephoneNumberNameOrInitials)
{
    const auto& [c, offline] = GetParam();
    if (offline) GoOffline();
    TScriptedUiHandler ui;
    // A product is on the sale before the member is entered, so that a failed look-up can be seen
    // to leave its price alone.
    Scan(QStringLiteral("6901234567892"));
    if (c.narrowChoice) {
        ui.onDialog("F_selecthy", [&c](QDialog* d) {
            auto* box = Control<QLineEdit>(d, "Edit1");
            // The dialog is for a choice between several; a single match is taken without it.
            EXPECT_GT(static_cast<TF_selecthy*>(d)->DBGridEh1->DataSet()->RecordCount(), 1);
            TypeText(box, QString::fromUtf8(c.narrowChoice)); // each change looks the members up again
            QTest::keyClick(box, Qt::Key_Return);           // the only one left is chosen
        });
    }
    if (!c.member) ui.expectMessage(QStringLiteral("系统信息"), kNoSuchMember);
    EnterMember(QString::fromUtf8(c.typed));
    EXPECT_TRUE(ui.done());
    // The field is emptied whether or not a member was found, ready for the next entry.
    EXPECT_TRUE(form->MemberBox->Edit_Hy->text().isEmpty());
    if (!c.member) {
        EXPECT_TRUE(form->hyid.isEmpty());
        // After a miss the cursor stays in the member field for another try; after a hit it goes
        // back to the product box so that scanning can go on.
        EXPECT_EQ(form->focusWidget(), form->MemberBox->Edit_Hy);
        EXPECT_EQ(LineField(1, "zje"), QStringLiteral("12.8"));
        return;
    }
    EXPECT_EQ(form->hyid, QString::fromLatin1(c.member));
    EXPECT_EQ(form->focusWidget(), form->AdvEdit1);
    EXPECT_EQ(form->MemberBox->Label_Hybh->text(), QStringLiteral("会员编号：") + form->hyid);
    EXPECT_TRUE(form->MemberBar->isVisible());
    EXPECT_EQ(form->MemberBar->Label_Hymc->text(), QStringLiteral("会员姓名：") + form->hymc);
}

// The quoting case has no "=": typed into a member field that key is routed to the product box as checkout.
INSTANTIATE_TEST_SUITE_P(
    Paths, MemberLookup,
    ::testing::Combine(::testing::Values(TLookupCase{"13851234567", "880001", nullptr}, TLookupCase{"880003", "880003", nullptr},
                                         TLookupCase{"晓梅", "880001", nullptr}, TLookupCase{"LXM", "880001", nullptr},
                                         TLookupCase{"王", "880004", "丽"}, TLookupCase{"孙静", nullptr, nullptr},
                                         TLookupCase{"999999", nullptr, nullptr}, TLookupCase{"x' or 'a'<'b", nullptr, nullptr},
                                         TLookupCase{"%", "880001", "晓"}),
                       ::testing::Bool()),
    [](const auto& info) {
        // The mode is added to the name because both runs of a case share the typed text, and test
        // names must differ.
        return testing_support::CaseName(std::get<0>(info.param).typed) + (std::get<1>(info.param) ? "Offline" : "Online");
    });

TEST_F(Members, TheMemberTakesTheMemberPriceAndClearingTheMemberGivesTheRetailPriceBack)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567892"));
    // The member comes after the first product, so the line already on the sale has to be priced
    // again.
    EnterMember(QStringLiteral("880001"));
    EXPECT_EQ(form->MemberBox->Label_Hyzk->text(), QStringLiteral("会员折扣：0.9折"));
    EXPECT_EQ(form->MemberBox->Label_Hyjf->text(), QStringLiteral("当前积分：120"));
    EXPECT_EQ(form->MemberBox->Label_Knje->text(), QStringLiteral("卡内余额：300.00"));
    EXPECT_EQ(form->MemberBox->Label_Ljxf->text(), QStringLiteral("累计消费：1500.50"));
    EXPECT_DOUBLE_EQ(form->hyzk, 0.9);
    EXPECT_EQ(form->lxdh, QStringLiteral("13851234567"));
    // The figure comes from the member's type, which was set up with 2, and not from the member's
    // own row.
    EXPECT_EQ(form->jfje, engine::Money::fromDouble(2));
    EXPECT_EQ(LineField(1, "dj"), QStringLiteral("11.52")); // the member price at the type's rate
    // The rate works twice here: 12.8 x 0.9 = 11.52 is the price of the line, and its total takes
    // 0.9 off that once more.
    EXPECT_EQ(LineField(1, "zje"), QStringLiteral("10.37")); // 11.52 x 0.9 = 10.368, charged to the cent
    Scan(QStringLiteral("6901234567892"));                  // later lines come at the member's price too
    EXPECT_EQ(LineField(2, "zje"), QStringLiteral("10.37"));

    ASSERT_EQ(DM->CDS_hy.RecordCount(), 1); // the member's row, for checkout
    EXPECT_EQ(DM->CDS_hy.FieldByName(QStringLiteral("M_ID")).AsString(), QStringLiteral("880001"));
    // Clearing must undo everything the member brought: the number, the checkout row, the labels,
    // the bar and the prices.
    QTest::keyClick(form->AdvEdit1, Qt::Key_F9);
    EXPECT_TRUE(form->hyid.isEmpty());
    EXPECT_TRUE(DM->CDS_hy.IsEmpty());
    EXPECT_FALSE(form->MemberBar->isVisible());
    EXPECT_EQ(form->MemberBox->Label_Hybh->text(), QStringLiteral("会员编号："));
    EXPECT_EQ(LineField(1, "zje"), QStringLiteral("12.8"));
    // Two lines at the retail price of 12.8 make 25.60, so the second line, which was scanned at
    // the member price, has gone back as well.
    EXPECT_EQ(form->Edit_Zje->text(), QStringLiteral("25.60"));
    EXPECT_TRUE(ui.done());
}

TEST_F(Members, APasswordIsAskedAndCheckedAgainstItsHashOnlineAndOffline)
{
    // Offline runs second because GoOffline deletes the server's members and cannot be undone
    // within the test.
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        if (offline) {
            GoOffline();
            const engine::Packet local = DM->Local.Query(QStringLiteral("select M_Pass from Member where M_ID='880002'"));
            ASSERT_EQ(local.rows.size(), 1u);
            EXPECT_EQ(std::get<std::string>(local.rows[0][0]).rfind("$argon2id$", 0), 0u); // the copy holds the hash alone
        }
        // The first round ends with 880002 on the sale. Without this the second round would start
        // with a member already chosen.
        form->ClearMember();
        TScriptedUiHandler ui;
        EnterMember(QStringLiteral("880001")); // no password: no dialog
        ui.onDialog("F_hymm", [](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("输入密码"));
            EXPECT_TRUE(Control<QLabel>(d, "Label_Hyxx")->text().contains(QStringLiteral("陈雪")));
            EXPECT_EQ(Control<QLineEdit>(d, "Edit1")->echoMode(), QLineEdit::Password);
            QTest::keyClick(Control<QLineEdit>(d, "Edit1"), Qt::Key_Escape);
        });
        // The cancelled dialog comes after 880001 was accepted, so the test can tell keeping the
        // old member from having none.
        EnterMember(QStringLiteral("880002"));
        EXPECT_EQ(form->hyid, QStringLiteral("880001")); // a cancel keeps the member the sale had

        ui.onDialog("F_hymm", [&ui](QDialog* d) {
            auto* box = Control<QLineEdit>(d, "Edit1");
            // A different number, the right one with a digit too many, and nothing at all. The
            // second would pass if only the start were compared, and the third if an empty entry
            // meant that no password is set.
            for (const char* wrong : {"1111", "24680", ""}) {
                box->clear();
                TypeText(box, QString::fromLatin1(wrong));
                // Scripted within the dialog, just before the key that brings the message up,
                // since it appears while the dialog is still open.
                ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("密码不正确，请重新输入！"));
                QTest::keyClick(box, Qt::Key_Return);
                EXPECT_TRUE(d->isVisible()); // the dialog stays
            }
            box->clear();
            TypeText(box, QStringLiteral("2468"));
            QTest::keyClick(box, Qt::Key_Return);
        });
        // This time by telephone number: the password is asked for however the member was found.
        EnterMember(QStringLiteral("13905178812"));
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(form->hyid, QStringLiteral("880002"));
    }
}

TEST_F(Members, AMemberWhosePricesCannotBeHadLeavesThePreviousMemberOnTheSale)
{
    TScriptedUiHandler ui;
    Scan(QStringLiteral("6901234567892"));
    EnterMember(QStringLiteral("880001"));
    // The member's row can still be read but the prices can no longer be looked up, so the change
    // fails halfway.
    serverSql("drop table Part_Money");
    ui.expectMessageContaining(QString(), QStringLiteral("查询出错："));
    EnterMember(QStringLiteral("880003"));
    EXPECT_TRUE(ui.done());
    // Number, type and price all stay those of 880001. A sale with the new member's number and the
    // old one's prices would be charged wrongly.
    EXPECT_EQ(form->hyid, QStringLiteral("880001"));
    EXPECT_EQ(form->hylx, QStringLiteral("金卡会员"));
    EXPECT_EQ(LineField(1, "zje"), QStringLiteral("10.37"));
}

TEST_F(Members, TheTopUpKeyIsRefusedOfflineAndWithoutItsRightAndLooksTheMemberUpExactly)
{
    QString shown = QStringLiteral("880003");
    // Stands in for the top-up dialog and hands back the number in shown. It holds a reference to
    // that variable, so changing shown further down changes what the next call gives.
    form->TopUpDialog = [&shown](QString& memberId) {
        memberId = shown;
        return true;
    };
    TScriptedUiHandler ui;
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form->hyid, QStringLiteral("880003"));
    EXPECT_EQ(form->focusWidget(), form->AdvEdit1);
    shown = QStringLiteral("8800"); // exact: a part of a number finds nobody, and says nothing
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form->hyid, QStringLiteral("880003"));

    // With the last of the ten marks at 0 the key is refused for want of the right.
    Posqx = QStringLiteral("1111111110");
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("您没有权限操作该功能！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home, Qt::ControlModifier);
    SetNetMode(kNetOffline);
    // The right is still missing at this point, yet the message is about the lost connection, so
    // the mode is checked before the right.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("断网状态下不能会员充值！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(ui.done());
}

TEST_F(Members, TheSearchDialogListsMembersByTypeAndTextAndTakesTheChosenOne)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_SelectMember", [](QDialog* d) {
        auto* search = static_cast<TF_SelectMember*>(d);
        EXPECT_EQ(search->ComboBox1->itemText(0), QStringLiteral("所有类型"));
        EXPECT_EQ(search->CDS_Member.RecordCount(), 4); // every type, none disabled
        search->ComboBox1->setFocus();
        while (search->ComboBox1->currentText() != QStringLiteral("普通会员")) QTest::keyClick(search->ComboBox1, Qt::Key_Down);
        EXPECT_EQ(search->CDS_Member.RecordCount(), 2);
        TypeText(search->Edit1, QStringLiteral("丽"));
        QTest::keyClick(search->Edit1, Qt::Key_Return);
        // Type and text work together: the text is searched for among the members of the chosen
        // type.
        ASSERT_EQ(search->CDS_Member.RecordCount(), 1);
        search->Button1->click();
    });
    form->MemberBox->Button_Hy->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(form->hyid, QStringLiteral("880004"));
}

// The scripted dialogs are nested. The search dialog runs first, and each click on its add and
// change buttons opens one of the two editors scripted after it, in that order. The click returns
// once the editor is closed, so the next line sees the renewed list.
TEST_F(Members, TheSearchDialogAddsAMemberAndChangesTheChosenOneOnTheSharedEditor)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_SelectMember", [](QDialog* d) {
        auto* search = static_cast<TF_SelectMember*>(d);
        search->Button3->click(); // 添加会员: the editor below, then the new member is the one listed
        ASSERT_EQ(search->CDS_Member.RecordCount(), 1);
        EXPECT_EQ(search->ChosenId(), QStringLiteral("880100"));
        search->Button4->click(); // 修改会员 of the listed member
        // The list shows the new telephone number without a new search, so the chosen row is read
        // again after the editor closes.
        EXPECT_EQ(search->CDS_Member.FieldByName(QStringLiteral("M_Tel")).AsString(), QStringLiteral("13700000002"));
        search->Button1->click();
    });
    ui.onDialog("F_MemberBasic", [](QDialog* d) {
        auto* editor = static_cast<TF_MemberBasic*>(d);
        editor->CheckBox3->setChecked(false);
        editor->Edit1->setText(QStringLiteral("880100"));
        TypeText(editor->Edit2, QStringLiteral("赵小满"));
        TypeText(editor->Edit10, QStringLiteral("13700000001"));
        QTest::keyClick(editor, Qt::Key_F5);
    });
    ui.onDialog("F_MemberBasic", [](QDialog* d) {
        auto* editor = static_cast<TF_MemberBasic*>(d);
        EXPECT_EQ(editor->Edit2->text(), QStringLiteral("赵小满"));
        // The number identifies the member, so it is fixed once the member exists; only the other
        // fields can be changed.
        EXPECT_FALSE(editor->Edit1->isEnabled());
        editor->Edit10->clear();
        TypeText(editor->Edit10, QStringLiteral("13700000002"));
        editor->Button1->click();
    });
    form->MemberBox->Button_Hy->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->hyid, QStringLiteral("880100"));
    // Read from the server itself, to show that both the adding and the change were saved and not
    // only displayed.
    EXPECT_EQ(serverScalar("select M_Name || '|' || M_Tel from Member where M_ID = '880100'"), "赵小满|13700000002");
}

TEST_F(Members, OfflineTheSearchDialogRefusesToAddOrChangeAMember)
{
    GoOffline();
    TScriptedUiHandler ui;
    ui.onDialog("F_SelectMember", [](QDialog* d) {
        auto* search = static_cast<TF_SelectMember*>(d);
        search->Button3->click();
        search->Button4->click();
        d->reject();
    });
    // The text is the same for both buttons, so it is expected twice, once for each click.
    ui.expectMessage(QString(), QStringLiteral("断网状态下不能添加或修改会员！"));
    ui.expectMessage(QString(), QStringLiteral("断网状态下不能添加或修改会员！"));
    form->MemberBox->Button_Hy->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    // The refusal comes before the editor is opened, so the cashier does not fill in a form that
    // cannot be saved.
    EXPECT_TRUE(ui.dialogs().count(QStringLiteral("F_MemberBasic")) == 0);
}

// --- the card reader --------------------------------------------------------------------------------------

class MemberCards : public Members {
protected:
    // The settings name a file as the reader, so InsertCard can swap the card by writing that
    // file. They are written before the first F12.
    void SetUp() override
    {
        Members::SetUp();
        // Reset here and again in TearDown, so that no reader carries over from one test to
        // another.
        SetCardReaderForTests(nullptr);
        TIniFile ini(ProgramFile(QStringLiteral("Sys_Setup.ini")));
        ini.WriteBool("IC", "ICzt", true);
        ini.WriteInteger("IC", "IClx", 0);
        ini.WriteInteger("IC", "ICdk", 3);
        ini.WriteInteger("IC", "ICDriver", 1);
        ini.WriteString("IC", "ICReader", cardFile());
        form->Label_IC->setVisible(true); // card reading on, as the login leaves it
    }
    void TearDown() override
    {
        SetCardReaderForTests(nullptr);
        Members::TearDown();
    }
    QString cardFile() const { return QDir(ProgramFolder()).filePath(QStringLiteral("card.json")); }
    // Replaces the card in the reader: the file is truncated first, so nothing of a longer number
    // remains. The failed assertion ends only this helper, not the test that called it.
    void InsertCard(const char* number)
    {
        QFile file(cardFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(R"({"card": "4442", "number": ")") + number + "\"}");
    }
};

TEST_F(MemberCards, F12ReadsTheCardAndLooksTheMemberUpOnlineAndOffline)
{
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        if (offline) GoOffline();
        // Makes sure that the number checked below comes from this round's card and not from the
        // round before.
        form->ClearMember();
        TScriptedUiHandler ui;
        InsertCard("880003");
        QTest::keyClick(form->AdvEdit1, Qt::Key_F12);
        EXPECT_EQ(form->hyid, QStringLiteral("880003"));
        EXPECT_EQ(form->focusWidget(), form->AdvEdit1);

        // A card that belongs to no member gives a message and leaves the member who is already on
        // the sale.
        InsertCard("770001");
        ui.expectMessage(QStringLiteral("系统信息"), kNoSuchMember);
        QTest::keyClick(form->AdvEdit1, Qt::Key_F12);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(form->hyid, QStringLiteral("880003"));
    }
}

TEST_F(MemberCards, F12DoesNothingWhileCardReadingIsOffAndReadsIntoTheSearchDialog)
{
    InsertCard("880003");
    // The visible label is itself the switch: F12 looks at it, so hiding it turns card reading off
    // although the settings still name a reader.
    form->Label_IC->setVisible(false);
    QTest::keyClick(form->AdvEdit1, Qt::Key_F12);
    EXPECT_TRUE(form->hyid.isEmpty());

    TScriptedUiHandler ui;
    ui.onDialog("F_SelectMember", [](QDialog* d) {
        auto* search = static_cast<TF_SelectMember*>(d);
        // In the dialog F12 puts the number into the search field and searches at once; Return on
        // the grid then takes the member.
        QTest::keyClick(search->Edit1, Qt::Key_F12);
        EXPECT_EQ(search->Edit1->text(), QStringLiteral("880003"));
        ASSERT_EQ(search->CDS_Member.RecordCount(), 1);
        QTest::keyClick(search->DBGridEh1, Qt::Key_Return);
    });
    form->MemberBox->Button_Hy->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(form->hyid, QStringLiteral("880003"));
}

// --- swipe-only entry ---------------------------------------------------------------------------------------

TEST_F(Members, SwipeOnlyEntryTakesASwipeAndEmptiesHandTyping)
{
    // The search buttons in the box and in the bar go away with it, as they would be a way round
    // the card.
    form->SetSwipeOnly(true);
    EXPECT_TRUE(form->MemberBox->Button_Hy->isHidden());
    EXPECT_TRUE(form->MemberBar->Button_Hy->isHidden());
    QLineEdit* field = form->MemberBox->Edit_Hy;
    TScriptedUiHandler ui;

    // Hand typing: keys close together, the whole entry longer than the timer. The timer runs from the
    // entry's first key, so the keys that follow do not hold it off.
    form->SwipeGuard->setInterval(120);
    field->setFocus();
    // Eight keys 40 ms apart take at least 320 ms against a timer of 120 ms, so the timer runs out
    // during the entry and the first keys are gone before the last is typed.
    for (const QChar c : QStringLiteral("88000388")) {
        TypeText(field, QString(c));
        QTest::qWait(40);
    }
    EXPECT_LT(field->text().size(), 8);
    // Keys typed after the first emptying start the timer again, so the rest goes too; the wait
    // gives it time for that.
    ASSERT_TRUE(WaitUntil([&] { return field->text().isEmpty(); }, 3000));
    EXPECT_FALSE(form->SwipeGuard->running()); // no tick is left to cut the next swipe

    // A swipe: the reader types the number and Enter at once; Enter stops the timer.
    form->SwipeGuard->setInterval(400);
    QTest::qWait(300);
    // The whole number and Return arrive within the 400 ms. A timer still running after Return
    // could empty the field during the next swipe, hence the check that it has stopped.
    EnterMember(QStringLiteral("880003"));
    EXPECT_EQ(form->hyid, QStringLiteral("880003"));
    EXPECT_FALSE(form->SwipeGuard->running());
    EXPECT_TRUE(ui.done());
}

TEST_F(Members, TheParametersAtLoginSwitchSwipeOnlyEntryAndCardReading)
{
    // On comes first and off second, so the second round shows that a login also takes the
    // settings back and does not only add them.
    for (const int on : {1, 0}) {
        SCOPED_TRACE(on);
        serverSql("update Sys_Setup set hysk = " + std::to_string(on) + ", IC = " + std::to_string(on));
        ASSERT_TRUE(Load_Sys(*form));
        EXPECT_EQ(form->SwipeGuard->swipeOnly(), on == 1);
        // isHidden tells what was set on the button itself, whereas isVisible would also depend on
        // its parents being shown.
        EXPECT_EQ(form->MemberBox->Button_Hy->isHidden(), on == 1);
        EXPECT_EQ(form->MemberBar->Button_Hy->isHidden(), on == 1);
        EXPECT_EQ(form->Label_IC->isHidden(), on == 0);
    }
}

TEST_F(Members, WithoutSwipeOnlyEntrySlowTypingIsKept)
{
    form->SetSwipeOnly(false);
    // Six keys 20 ms apart and the wait after them last far longer than 30 ms, so a timer that ran
    // here would have emptied the field.
    form->SwipeGuard->setInterval(30);
    QLineEdit* field = form->MemberBox->Edit_Hy;
    field->setFocus();
    for (const QChar c : QStringLiteral("880003")) {
        TypeText(field, QString(c));
        QTest::qWait(20);
    }
    QTest::qWait(60);
    EXPECT_EQ(field->text(), QStringLiteral("880003"));
    EXPECT_FALSE(form->MemberBox->Button_Hy->isHidden());
}

TEST_F(Members, HomeFocusesTheMemberFieldAndOnANarrowScreenTheBar)
{
    // A leftover entry; Home must clear it, or the next number would be added to the 12.
    TypeText(form->MemberBox->Edit_Hy, QStringLiteral("12"));
    form->AdvEdit1->setFocus();
    // Home works with Shift here and alone further down, and both reach the member field.
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(form->focusWidget(), form->MemberBox->Edit_Hy);
    EXPECT_TRUE(form->MemberBox->Edit_Hy->text().isEmpty());

    form->resize(800, 600);
    // The narrow layout hides the group with the member box. The bar takes its place even without
    // a member, and its field starts the same look-up.
    ASSERT_TRUE(WaitUntil([&] { return form->GroupBox_Member->isHidden(); }));
    form->AdvEdit1->setFocus();
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home);
    EXPECT_TRUE(form->MemberBar->isVisible());
    EXPECT_EQ(form->focusWidget(), form->MemberBar->Edit_Hy);
    TScriptedUiHandler ui;
    TypeText(form->MemberBar->Edit_Hy, QStringLiteral("880001"));
    QTest::keyClick(form->MemberBar->Edit_Hy, Qt::Key_Return);
    EXPECT_EQ(form->hyid, QStringLiteral("880001"));
}

// --- counted-service uses -------------------------------------------------------------------------------------

// Ticks the chooser's rows (Space on the tick column) and confirms.
void TickAllAndConfirm(QDialog* d)
{
    auto* choice = static_cast<TF_Select_Jc*>(d);
    // Space acts on the current cell, so each row is first made current in column 0, where the
    // tick is.
    for (int row = 0; row < choice->CDS_Jc.RecordCount(); ++row) {
        choice->DBGridEh1->setCurrentIndex(choice->DBGridEh1->model()->index(row, 0));
        QTest::keyClick(choice->DBGridEh1, Qt::Key_Space);
    }
    choice->Button1->click();
}

// What is offered is what the card has left less what this sale has taken: 2, then 2 - 1 = 1, then
// 2 - 2 = 0. The card on the server is not changed in between, so the uses on the sale have to be
// counted from its lines.
TEST_F(Members, CountedServiceUsesAreOfferedOnlyWhileTheCardHasUsesLeftBeyondTheSale)
{
    AddCountedService("880001", "S001", 2);
    AddCountedService("880001", "P001", 0); // used up: never offered
    TScriptedUiHandler ui;
    ui.onDialog("F_Select_Jc", [](QDialog* d) {
        auto* choice = static_cast<TF_Select_Jc*>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("选择计次项目"));
        ASSERT_EQ(choice->CDS_Jc.RecordCount(), 1);
        EXPECT_EQ(choice->CDS_Jc.FieldByName(QStringLiteral("sycs")).AsInteger(), 2);
        TickAllAndConfirm(d);
    });
    EnterMember(QStringLiteral("880001"));
    ASSERT_EQ(LineIds(), QStringList{QStringLiteral("S001")});
    EXPECT_EQ(LineField(1, "spbz"), QStringLiteral("计次消费"));
    // The customer paid for the service when buying the uses, so the line costs nothing. A Jcxf
    // other than 0 marks it as a counted use.
    EXPECT_EQ(LineField(1, "zje"), QStringLiteral("0"));
    EXPECT_NE(LineField(1, "Jcxf"), QStringLiteral("0"));

    // The same card again: one use is on the sale already.
    ui.onDialog("F_Select_Jc", [](QDialog* d) {
        auto* choice = static_cast<TF_Select_Jc*>(d);
        ASSERT_EQ(choice->CDS_Jc.RecordCount(), 1);
        EXPECT_EQ(choice->CDS_Jc.FieldByName(QStringLiteral("sycs")).AsInteger(), 1);
        EXPECT_EQ(choice->CDS_Jc.FieldByName(QStringLiteral("bz")).AsString(), QStringLiteral("本单已用1次"));
        TickAllAndConfirm(d);
    });
    EnterMember(QStringLiteral("880001"));
    EXPECT_EQ(LineIds().size(), 2);
    // No dialog is scripted here. With nothing left to offer the chooser does not open at all.
    EnterMember(QStringLiteral("880001")); // both uses are on the sale: nothing is offered
    EXPECT_EQ(LineIds().size(), 2);
    EXPECT_TRUE(ui.done());

    // Another member: the uses of the first member's card leave the sale.
    Scan(QStringLiteral("6901234567892"));
    EnterMember(QStringLiteral("880003"));
    // The product scanned by hand stays. Only the lines that were paid from the first member's
    // card are taken off.
    EXPECT_EQ(LineIds(), QStringList{QStringLiteral("P001")});
    EXPECT_TRUE(ui.done());
}

TEST_F(Members, ClearingTheMemberTakesItsUsesOffAndOfflineNoUseIsOffered)
{
    AddCountedService("880001", "S001", 3);
    TScriptedUiHandler ui;
    ui.onDialog("F_Select_Jc", TickAllAndConfirm);
    EnterMember(QStringLiteral("880001"));
    ASSERT_EQ(LineIds().size(), 1);
    // F9 takes the uses off for the same reason as a change of member: without the card there is
    // nothing to charge them to.
    QTest::keyClick(form->AdvEdit1, Qt::Key_F9);
    EXPECT_TRUE(LineIds().isEmpty());

    GoOffline(); // the use could not be recorded against the card: the till offers none
    // The local copy still shows three uses left for this card, so the empty sale is due to the
    // mode and not to missing rows.
    EnterMember(QStringLiteral("880001"));
    EXPECT_EQ(form->hyid, QStringLiteral("880001"));
    EXPECT_TRUE(LineIds().isEmpty());
    EXPECT_TRUE(ui.done());
}

// --- the look of the member dialogs ---------------------------------------------------------------------------

// Nothing cut off in the member dialogs and the member box and bar, on the widest and the narrowest
// screen; with DK_SHOTS set to a folder each is also saved there.
void LooksWhole(QWidget* w, const QString& name)
{
    // Short turns of the event loop let pending layout and paint events finish; measured earlier,
    // widgets could still have their old sizes.
    for (int round = 0; round < 3; ++round) QTest::qWait(1);
    const QStringList faults = testing_support::LayoutFaults(w);
    EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    const QString shots = qEnvironmentVariable("DK_SHOTS");
    if (!shots.isEmpty()) w->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

TEST_F(Members, TheMemberDialogsAndTheMemberOnTheScreenAsTheCashierSeesThem)
{
    TScriptedUiHandler ui;
    AddCountedService("880002", "S001", 3);
    ui.onDialog("F_SelectMember", [](QDialog* d) {
        LooksWhole(d, QStringLiteral("member_search"));
        static_cast<TF_SelectMember*>(d)->Button1->click();
    });
    form->MemberBox->Button_Hy->click();
    ui.onDialog("F_selecthy", [](QDialog* d) {
        LooksWhole(d, QStringLiteral("member_choice"));
        // Down and Up leave the first member current again. With several left Return in the search
        // field only moves to the list, and a second Return, sent to whatever has the focus, takes
        // the current one.
        QTest::keyClick(Control<QLineEdit>(d, "Edit1"), Qt::Key_Down);
        QTest::keyClick(Control<QLineEdit>(d, "Edit1"), Qt::Key_Up);
        QTest::keyClick(Control<QLineEdit>(d, "Edit1"), Qt::Key_Return); // several: to the list
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    ui.onDialog("F_hymm", [](QDialog* d) {
        LooksWhole(d, QStringLiteral("member_password"));
        TypeText(Control<QLineEdit>(d, "Edit1"), QStringLiteral("2468"));
        QTest::keyClick(Control<QLineEdit>(d, "Edit1"), Qt::Key_Return);
    });
    ui.onDialog("F_Select_Jc", [](QDialog* d) {
        LooksWhole(d, QStringLiteral("member_counted_service"));
        TickAllAndConfirm(d);
    });
    // One entry runs through all three dialogs scripted above: the choice between two members, the
    // password of 880002, and the three uses on its card.
    EnterMember(QStringLiteral("139051")); // 陈雪 (880002) and 王磊 (880003) by telephone; the first is chosen
    EXPECT_TRUE(ui.done());
    ASSERT_EQ(form->hyid, QStringLiteral("880002"));
    Scan(QStringLiteral("6901234567892"));
    // The form is checked with a member, a counted use and a product on the sale, as long texts
    // are the ones that get cut off. Then it is made narrow and checked again with the same
    // content.
    LooksWhole(form.get(), QStringLiteral("sale_with_member_1024"));
    form->resize(800, 600);
    LooksWhole(form.get(), QStringLiteral("sale_with_member_800"));
}

} // namespace

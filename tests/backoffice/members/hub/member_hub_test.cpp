// The member hub driven through its controls against a real server: its keys on every page with the
// rights they check, the list after each member dialog, the refused delete, the filters, the member
// types of page 4 with the type filter, the bonus tiers, and F12 with the simulated card reader.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/cards/f_ic.h"
#include "backoffice/members/f_integral.h"
#include "backoffice/members/f_m_change.h"
#include "backoffice/members/f_m_typebasic.h"
#include "backoffice/members/f_member_hylx.h"
#include "backoffice/members/f_member_jffa.h"
#include "backoffice/members/hub/f_member.h"
#include "backoffice/members/hub/member_state_column.h"
#include "backoffice/members/member_history_page.h"
#include "common/card/read_ic.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/save_excel.h"
#include "common/members/f_m_money.h"
#include "common/members/f_memberbasic.h"
#include "common/members/member_list.h"
#include "support/case_names.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>

using namespace backoffice_testing;

namespace {

// Keeps a shown hub over four members chosen so that each rule has its own example: 1001 has
// stored value, 1002 has none and belongs to the second branch, 1003 is disabled and 1004 is an
// active gold-card member.
class MemberHub : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        sql("insert into Chain (Chain_ID, Chain_Name, Chain_Stop) values ('02', '万达分店', 0);"
            "insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1), ('金卡', 0.9, 1);"
            "insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_Money, M_Integral, M_Consume, M_State, Chain_ID, M_Tel) values "
            "('1001', '周小丫', 'zxy', '普通', 100, 50, 300, 0, '01', '13900000001'),"
            "('1002', '王芳', 'wf', '普通', 0, 0, 0, 0, '02', '13900000002'),"
            "('1003', '李停用', 'lty', '金卡', 0, 0, 0, 1, '01', ''),"
            "('1004', '赵金', 'zj', '金卡', 0, 10, 0, 0, '01', '');"
            "insert into hyczyh (mc, czje, yhje, bz) values ('一档', 100, 10, '储值[100]元，赠送[10]元')");
        // If this fails, googletest skips the test body but still runs TearDown, where resetting
        // the empty hub pointer does no harm.
        ASSERT_TRUE(CallServer([](TServerMethods1Client& s, QString& m) { return s.czydl(Client_Database, m, U_Name, sGUID, 61); }));
        hub = std::make_unique<TF_Member>();
        hub->resize(1366, 720);
        hub->show();
    }
    void TearDown() override
    {
        // The hub goes first, while the session it works on is still up. Qx is global, so rights
        // left in it would reach the next test.
        hub.reset();
        Qx[qxMember].clear();
        MasterDataSession::TearDown();
    }
    TMemberList& members() { return *hub->Members; }
    // The numbers in the member list, in its order.
    QString listed()
    {
        QStringList ids;
        TClientDataSet& cds = members().CDS_Member;
        // The current row is kept and set again after the walk, because the tests go on to work
        // with the row the hub is on.
        const int at = cds.RecNo();
        for (cds.First(); !cds.Eof(); cds.Next()) ids << cds.FieldByName(QStringLiteral("M_ID")).AsString();
        cds.SetRecNo(at);
        return ids.join(QLatin1Char(','));
    }
    QStringList typeFilter()
    {
        QStringList items;
        for (int i = 0; i < members().ComboBox1->count(); ++i) items << members().ComboBox1->itemText(i);
        return items;
    }
    // A clerk whose member rights are exactly `rights` ("1" allows a position).
    void actAsClerk(const QString& rights)
    {
        // The rights count for users other than admin, so the name has to change along with them.
        U_Name = QStringLiteral("李娜");
        Qx[qxMember] = rights;
    }
    void search(const QString& text)
    {
        // Return in the search box runs the query; an empty text lists all members the filters let
        // through.
        Retype(members().Edit1, text);
        QTest::keyClick(members().Edit1, Qt::Key_Return);
    }

    // A pointer and not a plain member, so that a test can take the hub down and make it again at
    // a moment of its choosing.
    std::unique_ptr<TF_Member> hub;
};

// --- the keys ----------------------------------------------------------------------------------------

struct HubKey {
    const char* what;
    Qt::Key key;
    // Position in the rights text, counted from 1.
    int right;               // of U_Member
    const char* dialog;      // the dialog it opens, or nullptr
    // Null together with dialog means that the key exports.
    const char* question;    // or the question it asks
};

class MemberHubKeys : public MemberHub, public ::testing::WithParamInterface<HubKey> {};

// The widget of the page that a person's key press reaches: the embedded screen's own control where the
// page holds one, so that the key passes the embedded form's key map first.
QWidget* KeyTarget(TF_Member& hub, int page)
{
    switch (page) {
    case 0: return hub.Members->Grid;
    case 1: return hub.TopUps->Grid;
    case 2: return hub.PointsLog->Grid;
    case 3: return hub.Types->DBGridEh1;
    case 4: return hub.Scheme->CheckBox1;
    // Page 5. Cards is null when the hub came up while other card settings were open, so a test
    // that gets here needs a hub shown without them.
    default: return hub.Cards->Edit1;
    }
}

TEST_P(MemberHubKeys, OpenTheirOperationOnEveryPageAndAskForTheRight)
{
    const HubKey& c = GetParam();
    int exports = 0;
    // Replaces the file dialog: it counts the calls and returns an empty name, so no file is
    // chosen.
    SetSaveExcelDialog([&](QWidget*) {
        ++exports;
        return QString();
    });
    // F3, F4 and F5 work on the current member, so the list is loaded first. 1003 is disabled and
    // not listed, which leaves 3 of 4.
    search(QString());
    ASSERT_EQ(members().CDS_Member.RecordCount(), 3);
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE(page + 1);
        hub->PageControl1->setCurrentIndex(page);
        QWidget* target = KeyTarget(*hub, page);
        target->setFocus();
        {
            // The handler lives in its own block so that it is gone before the next one, with
            // other expectations, is made.
            TScriptedUiHandler ui;
            if (c.dialog) ui.onDialog(QString::fromLatin1(c.dialog));
            // Answered No, so that the member is still there for the pages that follow.
            if (c.question) ui.expectMessage(QStringLiteral("系统提示"), QString::fromUtf8(c.question)).answer(QMessageBox::No);
            const int before = exports;
            QTest::keyClick(target, c.key);
            EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
            // One more export when the row names neither dialog nor question, otherwise none.
            EXPECT_EQ(exports, before + (c.dialog || c.question ? 0 : 1));
            EXPECT_TRUE(hub->isVisible());
        }
        // Without the right the rights notice comes instead, and nothing else.
        QString rights(12, QLatin1Char('1'));
        // Rights are counted from 1: F5 needs right 7, so index 6 is cleared and the text is
        // 111111011111.
        rights[c.right - 1] = QLatin1Char('0');
        actAsClerk(rights);
        {
            TScriptedUiHandler ui;
            ui.onDialog(QStringLiteral("F_Popedom"));
            const int before = exports;
            QTest::keyClick(target, c.key);
            EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(exports, before);
        }
        // admin passes whatever Qx holds, so the next page can start with the cleared right still
        // in place.
        U_Name = QStringLiteral("admin");
    }
    // The hook refers to the local counter and must not outlive this function.
    SetSaveExcelDialog({});
}

// Export, import and printing share right 6.
INSTANTIATE_TEST_SUITE_P(
    Keys, MemberHubKeys,
    ::testing::Values(HubKey{"F2 adds a member", Qt::Key_F2, 3, "F_MemberBasic", nullptr},
                      HubKey{"F3 changes the member", Qt::Key_F3, 4, "F_MemberBasic", nullptr},
                      HubKey{"F4 deletes the member", Qt::Key_F4, 5, nullptr, "是否要删除该会员信息?"},
                      HubKey{"F5 tops the card up", Qt::Key_F5, 7, "F_M_Money", nullptr},
                      HubKey{"F6 exports the members", Qt::Key_F6, 6, nullptr, nullptr},
                      HubKey{"F7 imports members", Qt::Key_F7, 6, "F_M_InputMerber_New", nullptr},
                      HubKey{"F8 prints the members", Qt::Key_F8, 6, "PrintDBGridEh1", nullptr}),
    testing_support::NamedBy<&HubKey::what>());

TEST_F(MemberHub, EscOnAnEmbeddedPageClosesTheHubAndThePagesKeepTheirOwnButtons)
{
    // isHidden and isVisibleTo are asked because these pages are not in front yet, and isVisible
    // would be false for their controls either way.
    EXPECT_TRUE(hub->Types->Button4->isHidden());
    ASSERT_NE(hub->Cards, nullptr);
    EXPECT_TRUE(hub->Cards->Button2->isHidden());
    EXPECT_TRUE(hub->Cards->isVisibleTo(hub->TabSheet6));
    EXPECT_EQ(hub->StatusLine->text(),
              QStringLiteral("  F2-添加会员 F3-修改会员 F4-删除会员 F5-会员交费 F6-导出会员 F7-导入会员 F8-打印 Esc-退出"));
    hub->PageControl1->setCurrentIndex(5);
    hub->Cards->Edit1->setFocus();
    QTest::keyClick(hub->Cards->Edit1, Qt::Key_Escape);
    EXPECT_FALSE(hub->isVisible());
    EXPECT_TRUE(hub->Cards->isVisibleTo(hub->TabSheet6)); // the card page itself stayed
}

TEST_F(MemberHub, TheCardPageIsMadeWhenTheHubIsShownWhileNoCardSettingsAreOpen)
{
    // Counts by object name over all widgets, hidden ones included, so a second card form would
    // show up wherever it sits.
    auto cardForms = [] {
        const QWidgetList widgets = QApplication::allWidgets();
        return std::count_if(widgets.begin(), widgets.end(), [](const QWidget* w) { return w->objectName() == QLatin1String("F_ic"); });
    };
    // The fixture's hub already made its card page, so it has to go before the case can be set up.
    hub.reset();
    {
        TF_ic menuSettings; // the card settings opened from the menu, still there when the hub comes up
        hub = std::make_unique<TF_Member>();
        hub->show();
        EXPECT_EQ(hub->Cards, nullptr);
        // Hidden so that the show() below is a fresh showing; menuSettings is destroyed at the end
        // of this block, which clears the way for the page.
        hub->hide();
    }
    hub->show();
    ASSERT_NE(hub->Cards, nullptr);
    TF_ic* page = hub->Cards;
    // Showing the hub again must reuse the page already made: the pointer stays the same and a
    // single card form exists.
    hub->hide();
    hub->show();
    EXPECT_EQ(hub->Cards, page);
    EXPECT_EQ(cardForms(), 1);
    EXPECT_TRUE(hub->Cards->isVisibleTo(hub->TabSheet6));
}

TEST_F(MemberHub, TheStateColumnShowsDisabledMembersTicked)
{
    // Lists disabled members too; without it the column would have no ticked row to check.
    hub->CheckBox1->click();
    ASSERT_EQ(listed(), QStringLiteral("1001,1002,1003,1004"));
    TDBGridEh* grid = members().Grid;
    const int column = grid->ColumnOfField(QStringLiteral("M_State"));
    ASSERT_GE(column, 0);
    EXPECT_EQ(grid->ColumnTitle(column), QStringLiteral("会员状态"));
    auto* state = dynamic_cast<TMemberStateCheckDelegate*>(grid->itemDelegateForColumn(column));
    ASSERT_NE(state, nullptr);
    for (int row = 0; row < 4; ++row) {
        // The delegate is asked for the style option it draws with, so tick and text can be
        // checked without reading pixels.
        const QStyleOptionViewItem shown = state->ShownOption(grid->model()->index(row, column));
        SCOPED_TRACE(row);
        EXPECT_TRUE(shown.features & QStyleOptionViewItem::HasCheckIndicator);
        EXPECT_EQ(shown.checkState, row == 2 ? Qt::Checked : Qt::Unchecked); // 1003 is disabled
        EXPECT_TRUE(shown.text.isEmpty());
    }
    // A click on the box changes nothing.
    grid->setCurrentIndex(grid->model()->index(2, column));
    // Space is the key with which Qt's delegates toggle a checkable cell, so it would change
    // M_State if the box were editable.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(value("select M_State from Member where M_ID = '1003'"), "1");
}

// --- the list after each dialog ----------------------------------------------------------------------

TEST_F(MemberHub, AfterAddChangeTopUpAndCardChangeTheListIsOnTheMemberConcerned)
{
    search(QString());
    TScriptedUiHandler ui;
    // Add: a new member whose number sorts first.
    ui.onDialog("F_MemberBasic", [](QDialog* d) {
        auto* editor = static_cast<TF_MemberBasic*>(d);
        editor->CheckBox3->setChecked(false);
        Retype(editor->Edit1, QStringLiteral("0999"));
        Retype(editor->Edit2, QStringLiteral("新会员"));
        editor->Button1->click();
    });
    // click() comes back only after the dialog has closed, so the steps for it are registered
    // beforehand. The same order holds for each dialog below.
    hub->Button1->click();
    EXPECT_EQ(members().Text("M_ID"), QStringLiteral("0999"));

    // Change: the second member of the list, renamed.
    members().CDS_Member.Locate(QStringLiteral("M_ID"), QStringLiteral("1002"));
    ui.onDialog("F_MemberBasic", [](QDialog* d) {
        auto* editor = static_cast<TF_MemberBasic*>(d);
        Retype(editor->Edit2, QStringLiteral("王芳芳"));
        editor->Button1->click();
    });
    hub->Button2->click();
    EXPECT_EQ(members().Text("M_ID"), QStringLiteral("1002"));
    EXPECT_EQ(members().Text("M_Name"), QStringLiteral("王芳芳"));

    // Top-up of the last member.
    members().CDS_Member.Last();
    ui.onDialog("F_M_Money", [](QDialog* d) {
        auto* money = static_cast<TF_M_Money*>(d);
        Retype(money->Edit1, QStringLiteral("50"));
        money->AdvComboBox1->setCurrentText(QStringLiteral("现金"));
        money->Button1->click();
    });
    ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("请确定以前的交费信息是否正确？")).answer(QMessageBox::Yes);
    QTest::keyClick(members().Grid, Qt::Key_F5);
    EXPECT_EQ(members().Text("M_ID"), QStringLiteral("1004"));
    // F5 acts on the current row, 1004, whose balance was 0: a top-up of 50 leaves 50.
    EXPECT_EQ(members().Money("M_Money"), engine::Money::fromUnits(50));

    // Card change of the first member, to a number that sorts last.
    members().CDS_Member.First();
    ui.onDialog("F_M_Change", [](QDialog* d) {
        auto* change = static_cast<TF_M_Change*>(d);
        // The blanks are dropped: the number stored is 9000. The first row is 0999 from the add
        // step, hence the name 新会员 after the change.
        TypeText(change->Edit1, QStringLiteral(" 9000 "));
        change->Button1->click();
    });
    hub->ChangeCard();
    EXPECT_EQ(members().Text("M_ID"), QStringLiteral("9000"));
    EXPECT_EQ(members().Text("M_Name"), QStringLiteral("新会员"));

    // Points added by hand to the member on the row.
    members().CDS_Member.Locate(QStringLiteral("M_ID"), QStringLiteral("1001"));
    ui.onDialog("F_Integral_Add", [](QDialog* d) {
        auto* points = static_cast<TF_Integral_Add*>(d);
        Retype(points->Edit1, QStringLiteral("5"));
        points->Button1->click();
    });
    hub->AdjustPoints(true);
    EXPECT_EQ(members().Text("M_ID"), QStringLiteral("1001"));
    // 50 from the fixture plus the 5 typed.
    EXPECT_EQ(members().Integer("M_Integral"), 55);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
}

TEST_F(MemberHub, ADeleteIsRefusedForAMemberWithStoredValueAndAnEmptyListAsksNothing)
{
    search(QStringLiteral("1001"));
    ASSERT_EQ(members().CDS_Member.RecordCount(), 1);
    {
        TScriptedUiHandler ui;
        // Even after Yes the server has the last word: 1001 still holds 100 of stored value.
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该会员信息?"))
            .withDefault(QMessageBox::No)
            .answer(QMessageBox::Yes);
        ui.expectMessageContaining(QString(), QStringLiteral("该会员卡内还有储值余额，不能删除！"));
        hub->Button3->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(listed(), QStringLiteral("1001"));
    EXPECT_EQ(value("select count(*) from Member where M_ID = '1001'"), "1");

    search(QStringLiteral("1002"));
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该会员信息?")).answer(QMessageBox::Yes);
        hub->Button3->click();
        EXPECT_TRUE(ui.done());
    }
    // The list is empty because the search for 1002 still applies, which sets up the last click.
    EXPECT_EQ(listed(), QString());
    EXPECT_EQ(value("select count(*) from Member where M_ID = '1002'"), "0");
    hub->Button3->click(); // nothing to delete: no question, no call
}

// --- the filters ---------------------------------------------------------------------------------------

TEST_F(MemberHub, TheBranchFilterAndShowDisabledMembersNarrowAndWidenTheList)
{
    EXPECT_FALSE(members().CDS_Member.Active()); // no query at opening
    search(QString());
    EXPECT_EQ(listed(), QStringLiteral("1001,1002,1004"));
    hub->CheckBox1->click();
    EXPECT_EQ(listed(), QStringLiteral("1001,1002,1003,1004"));
    members().CDS_Member.Locate(QStringLiteral("M_ID"), QStringLiteral("1003"));
    EXPECT_EQ(members().Integer("M_State"), 1);

    ASSERT_EQ(hub->ComboBox2->itemText(0), QStringLiteral("所有分店"));
    const int branch = hub->ComboBox2->findText(QStringLiteral("万达分店"));
    ASSERT_GT(branch, 0);
    // FD_id runs parallel to the box: the branch number sits at the same index as its name.
    EXPECT_EQ(hub->FD_id.value(branch), QStringLiteral("02"));
    hub->ComboBox2->setFocus();
    hub->ComboBox2->setCurrentIndex(branch);
    // setCurrentIndex does not emit activated, which Qt keeps for a person's choice, so the test
    // emits it to start the query.
    emit hub->ComboBox2->activated(branch);
    EXPECT_EQ(listed(), QStringLiteral("1002"));

    // Back to all branches first, since the filters add up: 金卡 within branch 02 would find nobody.
    hub->ComboBox2->setCurrentIndex(0);
    emit hub->ComboBox2->activated(0);
    const int gold = members().ComboBox1->findText(QStringLiteral("金卡"));
    members().ComboBox1->setCurrentIndex(gold);
    emit members().ComboBox1->activated(gold);
    EXPECT_EQ(listed(), QStringLiteral("1003,1004"));
    hub->CheckBox1->click();
    // With disabled members hidden again, 1003 drops out.
    EXPECT_EQ(listed(), QStringLiteral("1004"));
    // The search matches the telephone too, and a quote in it is only text.
    members().ComboBox1->setCurrentIndex(0);
    // 1002 is of type 普通, so the type box had to go back to its first entry for the search to find
    // it.
    search(QStringLiteral("13900000002"));
    EXPECT_EQ(listed(), QStringLiteral("1002"));
    search(QStringLiteral("周'"));
    EXPECT_EQ(listed(), QString());
}

// --- member types and bonus tiers on page 4 ---------------------------------------------------------

TEST_F(MemberHub, ATypeAddedRenamedAndDeletedOnPageFourKeepsTheTypeFilterInStep)
{
    search(QString());
    hub->PageControl1->setCurrentIndex(3);
    ASSERT_EQ(typeFilter(), (QStringList{QStringLiteral("所有类型"), QStringLiteral("普通"), QStringLiteral("金卡")}));
    TScriptedUiHandler ui;
    ui.onDialog("F_M_TypeBasic", [](QDialog* d) {
        auto* type = static_cast<TF_M_TypeBasic*>(d);
        Retype(type->Edit1, QStringLiteral("银卡"));
        Retype(type->Edit2, QStringLiteral("0.95"));
        type->Button1->click();
    });
    hub->Types->Button1->click();
    EXPECT_EQ(typeFilter().last(), QStringLiteral("银卡"));
    // The new type becomes the current row, as after an add in the member list.
    EXPECT_EQ(hub->Types->CDS_Hylx.FieldByName(QStringLiteral("M_T_Name")).AsString(), QStringLiteral("银卡"));
    EXPECT_EQ(hub->Scheme->CDS_Hylx.RecordCount(), 3); // the points page shows the types of page 4

    // Renaming 普通 puts the new name at the end of the filter; the members follow on the server. F3
    // pressed in the type grid is the hub's key: it changes the member of page 1.
    ui.onDialog("F_MemberBasic");
    QTest::keyClick(hub->Types->DBGridEh1, Qt::Key_F3);
    // The add left 银卡 current; the row to rename is the first one, 普通.
    hub->Types->CDS_Hylx.First();
    ui.onDialog("F_M_TypeBasic", [](QDialog* d) {
        auto* type = static_cast<TF_M_TypeBasic*>(d);
        EXPECT_EQ(type->windowTitle(), QStringLiteral("修改会员类型"));
        Retype(type->Edit1, QStringLiteral("普通会员"));
        type->Button1->click();
    });
    hub->Types->Button2->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    // The old name is taken out of the filter and the new one appended at its end, behind 银卡.
    EXPECT_EQ(typeFilter(), (QStringList{QStringLiteral("所有类型"), QStringLiteral("金卡"), QStringLiteral("银卡"),
                                         QStringLiteral("普通会员")}));
    EXPECT_EQ(hub->Types->CDS_Hylx.FieldByName(QStringLiteral("M_T_Name")).AsString(), QStringLiteral("普通会员"));
    // 1001 and 1002 were 普通 and carry the new name.
    EXPECT_EQ(value("select count(*) from Member where M_Type = '普通会员'"), "2");

    // Deleting 银卡 takes it out of the filter and of the points page's grid.
    ASSERT_TRUE(hub->Types->CDS_Hylx.Locate(QStringLiteral("M_T_Name"), QStringLiteral("银卡")));
    // No member has type 银卡, so the server lets it go.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该会员类型?")).answer(QMessageBox::Yes);
    hub->Types->Button3->click();
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(typeFilter().contains(QStringLiteral("银卡")));
    EXPECT_EQ(hub->Scheme->CDS_Hylx.RecordCount(), 2);

    // A type in use is not deleted; without right 1 nothing is asked.
    hub->Types->CDS_Hylx.First();
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该会员类型?")).answer(QMessageBox::Yes);
    ui.expectMessageContaining(QString(), QStringLiteral("该会员类型正在使用，不能删除！"));
    hub->Types->Button3->click();
    // All types, 金卡 and 普通会员: the refusal changed nothing.
    EXPECT_EQ(typeFilter().size(), 3);
    // Right 1 is the first position, the 0 here.
    actAsClerk(QStringLiteral("011111111111"));
    ui.onDialog("F_Popedom");
    hub->Types->Button1->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
}

TEST_F(MemberHub, RenamingATypeOnThePointsPageRenamesItInTheFilterAndOnPageFour)
{
    hub->PageControl1->setCurrentIndex(4);
    actAsClerk(QStringLiteral("000000000000")); // the points page's type dialog asks for no right
    TScriptedUiHandler ui;
    ui.onDialog("F_M_TypeBasic", [](QDialog* d) {
        auto* type = static_cast<TF_M_TypeBasic*>(d);
        Retype(type->Edit1, QStringLiteral("钻石卡"));
        type->Button1->click();
    });
    hub->Scheme->CDS_Hylx.Last();
    // Called directly; it opens the type dialog for the current row, here 金卡, the last of the two.
    hub->Scheme->ChangeTypeRate();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(typeFilter().last(), QStringLiteral("钻石卡"));
    EXPECT_FALSE(typeFilter().contains(QStringLiteral("金卡")));
    // Page four has its own dataset, so finding the name there shows that it was brought up to
    // date too.
    EXPECT_TRUE(hub->Types->CDS_Hylx.Locate(QStringLiteral("M_T_Name"), QStringLiteral("钻石卡")));
    // "特殊商品积分设置" needs right 2 in the hub.
    ui.onDialog("F_Popedom");
    hub->Scheme->Button5->click();
    EXPECT_TRUE(ui.done());
    // "退出" of the points page closes the hub.
    hub->Scheme->Button6->click();
    EXPECT_FALSE(hub->isVisible());
}

TEST_F(MemberHub, BonusTiersAreAddedChangedAndDeletedAndARefusedDeleteKeepsTheRow)
{
    ASSERT_EQ(hub->CDS_Tiers.RecordCount(), 1);
    TScriptedUiHandler ui;
    ui.onDialog("F_hyczyh", [](QDialog* d) {
        // The controls are looked up by object name, since the dialog's own class is not used
        // here.
        Retype(Control<QLineEdit>(d, QStringLiteral("Edit1")), QStringLiteral("二档"));
        Retype(Control<QLineEdit>(d, QStringLiteral("Edit2")), QStringLiteral("200"));
        Retype(Control<QLineEdit>(d, QStringLiteral("Edit3")), QStringLiteral("30"));
        Control<QPushButton>(d, QStringLiteral("Button1"))->click();
    });
    hub->Button9->click();
    EXPECT_EQ(hub->CDS_Tiers.RecordCount(), 2);
    EXPECT_EQ(hub->CDS_Tiers.FieldByName(QStringLiteral("mc")).AsString(), QStringLiteral("二档"));

    hub->CDS_Tiers.First();
    // Edit3 alone is retyped: the bonus goes from 10 to 15 while name and amount stay.
    ui.onDialog("F_hyczyh", [](QDialog* d) {
        Retype(Control<QLineEdit>(d, QStringLiteral("Edit3")), QStringLiteral("15"));
        Control<QPushButton>(d, QStringLiteral("Button1"))->click();
    });
    hub->Button10->click();
    EXPECT_EQ(hub->CDS_Tiers.FieldByName(QStringLiteral("mc")).AsString(), QStringLiteral("一档"));
    EXPECT_EQ(hub->CDS_Tiers.FieldByName(QStringLiteral("yhje")).AsMoney(), engine::Money::fromUnits(15));

    // The server refuses the delete: the tier stays in the list (and on the server).
    sql("create trigger keep_tiers before delete on hyczyh begin select raise(abort, '储值优惠不能删除'); end");
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该储值优惠?")).answer(QMessageBox::Yes);
    ui.expectMessageContaining(QString(), QStringLiteral("储值优惠不能删除"));
    // 一档 is still current from the change above, so this delete and the one after the trigger is
    // dropped both aim at it.
    hub->Button11->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(hub->CDS_Tiers.RecordCount(), 2);
    sql("drop trigger keep_tiers");
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该储值优惠?")).answer(QMessageBox::Yes);
    hub->Button11->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(hub->CDS_Tiers.RecordCount(), 1);
    EXPECT_EQ(value("select group_concat(mc) from hyczyh"), "二档");
}

// --- F12 ---------------------------------------------------------------------------------------------

class MemberHubCards : public MemberHub {
protected:
    void SetUp() override
    {
        // The reader is set back before the hub exists and again in TearDown, so that one test's
        // reader does not serve the next.
        SetCardReaderForTests(nullptr);
        MemberHub::SetUp();
        TIniFile ini(ProgramFile(QStringLiteral("Sys_Setup.ini")));
        // The hub is already open at this point. F12 still obeys these settings, so they are read
        // when the key is pressed and not when the hub is made.
        ini.WriteBool("IC", "ICzt", true);
        ini.WriteInteger("IC", "IClx", 0);
        ini.WriteInteger("IC", "ICdk", 3);
        // Driver 1 is the simulated reader; it takes its card from the file named next.
        ini.WriteInteger("IC", "ICDriver", 1);
        ini.WriteString("IC", "ICReader", cardFile());
        // One top-up and one points entry for 1002, both dated today, so each of the first three
        // pages finds one row for the card.
        sql("insert into M_Money (M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, Chain_ID) values "
            "('1002', '" + QDate::currentDate().toString("yyyy-MM-dd").toStdString() + " 09:00:00', 20, 0, '现金', '01');"
            "insert into M_Integral (M_id, Date_Time, Integral, U_Name, Integral_bz) values "
            "('1002', '" + QDate::currentDate().toString("yyyy-MM-dd").toStdString() + " 10:00:00', 7, 'admin', '活动')");
    }
    void TearDown() override
    {
        SetCardReaderForTests(nullptr);
        MemberHub::TearDown();
    }
    QString cardFile() const { return QDir(ProgramFolder()).filePath(QStringLiteral("card.json")); }
    void insertCard(const QByteArray& image)
    {
        // Each image replaces the one before it. ASSERT_TRUE returns from the function, which is
        // why the helper is void.
        QFile file(cardFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(image);
    }
    // The search box of a page and the rows its query found.
    QLineEdit* searchBox(int page)
    {
        // Meant for pages 0 to 2; a higher number would fall through to the points log.
        return page == 0 ? members().Edit1 : page == 1 ? hub->TopUps->Edit2 : hub->PointsLog->Edit2;
    }
    int found(int page)
    {
        const TClientDataSet& cds = page == 0 ? members().CDS_Member : page == 1 ? hub->TopUps->CDS_History : hub->PointsLog->CDS_History;
        // -1 tells a query that has not run from one that found nothing.
        return cds.Active() ? cds.RecordCount() : -1;
    }
};

TEST_F(MemberHubCards, F12ReadsTheCardIntoTheSearchBoxOfTheFirstThreePagesAndRunsTheirQuery)
{
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page + 1);
        hub->PageControl1->setCurrentIndex(page);
        QLineEdit* box = searchBox(page);
        box->setFocus();
        // Old text in the box shows both outcomes: a good read replaces it, a failed one leaves
        // it.
        Retype(box, QStringLiteral("旧"));
        TScriptedUiHandler ui;

        insertCard(R"({"card": "4442", "number": "1002"})");
        QTest::keyClick(box, Qt::Key_F12);
        EXPECT_EQ(box->text(), QStringLiteral("1002"));
        EXPECT_EQ(found(page), 1);

        Retype(box, QStringLiteral("旧"));
        insertCard(R"({"card": "none"})");
        // The message names the 4442 card because IClx is 0.
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("没找到卡片，请插入4442卡！"));
        QTest::keyClick(box, Qt::Key_F12);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(box->text(), QStringLiteral("旧"));

        // No ICPWD is set in the ini file, so the card is tried with the factory code ffffff, and
        // a card that has 123456 as its password is refused.
        insertCard(R"({"card": "4442", "password": "123456", "number": "1002"})");
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("卡片密码错误！"));
        QTest::keyClick(box, Qt::Key_F12);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(box->text(), QStringLiteral("旧"));
    }
}

TEST_F(MemberHubCards, F12DoesNothingOnTheOtherPagesNorWithCardReadingOff)
{
    insertCard(R"({"card": "4442", "number": "1002"})");
    // Pages 3 to 5 hold no member search, so F12 has no box to fill.
    for (int page = 3; page < 6; ++page) {
        hub->PageControl1->setCurrentIndex(page);
        QTest::keyClick(KeyTarget(*hub, page), Qt::Key_F12);
    }
    for (int page = 0; page < 3; ++page) EXPECT_TRUE(searchBox(page)->text().isEmpty()) << page;

    // Switched off while the hub is open, and heeded at the next key press.
    TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))).WriteBool("IC", "ICzt", false);
    hub->PageControl1->setCurrentIndex(0);
    QTest::keyClick(members().Edit1, Qt::Key_F12);
    EXPECT_TRUE(members().Edit1->text().isEmpty());
    // The query must not run either: the list has not been opened.
    EXPECT_FALSE(members().CDS_Member.Active());
}

TEST_F(MemberHubCards, TheStatusLineNamesF12WhenCardReadingIsOn)
{
    // A new hub is needed: the fixture's was built before card reading was switched on.
    TF_Member second;
    EXPECT_TRUE(second.StatusLine->text().contains(QStringLiteral("F8-打印  F12-读IC卡 Esc-退出")));
}

} // namespace

// Buy-N-get-gifts schemes kept on the promotion screen's second page, as an operator does it against
// the real server: a scheme added through the product lookups, changed, enabled and disabled, deleted;
// the editor's refusals.
#include "backoffice/promotions/promotion_fixture.h"

#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/promotions/f_cxfa_set.h"
#include "backoffice/promotions/product_lookup_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

using namespace backoffice_testing;

// Operator steps on the scheme editor are scripted into a TScriptedUiHandler before the click that
// opens the modal dialog, because that click returns only once the dialog has closed. Inside a
// step the editor is driven through its boxes and keys. After it, done() shows whether the
// scripted steps ran. Results are then read twice: from the server tables cxfa and cxfamx by SQL,
// and from the data sets the screen shows. The helpers put the screen on its scheme page and turn
// the stored rows into one comparable string.
class GiftSchemes : public PromotionSession {
protected:
    // Rows a test wants to find in the list must be inserted before this call, since the list is
    // loaded here.
    std::unique_ptr<TF_cxfa> openSchemePage()
    {
        auto screen = openScreen();
        screen->RzPageControl1->setCurrentWidget(screen->TabSheet2);
        screen->Button5->click();
        return screen;
    }

    // There is no where clause, so this suits a test that keeps a single scheme. In SQL, || yields
    // null as soon as one part is null, so an expected "10001|||1|..." also proves that unset
    // dates are stored as empty text.
    std::string scheme()
    {
        return value("select P_ID || '|' || ksrq || '|' || jzrq || '|' || zt || '|' || xssl || '|' || zsfs || '|' || u_name || '|' || bz "
                     "from cxfa");
    }
    // The inner select sorts by id before the lines are joined, so the text follows the order of
    // the stored lines, for example "10003x1.0,10002x2.0".
    std::string giftLines()
    {
        return value("select group_concat(P_ID || 'x' || zssl, ',') from (select * from cxfamx order by id)");
    }
};

// Types a code into a product box and presses Enter, as the lookup expects.
void LookUp(QLineEdit* box, const QString& text)
{
    Retype(box, text);
    // Text without this Enter does not count as a chosen product; the refusal case "a code typed
    // but not looked up" rests on that.
    QTest::keyClick(box, Qt::Key_Return);
}

// Item views take mouse events through their viewport and visualRect answers in viewport
// coordinates, so both events go there and not to the grid itself. The row has to be scrolled into
// view for the point to hit it.
void DoubleClickRow(TDBGridEh* grid, int row)
{
    const QPoint at = grid->visualRect(grid->Model()->index(row, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// Adding, changing and deleting run in sequence on one screen, and each stage works on the scheme
// the stage before left behind. Each has its own handler, so a step that did not run is reported
// for its own stage.
TEST_F(GiftSchemes, ASchemeIsAddedChangedAndDeleted)
{
    auto screen = openSchemePage();
    TScriptedUiHandler ui;
    ui.onDialog(QStringLiteral("F_cxfa_set"), [&](QDialog*) {
        // The global points at the editor the screen has just opened, so it is read inside the
        // step and not before the click.
        TF_cxfa_set& editor = *F_cxfa_set;
        EXPECT_FALSE(editor.DateTimePicker1->isEnabled());
        LookUp(editor.AdvEdit1, QStringLiteral("10001"));
        EXPECT_EQ(editor.Label_Name1->text(), QStringLiteral("奶粉A"));
        EXPECT_EQ(editor.Label_Price1->text(), QStringLiteral("120.00元"));
        EXPECT_EQ(FocusName(&editor), QStringLiteral("AdvEdit2"));
        TypeText(editor.AdvEdit2, QStringLiteral("2"));
        QTest::keyClick(editor.AdvEdit2, Qt::Key_Return);
        EXPECT_EQ(FocusName(&editor), QStringLiteral("AdvEdit3"));
        TypeText(editor.AdvEdit3, QStringLiteral("满2罐送奶瓶"));
        // A part of the name is enough here: 奶瓶C is the one fixture product containing 奶瓶, so the
        // lookup settles on it without a choice from the panel.
        LookUp(editor.AdvEdit4, QStringLiteral("奶瓶"));
        EXPECT_EQ(editor.Label_Name2->text(), QStringLiteral("奶瓶C"));
        EXPECT_EQ(FocusName(&editor), QStringLiteral("AdvEdit5"));
        // The gift quantity is left at its preset value, which is why the stored line below reads
        // 10003x1.0. This first Enter only moves on to AdvEdit6.
        QTest::keyClick(editor.AdvEdit5, Qt::Key_Return);
        QTest::keyClick(editor.AdvEdit6, Qt::Key_Return);   // adds the line
        EXPECT_EQ(editor.CDS_Zsmx.RecordCount(), 1);
        EXPECT_EQ(editor.AdvEdit4->text(), QString()) << "the gift fields are cleared for the next line";
        EXPECT_EQ(FocusName(&editor), QStringLiteral("AdvEdit4"));
        QTest::keyClick(&editor, Qt::Key_F5);
    });
    screen->Button6->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    // The two empty fields are the dates of a scheme without a limit, then come zt 1 and the buy
    // quantity 2.0. The text 买2送1 combines the buy quantity 2 with the gift quantity 1.
    EXPECT_EQ(scheme(), "10001|||1|2.0|买2送1|admin|满2罐送奶瓶");
    EXPECT_EQ(giftLines(), "10003x1.0");
    ASSERT_EQ(screen->CDS_cxfa.RecordCount(), 1);
    EXPECT_EQ(screen->Label_SchemeGift->text(), QStringLiteral("买2送1"));
    EXPECT_EQ(ids(screen->CDS_cxfamx, "p_id"), QStringLiteral("10003"));
    // Kept so that the change further down can be shown to leave the scheme under the same id.
    const QString id = screen->CDS_cxfa.FieldByName(QStringLiteral("id")).AsString();

    TScriptedUiHandler change;
    change.onDialog(QStringLiteral("F_cxfa_set"), [&](QDialog*) {
        TF_cxfa_set& editor = *F_cxfa_set;
        EXPECT_EQ(editor.AdvEdit1->text(), QStringLiteral("10001"));
        EXPECT_EQ(editor.AdvEdit2->text(), QStringLiteral("2.000"));
        EXPECT_FALSE(editor.CheckBox1->isChecked());
        EXPECT_FALSE(editor.DateTimePicker2->isEnabled());
        // The switch for adding several schemes in a row is hidden while an existing one is
        // changed.
        EXPECT_FALSE(editor.CheckBox3->isVisible());
        EXPECT_EQ(editor.CDS_Zsmx.RecordCount(), 1);
        editor.CheckBox1->click();
        editor.DateTimePicker1->setDate(QDate(2024, 5, 1));
        editor.DateTimePicker2->setDate(QDate(2024, 5, 3));
        // The ">" button lists every active product; the arrow keys of the box move through it.
        editor.AdvEdit4->Button()->click();
        ASSERT_TRUE(editor.Panel_Select->isVisible());
        EXPECT_EQ(ids(editor.Panel_Select->CDS_Select, "p_id"), QStringLiteral("10001,10002,10003"));
        // Reading the list with ids() leaves the data set past its last row. Going back to 10001
        // makes the Down key below land on 10002.
        editor.Panel_Select->CDS_Select.First();
        editor.AdvEdit4->setFocus();
        QTest::keyClick(editor.AdvEdit4, Qt::Key_Down);
        // Enter in the panel's grid takes the current product into the box and closes the panel.
        QTest::keyClick(editor.Panel_Select->DBGridEh1, Qt::Key_Return);
        EXPECT_FALSE(editor.Panel_Select->isVisible());
        EXPECT_EQ(editor.AdvEdit4->text(), QStringLiteral("10002"));
        Retype(editor.AdvEdit5, QStringLiteral("2"));
        editor.Button3->click();
        Retype(editor.AdvEdit2, QStringLiteral("3"));
        editor.Button1->click();
    });
    DoubleClickRow(screen->DBGridEh3, 0);
    ASSERT_TRUE(change.done()) << change.pendingSteps().join(';').toStdString();
    // The gift number in 买3送3 is the sum over the lines: 1 of 10003 plus 2 of 10002, against the
    // new buy quantity 3.
    EXPECT_EQ(scheme(), "10001|2024-05-01|2024-05-03|1|3.0|买3送3|admin|满2罐送奶瓶");
    EXPECT_EQ(giftLines(), "10003x1.0,10002x2.0");
    EXPECT_EQ(value("select count(*) from cxfa"), "1") << "a change replaces the scheme";
    EXPECT_EQ(screen->CDS_cxfa.FieldByName(QStringLiteral("id")).AsString(), id);
    EXPECT_EQ(screen->CDS_cxfamx.RecordCount(), 2);

    TScriptedUiHandler remove;
    // The box defaults to No, so the deletion needs an explicit Yes.
    remove.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该设置"))
        .withIcon(QMessageBox::Question)
        .withDefault(QMessageBox::No)
        .answer(QMessageBox::Yes);
    screen->Button8->click();
    EXPECT_TRUE(remove.done());
    // The two counts are joined as text, so "00" means that neither the scheme nor its gift lines
    // remain.
    EXPECT_EQ(value("select count(*) from cxfa") + value("select count(*) from cxfamx"), "00");
    EXPECT_TRUE(screen->CDS_cxfa.IsEmpty());
    EXPECT_EQ(screen->Label_SchemeName->text(), QString());
    EXPECT_TRUE(screen->CDS_cxfamx.IsEmpty());
}

// The cases also fix the order of the checks on saving: bought product first, then buy quantity,
// then the gift lines. "A buy quantity of 0" has no gift line either, yet the quantity is what
// gets reported.
TEST_F(GiftSchemes, TheEditorRefusesWhatCannotMakeAScheme)
{
    struct Case {
        const char* what;
        std::function<void(TF_cxfa_set&)> type;
        // A pointer to member lets one table press either the save button (Button1) or the button
        // that adds a gift line (Button3) on whichever editor the loop has built.
        QPushButton* TF_cxfa_set::*button;
        QString message;
        QString focus;
    } cases[] = {
        {"nothing chosen", [](TF_cxfa_set&) {}, &TF_cxfa_set::Button1, QStringLiteral("请选择要购买的商品！"), QStringLiteral("AdvEdit1")},
        {"a code typed but not looked up", [](TF_cxfa_set& e) { Retype(e.AdvEdit1, QStringLiteral("10001")); }, &TF_cxfa_set::Button1,
         QStringLiteral("请选择要购买的商品！"), QStringLiteral("AdvEdit1")},
        {"a buy quantity of 0",
         [](TF_cxfa_set& e) {
             LookUp(e.AdvEdit1, QStringLiteral("10001"));
             Retype(e.AdvEdit2, QStringLiteral("0"));
         },
         &TF_cxfa_set::Button1, QStringLiteral("请输入正确的购买数量！"), QStringLiteral("AdvEdit2")},
        {"no gift line", [](TF_cxfa_set& e) { LookUp(e.AdvEdit1, QStringLiteral("10001")); }, &TF_cxfa_set::Button1,
         QStringLiteral("请选择要赠送的商品！"), QStringLiteral("AdvEdit4")},
        {"a gift line without a gift", [](TF_cxfa_set&) {}, &TF_cxfa_set::Button3, QStringLiteral("请选择赠送的商品！"),
         QStringLiteral("AdvEdit4")},
        {"a gift quantity of 0",
         [](TF_cxfa_set& e) {
             // An empty quantity box counts as 0 and is refused in the same way.
             LookUp(e.AdvEdit4, QStringLiteral("10003"));
             Retype(e.AdvEdit5, QStringLiteral(""));
         },
         &TF_cxfa_set::Button3, QStringLiteral("请输入正确的赠送数量！"), QStringLiteral("AdvEdit5")},
        {"a gift quantity changed to 0 in the grid",
         [](TF_cxfa_set& e) {
             LookUp(e.AdvEdit1, QStringLiteral("10001"));
             LookUp(e.AdvEdit4, QStringLiteral("10003"));
             // The line is added with a valid quantity and set to 0 afterwards, so the check on
             // saving has to catch it; the focus then goes to the grid and not to a box.
             e.Button3->click();
             EditCell(e.DBGridEh1, 0, "zssl", QStringLiteral("0"));
         },
         &TF_cxfa_set::Button1, QStringLiteral("请输入正确的赠送数量！"), QStringLiteral("DBGridEh1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new editor per case keeps the input of one refusal out of the next. It is shown
        // directly, without the promotion screen.
        TF_cxfa_set editor;
        TScriptedUiHandler ui;
        ui.onDialog(QStringLiteral("F_cxfa_set"), [&](QDialog*) {
            c.type(editor);
            (editor.*c.button)->click();
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(FocusName(&editor), c.focus);
            QTest::keyClick(&editor, Qt::Key_Escape);
        });
        // This box appears while the dialog step above is still inside its button click, so it has
        // to be scripted before ShowModal starts.
        ui.expectMessage(QStringLiteral("系统信息"), c.message).withIcon(QMessageBox::Information);
        EXPECT_EQ(ShowModal(editor), QDialog::Rejected);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    }
    // Checked once after the loop, which covers all cases because nothing in between deletes
    // schemes.
    EXPECT_EQ(value("select count(*) from cxfa"), "0");
}

TEST_F(GiftSchemes, SavingWithContinueClearsTheEditorAndTheListShowsEverySchemeSaved)
{
    auto screen = openSchemePage();
    TScriptedUiHandler ui;
    ui.onDialog(QStringLiteral("F_cxfa_set"), [&](QDialog*) {
        TF_cxfa_set& editor = *F_cxfa_set;
        // With this ticked, saving empties the editor and leaves it open for the next scheme.
        editor.CheckBox3->click();
        for (const char* product : {"10001", "10002"}) {
            LookUp(editor.AdvEdit1, QString::fromLatin1(product));
            LookUp(editor.AdvEdit4, QStringLiteral("10003"));
            editor.Button3->click();
            QTest::keyClick(&editor, Qt::Key_F5);
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(editor.AdvEdit1->text(), QString());
            EXPECT_EQ(editor.Label_Name1->text(), QString());
            EXPECT_EQ(editor.AdvEdit2->text(), QStringLiteral("1.000"));
            // Clearing leaves the date limit ticked, so the loop has to untick it before the
            // second scheme can be saved without dates.
            EXPECT_TRUE(editor.CheckBox1->isChecked());
            EXPECT_TRUE(editor.CDS_Zsmx.IsEmpty());
            EXPECT_EQ(FocusName(&editor), QStringLiteral("AdvEdit1"));
            editor.CheckBox1->click();  // no date limit for the next one
        }
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    screen->Button6->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    EXPECT_EQ(value("select count(*) from cxfa"), "2");
    EXPECT_EQ(screen->CDS_cxfa.RecordCount(), 2) << "schemes saved before Esc are listed";
}

TEST_F(GiftSchemes, DisabledSchemesShowOnlyWhenAskedAndTheMenuEnablesThem)
{
    // Both schemes give away 10003 and differ in the bought product, which lets the searches at
    // the end tell them apart.
    sql("insert into cxfa (id, rq, P_ID, zt, xssl, zsfs, u_name) values ('00000001', '2026-01-01 10:00:00', '10001', 1, 2, '买2送1', 'admin'),"
        " ('00000002', '2026-01-02 10:00:00', '10002', 1, 1, '买1送1', 'admin');"
        "insert into cxfamx (cxfa_id, P_ID, zssl) values ('00000001', '10003', 1), ('00000002', '10003', 1)");
    auto screen = openSchemePage();
    EXPECT_EQ(ids(screen->CDS_cxfa, "id"), QStringLiteral("00000002,00000001")) << "newest id first";
    // The menu acts on the current row, and the list starts with 00000002, so the other scheme is
    // made current first.
    ASSERT_TRUE(screen->CDS_cxfa.Locate(QStringLiteral("id"), QStringLiteral("00000001")));
    // Unlike exec(), popup() returns at once, so the check marks can be read and an action
    // triggered while the menu is open.
    screen->PopupMenu2->popup(QPoint(0, 0));
    EXPECT_TRUE(screen->N_Enable->isChecked());
    screen->N_Disable->trigger();
    screen->PopupMenu2->close();
    EXPECT_EQ(value("select zt from cxfa where id = '00000001'"), "0");
    EXPECT_EQ(ids(screen->CDS_cxfa, "id"), QStringLiteral("00000002")) << "a disabled scheme leaves the list at once";

    screen->CheckBox1->click();   // 显示禁用设置
    EXPECT_EQ(ids(screen->CDS_cxfa, "id"), QStringLiteral("00000002,00000001"));
    // The list has been filled again since the last Locate, so the current row is set anew.
    ASSERT_TRUE(screen->CDS_cxfa.Locate(QStringLiteral("id"), QStringLiteral("00000001")));
    EXPECT_FALSE(screen->CDS_cxfa.FieldByName(QStringLiteral("zt")).AsBoolean());
    screen->PopupMenu2->popup(QPoint(0, 0));
    EXPECT_TRUE(screen->N_Disable->isChecked());
    screen->N_Enable->trigger();
    screen->PopupMenu2->close();
    EXPECT_EQ(value("select zt from cxfa where id = '00000001'"), "1");
    EXPECT_EQ(screen->CDS_cxfa.FieldByName(QStringLiteral("id")).AsString(), QStringLiteral("00000001")) << "the list stays on it";

    struct Search {
        QString text;
        QString ids;
    } searches[] = {{QStringLiteral("奶粉b"), QStringLiteral("00000002")}, {QStringLiteral(" 690001 "), QStringLiteral("00000001")},
                    {QStringLiteral("奶'粉"), QString()}, {QStringLiteral(""), QStringLiteral("00000002,00000001")}};
    // Schemes are found by name or barcode of the bought product: 奶粉b finds 奶粉B regardless of
    // case, blanks around 690001 are ignored, a quote is plain text that matches nothing, and an
    // empty box lists everything.
    for (const Search& s : searches) {
        SCOPED_TRACE(s.text.toStdString());
        Retype(screen->AdvEdit2, s.text);
        QTest::keyClick(screen->AdvEdit2, Qt::Key_Return);
        EXPECT_EQ(ids(screen->CDS_cxfa, "id"), s.ids);
    }
}

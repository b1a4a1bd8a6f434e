// The promotion screen's price page and history page as an operator uses them: the class filter, the
// search box and its Enter, the breakdown per member type, the history of changes by day; and the
// screens as they look (with DK_SHOTS set to a folder, each is saved there as a picture).
#include "backoffice/promotions/promotion_fixture.h"

#include "backoffice/core/appearance.h"
#include "backoffice/core/screen_entries.h"
#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/promotions/f_cxfa_set.h"
#include "backoffice/promotions/f_selectcxsp.h"
#include "backoffice/promotions/product_lookup_panel.h"
#include "common/grid/select_date.h"
#include "support/layout_faults.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace backoffice_testing;

// The tests work on the screen itself: on its price page through the class panel, the search box
// and the keys, then on its history page, and finally on the layout of its pages and editors. Rows
// a test needs are written by SQL before the query that should find them. Lists are compared as
// joined ids, and since ids() walks a data set to its end, a test that goes on working with a
// current row has to set it again.
class PromotionScreen : public PromotionSession {};

} // namespace

TEST_F(PromotionScreen, TheSettingsEntryOpensItWithoutAQuery)
{
    const TScreenEntry& entry = ScreenEntry(TEntryId::Promotions);
    ASSERT_TRUE(IsEntryBuilt(entry));
    // The factory hands over the form, and the smart pointer owns it from here on. The
    // qobject_cast below gives null if the entry builds some other kind of widget.
    std::unique_ptr<QWidget> form(entry.tabFactory());
    auto* screen = qobject_cast<TF_cxfa*>(form.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(F_cxfa, screen);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("促销方案"));
    // Either state passes: a data set not opened yet, or one that is open and has no rows.
    EXPECT_FALSE(screen->CDS_Spxx.Active() && !screen->CDS_Spxx.IsEmpty());
    EXPECT_EQ(screen->AdvEdit4->text(), QStringLiteral("所有类型"));
    EXPECT_EQ(screen->DateTimePicker1->date(), QDate::currentDate());
    form.reset();
    // The global follows the lifetime of the screen. The local pointer must not be used any more
    // at this point, so only the global is read.
    EXPECT_EQ(F_cxfa, nullptr);
}

// The fixture puts 10001 into 婴儿奶粉, a subclass of 奶粉, and 10002 into 奶粉 itself. Choosing 奶粉
// therefore lists both, and choosing the subclass lists 10001 alone. 10004 is a stopped product of
// 用品 and appears nowhere.
TEST_F(PromotionScreen, AClassListsItsOwnAndItsSubclassesProducts)
{
    struct Case {
        const char* what;
        QString classCode;  // empty: the root
        QString box;
        QString products;
    } cases[] = {
        {"a class with a subclass", "00000002", "奶粉", "10001,10002"},
        {"a class without subclasses", "00000003", "婴儿奶粉", "10001"},
        {"stopped products stay out", "00000004", "用品", "10003"},
        {"the root is every class", "", "所有类型", "10001,10002,10003"},
    };
    auto screen = openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->AdvEdit4->Button()->click();
        ASSERT_TRUE(screen->Panel_Tree->isVisible());
        QTreeWidget* tree = screen->Panel_Tree->RzTreeView1;
        // The root is taken by its position in the tree, the other classes by their code.
        tree->setCurrentItem(c.classCode.isEmpty() ? tree->topLevelItem(0) : FindNodeByCode(tree, c.classCode));
        // This one click confirms the class: it closes the panel, writes the name into the box,
        // runs the query and puts the focus into the search box.
        screen->Panel_Tree->BitBtn1->click();
        EXPECT_FALSE(screen->Panel_Tree->isVisible());
        EXPECT_EQ(screen->AdvEdit4->text(), c.box);
        EXPECT_EQ(ids(screen->CDS_Spxx), c.products);
        EXPECT_EQ(FocusName(screen.get()), QStringLiteral("AdvEdit1"));
    }
}

// The number of matches decides what Enter does: one opens the editor, several move the focus to
// the list, and none keeps it in the search box.
TEST_F(PromotionScreen, EnterInTheSearchBoxOpensTheEditorForASingleMatch)
{
    auto screen = openScreen();
    struct Case {
        const char* what;
        QString text;
        QString products;
        QString focus;
        bool opensEditor;
    } cases[] = {
        {"a barcode of one product", "690002", "10002", "", true},
        {"a name of several", "奶粉", "10001,10002", "DBGridEh1", false},
        {"nothing matches", "没有", "", "AdvEdit1", false},
        {"a quote is only text", "奶'", "", "AdvEdit1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Where no editor is expected the handler stays without steps, so done() has nothing to
        // wait for.
        TScriptedUiHandler ui;
        if (c.opensEditor) {
            ui.onDialog(QStringLiteral("F_selectcxsp"), [&](QDialog* d) {
                EXPECT_EQ(static_cast<TF_selectcxsp*>(d)->Label_P_ID->text(), c.products);
                d->reject();
            });
        }
        Retype(screen->AdvEdit1, c.text);
        QTest::keyClick(screen->AdvEdit1, Qt::Key_Return);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
        EXPECT_EQ(ids(screen->CDS_Spxx), c.products);
        // An empty focus means no check; that is the case whose editor has just been opened and
        // closed.
        if (!c.focus.isEmpty()) {
            EXPECT_EQ(FocusName(screen.get()), c.focus);
        }
        if (c.focus == QLatin1String("AdvEdit1")) {
            // After a search without a match the text stays selected, so the next input replaces
            // it.
            EXPECT_EQ(screen->AdvEdit1->selectedText(), c.text);
        }
    }
}

TEST_F(PromotionScreen, TheBreakdownFollowsTheCurrentProduct)
{
    // Only 10002 gets a rule, so moving between it and 10001 shows both kinds of breakdown.
    sql("insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt) values ('10002', 0.9, 1, 100, 90, 0)");
    auto screen = openScreen();
    QTest::keyClick(screen.get(), Qt::Key_F3);
    ASSERT_EQ(ids(screen->CDS_Spxx), QStringLiteral("10001,10002,10003"));
    // ids() has just run to the end of the list; the breakdown belongs to the current product, so
    // one is chosen again.
    ASSERT_TRUE(screen->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10001")));
    // A product without a rule reads as discount 1 and no special price.
    EXPECT_EQ(screen->CDS_Spxx.FieldByName(QStringLiteral("dzl")).AsFloat(), 1.0);
    EXPECT_FALSE(screen->CDS_Spxx.FieldByName(QStringLiteral("sptj")).AsBoolean());
    // One row for customers without a card comes first, then one for each member type.
    EXPECT_EQ(ids(screen->CDS_sptjmx, "hylx"), QStringLiteral("非会员,金卡,银卡"));
    EXPECT_EQ(ids(screen->CDS_sptjmx, "spmc"), QStringLiteral("奶粉A,奶粉A,奶粉A"));
    // The arrow keys in the search box move the list, and the breakdown with it.
    screen->AdvEdit1->setFocus();
    QTest::keyClick(screen->AdvEdit1, Qt::Key_Down);
    EXPECT_EQ(screen->CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString(), QStringLiteral("10002"));
    screen->CDS_sptjmx.First();
    EXPECT_EQ(screen->CDS_sptjmx.FieldByName(QStringLiteral("spmc")).AsString(), QStringLiteral("奶粉B"));
    EXPECT_TRUE(screen->CDS_sptjmx.FieldByName(QStringLiteral("sptj")).AsBoolean());
    // The first row is the one for non-members, so the price is tjje, 100, and not the member
    // special price 90 or the discounted retail price 150 x 0.9 = 135.
    EXPECT_EQ(screen->CDS_sptjmx.FieldByName(QStringLiteral("zzsj")).AsFloat(), 100.0) << "the special price counts";
    QTest::keyClick(screen->AdvEdit1, Qt::Key_Up);
    EXPECT_EQ(screen->CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString(), QStringLiteral("10001"));

    Retype(screen->AdvEdit1, QStringLiteral("没有"));
    screen->Button1->click();
    EXPECT_FALSE(screen->CDS_sptjmx.Active() && !screen->CDS_sptjmx.IsEmpty()) << "an empty list empties the breakdown";
}

TEST_F(PromotionScreen, TheHistoryListsTheChangesOfTheChosenDays)
{
    const QDate today = QDate::currentDate();
    const std::string day = today.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // Forty days back lies outside the range the page starts with, so this entry must stay hidden
    // until the dates are widened.
    const std::string before = today.addDays(-40).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    sql("insert into Part_Money_mx (p_id, rq, u_name, bz) values ('10001', '" + day + " 09:00:00', 'admin', '零售折扣0.900'), "
        "('10002', '" + day + " 10:00:00', 'admin', '零售折扣0.800'), ('10003', '" + before + " 10:00:00', 'admin', '旧')");
    auto screen = openScreen();
    screen->RzPageControl1->setCurrentWidget(screen->TabSheet3);
    screen->Button9->click();
    EXPECT_EQ(ids(screen->CDS_mx, "p_id"), QStringLiteral("10001,10002")) << "today's changes, oldest first";
    Retype(screen->AdvEdit3, QStringLiteral("奶粉b"));
    QTest::keyClick(screen->AdvEdit3, Qt::Key_Return);
    EXPECT_EQ(ids(screen->CDS_mx, "p_id"), QStringLiteral("10002"));
    // The quick pick keeps the search text in force, so the box is emptied first; otherwise the
    // list would still be narrowed to 奶粉B.
    Retype(screen->AdvEdit3, QString());
    // The quick pick "所有" sets the dates and queries.
    for (QAction* pick : screen->PopupMenu_Date->actions())
        if (pick->text() == QStringLiteral("所有")) pick->trigger();
    EXPECT_EQ(screen->DateTimePicker1->date(), QDate(2000, 1, 1));
    // Oldest first again: the change from forty days ago now precedes the two of today.
    EXPECT_EQ(ids(screen->CDS_mx, "p_id"), QStringLiteral("10003,10001,10002"));

    // F2 goes back to the price page's search box.
    QTest::keyClick(screen.get(), Qt::Key_F2);
    EXPECT_EQ(screen->RzPageControl1->currentWidget(), screen->TabSheet1);
    EXPECT_EQ(FocusName(screen.get()), QStringLiteral("AdvEdit1"));
}

TEST_F(PromotionScreen, EveryControlLiesInsideItsWindow)
{
    ApplyAppearance();   // as the program shows them
    const QString shots = qEnvironmentVariable("DK_SHOTS");
    // Each page and both editors get at least one row, so the layout is measured with content in
    // it.
    sql("insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, rq3) values ('10001', 0.95, 1, 99, 95, 2, '1000001');"
        "insert into Member_dzl (hylx, P_ID, dzl) values ('金卡', '10001', 0.7);"
        "insert into cxfa (id, rq, P_ID, zt, xssl, zsfs, u_name, bz) values ('00000001', '2026-01-01 10:00:00', '10001', 1, 2, "
        "'买2送1', 'admin', '满两罐送奶瓶');"
        "insert into cxfamx (cxfa_id, P_ID, zssl) values ('00000001', '10003', 1);"
        "insert into Part_Money_mx (p_id, rq, u_name, bz) values ('10001', now_text(), 'admin', '零售折扣0.950；特价：普通特价99.00')");
    const auto look = [&](QWidget* form, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        // Pending layout and paint events are handled first; measured earlier, the controls could
        // still have their old positions.
        QCoreApplication::processEvents();
        const QStringList faults = testing_support::LayoutFaults(form);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(form->frameGeometry().width(), 1366);
        // Without DK_SHOTS the string is empty and no picture is written, while the layout checks
        // run all the same.
        if (!shots.isEmpty()) form->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    };
    auto screen = openScreen();
    screen->resize(1366 - 8, 768 - 200);
    screen->Query();
    look(screen.get(), QStringLiteral("TF_cxfa_prices"));
    screen->AdvEdit4->Button()->click();
    look(screen.get(), QStringLiteral("TF_cxfa_classes"));
    screen->Panel_Tree->BitBtn2->click();
    screen->RzPageControl1->setCurrentWidget(screen->TabSheet2);
    screen->QuerySchemes();
    look(screen.get(), QStringLiteral("TF_cxfa_schemes"));
    screen->RzPageControl1->setCurrentWidget(screen->TabSheet3);
    screen->QueryHistory();
    look(screen.get(), QStringLiteral("TF_cxfa_history"));

    TF_selectcxsp editor;
    ASSERT_TRUE(screen->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10001")));
    // ShowProduct takes the product from the list's current row, which is why the Locate comes
    // first. The editor is shown with show() and not modally, so the measuring can simply follow.
    editor.ShowProduct(screen->CDS_Spxx);
    editor.show();
    look(&editor, QStringLiteral("TF_selectcxsp"));
    EXPECT_LE(editor.frameGeometry().width(), 1024);

    TF_cxfa_set schemeEditor;
    // The scheme to be shown is made current before both data sets, the scheme and its gift lines,
    // are handed to the editor.
    screen->CDS_cxfa.First();
    schemeEditor.ShowScheme(screen->CDS_cxfa, screen->CDS_cxfamx);
    schemeEditor.show();
    look(&schemeEditor, QStringLiteral("TF_cxfa_set"));
    // The product panel opens on top of the editor and is measured as a state of its own.
    schemeEditor.AdvEdit4->Button()->click();
    look(&schemeEditor, QStringLiteral("TF_cxfa_set_lookup"));
    EXPECT_LE(schemeEditor.frameGeometry().width(), 1024);
}

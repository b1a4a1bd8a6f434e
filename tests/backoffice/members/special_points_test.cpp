// The special-points products and the special-points dialog, driven against a real server.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/members/f_member_jffa.h"
#include "backoffice/members/f_tssp.h"
#include "backoffice/members/f_tssp_set.h"
#include "common/grid/db_grid_eh.h"

#include <QLabel>
#include <QTreeWidget>

using namespace backoffice_testing;

namespace {

// Drives the special-points browser and its count dialog through their own widgets, then compares
// what the screen shows with what the database holds. The fixture seeds a small class tree and
// four products on top of the base session. The tests read the list from the screen's dataset,
// pick a row with Locate, and script the modal dialog before the click that opens it. Stored
// values are read back by SQL, so a row that changed only on screen would not pass.
class SpecialPoints : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // The class tree is two levels deep on the milk side: 00000003 lies under 00000002, and
        // 00000004 is its sibling. N001 sits in the child class and N002 in the parent, so a
        // filter on 00000002 must look below itself to find both. N001 alone starts with points
        // set (-1 and 20), and T002 alone is stopped.
        sql("insert into Part_Class (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '奶粉'), "
            "(3, '00000002', '00000003', '一段'), (4, '00000001', '00000004', '玩具');"
            "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Specifications, P_tm, P_Unit, P_RetailPrice, P_Member_Price, "
            "P_StopUse, p_jf_zt, p_jf) values "
            "('N001', '婴儿奶粉一段', 'yenfyd', '00000003', '6901111111111', '罐', 198, 188, 0, -1, 20), "
            "('N002', '婴儿奶粉二段', 'yenfed', '00000002', '6902222222222', '罐', 208, 198, 0, 0, 0), "
            "('T001', '积木', 'jm', '00000004', '6903333333333', '盒', 59.9, 55, 0, 0, 0), "
            "('T002', '停用玩具', 'tywj', '00000004', '6904444444444', '个', 10, 9, 1, 0, 0)");
    }
    // Walks the dataset with its own cursor, hence the const_cast, and leaves it past the last
    // row. Call Locate afterwards before relying on a current row.
    static QStringList Ids(const TF_tssp& screen)
    {
        QStringList ids;
        TClientDataSet& rows = const_cast<TClientDataSet&>(screen.CDS_Spxx);
        for (rows.First(); !rows.Eof(); rows.Next()) ids << rows.FieldByName(QStringLiteral("P_ID")).AsString();
        return ids;
    }
    // Joins flag and count as stored, so the seeded N001 reads "-1/20". A set flag is -1 in the
    // table, while the screen reads it through AsBoolean.
    std::string pointsOf(const char* id)
    {
        return value(std::string("select p_jf_zt || '/' || p_jf from PartBasic where P_ID = '") + id + "'");
    }
};

TEST_F(SpecialPoints, SearchAndClassFilterListTheProductsInUse)
{
    TF_tssp screen;
    screen.show();
    EXPECT_EQ(Ids(screen), (QStringList{"N001", "N002", "T001"}));
    ASSERT_TRUE(screen.CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("N001")));
    EXPECT_TRUE(screen.CDS_Spxx.FieldByName(QStringLiteral("p_jf_zt")).AsBoolean());
    // The class column shows the name of the product's own class, looked up from code 00000003,
    // and not that of the parent 奶粉.
    EXPECT_EQ(screen.CDS_Spxx.FieldByName(QStringLiteral("cx")).AsString(), QStringLiteral("一段"));
    QTreeWidgetItem* milk = FindNodeByCode(screen.RzTreeView1, QStringLiteral("00000002"));
    ASSERT_TRUE(milk);
    // A row with a node filters by clicking that class; one without presses Enter in the search
    // box. "yd" under milk keeps N001 because only its short name, yenfyd, contains those letters;
    // yenfed does not. The quoted row must match nothing, which shows the text is searched for
    // literally and does not widen the condition.
    const struct {
        const char* typed;
        QTreeWidgetItem* node; // nullptr: "查询"
        QStringList ids;
    } cases[] = {
        {"奶粉", nullptr, {"N001", "N002"}},
        {"6903333", nullptr, {"T001"}},       // "查询" searches barcodes
        {"", milk, {"N001", "N002"}},         // the class and the classes below it
        {"6901111", milk, {}},                // the class filter does not
        {"yd", milk, {"N001"}},
        {"' or 1=1 --", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Taken before the retyping, so a failure also reports the text left over from the
        // previous case.
        SCOPED_TRACE(screen.Edit1->text().toStdString());
        Retype(screen.Edit1, QString::fromUtf8(c.typed));
        if (c.node) emit screen.RzTreeView1->itemClicked(c.node, 0);
        else QTest::keyClick(screen.Edit1, Qt::Key_Return);
        EXPECT_EQ(Ids(screen), c.ids);
    }
    // The root empties the search and lists everything in use.
    emit screen.RzTreeView1->itemClicked(screen.RzTreeView1->topLevelItem(0), 0);
    EXPECT_TRUE(screen.Edit1->text().isEmpty());
    // Three of the four seeded products: T002 stays out even when no filter is set.
    EXPECT_EQ(Ids(screen).size(), 3);
}

TEST_F(SpecialPoints, SetOnAProductStoresTheCountAndTheRowFollows)
{
    TF_tssp screen;
    ASSERT_TRUE(screen.CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("T001")));
    TScriptedUiHandler ui;
    // Registered before the click because the dialog is modal: the lambda does its work while the
    // click at the end of the setup is still waiting to return.
    ui.onDialog("F_tssp_set", [](QDialog* dlg) {
        auto* d = static_cast<TF_tssp_set*>(dlg);
        EXPECT_EQ(d->Label5->text(), QStringLiteral("T001"));
        EXPECT_EQ(d->Label7->text(), QStringLiteral("59.90"));
        EXPECT_EQ(d->Label8->text(), QStringLiteral("55.00"));
        EXPECT_FALSE(d->CheckBox1->isChecked());
        // The count box is open only while the tick is set, and ticking also moves the focus
        // there, so the user can type at once.
        EXPECT_FALSE(d->Edit1->isEnabled());
        d->CheckBox1->click();
        EXPECT_TRUE(d->Edit1->isEnabled());
        EXPECT_EQ(FocusName(d), QStringLiteral("Edit1"));
        Retype(d->Edit1, QStringLiteral("5"));
        // Enter in the count box is one way to save; the second half of this test uses F5.
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
    screen.Button2->click();
    EXPECT_EQ(pointsOf("T001"), "-1/5");
    // No Locate in between: the cursor must still be on T001 after saving, with the new values in
    // its row.
    EXPECT_TRUE(screen.CDS_Spxx.FieldByName(QStringLiteral("p_jf_zt")).AsBoolean());
    EXPECT_EQ(screen.CDS_Spxx.FieldByName(QStringLiteral("p_jf")).AsInteger(), 5);

    // Unticked: both back to 0, whatever the count box holds.
    ASSERT_TRUE(screen.CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("N001")));
    ui.onDialog("F_tssp_set", [](QDialog* dlg) {
        auto* d = static_cast<TF_tssp_set*>(dlg);
        EXPECT_TRUE(d->CheckBox1->isChecked());
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("20"));
        d->CheckBox1->click();
        QTest::keyClick(d->Edit1, Qt::Key_F5);
    });
    // Double-clicking the grid row is the second way into the dialog. The index is built from the
    // dataset's current row, so the Locate above decides which product opens.
    emit screen.DBGridEh1->doubleClicked(screen.DBGridEh1->model()->index(screen.CDS_Spxx.CurrentRow(), 0));
    EXPECT_EQ(pointsOf("N001"), "0/0");
    EXPECT_FALSE(screen.CDS_Spxx.FieldByName(QStringLiteral("p_jf_zt")).AsBoolean());
    EXPECT_TRUE(ui.done());
}

TEST_F(SpecialPoints, ARefusedOrMistypedCountKeepsTheDialogOpenAndTheRowAsStored)
{
    TF_tssp screen;
    ASSERT_TRUE(screen.CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("N002")));
    // Makes every later update of PartBasic fail, so the refusal comes from the server and not
    // from the dialog's own check. Seeding has to be finished by then.
    sql("create trigger refuse_points before update on PartBasic begin select raise(abort, '数据已锁定'); end");
    TScriptedUiHandler ui;
    ui.onDialog("F_tssp_set", [](QDialog* dlg) {
        auto* d = static_cast<TF_tssp_set*>(dlg);
        d->CheckBox1->click();
        d->Edit1->selectAll();
        // Inserted as one piece instead of key by key, so the check made on saving has to catch
        // it. It starts with a digit, so taking just the leading number would wrongly store 3.
        d->Edit1->insert(QStringLiteral("3;drop table PartBasic")); // a paste
        d->Button1->click();
        EXPECT_TRUE(d->isVisible());
        Retype(d->Edit1, QStringLiteral("3"));
        d->Button1->click(); // refused by the server
        EXPECT_TRUE(d->isVisible());
        // Leaves without saving; the dialog has stayed open through both failures, so the script
        // must close it for the outer click to return.
        d->Button2->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入正确的数字！"));
    ui.expectMessageContaining(QString(), QStringLiteral("数据已锁定"));
    screen.Button2->click();
    EXPECT_EQ(pointsOf("N002"), "0/0");
    EXPECT_FALSE(screen.CDS_Spxx.FieldByName(QStringLiteral("p_jf_zt")).AsBoolean());
    EXPECT_TRUE(ui.done());
}

TEST_F(SpecialPoints, ThePointsSchemeScreenOpensTheBrowserAndAnEmptyListOpensNoDialog)
{
    // Stops every product before the browser is opened, so its list comes up empty.
    sql("update PartBasic set P_StopUse = 1");
    TF_member_jffa scheme;
    TScriptedUiHandler ui;
    ui.onDialog("F_tssp", [](QDialog* dlg) {
        auto* browser = static_cast<TF_tssp*>(dlg);
        EXPECT_TRUE(browser->CDS_Spxx.IsEmpty());
        browser->Button2->click(); // nothing to set
        QTest::keyClick(browser->Edit1, Qt::Key_Escape);
    });
    scheme.Button5->click();
    // The browser is the only dialog recorded, which proves that its set button opened nothing
    // without a current row.
    EXPECT_EQ(ui.dialogs(), QStringList{QStringLiteral("F_tssp")});
    EXPECT_TRUE(ui.done());
}

} // namespace

// The dialogs the product list opens, against a real server: the product id change from the list's
// menu and the class download from the product-catalogue server.
#include "backoffice/masterdata/products/catalogue_fixture.h"
#include "backoffice/masterdata/pickers/picker_fixture.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/masterdata/products/f_part.h"
#include "backoffice/masterdata/products/f_part_changespid.h"
#include "backoffice/masterdata/products/f_update_lx.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTreeWidget>

using namespace backoffice_testing;

namespace {

// Opens dialogs from the product list and checks that the list, its class tree and the database
// agree once they close. The tests find a menu action by its caption, queue the answers on a
// scripted handler and then start the action, which runs the dialog. The download tests also start
// a catalogue server in a temporary folder, and one of them stops it again before the download.
// The fixture's TearDown closes the catalogue before the base session ends.
QAction* MenuItem(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

class ProductListDialogs : public PickerSession {
protected:
    void TearDown() override
    {
        // CloseCatalogue runs while the server object still exists; the object is destroyed next,
        // and the base session ends last.
        CloseCatalogue();
        catalogue.reset();
        PickerSession::TearDown();
    }
    std::unique_ptr<TF_Part> openList()
    {
        auto list = std::make_unique<TF_Part>();
        // EXPECT is needed here because ASSERT macros return without a value, which does not
        // compile in a function that returns the list.
        EXPECT_TRUE(LoadTree_Splx(list->RzTreeView1));
        return list;
    }

    // Declared before catalogue, so it is destroyed after it: the server was started on this
    // folder's path.
    testing_support::TempFolder catalogueFolder;
    std::unique_ptr<server::catalogue::CatalogueServer> catalogue;
};

} // namespace

TEST_F(ProductListDialogs, TheIdChangeShowsTheRowAndTheListTakesTheTrimmedNewCode)
{
    auto list = openList();
    // The dialog is filled from the current row, so the cursor has to stand on 10002 before the
    // action is triggered.
    ASSERT_TRUE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10002")));
    QAction* item = MenuItem(list->PopupMenu1, QStringLiteral("更换商品编号"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());

    // An empty code is refused and leaving changes nothing.
    TScriptedUiHandler ui;
    // The steps are queued before trigger(), which does not return until the dialog has closed.
    // The message expected below appears while this handler is still running, at the Return key,
    // and Escape then leaves the dialog that the refusal kept open.
    ui.onDialog("F_Part_ChangeSpid", [](QDialog* d) {
        EXPECT_EQ(Control<QLabel>(d, "Label7")->text(), QStringLiteral("10002"));
        EXPECT_EQ(Control<QLabel>(d, "Label8")->text(), QStringLiteral("奶粉B"));
        EXPECT_EQ(Control<QLabel>(d, "Label9")->text(), QStringLiteral("婴儿奶粉"));
        EXPECT_EQ(Control<QLabel>(d, "Label10")->text(), QStringLiteral("罐"));
        EXPECT_EQ(Control<QLabel>(d, "Label11")->text(), QStringLiteral("150.00"));
        EXPECT_EQ(Control<QLabel>(d, "Label14")->text(), QStringLiteral("10002"));
        auto* box = Control<QLineEdit>(d, "Edit1");
        Retype(box, QStringLiteral("   "));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("商品编码不能为空，请重新输入！"));
    item->trigger();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(list->CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString(), QStringLiteral("10002"));

    ui.onDialog("F_Part_ChangeSpid", [](QDialog* d) {
        auto* box = Control<QLineEdit>(d, "Edit1");
        // Here no Escape follows: an accepted code closes the dialog on Return. The blanks around
        // it are cut, so the list and the database get N10002.
        Retype(box, QStringLiteral("  N10002 "));
        QTest::keyClick(box, Qt::Key_Return);
    });
    item->trigger();
    EXPECT_TRUE(ui.done());
    // Read without another Locate, so this also shows that the cursor is still on the renamed row.
    EXPECT_EQ(list->CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString(), QStringLiteral("N10002"));
    EXPECT_EQ(value("select count(*) from PartBasic where P_ID='N10002'"), "1");
    // The stock rows have to follow the product; none may keep the old code.
    EXPECT_EQ(value("select count(*) from Stock where P_ID='10002'"), "0");
}

TEST_F(ProductListDialogs, TheClassDownloadReplacesTheClassesKeepsTheUsedOnesAndReloadsTheTree)
{
    catalogue = StartTestCatalogue(catalogueFolder.path());
    catalogue->store().addClass(1, "0", "00000001", "所有商品");
    catalogue->store().addClass(2, "00000001", "00000002", "奶粉类");
    catalogue->store().addClass(3, "00000001", "00000010", "纸尿裤");
    // No product uses this local class and the catalogue does not have it, so the download has to
    // remove it.
    sql("insert into Part_Class (id, Father_Num, Child_Num, NoteName) values (9, '00000001', '00000009', '没人用的')");
    auto list = openList();
    QAction* item = MenuItem(list->PopupMenu2, QStringLiteral("下载商品类型"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    TScriptedUiHandler ui;
    ui.onDialog("F_Update_Lx", [](QDialog* d) { Control<QPushButton>(d, "Button1")->click(); });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("更新完成！"));
    item->trigger();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1String("; ")).toStdString();
    // 00000001, 00000002 and 00000010 come from the catalogue, 00000003 and 00000004 stay because
    // products use them, and 00000009 is gone. The ordered subquery gives group_concat a fixed
    // order.
    EXPECT_EQ(value("select group_concat(Child_Num) from (select Child_Num from Part_Class order by Child_Num)"),
              "00000001,00000002,00000003,00000004,00000010");
    EXPECT_EQ(value("select NoteName from Part_Class where Child_Num='00000002'"), "奶粉类");
    // The tree was loaded before the download, so finding the new class in it proves that it was
    // loaded again.
    QTreeWidgetItem* node = FindNodeByCode(list->RzTreeView1, QStringLiteral("00000010"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), QStringLiteral("纸尿裤"));
    EXPECT_EQ(FindNodeByCode(list->RzTreeView1, QStringLiteral("00000009")), nullptr);
    EXPECT_NE(FindNodeByCode(list->RzTreeView1, QStringLiteral("00000003")), nullptr);   // its products still use it
}

TEST_F(ProductListDialogs, WithTheCatalogueUnreachableTheClassDownloadStopsAfterTheFirstStep)
{
    catalogue = StartTestCatalogue(catalogueFolder.path());
    catalogue->stop();   // nothing answers at the endpoint now
    // Codes and names are joined into one string, so a lost, added or renamed class would show in
    // the comparison at the end.
    const std::string before = value("select group_concat(Child_Num||NoteName) from Part_Class");
    auto list = openList();
    TScriptedUiHandler ui;
    ui.onDialog("F_Update_Lx", [](QDialog* d) {
        Control<QPushButton>(d, "Button1")->click();
        // The failure leaves the dialog open with the bar at 10, the value after the first step;
        // Escape is needed to end it.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Control<QProgressBar>(d, "ProgressBar1")->value(), 10);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ui.expectMessage(QString(), QStringLiteral("本地提示：\r连接服务器失败！"));
    list->DownloadClasses();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1String("; ")).toStdString();
    EXPECT_EQ(value("select group_concat(Child_Num||NoteName) from Part_Class"), before);
}

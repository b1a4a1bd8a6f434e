// The editor of the unit, size, model and shelf-place lists, and how it keeps the product
// dialog's lists in step.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/masterdata/products/f_unit.h"
#include "common/grid/db_grid_eh.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>

using namespace backoffice_testing;

namespace {

// The three combo boxes stand in for those of the product dialog. SetUp fills them by hand with
// the same texts it puts into the tables, so table, page and boxes start out equal and a test can
// see what the editor changes in each.
class UnitLists : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        sql("insert into P_Unit values ('罐'), ('盒'); insert into P_Type values ('900g'); insert into P_Brand values ('A1')");
        // setEditText has no effect on a box that is not editable, so this has to come before the
        // texts are set below.
        mainUnit.setEditable(true);
        auxUnit.setEditable(true);
        mainUnit.addItems({QStringLiteral("罐"), QStringLiteral("盒")});
        auxUnit.addItems({QStringLiteral("罐"), QStringLiteral("盒")});
        size.setEditable(true);
        size.addItem(QStringLiteral("900g"));
        mainUnit.setEditText(QStringLiteral("罐"));
        auxUnit.setEditText(QStringLiteral("盒"));
    }

    void link(TF_Unit& editor)
    {
        editor.LinkLists(upUnit, {&mainUnit, &auxUnit});
        editor.LinkLists(upType, {&size});
    }

    static QStringList items(const QComboBox& combo)
    {
        QStringList list;
        for (int i = 0; i < combo.count(); ++i) list << combo.itemText(i);
        return list;
    }

    QComboBox mainUnit, auxUnit, size;
};

TEST_F(UnitLists, ANewUnitJoinsBothUnitListsAndBecomesTheMainUnitShown)
{
    TF_Unit editor;
    link(editor);
    editor.SetActivePage(upUnit);
    editor.Button1->click();
    EXPECT_EQ(editor.Label1->text(), QStringLiteral("单位信息："));
    editor.show(); // keys reach a form that is shown
    TypeText(editor.AdvEdit1, QStringLiteral(" 箱"));
    // Return in the edit saves like Button5, and the panel closes once the save has gone through.
    QTest::keyClick(editor.AdvEdit1, Qt::Key_Return);
    EXPECT_FALSE(editor.Panel1->isVisibleTo(&editor));
    EXPECT_EQ(items(mainUnit), (QStringList{"罐", "盒", " 箱"}));
    EXPECT_EQ(items(auxUnit), (QStringList{"罐", "盒", " 箱"}));
    // Both boxes gain the item, but only the first one given to LinkLists shows it: auxUnit stays
    // on 盒.
    EXPECT_EQ(mainUnit.currentText(), QStringLiteral(" 箱"));
    EXPECT_EQ(auxUnit.currentText(), QStringLiteral("盒"));
    EXPECT_EQ(value("select count(*) from P_Unit where P_Unit = ' 箱'"), "1"); // stored as typed, leading blank and all
    EXPECT_EQ(editor.CDS_Page[upUnit].RecordCount(), 3);
}

TEST_F(UnitLists, ARenamedEntryMovesToTheEndAndProductsKeepTheOldText)
{
    sql("insert into PartBasic (P_ID, P_Name, P_Unit) values ('1', '奶粉', '罐')");
    TF_Unit editor;
    link(editor);
    editor.SetActivePage(upUnit);
    editor.CDS_Page[upUnit].First();
    editor.Button2->click();
    EXPECT_EQ(editor.AdvEdit1->text(), QStringLiteral("罐"));
    Retype(editor.AdvEdit1, QStringLiteral("听"));
    editor.Button5->click();
    // 罐 is taken out and 听 appended, so 罐, 盒 becomes 盒, 听; the table below keeps the row in its
    // place and gives 听,盒.
    EXPECT_EQ(items(mainUnit), (QStringList{"盒", "听"}));
    EXPECT_EQ(mainUnit.currentText(), QStringLiteral("罐")); // the boxes keep what they show
    EXPECT_EQ(value("select group_concat(P_Unit) from P_Unit"), "听,盒");
    EXPECT_EQ(value("select P_Unit from PartBasic"), "罐");
}

TEST_F(UnitLists, DeleteAsksFirstAndTakesTheEntryOutOfTheLists)
{
    TF_Unit editor;
    link(editor);
    editor.SetActivePage(upType);
    TScriptedUiHandler ui;
    // Two equal questions are queued: the first is answered No and also checks that No is the
    // preselected button, the second lets the delete go through.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该规格信息?")).withDefault(QMessageBox::No).answer(QMessageBox::No);
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该规格信息?")).answer(QMessageBox::Yes);
    editor.Button3->click();
    EXPECT_EQ(value("select count(*) from P_Type"), "1");
    editor.Button3->click();
    EXPECT_EQ(value("select count(*) from P_Type"), "0");
    EXPECT_TRUE(items(size).isEmpty());
    // On an empty page nothing is asked.
    editor.Button3->click();
    editor.SetActivePage(upShelfPlace);
    editor.Button3->click();
    editor.Button2->click();
    EXPECT_FALSE(editor.Panel1->isVisibleTo(&editor));
    EXPECT_TRUE(ui.done());
}

TEST_F(UnitLists, BlankTextIsRefusedAndAFailedStatementChangesNoList)
{
    TF_Unit editor;
    link(editor);
    editor.SetActivePage(upUnit);
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入要保存的内容！"));
    editor.Button1->click();
    // Blanks alone count as nothing to save, though a blank in front of a real text is kept, as
    // with ' 箱' above.
    TypeText(editor.AdvEdit1, QStringLiteral("   "));
    editor.Button5->click();
    EXPECT_TRUE(editor.Panel1->isVisibleTo(&editor));

    sql("drop table P_Unit");
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误！"));
    Retype(editor.AdvEdit1, QStringLiteral("箱"));
    editor.Button5->click();
    // Boxes and page may change only after the server has accepted the statement; until then the
    // panel stays open.
    EXPECT_EQ(items(mainUnit), (QStringList{"罐", "盒"}));
    EXPECT_EQ(editor.CDS_Page[upUnit].RecordCount(), 2);
    EXPECT_TRUE(editor.Panel1->isVisibleTo(&editor));
    EXPECT_TRUE(ui.done());
}

TEST_F(UnitLists, ClosingReloadsTheCachedLists)
{
    // The lists are global and may hold texts from earlier, so they are emptied to prove that
    // closing the dialog fills them.
    Unit_List.clear();
    Type_List.clear();
    TF_Unit editor;
    TScriptedUiHandler ui;
    ui.onDialog("F_Unit", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    ShowModal(editor);
    EXPECT_EQ(Unit_List, (QStringList{"罐", "盒"}));
    EXPECT_EQ(Type_List, (QStringList{"900g"}));
    EXPECT_EQ(Brand_List, (QStringList{"A1"}));
}

} // namespace

// Each page's one column spans its grid, also after the dialog is made wider.
TEST_F(UnitLists, TheListColumnFillsItsPage)
{
    TF_Unit editor;
    editor.show();
    // Both widths are worked out before the loop starts, so the second pass is 200 wider than the
    // opening width.
    for (int width : {editor.width(), editor.width() + 200}) {
        editor.resize(width, editor.height());
        for (int page = 0; page < 4; ++page) {
            editor.RzPageControl1->setCurrentIndex(page);
            // Pending layout and resize events are delivered here; the widths could otherwise be
            // those from before the page change.
            QCoreApplication::processEvents();
            TDBGridEh* grid = editor.DBGridEh[page];
            // length() is the sum of the column widths and the viewport excludes frame and scroll
            // bar, so equal values mean neither a gap nor sideways scrolling.
            EXPECT_EQ(grid->horizontalHeader()->length(), grid->viewport()->width()) << page;
        }
    }
}

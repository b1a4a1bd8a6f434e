// The product list screen against a real server: its filters, the rights of its actions, delete,
// stop, the zero-stock stop, moving products to a class and the stock detail.
#include "backoffice/masterdata/pickers/picker_fixture.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/masterdata/products/f_part.h"
#include "backoffice/masterdata/products/f_part_basic.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include "backoffice/masterdata/products/adv_edit_btn.h"

using namespace backoffice_testing;

namespace {

// Exercises the product list screen by calling its actions directly or through its grid, then
// comparing the client data set with the server's tables. SetUp adds a stopped product and one
// with an auxiliary barcode to the base session's data. A test usually opens the list with its
// class tree, puts the cursor on a product with Locate, queues the expected dialogs and messages,
// and runs the action. Since the actions work on the current row, the Locate has to come before
// them.
class ProductList : public PickerSession {
protected:
    void SetUp() override
    {
        PickerSession::SetUp();
        // 10005 is stopped, so it shows up when stopped products are asked for; 10006 is the
        // product that the search for 790006 has to find.
        sql("insert into PartBasic (P_ID, P_Name, P_Specifications, P_Tm, P_Tm1, P_StopUse, P_Unit) values "
            "('10005', '停用奶粉', '00000003', '690005', '', 1, '罐'), ('10006', '箱装湿巾', '00000002', '690006', '790006', 0, '包')");
    }

    std::unique_ptr<TF_Part> openList()
    {
        auto list = std::make_unique<TF_Part>();
        EXPECT_TRUE(LoadTree_Splx(list->RzTreeView1));
        return list;
    }

    // Walks the whole set and leaves the cursor at the end, so a caller that needs a current row
    // has to Locate it again. Sorting makes the result independent of the order in which the
    // server returns the rows.
    static QString ids(TClientDataSet& cds)
    {
        QStringList list;
        for (cds.First(); !cds.Eof(); cds.Next()) list << cds.FieldByName(QStringLiteral("P_ID")).AsString();
        list.sort();
        return list.join(QLatin1Char(','));
    }
};

TEST_F(ProductList, FiltersBySearchTextStoppedProductsAndClass)
{
    auto list = openList();
    // Classes include their descendants: 00000002 yields 10003 and 10006 of its own plus 10001 and
    // 10002 from 00000003 below it. 10005 is in 00000003 as well but is stopped, so it appears
    // when the stopped flag is set. The quote case expects an empty list, since the quote has to
    // be searched for as plain text.
    struct Case {
        const char* what;
        QString search;
        bool stopped;
        QString classCode; // empty: the root
        QString result;
    } cases[] = {
        {"everything active", "", false, "", "10001,10002,10003,10004,10006"},
        {"with the stopped ones", "", true, "", "10001,10002,10003,10004,10005,10006"},
        {"a class and the classes below it", "", false, "00000002", "10001,10002,10003,10006"},
        {"a class without children", "", true, "00000003", "10001,10002,10005"},
        {"the auxiliary barcode", "790006", false, "", "10006"},
        {"the short code", "nf", false, "", "10001,10002"},
        {"the model", "B1", false, "", "10002"},
        {"blanks only", "   ", false, "", "10001,10002,10003,10004,10006"},
        {"a quote", "奶'粉", false, "", ""},
    };
    // One list serves all cases, so each round sets the search text, the stopped flag and the
    // class anew; a value left over from the round before would change the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->AdvEdit1->setText(c.search);
        list->CheckBox1->setChecked(c.stopped);
        QTreeWidgetItem* node = c.classCode.isEmpty() ? list->RzTreeView1->topLevelItem(0) : FindNodeByCode(list->RzTreeView1, c.classCode);
        // Comes after the text and the check box, because the rows are read right after it and
        // must reflect all three.
        list->PickClass(node);
        EXPECT_EQ(ids(list->CDS_Spxx), c.result);
    }
}

TEST_F(ProductList, EachActionChecksItsRightFirst)
{
    using Action = void (TF_Part::*)();
    struct Case {
        const char* what;
        // Counted from 1; exporting and printing share position 6.
        int position;
        Action action;
    } cases[] = {
        {"添加商品", 2, &TF_Part::AddProduct},      {"修改商品", 3, &TF_Part::ChangeProduct},
        {"删除商品", 4, &TF_Part::DeleteProduct},   {"导出商品", 6, &TF_Part::ExportProducts},
        {"打印", 6, &TF_Part::PrintProducts},
    };
    auto list = openList();
    U_Name = QStringLiteral("clerk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from all rights in each round, so that just the one under test is missing.
        Qx[1] = QString(8, QLatin1Char('1'));
        // The table counts from 1 and the string from 0: position 4, deleting, clears index 3.
        Qx[1][c.position - 1] = QLatin1Char('0');
        TScriptedUiHandler ui;
        ui.onDialog("F_Popedom", [](QDialog* d) { d->accept(); });
        (list.get()->*c.action)();
        EXPECT_TRUE(ui.done());
    }
    // With the right, the dialog opens (and is left at once here).
    Qx[1] = QString(8, QLatin1Char('1'));
    TScriptedUiHandler ui;
    ui.onDialog("F_PartBasic", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改商品信息"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    list->ChangeProduct();
    EXPECT_TRUE(ui.done());
}

TEST_F(ProductList, ChangingDeletingAndStoppingNeedARowAndAddingDoesNot)
{
    auto list = openList();
    // A text that matches no product empties the list, which leaves the actions without a current
    // row.
    list->AdvEdit1->setText(QStringLiteral("没有这种商品"));
    list->Query();
    ASSERT_TRUE(list->CDS_Spxx.IsEmpty());
    TScriptedUiHandler ui; // nothing is asked or opened
    list->ChangeProduct();
    list->DeleteProduct();
    list->StopProduct();
    list->ShowPicture();
    // Queued after the four calls above, so it is AddProduct that has to open this dialog.
    ui.onDialog("F_PartBasic", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    list->AddProduct();
    EXPECT_TRUE(ui.done());
}

TEST_F(ProductList, DeleteAsksAndTheServerRefusesAProductWithMovements)
{
    auto list = openList();
    TScriptedUiHandler ui;
    ASSERT_TRUE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10004")));
    // withDefault checks that No is the preselected button, so a careless Enter deletes nothing;
    // the script then answers Yes.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).withDefault(QMessageBox::No).answer(QMessageBox::Yes);
    list->DeleteProduct();
    EXPECT_EQ(value("select count(*) from PartBasic where P_ID = '10004'"), "0");
    EXPECT_FALSE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10004")));

    // 10001 has movements, so after the same question the server refuses. The row has to remain in
    // the list, which shows that it is not removed before the server has agreed.
    ASSERT_TRUE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10001")));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).answer(QMessageBox::Yes);
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！该商品已经有业务发生，不能删除！"));
    list->DeleteProduct();
    EXPECT_TRUE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10001")));
    EXPECT_TRUE(ui.done());
}

TEST_F(ProductList, StopTogglesTheFlagOnTheServerAndInTheList)
{
    auto list = openList();
    ASSERT_TRUE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10003")));
    EXPECT_FALSE(list->N_Stop->isChecked());
    list->StopProduct();
    EXPECT_EQ(value("select P_StopUse from PartBasic where P_ID = '10003'"), "1");
    // Read without a new Locate: the stopped row stays current and in the list, although a query
    // without the stopped products would leave it out.
    EXPECT_TRUE(list->CDS_Spxx.FieldByName(QStringLiteral("P_StopUse")).AsBoolean());
    EXPECT_TRUE(list->N_Stop->isChecked());
    // The same call reverses the flag, taking P_StopUse from 1 back to 0.
    list->StopProduct();
    EXPECT_EQ(value("select P_StopUse from PartBasic where P_ID = '10003'"), "0");
}

TEST_F(ProductList, TheZeroStockStopReportsDoneOnlyAfterTheStatementSucceeded)
{
    auto list = openList();
    {
        // The block ends this handler before the second one is created for the failing run.
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要禁用所有0库存的商品?\r禁用后的商品可以在商品设置中修改。")).answer(QMessageBox::Yes);
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("操作完成！"));
        list->StopZeroStockProducts();
        EXPECT_TRUE(ui.done());
    }
    // Only 10003 has stock rows adding up to 0; products without any stock row are untouched.
    EXPECT_EQ(value("select group_concat(P_ID) from PartBasic where P_StopUse = 1 order by P_ID"), "10003,10005");
    // The list was queried again after the stop: 10003 has left it, and 10005 was already hidden
    // by its own flag.
    EXPECT_EQ(ids(list->CDS_Spxx), QStringLiteral("10001,10002,10004,10006"));

    // Without the table the statement fails on the server. The script then expects the error right
    // after the question, with no message that the work is done.
    sql("drop table Stock");
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要禁用所有0库存的商品?\r禁用后的商品可以在商品设置中修改。")).answer(QMessageBox::Yes);
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误！"));
    list->StopZeroStockProducts();
    EXPECT_TRUE(ui.done());
}

TEST_F(ProductList, SelectedRowsDroppedOnAClassMoveThereWithoutANewQuery)
{
    auto list = openList();
    const QString rows[] = {"10001", "10003", "10006"};
    // Locate moves the current row, so the positions are collected first and the selection is
    // built afterwards.
    QList<int> positions;
    for (const QString& id : rows) {
        ASSERT_TRUE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), id));
        positions << list->CDS_Spxx.CurrentRow();
    }
    // Ctrl and a click on each row, as a person selects several.
    for (int row : positions)
        list->DBGridEh1->selectionModel()->select(list->DBGridEh1->Model()->index(row, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sql("insert into PartBasic (P_ID, P_Name) values ('99999', '别人刚加的')"); // not in the list until it queries
    ASSERT_TRUE(list->MoveSelectedToClass(FindNodeByCode(list->RzTreeView1, QStringLiteral("00000004"))));
    // 10004 was in this class before the move; the other three are the rows just dropped on it.
    EXPECT_EQ(value("select group_concat(P_ID) from (select P_ID from PartBasic where P_Specifications = '00000004' order by P_ID)"),
              "10001,10003,10004,10006");
    for (const QString& id : rows) {
        ASSERT_TRUE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), id));
        EXPECT_EQ(list->CDS_Spxx.FieldByName(QStringLiteral("cx")).AsString(), QStringLiteral("服务"));
    }
    EXPECT_FALSE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("99999")));
}

TEST_F(ProductList, TheStockDetailFollowsTheCurrentProduct)
{
    // Gives 10001 a second stock row, in another warehouse, beside the one from the base data.
    sql("insert into WareBasic (W_Name) values ('二号仓'); insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('10001', '二号仓', 5, 80)");
    auto list = openList();
    // The list itself has not been shown, so isVisible would be false in either case; isVisibleTo
    // asks whether the grid would appear along with its parent.
    EXPECT_FALSE(list->DBGridEh2->isVisibleTo(list.get()));
    list->ToggleStockDetail();
    EXPECT_TRUE(list->N_StockDetail->isChecked());
    ASSERT_TRUE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10001")));
    EXPECT_EQ(list->CDS_Kcmx.RecordCount(), 2);
    // The base row gives 50 * 79 = 3950 and the new one 5 * 80 = 400, 4350 together.
    EXPECT_DOUBLE_EQ(list->CDS_Kcmx.Sum(QStringLiteral("Part_ZJE")), 50 * 79 + 5 * 80);
    // Moving the cursor is enough to reload the detail; 10004 has no stock rows, so it must end up
    // empty rather than keep those of 10001.
    ASSERT_TRUE(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10004")));
    EXPECT_EQ(list->CDS_Kcmx.RecordCount(), 0);
}

TEST_F(ProductList, AddingInContinueModeAndLeavingWithEscDoesNotRefreshTheList)
{
    auto list = openList();
    const int before = list->CDS_Spxx.RecordCount();
    TScriptedUiHandler ui;
    ui.onDialog("F_PartBasic", [](QDialog* dlg) {
        auto* d = static_cast<TF_PartBasic*>(dlg);
        Retype(d->AdvEdit2, QStringLiteral("新加的"));
        // The class code and the class name shown are set separately, in place of picking the
        // class in its dialog.
        d->LbID = QStringLiteral("00000004");
        d->AdvEditBtn1->setText(QStringLiteral("服务"));
        d->Button1->click();
        // After saving, the dialog stays open for the next product, so Escape is what closes it.
        // The list keeps its old count although the new product is in the database.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    list->AddProduct();
    EXPECT_EQ(list->CDS_Spxx.RecordCount(), before);
    EXPECT_EQ(value("select count(*) from PartBasic where P_Name = '新加的'"), "1");
}

} // namespace

// The 删除 button of a row, clicked or pressed with Space, does what 删除商品 does for that row.
TEST_F(ProductList, TheRowsDeleteButtonAsksChecksTheRightAndDeletesOnTheServer)
{
    enum class Press { Click, Space };
    // Each case uses its own product, so the deletion in the first one does not disturb the rest.
    struct Case {
        const char* what;
        QString id;
        Press press;
        bool allowed;
        QMessageBox::StandardButton answer;
        QString refusal;   // the server's answer shown after Yes
        bool deleted;
    } cases[] = {
        {"a click and Yes", "10004", Press::Click, true, QMessageBox::Yes, "", true},
        {"Space and Yes, refused", "10001", Press::Space, true, QMessageBox::Yes, "服务器返回错误！该商品已经有业务发生，不能删除！", false},
        {"a click and No", "10002", Press::Click, true, QMessageBox::No, "", false},
        {"no right to delete", "10003", Press::Click, false, QMessageBox::NoButton, "", false},
    };
    auto list = openList();
    list->resize(900, 500);
    list->show();
    // The click below goes to a cell's position on screen, which needs a window that is really
    // shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    TDBGridEh* grid = list->DBGridEh1;
    const int buttons = grid->ColumnOfField(QStringLiteral("Btn_Delete"));
    ASSERT_GE(buttons, 0);
    EXPECT_EQ(grid->ColumnTitle(buttons), QStringLiteral("删除"));
    U_Name = QStringLiteral("clerk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Qx[1] = QString(8, QLatin1Char('1'));
        // Index 3 is the deleting right, position 4 in the table of the rights test.
        if (!c.allowed) Qx[1][3] = QLatin1Char('0');
        list->CDS_Spxx.First();   // another row is current: the button acts on its own row
        int row = -1;
        // The row is looked up by its code in each round, since a deletion shifts the positions of
        // the rows after it.
        for (int r = 0; r < grid->Model()->rowCount(); ++r)
            if (grid->Model()->index(r, 0).data().toString() == c.id) row = r;
        ASSERT_GE(row, 0);
        const QModelIndex cell = grid->Model()->index(row, buttons);
        // The button's column may lie outside the visible part; the click needs the cell in the
        // viewport, and the pending events are handled before its rectangle is read.
        static_cast<QAbstractItemView*>(grid)->scrollTo(cell);
        QApplication::processEvents();

        TScriptedUiHandler ui;
        // Without the right, the refusal takes the place of the question, so the question is not
        // queued.
        if (!c.allowed) ui.onDialog("F_Popedom", [](QDialog* d) { d->accept(); });
        else ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).withDefault(QMessageBox::No).answer(c.answer);
        if (!c.refusal.isEmpty()) ui.expectMessage(QString(), c.refusal);
        if (c.press == Press::Click) {
            // visualRect is in viewport coordinates, so the click is sent to the viewport and not
            // to the grid itself.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        } else {
            // A key goes to the current cell, so the grid gets the focus and the button's cell is
            // made current before Space.
            grid->setFocus();
            grid->setCurrentIndex(cell);
            QTest::keyClick(grid, Qt::Key_Space);
        }
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(value("select count(*) from PartBasic where P_ID = '" + c.id.toStdString() + "'"), c.deleted ? "0" : "1");
        EXPECT_EQ(list->CDS_Spxx.Locate(QStringLiteral("P_ID"), c.id), !c.deleted);
    }
}

// The code and the name stay in sight when the list is scrolled to its last columns.
TEST_F(ProductList, TheCodeAndNameStayInSightScrolledRight)
{
    auto list = openList();
    list->resize(900, 500);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    TDBGridEh* grid = list->DBGridEh1;
    EXPECT_EQ(grid->FrozenColumns(), (QList<int>{grid->ColumnOfField(QStringLiteral("P_ID")), grid->ColumnOfField(QStringLiteral("P_Name"))}));
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    QTableView* frozen = grid->FrozenView();
    ASSERT_TRUE(frozen->isVisible());
    // Five pixels from the left edge there is still the code column, although the grid is scrolled
    // fully to the right.
    EXPECT_EQ(frozen->horizontalHeader()->logicalIndexAt(5), grid->ColumnOfField(QStringLiteral("P_ID")));
    // Both views have to show the same product in the first row, or the frozen codes would stand
    // beside the wrong data.
    EXPECT_EQ(frozen->model()->index(0, 0).data().toString(), grid->Model()->index(0, 0).data().toString());
}

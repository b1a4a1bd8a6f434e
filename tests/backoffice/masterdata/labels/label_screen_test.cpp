// The label screen against a real server, driven as a person does: it opens from the main window,
// filters by class, search text and counts, sets and clears counts, prints that many labels of the
// listed products through the chosen template, and opens the designer on label templates.
#include "backoffice/masterdata/labels/label_fixture.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/screen_entries.h"
#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/masterdata/labels/f_set_barcode.h"
#include "backoffice/masterdata/labels/f_tm_setreport.h"
#include "backoffice/masterdata/labels/f_tm_sl.h"
#include "common/grid/db_grid_eh.h"
#include "common/print/report_designer.h"
#include "common/print/report_renderer.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using namespace backoffice_testing;

// Drives the label screen over a small product list. The helpers work through its buttons, keys
// and mouse clicks, and each test then compares the list, the database and the captured print
// jobs.
class LabelScreen : public LabelSession {
protected:
    void SetUp() override
    {
        LabelSession::SetUp();
        // Each row serves a filter. N1 sits in 婴儿奶粉, a child of N2's class 奶粉; N2 has no barcode;
        // S1 has a count of 0; S2 has a blank inside its name. X1 is stopped and V1 is a service,
        // and both carry a count of 5, so they would show up in lists and runs if the screen let
        // them in.
        sql(R"sql(
            insert into Part_Class (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '奶粉'),
                (3, '00000002', '00000003', '婴儿奶粉'), (4, '00000001', '00000004', '用品');
            insert into PartBasic (P_ID, P_Name, P_NameShort, P_Specifications, P_Type, P_Brand, P_Unit, P_Address, P_Tm,
                P_RetailPrice, P_Member_Price, TM_SL, P_StopUse, Kc_SP) values
                ('N1', '奶粉A', 'nfa', '00000003', '900g', '金装', '罐', '荷兰', '6901234567892', 268, 255.5, 2, 0, 0),
                ('N2', '奶粉B', 'nfb', '00000002', '800g', '', '罐', '', '', 198, 190, 3, 0, 0),
                ('S1', '湿巾纸', 'sjz', '00000004', '80抽', '', '包', '', '6903', 9.9, 9, 0, 0, 0),
                ('S2', '婴儿 湿巾', 'yesj', '00000004', '', '', '包', '', '6904', 12, 11, 1, 0, 0),
                ('X1', '停用奶粉', 'tynf', '00000003', '', '', '罐', '', '6905', 100, 90, 5, 1, 0),
                ('V1', '理发服务', 'lffw', '00000004', '', '', '次', '', '6906', 30, 30, 5, 0, 1);
        )sql");
    }

    // The screen as the "条码打印" entry of the main window opens it, with the product classes loaded.
    TF_Set_BarCode* openFromMainWindow()
    {
        TForm1& main = mainWindow();
        main.show();
        EXPECT_TRUE(LoadTree_Splx(main.RzTreeView1));
        // F_Set_BarCode is the global pointer to the open screen. Running the entry sets it, and
        // it goes back to null when the screen is closed and freed.
        main.RunEntry(TEntryId::BarcodeLabels);
        return F_Set_BarCode;
    }

    enum class TChoose { OkButton, DoubleClick, Enter };
    // Opens the class panel with the button in the class box, makes the node current and confirms
    // it in the given way. A failed ASSERT ends this helper and not the calling test, which goes
    // on with its own checks.
    static void chooseClass(TF_Set_BarCode& screen, const QString& code, TChoose how = TChoose::OkButton)
    {
        screen.AdvEditBtn1->Button()->click();
        QTreeWidget* tree = screen.Panel_Tree->RzTreeView1;
        ASSERT_TRUE(screen.Panel_Tree->isVisible());
        QTreeWidgetItem* node = FindNodeByCode(tree, code);
        ASSERT_NE(node, nullptr);
        tree->setCurrentItem(node);
        switch (how) {
        case TChoose::OkButton: screen.Panel_Tree->BitBtn1->click(); break;
        case TChoose::Enter: QTest::keyClick(tree, Qt::Key_Return); break;
        case TChoose::DoubleClick: {
            // The click position is taken in viewport coordinates, so the node has to be scrolled
            // into view first; otherwise the click could land outside the visible part of the
            // tree.
            tree->scrollToItem(node);
            const QPoint at = tree->visualItemRect(node).center();
            // A Qt item view accepts a double click on an item it has already seen pressed. The
            // plain click at the same point provides that press; without it the double click would
            // be handled as a first press.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
            break;
        }
        }
    }

    // Replaces the whole search text and runs the query with Enter. An empty text clears the box,
    // so a search left by an earlier call does not stay in force.
    static void search(TF_Set_BarCode& screen, const QString& text)
    {
        Retype(screen.AdvEdit1, text);
        QTest::keyClick(screen.AdvEdit1, Qt::Key_Return);
    }

    // Collects one field from the listed rows, sorted as text and joined by commas, so the
    // expected value does not depend on the list's order; an empty list gives an empty string. The
    // walk moves the current row to the last one, so a caller that needs a certain product must
    // locate it afterwards.
    static QString listed(TF_Set_BarCode& screen, const char* field = "P_ID")
    {
        QStringList out;
        TClientDataSet& list = screen.CDS_TM;
        for (int row = 0; row < list.RecordCount(); ++row) {
            list.MoveTo(row);
            out << list.FieldByName(QString::fromLatin1(field)).AsString();
        }
        out.sort();
        return out.join(QLatin1Char(','));
    }

    static void doubleClickRow(TF_Set_BarCode& screen, const QString& id)
    {
        ASSERT_TRUE(screen.CDS_TM.Locate(QStringLiteral("P_ID"), id));
        TDBGridEh* grid = screen.DBGridEh1;
        // Locate has just made the product's row current, so CurrentRow gives the grid row to hit.
        // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and
        // not to the grid itself.
        const QRect cell = grid->visualRect(grid->Model()->index(screen.CDS_TM.CurrentRow(), 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Sets a product's count through 设置数量 and its dialog.
    static void setCount(TF_Set_BarCode& screen, const QString& id, const QString& typed)
    {
        ASSERT_TRUE(screen.CDS_TM.Locate(QStringLiteral("P_ID"), id));
        // The dialog step is scripted before the button is clicked, because the click does not
        // return until the modal dialog has been closed. Enter in the count box accepts the typed
        // value.
        TScriptedUiHandler ui;
        ui.onDialog("F_TM_SL", [&](QDialog* d) {
            auto* dialog = static_cast<TF_TM_SL*>(d);
            Retype(dialog->AdvEdit1, typed);
            QTest::keyClick(dialog->AdvEdit1, Qt::Key_Return);
        });
        screen.Button2->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    }
};

} // namespace

TEST_F(LabelScreen, OpensFromTheMainWindowAndFiltersTheList)
{
    TF_Set_BarCode* screen = openFromMainWindow();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(mainWindow().AdvPageControl1->tabText(mainWindow().AdvPageControl1->currentIndex()), "条码打印");
    EXPECT_EQ(screen->AdvEditBtn1->text(), "所有类型");
    EXPECT_EQ(screen->CDS_TM.RecordCount(), 0) << "the list stays empty until the first query";
    EXPECT_EQ(screen->DBGridEh1->FrozenColumns(), (QList<int>{0, 1})) << "code and name stay in sight";

    // The cases run on one screen and build on each other. A null class code keeps the class of
    // the case before, so the choice of the root in the fourth case is what lets the following
    // ones search 所有类型 until the last picks 用品.
    struct Case {
        const char* what;
        const char* classCode; // null: leave the class as it is
        TChoose how;
        const char* search;
        bool onlyCounted;
        const char* listed;
        const char* classBox;
    } cases[] = {
        {"all active stock items", nullptr, TChoose::OkButton, "", false, "N1,N2,S1,S2", "所有类型"},
        {"a class with the classes below it", "00000002", TChoose::OkButton, "", false, "N1,N2", "奶粉"},
        {"a class without children (Enter)", "00000003", TChoose::Enter, "", false, "N1", "婴儿奶粉"},
        {"the root clears the class (double click)", "00000001", TChoose::DoubleClick, "", false, "N1,N2,S1,S2", "所有类型"},
        {"only products with a count", nullptr, TChoose::OkButton, "", true, "N1,N2,S2", "所有类型"},
        {"by short code", nullptr, TChoose::OkButton, "nf", false, "N1,N2", "所有类型"},
        {"by barcode", nullptr, TChoose::OkButton, "6903", false, "S1", "所有类型"},
        {"by size", nullptr, TChoose::OkButton, "900", false, "N1", "所有类型"},
        {"blanks around the text are matched", nullptr, TChoose::OkButton, " 湿巾", false, "S2", "所有类型"},
        {"a quote is only text", nullptr, TChoose::OkButton, "奶'粉", false, "", "所有类型"},
        {"class, text and count together (double click)", "00000004", TChoose::DoubleClick, "湿巾", true, "S2", "用品"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A click toggles the box, so it is sent only when the wanted state differs from the
        // current one. The search comes last, so its query sees the class, the box and the text of
        // this case together.
        if (screen->CheckBox1->isChecked() != c.onlyCounted) screen->CheckBox1->click();
        if (c.classCode) chooseClass(*screen, QString::fromLatin1(c.classCode), c.how);
        search(*screen, QString::fromUtf8(c.search));
        EXPECT_EQ(listed(*screen), QString::fromLatin1(c.listed));
        EXPECT_EQ(screen->AdvEditBtn1->text(), QString::fromUtf8(c.classBox));
        EXPECT_FALSE(screen->Panel_Tree->isVisible());
        EXPECT_EQ(FocusName(screen), "AdvEdit1");
    }
    screen->Panel_Tree->RzTreeView1->clearSelection();
    // The current node is cleared before the panel opens and again once it is open, so that 确定
    // finds no node even if opening the panel selects the one of the present class.
    screen->Panel_Tree->RzTreeView1->setCurrentItem(nullptr);
    screen->AdvEditBtn1->Button()->click();
    screen->Panel_Tree->RzTreeView1->setCurrentItem(nullptr);
    screen->Panel_Tree->BitBtn1->click();
    EXPECT_TRUE(screen->Panel_Tree->isVisible()) << "确定 without a node changes nothing";
    screen->Panel_Tree->BitBtn2->click();
    EXPECT_FALSE(screen->Panel_Tree->isVisible());
    // Cancelling keeps the class chosen by the last case of the table.
    EXPECT_EQ(screen->AdvEditBtn1->text(), "用品");

    QTest::keyClick(screen, Qt::Key_Escape);
    // The screen is not freed within the key press, so the test waits for the global pointer to
    // become null. The local pointer is no longer valid after that.
    EXPECT_TRUE(WaitUntil([] { return F_Set_BarCode == nullptr; })) << "Esc closes and frees the screen";
}

TEST_F(LabelScreen, PrintsTheCountedLabelsOfTheListInOrder)
{
    // The screen also works without the main window; here it lives on the stack and Button1 runs
    // the first query.
    TF_Set_BarCode screen;
    screen.show();
    screen.Button1->click();
    // N2's count goes from 3 to 4. The dialog has to change both the database and the row already
    // listed, because the run below follows without another query.
    setCount(screen, "N2", "4");
    EXPECT_EQ(value("select TM_SL from PartBasic where P_ID='N2'"), "4");
    EXPECT_EQ(screen.CDS_TM.FieldByName("TM_SL").AsInteger(), 4);

    Tm_lx = 2;
    screen.Button4->click();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].preview);
    QStringList ids;
    for (const QStringList& label : jobs[0].labels) ids << label[0];
    // The counts are 2 for N1, 4 for N2 and 1 for S2, seven labels in all. S1 is listed too, but
    // its count of 0 adds none.
    EXPECT_EQ(ids, (QStringList{"N1", "N1", "N2", "N2", "N2", "N2", "S2"})) << "list order, each product its count";
    EXPECT_EQ(jobs[0].labels[0], (QStringList{"N1", "奶粉A", "6901234567892", "268.00", "255.50", "罐", "900g", "金装", "荷兰", "婴儿奶粉"}));
    EXPECT_EQ(jobs[0].labels[2][2], "N2") << "no barcode: the product code";

    // Under layout 0 a product without a barcode is left out of the run. N2's four labels drop
    // away and three remain, two of N1 and one of S2.
    Tm_lx = 0;
    screen.Button4->click();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(codes(jobs[1]), (QStringList{"6901234567892", "6901234567892", "6904"})) << "no barcode: no labels";
}

TEST_F(LabelScreen, DoubleClickOpensTheCountDialogOfTheRow)
{
    TF_Set_BarCode screen;
    screen.show();
    screen.Button1->click();
    TScriptedUiHandler ui;
    // The dialog must show the double-clicked row and its stored count. Esc leaves without saving,
    // so the database still holds 2 afterwards.
    ui.onDialog("F_TM_SL", [&](QDialog* d) {
        auto* dialog = static_cast<TF_TM_SL*>(d);
        EXPECT_EQ(dialog->Label8->text(), "N1");
        EXPECT_EQ(dialog->Label6->text(), "奶粉A");
        EXPECT_EQ(dialog->Label7->text(), "罐");
        EXPECT_EQ(dialog->Label9->text(), "900g");
        EXPECT_EQ(dialog->Label10->text(), "金装");
        EXPECT_EQ(dialog->AdvEdit1->text(), "2");
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    doubleClickRow(screen, "N1");
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    EXPECT_EQ(value("select TM_SL from PartBasic where P_ID='N1'"), "2");
}

TEST_F(LabelScreen, ClearsTheCurrentCountOrEveryCount)
{
    TF_Set_BarCode screen;
    screen.show();
    // The search lists N1 and N2. The other products stay out of the list, which lets the test
    // tell a change to the current row from a change to the whole table.
    search(screen, "奶粉");
    ASSERT_TRUE(screen.CDS_TM.Locate("P_ID", "N1"));
    screen.N_ClearCurrent->trigger();
    EXPECT_EQ(screen.CDS_TM.FieldByName("TM_SL").AsInteger(), 0);
    // Only N1 has changed, from 2 to 0. The inner query sorts by code so that the joined text
    // comes out in a fixed order.
    EXPECT_EQ(value("select group_concat(P_ID || '=' || TM_SL) from (select * from PartBasic order by P_ID)"),
              "N1=0,N2=3,S1=0,S2=1,V1=5,X1=5");

    screen.N_ClearAll->trigger();
    EXPECT_EQ(value("select sum(TM_SL) from PartBasic"), "0") << "also the products the filters hide";
    // Both rows are still listed after the new query, each with a count of 0, so clearing the
    // counts does not drop the search text.
    EXPECT_EQ(listed(screen, "TM_SL"), "0,0") << "the list is queried again";
    EXPECT_EQ(screen.Button3->menu(), screen.PopupMenu2);
}

TEST_F(LabelScreen, RefusesARunItCannotPrint)
{
    // Under layout 1 N2 takes part although it has no barcode, so the first case reaches 997 + 3 +
    // 1 = 1001. Under layout 0 its three labels would not count and the run would stay within the
    // limit at 998.
    Tm_lx = 1;
    TF_Set_BarCode screen;
    screen.show();
    screen.Button1->click();
    struct Case {
        const char* what;
        const char* count; // of N1; with N2's 3 and S2's 1
        const char* chosen;
        const char* message;
    } cases[] = {
        {"1,001 labels", "997", "标准价签.dkr", "一次最多打印1000个条码，当前共1001个"},
        {"a template name with a path", "2", "../BarCode/标准价签.dkr", "条码模板“../BarCode/标准价签.dkr”不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case sets N1 back to 2. The run is then 2 + 3 + 1 = 6 labels, so the limit
        // cannot be the reason for the refusal and the template name is tested alone.
        setCount(screen, "N1", QString::fromLatin1(c.count));
        chooseTemplate(QString::fromUtf8(c.chosen));
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QStringLiteral("系统信息"), QString::fromUtf8(c.message));
        screen.Button4->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    }
    EXPECT_TRUE(jobs.empty());

    search(screen, "没有这个商品");
    screen.Button4->click(); // an empty list prints nothing, silently
    EXPECT_TRUE(jobs.empty());
}

TEST_F(LabelScreen, PrintedLabelsDecode)
{
    TF_Set_BarCode screen;
    screen.show();
    chooseTemplate(kPriceLabel);
    Tm_lx = 2;
    search(screen, "奶粉");
    screen.Button4->click();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_TRUE(jobs[0].report);
    // The captured job holds the report and the data it was to print, so the page can be drawn
    // here without a printer and its barcodes read back from the image.
    TReportRenderer renderer(*jobs[0].report, jobs[0].data);
    ASSERT_EQ(renderer.PageCount(), 1);
    const QImage page = LabelPageImage(renderer);
    EXPECT_EQ(renderer.OverflowCount(), 0) << "every text fits its label";
    // The page carries five labels, two of N1 and three of N2, but each barcode text is expected
    // once. N2 has no barcode, so its code must be readable as one.
    EXPECT_EQ(DecodedBarcodes(page), (QStringList{"6901234567892", "N2"}));
    // Screenshots are taken only when DK_LABEL_SHOTS names a folder, which must already exist
    // because saving an image does not create it. Four pictures are written: the page, the screen,
    // the settings dialog and the designer.
    if (const QString shots = qEnvironmentVariable("DK_LABEL_SHOTS"); !shots.isEmpty()) {
        page.save(shots + QStringLiteral("/label-page.png"));
        screen.resize(1000, 500);
        screen.grab().save(shots + QStringLiteral("/label-screen.png"));
        TF_TM_SetReport settings;
        settings.show();
        settings.grab().save(shots + QStringLiteral("/label-settings.png"));
        TReportDesigner designer(QDir(LabelTemplateFolder()).filePath(kPriceLabel), kPriceLabel);
        designer.SetFieldList({}, {QStringLiteral("DataSet1")}, LabelVariables());
        designer.show();
        designer.Select(0, 5);
        designer.grab().save(shots + QStringLiteral("/label-designer.png"));
    }
}

TEST_F(LabelScreen, DesignerOpensOnTheChosenTemplateAndSavesIt)
{
    TF_TM_SetReport dialog;
    dialog.AdvComboBox1->setCurrentIndex(dialog.AdvComboBox1->findText(kPriceLabel));
    TScriptedUiHandler ui;
    // Two modal dialogs are nested here. The click on Button3 opens the designer, which the next
    // scripted step handles and closes; only then does this step go on to Button2 and close the
    // settings.
    ui.onDialog("F_TM_SetReport", [&](QDialog*) { dialog.Button3->click(); dialog.Button2->click(); });
    ui.onDialog("RMDesigner", [&](QDialog* d) {
        auto* designer = static_cast<TReportDesigner*>(d);
        EXPECT_EQ(QFileInfo(designer->FileName()).fileName(), kPriceLabel);
        EXPECT_FALSE(designer->IsNew());
        QStringList fields;
        for (int i = 0; i < designer->FieldList->count(); ++i) fields << designer->FieldList->item(i)->text();
        EXPECT_TRUE(fields.contains("[DataSet1.条码]")) << fields.join(' ').toStdString();
        EXPECT_TRUE(fields.filter("sum(").isEmpty()) << "labels have no line sums: " << fields.join(' ').toStdString();
        designer->Select(0, -1);
        designer->AddObject(TObjectKind::Text, QStringLiteral("[DataSet1.产地]"));
        designer->ButtonSave->click();
        designer->ButtonClose->click();
    });
    ShowModal(dialog);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    // The template is loaded from disk again, so the check covers what was saved and not what the
    // designer held in memory. The new text has to be the last object of the DataSet1 detail band.
    const auto saved = TReportTemplate::Load(QDir(LabelTemplateFolder()).filePath(kPriceLabel));
    ASSERT_TRUE(saved);
    const TReportBand* label = saved->FindBand(TBandKind::Detail, "DataSet1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objects.back().text, "[DataSet1.产地]");
}

TEST_F(LabelScreen, NewTemplatesArePlainFilesOfTheLabelFolder)
{
    TF_TM_SetReport dialog;
    // Builds a dialog step that enters a name and accepts. The inner lambda keeps its own copy of
    // the name, because it runs long after this call has returned.
    const auto typeName = [](const QString& name) {
        return [name](QDialog* d) {
            auto* ask = static_cast<QInputDialog*>(d);
            ask->setTextValue(name);
            ask->accept();
        };
    };
    TScriptedUiHandler ui;
    // Each click on Button4 asks for one name, so the three clicks use up the three name steps
    // below in order. The first two end in a message, and the third opens the designer.
    ui.onDialog("F_TM_SetReport", [&](QDialog*) {
        dialog.Button4->click();
        dialog.Button4->click();
        dialog.Button4->click();
        dialog.Button2->click();
    });
    ui.onDialog("F_TM_NewLabel", typeName("../report/rkd"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("条码模板名称只能是文件名，不能含有路径！"));
    ui.onDialog("F_TM_NewLabel", typeName("标准价签"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("条码模板“标准价签.dkr”已经存在，请换一个名称！"));
    // The blanks around the name are removed and the extension is added, so " 小价签 " becomes
    // 小价签.dkr in the label folder.
    ui.onDialog("F_TM_NewLabel", typeName(" 小价签 "));
    ui.onDialog("RMDesigner", [](QDialog* d) {
        auto* designer = static_cast<TReportDesigner*>(d);
        EXPECT_EQ(designer->FileName(), QDir(LabelTemplateFolder()).filePath("小价签.dkr"));
        // The designer opens the template as an existing file and not as an unsaved one, so
        // closing it at once still leaves a template to choose.
        EXPECT_FALSE(designer->IsNew());
        designer->ButtonClose->click();
    });
    ShowModal(dialog);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    EXPECT_EQ(dialog.AdvComboBox1->currentText(), "小价签.dkr");
    // The refused name with a path must not have created a file outside the label folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(ProgramFolder()).filePath("report/rkd.dkr")));

    // The new template prints labels whose barcodes read and whose texts fit.
    chooseTemplate("小价签.dkr");
    ASSERT_TRUE(PrintLabelRun({LabelProductFor("A1", "6901234567892", 2)}));
    ASSERT_EQ(jobs.size(), 1u);
    TReportRenderer renderer(*jobs[0].report, jobs[0].data);
    ASSERT_EQ(renderer.PageCount(), 1);
    // The two labels carry the same barcode, which is expected once in the decoded list.
    EXPECT_EQ(DecodedBarcodes(LabelPageImage(renderer)), QStringList{"6901234567892"});
    EXPECT_EQ(renderer.OverflowCount(), 0);
}

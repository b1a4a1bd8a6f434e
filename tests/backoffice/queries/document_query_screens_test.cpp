// The sales and the receipt queries and the till sales query driven as a clerk drives them, against
// the real server: the documents with their lines, the picker mode's refusals, reverse checkout and
// delete through their dialogs, the refusals and rights on the screen, the partner quick picker, and
// the till's tickets and takings per cashier.
#include "backoffice/sales/document_fixture.h"
#include "backoffice/screen_look.h"
#include "support/sale_packets.h"

#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/purchasing/f_p_rkth.h"
#include "backoffice/sales/f_delete_dj.h"
#include "backoffice/sales/f_pos_xscx.h"
#include "backoffice/sales/f_s_xs_th.h"
#include "backoffice/sales/f_wx_fjz.h"

#include "common/grid/save_excel.h"
#include "support/test_server.h"

#include <QClipboard>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using backoffice_testing::Retype;
using testing_support::SaleHeaderSpec;

// A double click on a row as a mouse gives it: a click, then the double click.
void DoubleClickRow(TDBGridEh* grid, int row)
{
    // The events go to the viewport in its own coordinates, which is what visualRect gives. The
    // row must be scrolled into view and column 0 shown, or the point misses the row.
    const QPoint at = grid->visualRect(grid->Model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// With DK_SHOTS set to a folder, the window as it stands now is saved there (at the tab room of a
// 1366x768 screen for a tab screen).
void Shot(const char* name, QWidget* window)
{
    // Read on each call. Without the variable the function returns before it touches the window,
    // so an ordinary run neither resizes nor repaints anything.
    const QString shots = qEnvironmentVariable("DK_SHOTS");
    if (shots.isEmpty()) return;
    // A dialog keeps the size it opened with; a tab screen is stretched to 1358x568.
    if (!qobject_cast<QDialog*>(window)) window->resize(1366 - 8, 768 - 200);
    // Lets the pending resize and layout events run first, so the picture shows the new size and
    // not the old one.
    QApplication::processEvents();
    window->grab().save(QDir(shots).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// The day in the form the tables store it. Callers append a space and a time, and those times
// decide the order in which a query lists the documents.
std::string Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

// Fixture for the sales query. It offers two ways to get documents: postSale goes through the
// server and moves the stock, while the seed methods write rows straight into the tables and leave
// Stock as it is. A test on stock therefore has to start from postSale.
class SalesQueryScreen : public backoffice_testing::DocumentScreenSession<TF_S_XS_TH> {
public:
    void SetUp() override
    {
        // The base class comes first: the port used for the login is that of the server it sets
        // up.
        DocumentScreenSession::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a failed login is reported
        // once here and not as a string of later errors.
        ASSERT_TRUE(testing_support::loginOperator(server->port(), "admin"));
    }
    // A sale of 2 tins and a pack to 好孩子母婴, posted by the server.
    std::string postSale()
    {
        SaleHeaderSpec h;
        h.customerId = "K01";
        h.customerName = "好孩子母婴";
        h.date = Today() + " 10:00";
        // 2 x 210 + 1 x 9.9 = 429.9. Due and paid are equal, so the sale leaves nothing owing.
        h.due = 429.9;
        h.paid = 429.9;
        const auto a = testing_support::postSaleDocument(server->port(), {{"P1", 210, 2, 1}, {"P2", 9.9, 1, 1}}, h);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(a.result, 0) << a.message;
        // The number is given by the server and unknown beforehand, so tests keep it to find the
        // sale again in the list and in the tables.
        return a.number;
    }
    // Stores a return of one P1 under the given number: a head of kind 2 with negative money, and
    // one line with a negative quantity. It is dated 11:00, an hour after the sale of postSale, so
    // it is listed above it. Nothing ties it to that sale, whose th_zt stays unset, so the sale
    // still counts as not returned.
    void seedReturn(const std::string& id)
    {
        sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je) values ('" + id + "', 2, '" + Today() +
            " 11:00', 'K01', '好孩子母婴', '主仓库', -210, -210)");
        sql("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Date_Time) values ('" + id +
            "', 5, 'P1', '主仓库', -1, -1, 210, 1, '" + Today() + " 11:00')");
    }
    // Makes the document the current row, which the number label, the detail lines and the action
    // buttons go by. It gives false when the document is not listed, so callers assert on it
    // before they press a button.
    bool select(const QString& id) { return form->CDS_XSTHD.Locate(QStringLiteral("id"), id); }
    // Three documents of today: CK7 by 张三 in the head branch, CK8 by 李四 in branch 02, CK9 in a
    // warehouse that is not the operator's.
    void seedDocuments()
    {
        // Heads without lines, an hour apart. Partner, clerk, branch and warehouse are spread so
        // that each filter splits the three differently: CK8 and CK9 share the partner, CK7 and
        // CK9 the clerk and the branch, CK7 and CK8 the warehouse.
        sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, Personnel_Name, Chain_ID, YS_je, SS_je) values "
            "('CK7', 1, '" + Today() + " 09:00', 'K01', '好孩子母婴', '主仓库', '张三', '01', 10, 10), "
            "('CK8', 1, '" + Today() + " 10:00', 'K02', '贝贝小屋', '主仓库', '李四', '02', 20, 20), "
            "('CK9', 1, '" + Today() + " 11:00', 'K02', '贝贝小屋', '二仓', '张三', '01', 30, 30)");
    }
    // The numbers in the order of the list, so comparing the result checks the sorting as well. It
    // walks the dataset itself and leaves it at the end; a test that needs a certain current row
    // must select it afterwards.
    QStringList listed() const
    {
        QStringList ids;
        TClientDataSet& d = form->CDS_XSTHD;
        for (d.First(); !d.Eof(); d.Next()) ids << d.FieldByName(QStringLiteral("id")).AsString();
        return ids;
    }
    // The item of a grid's pop-up menu with that caption.
    static QAction* menuItem(TDBGridEh* grid, const QString& caption)
    {
        // findChildren goes down through nested children too, so entries in submenus are found.
        // With no such caption the result is null, which callers assert on before they trigger it.
        for (QMenu* menu : grid->findChildren<QMenu*>())
            for (QAction* a : menu->actions())
                if (a->text() == caption) return a;
        return nullptr;
    }
    // The same search over a whole screen. The first entry with the caption wins, whichever menu
    // holds it.
    static QAction* quickPick(QWidget* screen, const QString& caption)
    {
        for (QMenu* menu : screen->findChildren<QMenu*>())
            for (QAction* a : menu->actions())
                if (a->text() == caption) return a;
        return nullptr;
    }
};

TEST_F(SalesQueryScreen, AQuickPickAndEveryFilterComboQueryAtOnceAndItemZeroRemovesTheFilter)
{
    seedDocuments();
    // A range of one day a year back holds none of the seeded documents. What appears later can
    // then only come from the quick pick setting both dates and querying by itself.
    const QDate longAgo = QDate::currentDate().addYears(-1);
    form->DateTimePicker1->setDate(longAgo);
    form->DateTimePicker2->setDate(longAgo);
    form->QueryButton->click();
    EXPECT_TRUE(listed().isEmpty());
    QAction* today = quickPick(form.get(), QStringLiteral("今天"));
    ASSERT_NE(today, nullptr);
    today->trigger();
    EXPECT_EQ(form->DateTimePicker1->date(), QDate::currentDate());
    // Newest first. CK9 is of today too, but lies in a warehouse the operator does not have, so it
    // stays out even with no warehouse chosen.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("CK8"), QStringLiteral("CK7")})) << "所有仓库: the operator's own";

    // From here to the partner box nothing presses the query button: each change of a combo box
    // has to run the query. The clerk chosen here also has CK9, which the warehouse rule still
    // holds back.
    form->AdvComboBox_jbr->setCurrentIndex(form->AdvComboBox_jbr->findText(QStringLiteral("张三")));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("CK7")});
    form->AdvComboBox_jbr->setCurrentIndex(0);
    EXPECT_EQ(listed().size(), 2);
    // FD_id runs parallel to the items of the branch box, so a position in it serves as the combo
    // index.
    const int branch = form->FD_id.indexOf(QStringLiteral("01"));
    // Rules out both -1 for a missing branch and 0, the item that stands for no filter.
    ASSERT_GT(branch, 0);
    form->AdvComboBox_fd->setCurrentIndex(branch);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("CK7")});
    form->AdvComboBox_fd->setCurrentIndex(0);
    form->AdvComboBox_ck->setCurrentIndex(form->AdvComboBox_ck->findText(QStringLiteral("主仓库")));
    EXPECT_EQ(listed().size(), 2);
    // The partner typed and queried filters by that exact name.
    TypeText(form->AdvEditBtn2, QStringLiteral("贝贝小屋"));
    // The warehouse filter set above is still on. The partner has CK8 and CK9, and just CK8 is in
    // the chosen warehouse.
    form->QueryButton->click();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("CK8")});
}

TEST_F(SalesQueryScreen, AnOperatorWithoutWarehousesSeesNoDocuments)
{
    seedDocuments();
    // Cleared before the screen is built, since the form made in SetUp already filled its
    // warehouse box from the old list.
    Ware_Name.clear();
    TF_S_XS_TH screen;
    // The item for all warehouses is there even with none to offer. The query behind it must then
    // find nothing, and not drop the warehouse condition and list everything.
    EXPECT_EQ(screen.AdvComboBox_ck->count(), 1);
    screen.QueryButton->click();
    EXPECT_EQ(screen.CDS_XSTHD.RecordCount(), 0);
}

TEST_F(SalesQueryScreen, TheKeysExportPrintAndViewTheActiveListAndTheNumberIsCopied)
{
    // The sale is in the tables, but the screen has not queried yet, so its list is still empty
    // for the first round of keys.
    const QString sale = QString::fromStdString(postSale());
    // Nothing listed yet: export, print and view do nothing.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) QTest::keyClick(form->DBGridEh1, key);
    EXPECT_TRUE(ui.dialogs().isEmpty());
    EXPECT_TRUE(printed.empty());

    form->QueryButton->click();
    testing_support::TempFolder folder;
    const QString file = QString::fromStdString((folder.path() / "销售单").string());
    // Stands in for the file dialog and answers with a name that has no extension; the export adds
    // .xlsx itself.
    SetSaveExcelDialog([&](QWidget*) { return file; });
    ui.expectMessageContaining(QString(), QStringLiteral("导出完成"));
    QTest::keyClick(form->DBGridEh1, Qt::Key_F2);
    // Taken out again right after the key, because the lambda refers to a local variable of this
    // test.
    SetSaveExcelDialog({});
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".xlsx")));

    // The step is queued before the key that opens the dialog, as the key press does not come back
    // until the dialog is closed. The check of done() right after it shows that the dialog really
    // came.
    ui.onDialog(QStringLiteral("PrintDBGridEh1"), [](QDialog* d) { d->reject(); });
    QTest::keyClick(form->DBGridEh1, Qt::Key_F3);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    QTest::keyClick(form->DBGridEh1, Qt::Key_F4);
    // The earlier keys on the empty list and the rejected print dialog added nothing, so this is
    // the first entry.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].base, QStringLiteral("xsd"));
    EXPECT_TRUE(printed[0].preview);
    // Both lines of the sale reach the form as product and quantity, not just the line that is
    // current in the detail grid.
    EXPECT_EQ(printed[0].lines, (QStringList{QStringLiteral("P1×2"), QStringLiteral("P2×1")}));

    QAction* copy = menuItem(form->DBGridEh1, QStringLiteral("复制单据号"));
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), sale);
    // The summary tab views nothing.
    form->RzPageControl1->setCurrentIndex(1);
    form->QueryButton->click();
    QTest::keyClick(form->DBGridEh3, Qt::Key_F4);
    // Still the one document viewed before: the key on the summary grid added none.
    EXPECT_EQ(printed.size(), 1u);
}

TEST_F(SalesQueryScreen, TheClassPickerFiltersTheProductTabsAndAllTypesRemovesTheFilter)
{
    // Three classes on two levels: 00000003 lies below 00000002, while 00000004 stands beside it.
    sql("insert into Part_Class (Father_Num, Child_Num, NoteName) values ('00000001', '00000002', '奶粉类'), "
        "('00000002', '00000003', '进口奶粉'), ('00000001', '00000004', '洗护类')");
    // P1 is put in the lower class and not in the one the test picks. It is found only if the
    // filter takes in the classes below the chosen one.
    sql("update PartBasic set P_Specifications = '00000003' where P_ID = 'P1'");
    sql("update PartBasic set P_Specifications = '00000004' where P_ID = 'P2'");
    postSale();
    // Built after the classes are stored, so the tree has them whenever the screen loads it.
    TF_S_XS_TH screen;
    screen.show();
    EXPECT_FALSE(screen.AdvEditBtn1->isEnabled()) << "the class box serves tabs 1 to 3";
    screen.RzPageControl1->setCurrentIndex(1);
    ASSERT_TRUE(screen.ClassButton->isEnabled());
    screen.ClassButton->click();
    ASSERT_TRUE(screen.ClassPanel->isVisible());
    Shot("sales-class-picker", &screen);
    QTreeWidget* tree = screen.ClassPanel->RzTreeView1;
    const auto find = [tree](const QString& caption) {
        // Without MatchRecursive findItems looks at the top level alone and would miss the classes
        // further down.
        const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    };
    ASSERT_NE(find(QStringLiteral("奶粉类")), nullptr);
    tree->setCurrentItem(find(QStringLiteral("奶粉类")));
    screen.ClassPanel->BitBtn1->click(); // 确定: the class and the classes below it
    EXPECT_FALSE(screen.ClassPanel->isVisible());
    EXPECT_EQ(screen.AdvEditBtn1->text(), QStringLiteral("奶粉类"));
    // The filter is kept as a list of quoted class numbers, each with a comma before it, the first
    // one too. An empty string means no class filter.
    EXPECT_EQ(screen.SelectID, QStringLiteral(",'00000002','00000003'"));
    // The sale has P1 and P2, and P2 is of the other class, so one row is left. Nobody pressed the
    // query button: confirming the class runs the query.
    ASSERT_EQ(screen.CDS_XTHZ.RecordCount(), 1);
    Shot("sales-summary", &screen);
    EXPECT_EQ(screen.CDS_XTHZ.FieldByName(QStringLiteral("P_ID")).AsString(), QStringLiteral("P1"));
    // The focus goes on to the text box, so the clerk can type at once after picking a class.
    EXPECT_EQ(screen.focusWidget(), screen.AdvEdit1);

    // A double-click on the summary row: the product's flow.
    DoubleClickRow(screen.DBGridEh3, 0);
    // The double click does three things in one go: it opens tab 2, puts the product number into
    // the text box and queries.
    EXPECT_EQ(screen.RzPageControl1->currentIndex(), 2);
    EXPECT_EQ(screen.AdvEdit1->text(), QStringLiteral("P1"));
    EXPECT_EQ(screen.CDS_XTLS.RecordCount(), 1);

    // The text box still holds P1 from the double click. Left there, it would keep the flow at one
    // line and hide whether the class filter was removed.
    screen.AdvEdit1->clear();
    screen.ClassButton->click();
    tree->setCurrentItem(tree->topLevelItem(0)); // 所有类型
    screen.ClassPanel->BitBtn1->click();
    EXPECT_TRUE(screen.SelectID.isEmpty());
    // Both lines of the sale, P1 and P2, are back.
    EXPECT_EQ(screen.CDS_XTLS.RecordCount(), 2);
}

// "确定" with no node chosen clears the class filter and nothing else.
TEST_F(SalesQueryScreen, TheClassPickersConfirmWithoutANodeClearsTheFilter)
{
    sql("insert into Part_Class (Father_Num, Child_Num, NoteName) values ('00000001', '00000002', '奶粉类')");
    TF_S_XS_TH screen;
    screen.show();
    screen.RzPageControl1->setCurrentIndex(1);
    screen.ClassButton->click();
    QTreeWidget* tree = screen.ClassPanel->RzTreeView1;
    const QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("奶粉类"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    tree->setCurrentItem(found.first());
    screen.ClassPanel->BitBtn1->click();
    // A class with none below it gives a list of just itself. The test needs this filter in place
    // first, or the empty one at the end would prove nothing.
    ASSERT_EQ(screen.SelectID, QStringLiteral(",'00000002'"));

    screen.ClassButton->click();
    // The current node is dropped after the panel has opened again, so a node remembered from the
    // first round cannot be what gets confirmed.
    tree->setCurrentItem(nullptr);
    screen.ClassPanel->BitBtn1->click();
    EXPECT_TRUE(screen.SelectID.isEmpty());
}

TEST_F(SalesQueryScreen, AServerRefusalIsShownAndTheListStays)
{
    const std::string sale = postSale();
    // A receipt voucher settled the sale: it can no longer be taken back.
    sql("insert into KhFk (Fk_ID, FkTo_ID, Fk_je) values ('SK1', '" + sale + "', 10)");
    form->QueryButton->click();
    ASSERT_TRUE(select(QString::fromStdString(sale)));
    // The clerk confirms the dialog, so the request does go out, and the error that follows is the
    // server's answer and not a check on the screen.
    ui.onDialog(QStringLiteral("F_wx_fjz"), [](QDialog* d) { static_cast<TF_wx_fjz*>(d)->BitBtn1->click(); });
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误！"));
    form->ReverseButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->CDS_XSTHD.RecordCount(), 1);
    EXPECT_EQ(scalar("select count(*) from TempSheet"), "0");
    // 20 in stock less the 2 sold. Together with the empty TempSheet this shows that the refused
    // request changed nothing halfway.
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P1'"), "18.0");
}

TEST_F(SalesQueryScreen, TheQueryListsTheDocumentsWithTheLinesOfTheCurrentOneAReturnPositive)
{
    // The sale is of 10:00 and the return of 11:00, so after the query the return is the current
    // row without any selection.
    const QString sale = QString::fromStdString(postSale());
    seedReturn("XT1");
    form->QueryButton->click();
    ASSERT_EQ(form->CDS_XSTHD.RecordCount(), 2);
    EXPECT_EQ(form->NumberLabel->text(), QStringLiteral("单据号码：XT1")); // newest first
    // Stored as -1 but shown as 1: a single document lists its quantities without the sign. The
    // flow further down keeps the -1, since sales and returns stand side by side there.
    EXPECT_EQ(form->CDS_XSTHD_mx.FieldByName("sl").AsFloat(), 1);
    ASSERT_TRUE(select(sale));
    // Label and lines follow the current row; moving to another document is enough and no new
    // query is needed.
    EXPECT_EQ(form->NumberLabel->text(), QStringLiteral("单据号码：") + sale);
    EXPECT_EQ(form->CDS_XSTHD_mx.RecordCount(), 2);
    Shot("sales-documents", form.get());

    // 查看本单明细: the flow of the document, the return there negative.
    ASSERT_TRUE(select(QStringLiteral("XT1")));
    form->ShowDocumentFlow();
    Shot("sales-flow", form.get());
    EXPECT_EQ(form->RzPageControl1->currentIndex(), 2);
    EXPECT_EQ(form->AdvEdit1->text(), QStringLiteral("XT1"));
    // The number in the text box narrows the flow to the lines of that document, so the two lines
    // of the sale are not among them.
    ASSERT_EQ(form->CDS_XTLS.RecordCount(), 1);
    EXPECT_EQ(form->CDS_XTLS.FieldByName("sl").AsFloat(), -1);
    // The class box serves tabs 1 to 3 only, the two actions tab 0 only.
    EXPECT_TRUE(form->AdvEditBtn1->isEnabled());
    EXPECT_FALSE(form->ReverseButton->isEnabled());
    EXPECT_FALSE(form->DeleteButton->isEnabled());
}

TEST_F(SalesQueryScreen, APickerTakesOnlyASaleWithoutAReturn)
{
    const QString sale = QString::fromStdString(postSale());
    seedReturn("XT1");
    // A sale with th_zt 1, the mark of one that has been returned already. Its kind is that of a
    // plain sale, so the mark alone gets it refused.
    sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, th_zt) values ('CK9', 1, '" + Today() +
        " 09:00', 'K01', '好孩子母婴', '主仓库', 10, 10, 1)");
    // An exchange the customer paid for is of kind 1 without a return, and still not a sale.
    sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, th_zt) values ('HH7', 1, '" + Today() +
        " 09:30', 'K01', '好孩子母婴', '主仓库', 5, 5, 0)");
    form->OpenAsPicker();
    // The picker drops the delete button and adds the select button, while reversing stays
    // possible. isVisibleTo answers this even if the form itself is not on the screen.
    EXPECT_FALSE(form->DeleteButton->isVisibleTo(form.get()));
    EXPECT_TRUE(form->SelectButton->isVisibleTo(form.get()));
    EXPECT_TRUE(form->ReverseButton->isVisibleTo(form.get()));
    form->QueryButton->click();
    int chosen = 0;
    // Counts the signal, so a refused document that is handed over all the same shows up in the
    // total at the end.
    QObject::connect(form.get(), &TDocumentQuery::Chosen, [&] { ++chosen; });
    struct Case {
        const char* id;
        const char* message; // null: chosen
    };
    // The last entry is the sale from postSale, whose number is known only at run time, so a null
    // id stands for it. It comes last, after three refusals, which shows that a refusal does not
    // block the next choice.
    const Case cases[] = {{"CK9", "该销售单已经做过退货，不能重复选择！"}, {"XT1", "非销售单不能选中！"}, {"HH7", "非销售单不能选中！"},
                          {nullptr, nullptr}};
    for (const Case& c : cases) {
        const QString id = c.id ? QString::fromLatin1(c.id) : sale;
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(select(id));
        // Queued before the click that raises the message. For the sale nothing is queued, and
        // done() holds at once.
        if (c.message) ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(c.message));
        form->SelectButton->click();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // Four documents tried and one handed over: the refused ones did not emit the signal.
    EXPECT_EQ(chosen, 1);
}

TEST_F(SalesQueryScreen, AReversedSaleLeavesTheListAndWaitsAmongTheTemporaryDocuments)
{
    const std::string sale = postSale();
    form->QueryButton->click();
    ASSERT_TRUE(select(QString::fromStdString(sale)));
    // The handler runs while the dialog is open, so the labels are read as the clerk sees them,
    // before the button closes it.
    ui.onDialog(QStringLiteral("F_wx_fjz"), [&](QDialog* d) {
        auto* dialog = static_cast<TF_wx_fjz*>(d);
        EXPECT_EQ(dialog->Label_id->text(), QString::fromStdString(sale));
        EXPECT_EQ(dialog->Label_kh->text(), QStringLiteral("客户名称："));
        EXPECT_EQ(dialog->Label_khmc->text(), QStringLiteral("好孩子母婴"));
        Shot("reverse-dialog", dialog);
        dialog->BitBtn1->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("反结账单据完成，删除记录可以在临时单据查询中查找！"));
    form->ReverseButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->CDS_XSTHD.RecordCount(), 0);
    // Two rows, one per line of the sale. SaveZT is 0 for a reversed document; the delete tests
    // find 1 there.
    EXPECT_EQ(scalar("select zt || ':' || SaveZT || ':' || count(*) from TempSheet where id = '" + sale + "'"), "4:0:2");
    // The sale took the stock from 20 to 18, and reversing it puts the 2 back.
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P1'"), "20.0");
}

TEST_F(SalesQueryScreen, ADeleteNeedsAReasonAndSendsItAsTyped)
{
    const std::string sale = postSale();
    form->QueryButton->click();
    ASSERT_TRUE(select(QString::fromStdString(sale)));
    // The first click brings up the message about the missing reason while this handler is still
    // running, so that message is expected before the one about the finished delete.
    ui.onDialog(QStringLiteral("F_Delete_dj"), [&](QDialog* d) {
        auto* dialog = static_cast<TF_Delete_dj*>(d);
        EXPECT_EQ(dialog->Label_ck->text(), QStringLiteral("主仓库"));
        TypeText(dialog->Memo1, QStringLiteral("   "));
        dialog->BitBtn1->click(); // blanks only: refused, the dialog stays
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->focusWidget(), dialog->Memo1);
        // TypeText adds to what is there, so the memo now holds the three blanks, the reason and
        // one more blank.
        TypeText(dialog->Memo1, QStringLiteral("录错客户 "));
        Shot("delete-dialog", dialog);
        dialog->BitBtn1->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请输入删除原因！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("删除单据完成，删除记录可以在临时单据查询中查找！"));
    form->DeleteButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->CDS_XSTHD.RecordCount(), 0);
    // The reason is stored untrimmed, with the blanks in front and behind. The check for an empty
    // reason ignores blanks but does not alter the text. One row is enough here, as the sale has a
    // row for each of its lines.
    EXPECT_EQ(scalar("select SaveZT || ':' || dj_bz from TempSheet where id = '" + sale + "' limit 1"), "1:   录错客户 ");
}

TEST_F(SalesQueryScreen, CancellingEitherDialogSendsNothing)
{
    const std::string sale = postSale();
    form->QueryButton->click();
    ASSERT_TRUE(select(QString::fromStdString(sale)));
    // No handler is given, so the confirm button is not pressed. The same holds for the delete
    // dialog below.
    ui.onDialog(QStringLiteral("F_wx_fjz"));
    form->ReverseButton->click();
    ui.onDialog(QStringLiteral("F_Delete_dj"));
    form->DeleteButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->CDS_XSTHD.RecordCount(), 1);
    // A reversed and a deleted document both leave rows in TempSheet, so an empty table shows that
    // neither request was carried out.
    EXPECT_EQ(scalar("select count(*) from TempSheet"), "0");
}

TEST_F(SalesQueryScreen, ATillSaleIsRefusedBeforeTheDeleteDialogAndItsReverseByTheServer)
{
    // A ticket from the till, told by the LS at the start of its number; it has no partner.
    sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_Name, W_Name, YS_je, SS_je) values ('LS1', 1, '" + Today() +
        " 09:00', '', '主仓库', 10, 10)");
    form->QueryButton->click();
    ASSERT_TRUE(select(QStringLiteral("LS1")));
    // No step for the delete dialog is queued: the screen itself refuses before opening it.
    // Reversing has no such check on the screen, so there the dialog opens and the server refuses.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("前台单据不能删除，请在前台端直接退货！"));
    form->DeleteButton->click();
    ui.onDialog(QStringLiteral("F_wx_fjz"), [](QDialog* d) { static_cast<TF_wx_fjz*>(d)->BitBtn1->click(); });
    ui.expectMessageContaining(QString(), QStringLiteral("前台单据不能反结账"));
    form->ReverseButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->CDS_XSTHD.RecordCount(), 1);
}

TEST_F(SalesQueryScreen, WithoutTheirRightsNeitherActionOpensItsDialog)
{
    postSale();
    form->QueryButton->click();
    // Changed from admin, who is not held to the rights string. The form is already open, so the
    // rights have to be looked up at the click and not when the screen was built.
    U_Name = QStringLiteral("小周");
    for (int position : {19, 21}) {
        SCOPED_TRACE(position);
        Qx[3] = QString(40, QLatin1Char('1'));
        // Rights are counted from 1 and the string from 0: position 19 is character 18. The others
        // stay at 1, so the refusal comes from this one right. Position 19 is for reversing a
        // sale, 21 for deleting it.
        Qx[3][position - 1] = QLatin1Char('0');
        ui.onDialog(QStringLiteral("F_Popedom"));
        (position == 19 ? form->ReverseButton : form->DeleteButton)->click();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // The full record of dialogs holds two refusals and neither action dialog.
    EXPECT_EQ(ui.dialogs(), (QStringList{QStringLiteral("F_Popedom"), QStringLiteral("F_Popedom")}));
}

TEST_F(SalesQueryScreen, WithoutTheCostRightCostAndProfitAreNotInTheGrids)
{
    U_Name = QStringLiteral("小周");
    Qx[3] = QString(40, QLatin1Char('1'));
    // Character 33 is position 34 when counted from 1 as in the test above.
    Qx[3][33] = QLatin1Char('0');
    // A new screen is needed, because the form from SetUp laid out its columns while the operator
    // was still admin.
    TF_S_XS_TH screen;
    for (TDBGridEh* grid : {screen.DBGridEh1, screen.DBGridEh3, screen.DBGridEh4}) {
        EXPECT_LT(grid->ColumnOfField(QStringLiteral("lr")), 0) << grid->objectName().toStdString();
        // ColumnOfField gives a negative number for a field without a column. The cost goes by
        // different field names, so each grid is checked for all three.
        for (const char* cost : {"XS_CB", "xscb", "zcb"}) EXPECT_LT(grid->ColumnOfField(QString::fromLatin1(cost)), 0);
    }
    // The counter-check: the column exists for admin, so the negative answers above are not due to
    // a wrong field name.
    EXPECT_GE(form->DBGridEh1->ColumnOfField(QStringLiteral("lr")), 0) << "admin sees them";
}

TEST_F(SalesQueryScreen, EnterInThePartnerBoxTakesASingleMatchAndOffersSeveral)
{
    // The member shares just the first character with the customer, and the short name differs. So
    // hhz finds one partner, and the single character typed later finds two.
    sql("insert into Member (M_ID, M_Name, M_NameShort, M_Tel, M_State) values ('M01', '好妈妈', 'hmm', '138', 0)");
    postSale();
    form->AdvEditBtn2->setFocus();
    TypeText(form->AdvEditBtn2, QStringLiteral("hhz"));
    QTest::keyClick(form->AdvEditBtn2, Qt::Key_Return);
    EXPECT_EQ(form->AdvEditBtn2->text(), QStringLiteral("好孩子母婴"));
    EXPECT_FALSE(form->PartnerPicker->isVisible());
    EXPECT_EQ(form->CDS_XSTHD.RecordCount(), 1) << "taking the partner runs the query";

    // Retype replaces the text. Added to the name taken before, the character would match nobody.
    Retype(form->AdvEditBtn2, QStringLiteral("好"));
    QTest::keyClick(form->AdvEditBtn2, Qt::Key_Return);
    EXPECT_TRUE(form->PartnerPicker->isVisible());
    ASSERT_EQ(form->PartnerPicker->CDS_kh.RecordCount(), 2); // a customer and a member
    Shot("sales-partner-picker", form.get());
    // Customers are listed before members, so the last row is the member.
    form->PartnerPicker->CDS_kh.Last();
    EXPECT_EQ(form->PartnerPicker->CDS_kh.FieldByName("lx").AsString(), QStringLiteral("会员"));
    form->PartnerPicker->BitBtn1->click();
    EXPECT_EQ(form->AdvEditBtn2->text(), QStringLiteral("好妈妈"));
    // The member has bought nothing. The list going from 1 to 0 shows that the choice in the
    // picker ran the query again.
    EXPECT_EQ(form->CDS_XSTHD.RecordCount(), 0);
}

// --- the receipt side ------------------------------------------------------------------------------

class ReceiptQueryScreen : public backoffice_testing::DocumentScreenSession<TF_P_RKTH> {};

TEST_F(ReceiptQueryScreen, ThePickerListsReceiptsOnlyAndRefusesOneWithAReturn)
{
    // One receipt marked as returned, one plain receipt and one return to the supplier. The
    // partner and the warehouse are the same, so kind and mark make the difference.
    sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, W_Name, YF_je, SF_je, TH_Zt) values "
        "('RK1', 1, '" + Today() + " 09:00', 'G01', '优贝母婴用品', '主仓库', 100, 0, 1), "
        "('RK2', 1, '" + Today() + " 10:00', 'G01', '优贝母婴用品', '主仓库', 100, 0, 0), "
        "('CT1', 2, '" + Today() + " 11:00', 'G01', '优贝母婴用品', '主仓库', -50, 0, 0)");
    form->QueryButton->click();
    EXPECT_EQ(form->CDS_DJ.RecordCount(), 3);
    form->OpenAsPicker();
    form->QueryButton->click();
    // The picker leaves the return CT1 out of the list altogether. RK1 is still listed and gets
    // refused when it is chosen. The sales picker differs here: it lists returns and refuses them
    // on choosing.
    ASSERT_EQ(form->CDS_DJ.RecordCount(), 2);
    int chosen = 0;
    QObject::connect(form.get(), &TDocumentQuery::Chosen, [&] { ++chosen; });
    ASSERT_TRUE(form->CDS_DJ.Locate(QStringLiteral("id"), QStringLiteral("RK1")));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该入库单已经做过退货，不能重复选择！"));
    form->SelectButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    ASSERT_TRUE(form->CDS_DJ.Locate(QStringLiteral("id"), QStringLiteral("RK2")));
    // RecNo counts from 1 and the rows of the grid from 0.
    DoubleClickRow(form->DBGridEh1, form->CDS_DJ.RecNo() - 1);
    // The double click comes as a click and then a double click, yet the receipt is handed over
    // once. The refused RK1 did not count.
    EXPECT_EQ(chosen, 1);
}

TEST_F(ReceiptQueryScreen, WithoutTheirRightsNeitherActionOpensItsDialog)
{
    sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, W_Name, YF_je, SF_je) values "
        "('RK1', 1, '" + Today() + " 09:00', 'G01', '优贝母婴用品', '主仓库', 100, 0)");
    form->QueryButton->click();
    U_Name = QStringLiteral("小周");
    // On the receipt side the rights are in Qx[2], with 16 for reversing and 17 for deleting. On
    // the sales side they are in Qx[3], at 19 and 21.
    for (int position : {16, 17}) {
        SCOPED_TRACE(position);
        Qx[2] = QString(40, QLatin1Char('1'));
        Qx[2][position - 1] = QLatin1Char('0');
        ui.onDialog(QStringLiteral("F_Popedom"));
        (position == 16 ? form->ReverseButton : form->DeleteButton)->click();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
}

TEST_F(ReceiptQueryScreen, AReceiptIsReversedWithTheSuppliersName)
{
    sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, W_Name, YF_je, SF_je) values "
        "('RK1', 1, '" + Today() + " 09:00', 'G01', '优贝母婴用品', '主仓库', 100, 0)");
    // The line is written straight into the table and Stock is not raised for it. Reversing still
    // takes the 10 off, so the stock checked at the end is 10 below what the base data holds.
    sql("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, Dj, dzl, Date_Time) values "
        "('RK1', 2, 'P2', '主仓库', 10, 10, 0, 10, 10, 1, '" + Today() + " 09:00')");
    form->QueryButton->click();
    ui.onDialog(QStringLiteral("F_wx_fjz"), [](QDialog* d) {
        auto* dialog = static_cast<TF_wx_fjz*>(d);
        EXPECT_EQ(dialog->Label_kh->text(), QStringLiteral("供货商名称："));
        EXPECT_EQ(dialog->Label_khmc->text(), QStringLiteral("优贝母婴用品"));
        dialog->BitBtn1->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("反结账单据完成，删除记录可以在临时单据查询中查找！"));
    form->ReverseButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // Each table gives one row by its own key, so joining them without a condition yields one row
    // with both the stock and the supplier's balance.
    EXPECT_EQ(scalar("select Part_SL || ':' || Provide_Money from Stock, ProvideBasic where P_ID = 'P2' and Provide_id = 'G01'"),
              "40.0:-130.0");
}

TEST_F(ReceiptQueryScreen, AReceiptIsDeletedWithItsReasonAndTheSupplierPickerFindsBySupplierType)
{
    sql("insert into Provide_Type (Father_Num, Child_Num, NoteName) values ('00000001', '00000002', '奶粉供应商')");
    // Just G01 gets the new type, so clicking that node must bring the list down to one supplier.
    sql("update ProvideBasic set P_Type = '00000002' where Provide_id = 'G01'");
    // RK2 belongs to another supplier. If taking the supplier did not filter, two receipts would
    // be listed.
    sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, W_Name, YF_je, SF_je) values "
        "('RK1', 1, '" + Today() + " 09:00', 'G01', '优贝母婴用品', '主仓库', 100, 0), "
        "('RK2', 1, '" + Today() + " 10:00', 'G02', '乐乐玩具', '主仓库', 40, 0)");
    sql("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, Dj, dzl, Date_Time) values "
        "('RK1', 2, 'P2', '主仓库', 10, 10, 0, 10, 10, 1, '" + Today() + " 09:00')");
    TF_P_RKTH screen;
    screen.show();
    // ">" lists every active supplier; a node of the supplier-type tree its suppliers.
    screen.PartnerButton->click();
    ASSERT_TRUE(screen.PartnerPicker->isVisible());
    EXPECT_EQ(std::to_string(screen.PartnerPicker->CDS_kh.RecordCount()),
              scalar("select count(*) from ProvideBasic where Provide_Stop = 0"));
    QTreeWidget* types = screen.PartnerPicker->RzTreeView1;
    const QList<QTreeWidgetItem*> node = types->findItems(QStringLiteral("奶粉供应商"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(node.size(), 1);
    // The signal is emitted by hand because setting the current item in code does not send
    // itemClicked, the signal a click sends.
    emit types->itemClicked(node.first(), 0);
    ASSERT_EQ(screen.PartnerPicker->CDS_kh.RecordCount(), 1);
    Shot("receipt-supplier-picker", &screen);
    screen.PartnerPicker->BitBtn1->click();
    EXPECT_EQ(screen.AdvEditBtn_ghs->text(), QStringLiteral("优贝母婴用品"));
    ASSERT_EQ(screen.CDS_DJ.RecordCount(), 1) << "taking the supplier runs the query";
    // The lines of the receipt are loaded along with the list, without the clerk choosing a row.
    EXPECT_EQ(screen.CDS_DJ_MX.FieldByName(QStringLiteral("sl")).AsFloat(), 10);
    Shot("receipt-documents", &screen);

    ui.onDialog(QStringLiteral("F_Delete_dj"), [](QDialog* d) {
        auto* dialog = static_cast<TF_Delete_dj*>(d);
        EXPECT_EQ(dialog->Label_dw->text(), QStringLiteral("优贝母婴用品"));
        TypeText(dialog->Memo1, QStringLiteral("供货商送错货"));
        dialog->BitBtn1->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("删除单据完成，删除记录可以在临时单据查询中查找！"));
    screen.DeleteButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(screen.CDS_DJ.RecordCount(), 0);
    // zt is 2, as in the receipt's stock line, and SaveZT 1 marks it as deleted. The receipt has
    // one line, so one row comes back without a limit.
    EXPECT_EQ(scalar("select zt || ':' || SaveZT || ':' || dj_bz from TempSheet where id = 'RK1'"), "2:1:供货商送错货");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P2'"), "40.0");
}

// --- the till sales query ----------------------------------------------------------------------------

class TillSalesScreen : public backoffice_testing::DocumentScreenSession<TF_POS_xscx> {
public:
    void SetUp() override
    {
        // The base class first, since the rows below go into the database it sets up.
        DocumentScreenSession::SetUp();
        // Two cashiers' tickets in any spelling of "LS", a till return (kind 2) and a back-office sale.
        sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, Personnel_Name, U_Name, YS_je, SS_je, YH_je, FK_Xj, "
            "XS_CB) values "
            "('LS1', 1, '" + Today() + " 09:00', 'M01', '好妈妈', '主仓库', '张三', '收银甲', 100, 100, 0, 100, 60), "
            "('ls2', 1, '" + Today() + " 10:00', '', '', '主仓库', '李四', '收银乙', 50, 50, 0, 50, 30), "
            "('Ls3', 2, '" + Today() + " 11:00', '', '', '主仓库', '张三', '收银甲', -20, -20, 0, -20, -12), "
            "('CK1', 1, '" + Today() + " 12:00', 'K01', '好孩子母婴', '主仓库', '张三', 'admin', 500, 500, 0, 500, 300)");
        // The lines add up to their heads: 1 x 100, 5 x 10, -2 x 10 and 2 x 250 give 100, 50, -20
        // and 500.
        sql("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, U_Name, Personnel_Name, DW_ID, DW_Name, Date_Time) "
            "values ('LS1', 4, 'P1', '主仓库', 1, 1, 100, 1, '收银甲', '张三', 'M01', '好妈妈', '" + Today() + " 09:00'), "
            "('ls2', 4, 'P2', '主仓库', 5, 5, 10, 1, '收银乙', '李四', '', '', '" + Today() + " 10:00'), "
            "('Ls3', 5, 'P2', '主仓库', -2, -2, 10, 1, '收银甲', '张三', '', '', '" + Today() + " 11:00'), "
            "('CK1', 4, 'P1', '主仓库', 2, 2, 250, 1, 'admin', '张三', 'K01', '好孩子母婴', '" + Today() + " 12:00')");
    }
};

TEST_F(TillSalesScreen, TicketsFlowAndTakingsPerCashier)
{
    form->QueryButton->click();
    EXPECT_EQ(form->CDS_Xsd.RecordCount(), 2) << "the till's sales in any case, not its return nor a back-office sale";
    EXPECT_EQ(form->NumberLabel->text(), QStringLiteral("单据号码：ls2"));
    EXPECT_EQ(form->CDS_Xsd_Mx.RecordCount(), 1);
    // The newest ticket, ls2, comes first, so the last one is LS1.
    form->CDS_Xsd.Last();
    // Sales less cost: 100 - 60 = 40.
    EXPECT_EQ(form->CDS_Xsd.FieldByName("lr").AsFloat(), 40);
    Shot("till-tickets", form.get());

    form->RzPageControl1->setCurrentIndex(1);
    form->QueryButton->click();
    // The lines of LS1 and ls2. As on the first tab, the till's return and the back-office sale
    // are left out.
    EXPECT_EQ(form->CDS_Xsls.RecordCount(), 2);
    Retype(form->AdvEdit1, QStringLiteral("好妈妈"));
    // Enter in the text box runs the query, and the name of the member leaves the line of LS1.
    QTest::keyClick(form->AdvEdit1, Qt::Key_Return);
    EXPECT_EQ(form->CDS_Xsls.RecordCount(), 1);

    // The takings count the till's return too; the text does not apply here.
    form->RzPageControl1->setCurrentIndex(2);
    form->QueryButton->click();
    // The member's name is still in the text box. If it applied here, the second cashier, whose
    // ticket has no partner, would be missing.
    ASSERT_EQ(form->CDS_Syytj.RecordCount(), 2);
    ASSERT_TRUE(form->CDS_Syytj.Locate(QStringLiteral("u_name"), QStringLiteral("收银甲")));
    // 100 from LS1 less 20 from the return Ls3.
    EXPECT_EQ(form->CDS_Syytj.FieldByName("ys").AsFloat(), 80);
    EXPECT_EQ(form->CashierLabel->text(), QStringLiteral("收银员：收银甲"));
    EXPECT_EQ(form->CDS_Syytj_Mx.RecordCount(), 2) << "the cashier's sale and return lines";
    Shot("till-cashiers", form.get());
}

TEST_F(TillSalesScreen, ChoosingACashierShowsOnlyThatCashier)
{
    // The cashier box takes users with U_Qt 1, so the rows must be in place before the screen
    // below is built. The form from SetUp was made earlier.
    sql("update Users set U_Qt = 1 where U_Name = 'admin'");
    sql("insert into Users (id, U_Name, U_Qt) values ('08', '收银甲', 1), ('09', '收银乙', 1)");
    TF_POS_xscx screen;
    // At least 1, because item 0 is no cashier but the choice without a filter.
    ASSERT_GE(screen.AdvComboBox1->findText(QStringLiteral("收银甲")), 1);
    // The tab is changed before the cashier is chosen, so the query run by the choice is that of
    // the takings.
    screen.RzPageControl1->setCurrentIndex(2);
    screen.AdvComboBox1->setCurrentIndex(screen.AdvComboBox1->findText(QStringLiteral("收银乙"))); // queries at once
    ASSERT_EQ(screen.CDS_Syytj.RecordCount(), 1);
    EXPECT_EQ(screen.CDS_Syytj.FieldByName("u_name").AsString(), QStringLiteral("收银乙"));
    // The one line of ls2, the only ticket of this cashier.
    EXPECT_EQ(screen.CDS_Syytj_Mx.RecordCount(), 1);
    EXPECT_EQ(screen.CDS_Xsd.RecordCount(), 0) << "switching tabs and filters queries only the active tab";
}

// --- as a person first sees them ----------------------------------------------------------------------

TEST_F(SalesQueryScreen, TheQueryScreensFitTheTabRoomOfTheSmallAndTheCommonScreen)
{
    // The same room that Shot uses, and the same height on a screen 1024 wide. The narrow one is
    // the harder test, as the toolbars have 342 pixels less.
    const QSize tabRoom(1366 - 8, 768 - 200), smallTabRoom(1024 - 8, 768 - 200);
    for (const QSize room : {smallTabRoom, tabRoom}) {
        const std::string size = std::to_string(room.width());
        {
            // Each screen has a block of its own, so it is destroyed before the next one is built
            // and no two of them are open together.
            TF_S_XS_TH screen;
            backoffice_testing::CheckLook(("TF_S_XS_TH_" + size).c_str(), &screen, room);
        }
        {
            TF_P_RKTH screen;
            backoffice_testing::CheckLook(("TF_P_RKTH_" + size).c_str(), &screen, room);
        }
        {
            TF_POS_xscx screen;
            backoffice_testing::CheckLook(("TF_POS_xscx_" + size).c_str(), &screen, room);
        }
    }
    TF_wx_fjz reverse;
    // A dialog does not sit in a tab, so it is given an empty size in place of a room.
    backoffice_testing::CheckLook("TF_wx_fjz", &reverse, {});
    TF_Delete_dj remove;
    backoffice_testing::CheckLook("TF_Delete_dj", &remove, {});
}

} // namespace

// The customer and product imports from workbooks written by openpyxl, driven through the wizard
// against the real server; and the product row packet's relation text.
#include "backoffice/masterdata/imports/excel_import_wizard.h"
#include "backoffice/masterdata/products/f_part.h"
#include "backoffice/masterdata/partners/f_set_customer.h"
#include "backoffice/masterdata/masterdata_fixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

using namespace backoffice_testing;

// Imports are tested end to end here: a python process writes a small workbook, a wizard is run
// modally over it, and the wizard's log and the database rows are then compared with the sheet.
// The clicks live in a handler registered before ShowModal, and the file dialog and message steps
// are queued after it in the order they come up. ui.done() afterwards shows that no queued step
// was left over. The last test skips the workbook and checks only that the installed hooks open
// the right wizards.
class ExcelImport : public MasterDataSession {
protected:
    // Writes book.xlsx with openpyxl; `rows` is a python list of rows for the first sheet.
    QString workbook(const std::string& rows)
    {
        // The file name is fixed, so a second call in one test replaces the first book. The path
        // ends up inside a single-quoted python string and must not contain a single quote.
        const std::string path = (folder.path() / "book.xlsx").string();
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromStdString("import openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\nfor r in " +
                                                                   rows + ":\n    ws.append(r)\nwb.save(r'" + path + "')\n")});
        // The exit code means something only once the process has ended, hence the wait of up to
        // 30 seconds first. These are EXPECT checks because ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QString::fromStdString(path);
    }
    // The wizard's file dialog, answered with the path as a person chooses it (expected after the wizard).
    static void expectFile(TScriptedUiHandler& ui, const QString& path)
    {
        // QFileDialog::accept is protected, so it is invoked by name through the meta-object. The
        // path has to be selected before that, since accepting closes the dialog with whatever is
        // selected.
        ui.onDialog("OpenDialog1", [path](QDialog* d) {
            auto* files = static_cast<QFileDialog*>(d);
            files->selectFile(path);
            QMetaObject::invokeMethod(files, "accept");
        });
    }
    // An empty memo still splits into one empty string, so a log without text has size 1, not 0.
    QStringList log(TExcelImportWizard& wizard) { return wizard.Memo1->toPlainText().split('\n'); }

    testing_support::TempFolder folder;
};

} // namespace

TEST_F(ExcelImport, CustomersMapByTitleAndLogEveryRow)
{
    // The class gives the type name in the sheet a number to resolve to, and K2 exists beforehand
    // so that its row collides with a stored customer.
    sql("insert into Customer_Type (Father_Num, Child_Num, NoteName) values ('00000001', '00000009', '零售客户');"
        "insert into CustomerBasic (C_ID, C_Name) values ('K2', '已有客户')");
    // K1 has a non-numeric opening amount, K2 is the duplicate, and the row without a number ends
    // the import, so K5 behind it must not arrive.
    const QString path = workbook(
        "[['客户编号', '客户名称', '客户类型', '联系人', '联系电话', '联系地址', '备注', '期初金额', '业务员'],"
        " ['K1', '张三', '零售客户', '张', 13800000000, '路1号', '', 'abc', ''],"
        " ['K2', '重复', '', '', '', '', '', 5, ''],"
        " ['K3', '李四', '', '', '', '', '', 12.5, ''],"
        " [None, '空编号', '', '', '', '', '', 1, ''],"
        " ['K5', '不导入', '', '', '', '', '', 1, '']]");
    TF_InputCustomer wizard;
    TScriptedUiHandler ui;
    ui.onDialog("F_InputCustomer", [&](QDialog*) {
        // Button3 opens the file dialog, which the next queued step answers, so the header is
        // loaded when click() returns. The titles stand in field order, which makes the mapping
        // the one-based columns 1 to 9.
        wizard.Button3->click();
        EXPECT_EQ(wizard.Mapping(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        wizard.Button1->click();
        EXPECT_EQ(wizard.PageControl1->currentIndex(), 1);
        wizard.Button4->click();
    });
    expectFile(ui, path);
    // This blocks until the handler has finished clicking, so everything below sees the completed
    // import. A failed row does not change the result from Accepted.
    EXPECT_EQ(ShowModal(wizard), QDialog::Accepted);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    const QStringList lines = log(wizard);
    // One opening line, three customer lines (K1, K2, K3) and one closing line make five; the row
    // without a number is counted neither as success nor as failure.
    ASSERT_EQ(lines.size(), 5) << wizard.Memo1->toPlainText().toStdString();
    EXPECT_EQ(lines[0], "开始导入数据");
    EXPECT_EQ(lines[1], "导入客户：张三成功") << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("导入客户：重复失败，失败原因：服务器返回错误！")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "导入客户：李四成功");
    EXPECT_EQ(lines[4], "导入客户完成；导入成功2个，导入失败1个");
    // The type name is stored as its Child_Num, the numeric phone cell keeps its digits without a
    // decimal part, and 'abc' as an amount becomes 0 instead of failing the row.
    EXPECT_EQ(value("select C_Type || '|' || C_Tel || '|' || Customer_Qcje from CustomerBasic where C_ID = 'K1'"),
              "00000009|13800000000|0.0");
    EXPECT_EQ(number("select Customer_Qcje from CustomerBasic where C_ID = 'K3'"), 12.5);
    EXPECT_EQ(value("select count(*) from CustomerBasic where C_ID = 'K5'"), "0");
}

TEST_F(ExcelImport, AGapInTheHeaderRowLimitsTheColumns)
{
    // The empty second title ends the header, so the customer number in the third column is not
    // offered although it is there.
    const QString path = workbook("[['客户名称', None, '客户编号'], ['王五', None, 'K9']]");
    TF_InputCustomer wizard;
    TScriptedUiHandler ui;
    ui.onDialog("F_InputCustomer", [&](QDialog*) {
        wizard.Button3->click();
        auto* keyChoice = static_cast<QComboBox*>(wizard.StringGrid1->cellWidget(0, 1));
        EXPECT_EQ(keyChoice->count(), 2) << "无 and the title before the gap";
        EXPECT_EQ(keyChoice->currentIndex(), -1);
        // With the number unmapped this click only brings up the message, and Button2 then leaves
        // the wizard, which gives Rejected.
        wizard.Button1->click();
        wizard.Button2->click();
    });
    expectFile(ui, path);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选客户编号对应字段！"));
    EXPECT_EQ(ShowModal(wizard), QDialog::Rejected);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
}

TEST_F(ExcelImport, ProductsWithClassByNameAndOpeningStock)
{
    sql("insert into Part_Class (Father_Num, Child_Num, NoteName) values ('00000001', '00000004', '奶粉')");
    // The name is taken from the database so that the stock is booked to a warehouse that exists,
    // and it is set before the wizard is created because index 0 is picked later.
    const std::string warehouse = value("select W_Name from WareBasic limit 1");
    Ware_Name = QStringList{QString::fromStdString(warehouse)};
    // P1 fills every column, P2 names an unknown class, and P3 has a non-numeric price and blanks
    // that must not stop it.
    const QString path = workbook("[['商品编码', '商品名称', '单位', '商品类型', '零售价格', '库存数量', '成本均价', '辅助单位', '单位关系'],"
                                  " ['P1', '奶粉一号', '罐', '奶粉', 99, 10, 60, '箱', 12],"
                                  " ['P2', '奶瓶', '个', '没有的类型', 'abc', 0, 0, None, None],"
                                  " ['P3', '尿片', '包', '奶粉', 'abc', None, None, None, None]]");
    TF_M_Input_new wizard;
    TScriptedUiHandler ui;
    ui.onDialog("F_M_Input_new", [&](QDialog*) {
        wizard.Button3->click();
        EXPECT_FALSE(wizard.AdvComboBox1->isHidden()) << "库存数量 is mapped";
        // Clearing the choice makes the first Button1 click stop at the warehouse message; the
        // second click, with index 0 chosen, goes on to the import.
        wizard.AdvComboBox1->setCurrentIndex(-1);
        wizard.Button1->click();  // no warehouse chosen yet
        wizard.AdvComboBox1->setCurrentIndex(0);
        wizard.Button1->click();
        wizard.Button4->click();
    });
    expectFile(ui, path);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("导入的商品有库存数量，请选择存放仓库！"));
    EXPECT_EQ(ShowModal(wizard), QDialog::Accepted);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    const QStringList lines = log(wizard);
    // One opening line plus one line for each of the three products; unlike the customer log,
    // there is no closing total.
    ASSERT_EQ(lines.size(), 4) << wizard.Memo1->toPlainText().toStdString();
    EXPECT_EQ(lines[1], "导入商品：奶粉一号成功");
    EXPECT_TRUE(lines[2].contains("没有的类型")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "导入商品：尿片成功");
    // The relation text is built from three cells: auxiliary unit 箱, ratio 12 and unit 罐 give
    // 1箱=12罐.
    EXPECT_EQ(value("select P_Specifications || '|' || P_RetailPrice || '|' || Unit_Connec || '|' || Unit_Connec_BZ from PartBasic where P_ID = 'P1'"),
              "00000004|99.0|12|1箱=12罐");
    // The unreadable price is stored as 0, and without an auxiliary unit the relation text stays
    // empty.
    EXPECT_EQ(value("select P_RetailPrice || '|' || coalesce(Unit_Connec_BZ, '') from PartBasic where P_ID = 'P3'"), "0.0|");
    EXPECT_EQ(number("select Part_SL from Stock where P_ID = 'P1'"), 10);
    EXPECT_EQ(value("select count(*) from StockChange where P_ID = 'P1' and Zt = 1"), "1") << "the opening batch";
}

TEST_F(ExcelImport, TheListsOpenTheirImportWizardsOnceInstalled)
{
    // Both hooks are shared beyond this test, so their values are kept and put back at the end.
    const auto productHook = TF_Part::ImportScreen;
    const auto customerHook = NewCustomerImportDialog;
    InstallImportScreens();
    {
        TF_Part list;
        ASSERT_TRUE(list.Button6->isEnabled()) << "导入商品";
        TScriptedUiHandler ui;
        ui.onDialog("F_M_Input_new", [](QDialog* d) { d->reject(); });
        list.Button6->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    }
    ASSERT_TRUE(NewCustomerImportDialog);
    // The dialog is created without a parent, so the unique_ptr has to delete it.
    std::unique_ptr<QDialog> customers(NewCustomerImportDialog(nullptr));
    EXPECT_TRUE(qobject_cast<TF_InputCustomer*>(customers.get()));
    TF_Part::ImportScreen = productHook;
    NewCustomerImportDialog = customerHook;
}

// The document-line import from the committed .xls fixture, driven through TF_Excel_IN.
#include "backoffice/masterdata/imports/f_excel_in.h"
#include "backoffice/masterdata/masterdata_fixture.h"
#include "common/data/client_data_set.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QStackedWidget>

namespace {

using namespace backoffice_testing;
using engine::FieldType;

// Lines of a document are imported from a fixed .xls file into an in-memory data set, with the
// products looked up in the database. SetUp creates two products and the fields of the data set;
// run() then takes the dialog through file choice, column choice and import, and hands back its
// log. The tests differ in the Tag they pass and in what their callback does to the column lists.
// Rows stay in the shared data set between runs, so a test that imports repeatedly has to empty
// it.
class ExcelLineImport : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // P001 has no barcode, while X2 has one, so a sheet row holding 6901234567890 can be
        // matched only through P_Tm. The distinct retail and purchase prices show which one was
        // used as default.
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Tm, P_Specifications, P_RetailPrice, Lately_PurchasePrice) values "
            "('P001', '奶粉', '罐', '', '00000001', 99, 60), ('X2', '奶瓶', '个', '6901234567890', '00000001', 30, 20)");
        // The field definitions must all be added before CreateDataSet, which builds the data set
        // from them.
        for (const char* f : {"P_ID", "P_Name", "T_P_Unit", "T_P_Tm"}) lines.AddFieldDef(f, FieldType::String, 50);
        lines.AddFieldDef("dj", FieldType::Money);
        lines.AddFieldDef("sl", FieldType::Float);
        lines.AddFieldDef("zje", FieldType::Money);
        lines.AddFieldDef("bz", FieldType::String, 200);
        lines.AddFieldDef("dzl", FieldType::Float);
        for (const char* f : {"P_Type", "P_Brand", "P_Address", "Useful_Life"}) lines.AddFieldDef(f, FieldType::String, 50);
        lines.AddFieldDef("Kc_SP", FieldType::Integer);
        lines.AddFieldDef("T_Dj", FieldType::Money);
        lines.AddFieldDef("T_Sl", FieldType::Float);
        lines.AddFieldDef("P_Costing", FieldType::String, 20);
        lines.CreateDataSet();
    }

    // Opens the fixture through the file dialog, lets `choose` set the lists, imports; returns the log.
    QStringList run(int tag, const std::function<void(TF_Excel_IN&)>& choose)
    {
        TF_Excel_IN dialog;
        // Tag and CDS are set before the dialog is shown: Tag selects the default price, and CDS
        // is a plain pointer to the fixture's data set, where the imported rows land.
        dialog.Tag = tag;
        dialog.CDS = &lines;
        TScriptedUiHandler ui;
        ui.onDialog("F_Excel_IN", [&](QDialog*) {
            // The column lists are usable only after a file is loaded, so `choose` runs after the
            // Button3 click and before Button1 moves to the import page.
            EXPECT_FALSE(dialog.AdvComboBox1->isEnabled());
            dialog.Button3->click();
            choose(dialog);
            dialog.Button1->click();
            EXPECT_EQ(dialog.PageControl1->currentIndex(), 1);
            dialog.Button4->click();
        });
        ui.onDialog("OpenDialog1", [](QDialog* d) {
            static_cast<QFileDialog*>(d)->selectFile(QStringLiteral(DK_FIXTURES "/excel/lines.xls"));
            QMetaObject::invokeMethod(d, "accept");
        });
        ShowModal(dialog);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
        return dialog.Memo1->toPlainText().split('\n');
    }

    TClientDataSet lines;
};

} // namespace

TEST_F(ExcelLineImport, ImportsUntilTheEmptyCodeAndLogsEachRow)
{
    const QStringList log = run(1, [](TF_Excel_IN& d) {
        EXPECT_EQ(d.AdvComboBox1->currentText(), "商品编码");
        EXPECT_EQ(d.AdvComboBox2->currentText(), "单价");
        EXPECT_EQ(d.AdvComboBox3->currentText(), "数量");
        EXPECT_EQ(d.AdvComboBox2->itemText(0), "无");
    });
    // Two product lines and the total; this log has no opening line.
    ASSERT_EQ(log.size(), 3) << log.join('|').toStdString();
    EXPECT_EQ(log[0], "导入商品：P001成功");
    EXPECT_TRUE(log[1].startsWith("导入商品：6901234567890失败，失败原因：")) << log[1].toStdString();
    EXPECT_EQ(log[2], "导入商品完成；导入成功1个，导入失败1个.");
    ASSERT_EQ(lines.RecordCount(), 1);
    lines.First();
    EXPECT_EQ(lines.FieldByName("P_ID").AsString(), "P001");
    EXPECT_DOUBLE_EQ(lines.FieldByName("dj").AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(lines.FieldByName("sl").AsFloat(), 3);
    // The amount is price times quantity: 12.5 x 3 = 37.5.
    EXPECT_DOUBLE_EQ(lines.FieldByName("zje").AsFloat(), 37.5);
    EXPECT_DOUBLE_EQ(lines.FieldByName("dzl").AsFloat(), 1);
}

TEST_F(ExcelLineImport, DefaultPriceByDocumentKindAndBarcodeLookup)
{
    struct Case {
        int tag;
        double firstPrice, secondPrice;
    } cases[] = {{1, 60, 20}, {3, 99, 30}, {9, 0, 0}};
    // Tag 1 falls back to the last purchase price (60 and 20), tag 3 to the retail price (99 and
    // 30), and tag 9 to zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        lines.EmptyDataSet();
        // Entry 0 is 无, so no price column is read and the default applies. The barcode row that
        // fails in the test above now succeeds, giving two records.
        const QStringList log = run(c.tag, [](TF_Excel_IN& d) { d.AdvComboBox2->setCurrentIndex(0); });
        ASSERT_EQ(lines.RecordCount(), 2) << log.join('|').toStdString();
        lines.First();
        EXPECT_DOUBLE_EQ(lines.FieldByName("dj").AsFloat(), c.firstPrice);
        lines.Next();
        EXPECT_EQ(lines.FieldByName("P_ID").AsString(), "X2") << "found by its barcode";
        EXPECT_DOUBLE_EQ(lines.FieldByName("dj").AsFloat(), c.secondPrice);
    }
}

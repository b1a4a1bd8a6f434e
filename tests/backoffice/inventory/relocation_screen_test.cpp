// The relocation of a whole warehouse driven as a clerk drives it against the real server: the
// source's stock shown, the checks, the move, the history list, and both warehouses' movement
// summaries before and after the move.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/inventory/f_kc_spyk.h"
#include "common/stock/stock_bd.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class RelocationScreen : public backoffice_testing::DocumentScreenSession<TF_Kc_Spyk> {
public:
    void SetUp() override
    {
        DocumentScreenSession::SetUp();
        sql("insert into WareBasic (W_Name, Chain_ID) values ('分仓库', '01');"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P2', '分仓库', 10, 5);"
            "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Date_Time) values "
            "('QC1', 1, 'P1', '主仓库', 20, 20, 100, 1, '2026-01-01'), ('QC1', 1, 'P2', '主仓库', 50, 50, 4.5, 1, '2026-01-01'),"
            "('QC1', 1, 'P2', '分仓库', 10, 10, 5, 1, '2026-01-01')");
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓库")};
    }
    // Opening, in, out and closing quantities and the closing amount of each product of the warehouse today.
    QStringList summary(const char* warehouse)
    {
        TClientDataSet cds;
        cds.AddFieldDef("spid", engine::FieldType::String, 50);
        for (const char* f : {"qcsl", "drsl", "dcsl", "qmsl"}) cds.AddFieldDef(f, engine::FieldType::Float);
        cds.AddFieldDef("qmje", engine::FieldType::Money);
        cds.CreateDataSet();
        TStockBD p;
        p.rq1 = p.rq2 = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        p.ckmc = QString::fromUtf8(warehouse);
        Load_StockBD(cds, p);
        QStringList rows;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            if (cds.FieldByName("qcsl").AsFloat() == 0 && cds.FieldByName("qmsl").AsFloat() == 0 && cds.FieldByName("drsl").AsFloat() == 0)
                continue;
            QStringList cells{cds.FieldByName("spid").AsString()};
            for (const char* f : {"qcsl", "drsl", "dcsl", "qmsl", "qmje"}) cells << QString::number(cds.FieldByName(f).AsFloat(), 'g', 10);
            rows << cells.join(QLatin1Char(':'));
        }
        return rows;
    }
};

TEST_F(RelocationScreen, MovesTheWholeWarehouseAndBothSummariesAgreeBeforeAndAfter)
{
    EXPECT_TRUE(form->CDS_Yk.IsEmpty()) << "the history opens empty";
    EXPECT_EQ(summary("主仓库"), (QStringList{"P1:20:0:0:20:2000", "P2:50:0:0:50:225"}));
    EXPECT_EQ(summary("分仓库"), (QStringList{"P2:10:0:0:10:50"}));

    ui.onDialog(QStringLiteral("F_Kc_SpykAdd"), [this](QDialog* d) {
        auto* dialog = static_cast<TF_Kc_SpykAdd*>(d);
        // Both lists offer only the operator's warehouses, nothing chosen.
        EXPECT_EQ(dialog->AdvComboBox2->count(), 2);
        EXPECT_EQ(dialog->AdvComboBox1->currentIndex(), -1);
        dialog->AdvComboBox1->setCurrentIndex(0);
        EXPECT_EQ(dialog->AdvEdit2->text(), QStringLiteral("70"));
        EXPECT_EQ(dialog->AdvEdit3->text(), QStringLiteral("2225"));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("移入仓库不能为空！"));
        dialog->Button1->click();
        dialog->AdvComboBox2->setCurrentIndex(0);
        dialog->AdvComboBox3->setCurrentIndex(dialog->AdvComboBox3->findText(QStringLiteral("张三")));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("移出仓库和移入仓库不能相同！"));
        dialog->Button1->click();
        dialog->AdvComboBox2->setCurrentIndex(1);
        dialog->AdvEdit1->setText(QStringLiteral("库房退租"));
        // Stock that arrives after the figures were shown moves too, and is what the history records.
        sql("update Stock set Part_SL = 21 where P_ID = 'P1' and W_Name = '主仓库';"
            "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Date_Time) values "
            "('BY9', 10, 'P1', '主仓库', 1, 1, 100, 1, '2026-01-01')");
        dialog->Button1->click();
    });
    form->MoveButton->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    ASSERT_EQ(form->CDS_Yk.RecordCount(), 1);
    form->resize(1100, 500);
    form->grab().save(QStringLiteral("/tmp/inv-shots/relocation.png"));
    EXPECT_EQ(form->CDS_Yk.FieldByName("Kcsl").AsFloat(), 71);
    EXPECT_EQ(form->CDS_Yk.FieldByName("Kcje").AsFloat(), 2325);
    EXPECT_EQ(form->CDS_Yk.FieldByName("bz").AsString(), QStringLiteral("库房退租"));
    EXPECT_EQ(summary("主仓库"), (QStringList{"P1:21:0:21:0:0", "P2:50:0:50:0:0"}));
    // 分仓库's 湿巾: 10 at 5 and 50 at 4.5, 60 at 4.5833 (274.998).
    EXPECT_EQ(summary("分仓库"), (QStringList{"P1:0:21:0:21:2100", "P2:10:50:0:60:274.998"}));
}

} // namespace

namespace {

// With the employees kept per branch, the history's handler list holds those of the operator's branch.
TEST_F(RelocationScreen, TheHandlerListFollowsTheBranchSetting)
{
    sql("insert into PersonnelBasic (Personnel_id, Personnel_Name, Chain_Name) values ('02', '李四', '总店'), ('03', '王五', '东城店');"
        "update PersonnelBasic set Chain_Name = '总店' where Personnel_id = '01'");
    Chain_Name = QStringLiteral("总店");
    form.reset();
    const auto handlers = [](TF_Kc_Spyk& screen) {
        QStringList items;
        for (int i = 0; i < screen.ClerkCombo->count(); ++i) items << screen.ClerkCombo->itemText(i);
        return items;
    };
    Setup_ygxx = true;
    {
        TF_Kc_Spyk screen;
        EXPECT_EQ(handlers(screen), (QStringList{"所有经办人", "张三", "李四"}));
        EXPECT_TRUE(screen.CDS_Yk.IsEmpty()) << "the screen opens with an empty list";
    }
    Setup_ygxx = false;
    TF_Kc_Spyk screen;
    EXPECT_EQ(handlers(screen), (QStringList{"所有经办人", "张三", "李四", "王五"}));
}

} // namespace

// The loss and the overflow documents driven as a clerk drives them against the real server: the
// warehouse's stock in the quick entry, the line dialog's prices per unit, the rate kept through a grid
// edit, the save checks, the posting with what it leaves in the ledger and the next sheet.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/inventory/f_bsd.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "common/grid/db_grid_eh.h"
#include "support/case_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

namespace {

using backoffice_testing::Retype;

template <class TForm>
class StockDocumentScreen : public backoffice_testing::DocumentScreenSession<TForm> {
public:
    using Session = backoffice_testing::DocumentScreenSession<TForm>;
    void SetUp() override
    {
        Session::SetUp();
        for (const char* base : {"bsd", "byd"})
            QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/%1.dkr").arg(QString::fromLatin1(base)),
                        ReportFile(QString::fromLatin1(base)));
    }
    void chooseWarehouseAndHandler()
    {
        this->form->AdvComboBox_ck->setCurrentIndex(0);
        this->form->AdvComboBox_jbr->setCurrentIndex(this->form->AdvComboBox_jbr->findText(QStringLiteral("张三")));
    }
    // The current line through the line dialog: unit, price, quantity and rate as given (null: kept).
    void changeLine(int unit, const char* price, const char* quantity, const char* rate)
    {
        this->ui.onDialog(QStringLiteral("F_sl"), [=, this](QDialog* d) {
            auto* dialog = static_cast<TF_sl*>(d);
            if (unit >= 0) dialog->ColumnComboBox1->setCurrentIndex(unit);
            shownPrice = dialog->AdvEdit2->text();
            if (price) Retype(dialog->AdvEdit2, QString::fromLatin1(price));
            if (quantity) Retype(dialog->AdvEdit3, QString::fromLatin1(quantity));
            if (rate) Retype(dialog->AdvEdit1, QString::fromLatin1(rate));
            dialog->Button1->click();
        });
        QTest::keyClick(this->form.get(), Qt::Key_F9);
        ASSERT_TRUE(this->ui.done()) << this->ui.pendingSteps().join(" | ").toStdString();
    }
    double line(const char* field) { return this->form->Lines.FieldByName(QString::fromLatin1(field)).AsFloat(); }
    QString shownPrice; // the price box after the unit was chosen
};

using LossScreen = StockDocumentScreen<TF_Bsd>;
using OverflowScreen = StockDocumentScreen<TF_Byd>;

TEST_F(LossScreen, HasNoPartnerNoAmountsAndAQuickEntryLimitedToTheWarehouse)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报损单"));
    EXPECT_TRUE(form->RzGroupBox1->isHidden());
    EXPECT_TRUE(form->RzGroupBox4->isHidden());
    EXPECT_TRUE(form->AdvComboBox_fkfs->isHidden());
    EXPECT_TRUE(form->CheckBox2->isChecked());
    form->resize(1000, 600);
    QDir().mkpath(QStringLiteral("/tmp/inv-shots"));
    // Without a warehouse the quick entry asks for one first.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"));
    quickEntry(QStringLiteral("6901"));
    ASSERT_TRUE(ui.done());
    // A product without stock in the warehouse is not found.
    sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_tm) values ('P9', '新品奶瓶', '个', '6909')");
    chooseWarehouseAndHandler();
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("商品不存在，请重新输入！"));
    quickEntry(QStringLiteral("6909"));
    ASSERT_TRUE(ui.done());
    // One match comes in at once, at the retail price; the warehouse is then locked.
    quickEntry(QStringLiteral("6901"));
    ASSERT_EQ(form->Lines.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(line("dj"), 210);
    EXPECT_DOUBLE_EQ(line("zje"), 210);
    EXPECT_FALSE(form->AdvComboBox_ck->isEnabled());
    form->grab().save(QStringLiteral("/tmp/inv-shots/loss.png"));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).answer(QMessageBox::Yes);
    QTest::keyClick(form.get(), Qt::Key_F10);
    ASSERT_TRUE(ui.done());
    EXPECT_TRUE(form->AdvComboBox_ck->isEnabled());
}

// The rate is the line dialog's: the grid shows it read-only, and a price or quantity typed into the
// grid gives the amount price x quantity; the line keeps its rate and the posting carries it.
TEST_F(LossScreen, TheRateSetInTheDialogIsLeftOutOfTheAmountByAGridEditAndThePostingKeepsIt)
{
    chooseWarehouseAndHandler();
    quickEntry(QStringLiteral("6901"));
    const int rateColumn = form->DBGridEh1->ColumnOfField(QStringLiteral("dzl"));
    ASSERT_GE(rateColumn, 0);
    EXPECT_FALSE(form->DBGridEh1->Model()->flags(form->DBGridEh1->Model()->index(0, rateColumn)) & Qt::ItemIsEditable);
    changeLine(-1, "200", "1", "0.5");
    EXPECT_DOUBLE_EQ(line("zje"), 100) << "the dialog applies its rate";
    editCell("sl", QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(line("zje"), 600) << "price x quantity";
    editCell("dj", QStringLiteral("180"));
    EXPECT_DOUBLE_EQ(line("zje"), 540);
    EXPECT_DOUBLE_EQ(line("dzl"), 0.5);
    form->AdvEdit_bz->setText(QStringLiteral("包装破损"));

    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select Zt || ':' || Sl || ':' || Dj || ':' || dzl || ':' || Personnel_Name || ':' || InvoiceNO "
                     "from StockChange where Zt = 9"),
              "9:-3.0:180.0:0.5:张三:包装破损");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P1'"), "17.0");
    // Printed by its new number, without preview; the next sheet keeps warehouse and handler.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].base, QStringLiteral("bsd"));
    EXPECT_FALSE(printed[0].preview);
    EXPECT_TRUE(form->Lines.IsEmpty());
    EXPECT_TRUE(form->AdvEdit_bz->text().isEmpty());
    EXPECT_EQ(form->AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));
    EXPECT_EQ(form->AdvComboBox_jbr->currentText(), QStringLiteral("张三"));
}

// The twins' title bands; a save leaves the quick-entry box empty for the next document.
TEST_F(LossScreen, HasItsTitleBandAndASaveEmptiesTheQuickEntryBox)
{
    EXPECT_EQ(form->Label_title->text(), QStringLiteral("商品报损"));
    EXPECT_EQ(TF_Byd().Label_title->text(), QStringLiteral("商品报溢"));
    chooseWarehouseAndHandler();
    form->CheckBox2->setChecked(false);
    quickEntry(QStringLiteral("6902"));
    TypeText(form->AdvEdit_tm, QStringLiteral("690"));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select count(*) from StockChange where Zt = 9"), "1");
    EXPECT_TRUE(form->AdvEdit_tm->text().isEmpty());
}

struct LossSaveCheck {
    const char* name;
    bool line, warehouse, handler;
    const char* message;
};

class LossSaveChecks : public LossScreen, public ::testing::WithParamInterface<LossSaveCheck> {};

TEST_P(LossSaveChecks, RefuseTheSaveInTheirOrder)
{
    const LossSaveCheck& c = GetParam();
    chooseWarehouseAndHandler();
    if (c.line) quickEntry(QStringLiteral("6902"));
    if (!c.warehouse) form->AdvComboBox_ck->setCurrentIndex(-1);
    if (!c.handler) form->AdvComboBox_jbr->setCurrentIndex(-1);
    ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(c.message));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select count(*) from StockChange"), "0");
}

const LossSaveCheck kLossSaveChecks[] = {
    {"no lines", false, true, true, "请选择商品信息！"},
    {"no warehouse", true, false, false, "请选择报损仓库！"},
    {"no handler", true, true, false, "请选择经办人！"},
};

INSTANTIATE_TEST_SUITE_P(Checks, LossSaveChecks, ::testing::ValuesIn(kLossSaveChecks),
                         [](const auto& info) { return testing_support::CaseName(info.param.name); });

TEST_F(LossScreen, AShortStockRefusalKeepsTheDocumentOnTheScreen)
{
    sql("update Sys_Setup set Fkc = 0");
    chooseWarehouseAndHandler();
    quickEntry(QStringLiteral("6902"));
    changeLine(-1, nullptr, "60", nullptr);
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误：[婴儿湿巾]库存数量不足，当前库存：50"));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->Lines.RecordCount(), 1);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P2'"), "50.0");
}

// The line dialog offers the retail prices, as the loss's does: the case at its retail price, and the
// goods come in at the price the line carries.
TEST_F(OverflowScreen, AUnitChosenInTheLineDialogTakesItsRetailPriceAndTheGoodsComeInAtIt)
{
    // No warehouse is needed to find goods: every product in use is offered.
    quickEntry(QStringLiteral("6901"));
    ASSERT_EQ(form->Lines.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(line("dj"), 100) << "the latest purchase price";
    QStringList menu;
    ui.onDialog(QStringLiteral("F_sl"), [&menu](QDialog* d) {
        auto* dialog = static_cast<TF_sl*>(d);
        for (QAction* a : dialog->PopupMenu1->actions()) menu << a->text();
        dialog->Button2->click();
    });
    QTest::keyClick(form.get(), Qt::Key_F9);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(menu, (QStringList{"批发价格1：180.00", "批发价格2：190.00", "批发价格3：200.00", "零售价格：210.00"}));
    changeLine(1, nullptr, nullptr, nullptr);
    EXPECT_EQ(shownPrice, QStringLiteral("1200.00")) << "the case's retail price";
    EXPECT_EQ(form->Lines.FieldByName("T_P_Unit").AsString(), QStringLiteral("箱"));
    EXPECT_EQ(form->Lines.FieldByName("T_P_Tm").AsString(), QStringLiteral("6901-6"));
    EXPECT_DOUBLE_EQ(line("zje"), 1200);

    chooseWarehouseAndHandler();
    form->CheckBox2->setChecked(false);
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // 20 tins at 100 and 6 at 1200 / 6.
    EXPECT_EQ(scalar("select Zt || ':' || Sl || ':' || Unit_SL || ':' || Cb from StockChange"), "10:1.0:6.0:1200.0");
    EXPECT_EQ(scalar("select Part_SL || ':' || Part_CB from Stock where P_ID = 'P1'"), "26.0:123.0769");
    EXPECT_TRUE(printed.empty());
}

} // namespace

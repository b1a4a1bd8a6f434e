// The sale screen driven as a clerk drives it, against the real server: quick entry, the cell rule,
// the whole-document discount, the save checks in their order, final and temporary saves, print after
// save and the cleared sheet.
#include "backoffice/session_fixture.h"

#include "backoffice/sales/f_bdzk.h"
#include "backoffice/sales/f_s_xs.h"
#include "common/grid/db_grid_eh.h"
#include "common/ui/controls.h"
#include "server/store/account_sets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using backoffice_testing::BackOfficeSession;

namespace {

class SaleScreen : public BackOfficeSession {
public:
    void SetUp() override
    {
        BackOfficeSession::SetUp();
        startServer();
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        Ware_Name = QStringList{QStringLiteral("主仓库")};
        sql("insert into LoginRecord (U_Name, AppID, Client_Ver, Login_Time) values ('admin', '" + sGUID.toStdString() + "', 61, '')");
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_RetailPrice, P_tm) values "
            "('P1', '婴儿奶粉', '罐', '00000001', 210, '6901'), ('P2', '婴儿湿巾', '包', '00000001', 9.9, '6902')");
        sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 20, 100), ('P2', '主仓库', 50, 4.5)");
        sql("insert into PersonnelBasic (Personnel_id, Personnel_Name) values ('01', '张三')");
        printed.clear();
        TF_S_XS::PrintPostedSale() = [this](const QString& number) { printed << number; };
        form = std::make_unique<TF_S_XS>();
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        form.reset();
        BackOfficeSession::TearDown();
    }
    void sql(const std::string& text)
    {
        server->app().accounts().find("shop")->write([&](server::store::Database& db) { db.exec(text); });
    }
    std::string scalar(const std::string& text) { return server->app().accounts().find("shop")->connect()->scalar(text); }

    void quickEntry(const QString& text)
    {
        form->AdvEdit_tm->setFocus();
        TypeText(form->AdvEdit_tm, text);
        QTest::keyClick(form->AdvEdit_tm, Qt::Key_Return);
    }
    void chooseHeader()
    {
        form->AdvComboBox_ck->setCurrentIndex(0);
        form->AdvComboBox_jbr->setCurrentIndex(form->AdvComboBox_jbr->findText(QStringLiteral("张三")));
        form->AdvComboBox_fkfs->setCurrentIndex(0);
        emit form->AdvComboBox_fkfs->activated(0);
    }
    // F5, then the save choice answered with one of its two buttons.
    void saveAs(const char* choice)
    {
        ui.onDialog(QStringLiteral("F_Hint"), [choice](QDialog* d) {
            Control<QRadioButton>(d, QString::fromLatin1(choice))->click();
            Control<QPushButton>(d, QStringLiteral("Button1"))->click();
        });
        QTest::keyClick(form.get(), Qt::Key_F5);
    }

    TScriptedUiHandler ui;
    std::unique_ptr<TF_S_XS> form;
    QStringList printed;
};

TEST_F(SaleScreen, SaveChecksRunInTheirOrder)
{
    struct Step {
        std::function<void(SaleScreen&)> before;
        const char* message;
    };
    const std::vector<Step> steps = {
        {[](SaleScreen& t) { t.form->KhID.clear(); }, "请选择商品信息！"},
        {[](SaleScreen& t) {
             t.form->AdvComboBox_ck->setCurrentIndex(0);
             t.quickEntry(QStringLiteral("6902"));
             t.form->AdvComboBox_ck->setCurrentIndex(-1);
         },
         "请选择客户！"},
        {[](SaleScreen& t) { t.form->SelectKH(QString()); }, "请选择出货仓库！"},
        {[](SaleScreen& t) { t.form->AdvComboBox_ck->setCurrentIndex(0); }, "请选择经办人！"},
        {[](SaleScreen& t) { t.form->AdvComboBox_jbr->setCurrentIndex(0); }, "请选择付款方式！"},
        {[](SaleScreen& t) {
             t.form->AdvComboBox_fkfs->setCurrentIndex(0);
             t.form->AdvEdit_yhje->setFocus();
             t.form->AdvEdit_yhje->selectAll();
             TypeText(t.form->AdvEdit_yhje, QStringLiteral("20"));
         },
         "优惠金额不能大于应收金额！"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        s.before(*this);
        ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(s.message));
        QTest::keyClick(form.get(), Qt::Key_F5);
        EXPECT_TRUE(ui.done());
    }
    EXPECT_EQ(scalar("select count(*) from PJ_CK"), "0");
}

TEST_F(SaleScreen, QuickEntryAndFinalSavePostTheSaleAndPrintIt)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    quickEntry(QStringLiteral("湿巾"));
    ASSERT_EQ(form->CDS_XS.RecordCount(), 2);
    EXPECT_FALSE(form->AdvComboBox_ck->isEnabled());
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("219.90"));
    EXPECT_EQ(form->AdvEdit_ssje->text(), QStringLiteral("219.90"));
    const QString key = form->DocumentKey();

    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    const std::string number = scalar("select id from PJ_CK where Dj_zt = 1");
    ASSERT_EQ(number.substr(0, 2), "CK");
    EXPECT_EQ(printed, QStringList{QString::fromStdString(number)});
    EXPECT_EQ(scalar("select YS_je || '/' || SS_je || '/' || C_id || '/' || Personnel_Name from PJ_CK"), "219.9/219.9/0001/张三");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P1'"), "19.0");
    EXPECT_EQ(scalar("select Doc_ID from PostedDocumentKey where Doc_Key like '%" + key.toStdString() + "'"), number);
    // The next sheet: empty, with a key of its own, the warehouse and payment method kept.
    EXPECT_TRUE(form->CDS_XS.IsEmpty());
    EXPECT_NE(form->DocumentKey(), key);
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("0.00"));
    EXPECT_EQ(form->AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));
}

TEST_F(SaleScreen, TemporarySaveStoresTheLinesWithoutPrinting)
{
    chooseHeader();
    quickEntry(QStringLiteral("6902"));
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(scalar("select zt || '/' || P_ID || '/' || sl || '/' || Provide_id from TempSheet"), "4/P2/1.0/0001");
    EXPECT_EQ(scalar("select count(*) from PJ_CK"), "0");
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(form->CDS_XS.IsEmpty());
}

TEST_F(SaleScreen, ARateCellRefusesZeroAndAboveOneAndKeepsFourDecimals)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    TDBGridEh* grid = form->DBGridEh1;
    auto edit = [&](const char* field, const QString& text) {
        const QModelIndex cell = grid->Model()->index(0, grid->ColumnOfField(field));
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell); // as F2 or a double click opens the cell
        QApplication::processEvents();
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        TypeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    for (const char* rate : {"1.5", "0", "-0.2"}) {
        SCOPED_TRACE(rate);
        // The grid tells of a refused cell value in a plain message.
        ui.expectMessage(QString(), QStringLiteral("折扣率必须大于0并且不能大于1！"));
        edit("dzl", QString::fromLatin1(rate));
        EXPECT_TRUE(WaitUntil([&] { return ui.done(); }));
        EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("dzl").AsFloat(), 1);
    }
    edit("sl", QStringLiteral("3"));
    edit("dj", QStringLiteral("3.33333"));
    edit("dzl", QStringLiteral("0.95"));
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("dj").AsFloat(), 3.3333);
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("zje").AsFloat(), 9.4999); // 3 x 3.3333 x 0.95 = 9.499905
}

TEST_F(SaleScreen, WholeDocumentDiscountRefusesAboveOneAndGivesEveryLineTheRate)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    quickEntry(QStringLiteral("6902"));
    ui.onDialog(QStringLiteral("F_bdzk"), [this](QDialog* d) {
        auto* rate = Control<QLineEdit>(d, QStringLiteral("AdvEdit1"));
        rate->selectAll();
        TypeText(rate, QStringLiteral("1.001"));
        Control<QPushButton>(d, QStringLiteral("Button1"))->click(); // refused, stays open
        EXPECT_TRUE(d->isVisible());
        rate->selectAll();
        TypeText(rate, QStringLiteral("0.9"));
        QTest::keyClick(rate, Qt::Key_Return);
    });
    // Refused by the button, then told again by the first key typed while the box still holds 1.001.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("折扣率不能大于1！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("折扣率不能大于1！"));
    form->WholeDocumentDiscount();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("197.91")); // (210 + 9.9) x 0.9
    form->CDS_XS.First();
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("zje").AsFloat(), 189);
}

} // namespace

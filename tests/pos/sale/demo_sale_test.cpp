// The demo account set lets a cashier start the till, log in and sell at once.
#include "pos/till_fixture.h"

#include "common/ui/controls.h"
#include "common/ui/dialogs.h"
#include "pos/start/f_dl_zt.h"
#include "pos/sale/form1.h"
#include "server/store/seed.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using pos_testing::TillSession;

namespace {

// Seeds the demo data into an account set and checks that it is enough to work with. One test goes
// the whole way from the login dialog to the first line of a sale, and the other counts the demo
// members with queries on the server. Both seed first, as everything they check comes from that
// data.
class DemoSale : public TillSession {};

TEST_F(DemoSale, TheDemoCashierLogsInAndSellsAScannedProduct)
{
    server.app().accounts().find("shop")->write([](server::store::Database& db) { server::store::seedDemoData(db); });
    writeSettings(2);
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteBool("POS", "Update", false);
    // The barcode is looked up instead of written down, so the seeded products can change. The
    // conditions leave a product that is in stock in the cashier's warehouse and still on sale,
    // and the ordering makes the choice the same on every run.
    const std::string barcode = serverScalar(
        "select p.P_Tm from PartBasic p join Stock s on s.P_ID = p.P_ID where s.W_Name = '主仓库' and s.Part_SL > 0 "
        "and p.Kc_SP = 0 and p.P_StopUse = 0 and coalesce(p.P_A_Unit, '') = '' and p.P_Tm <> '' order by p.P_ID limit 1");
    ASSERT_FALSE(barcode.empty());

    TForm1 form;
    TScriptedUiHandler ui;
    // The login dialog opens inside FormCreate, so its answers must be registered before that
    // call.
    ui.onDialog("F_dl_zt", [](QDialog* d) {
        QTest::keyClick(d->focusWidget(), Qt::Key_F4);
        auto* names = Control<QComboBox>(d, "ComboBox_Czy");
        names->setCurrentText(QStringLiteral("张敏"));
        QTest::keyClick(names->lineEdit(), Qt::Key_Return);
        TypeText(Control<QLineEdit>(d, "Edit_Pass"), QStringLiteral("123"));
        QTest::keyClick(Control<QLineEdit>(d, "Edit_Pass"), Qt::Key_Return);
    });
    form.FormCreate();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(U_Name, QStringLiteral("张敏"));
    // 张敏 may not choose the warehouse: the till starts on her first one.
    EXPECT_EQ(form.AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));
    EXPECT_EQ(form.AdvComboBox_yg->currentText(), QStringLiteral("孙悦"));

    form.show();
    pos_testing::ScanCode(form, QString::fromStdString(barcode));
    ASSERT_EQ(form.CDS_Ls.RecordCount(), 1);
    EXPECT_EQ(form.CDS_Ls.FieldByName(QStringLiteral("T_P_Tm")).AsString(), QString::fromStdString(barcode));
    // The price depends on the seeded data, so the total is only checked for not being zero.
    EXPECT_NE(form.Edit_Zje->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(ui.done());
}

// The last query counts exceptions and so expects 0. Both bounds are exclusive: a member whose
// M_Consume equals sx or xx would be counted. Members with zdsj 0 or without spending are left
// out.
TEST_F(DemoSale, TheDemoHasMembersOfEveryKind)
{
    server.app().accounts().find("shop")->write([](server::store::Database& db) { server::store::seedDemoData(db); });
    EXPECT_EQ(serverScalar("select count(*) from Member_Type"), "4");
    // The join drops a member whose type is not in Member_Type, so a misspelt type would lower
    // this count.
    EXPECT_EQ(serverScalar("select count(*) from Member m join Member_Type t on t.M_T_Name = m.M_Type"), "6");
    EXPECT_EQ(serverScalar("select count(*) from Member where M_State = 1"), "1");
    EXPECT_EQ(serverScalar("select count(*) from Member where M_Money > 0"), "2");
    EXPECT_EQ(serverScalar("select count(*) from Member where BirState = 1"), "1");
    // The demo members sit in the types their spending ranges give them.
    EXPECT_EQ(serverScalar("select count(*) from Member m join Member_Type t on t.M_T_Name = m.M_Type "
                           "where m.zdsj <> 0 and not (t.sx < m.M_Consume and m.M_Consume < t.xx) and m.M_Consume > 0"),
              "0");
}

} // namespace

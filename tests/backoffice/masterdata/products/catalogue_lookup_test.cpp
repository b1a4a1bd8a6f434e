// The product dialog's barcode look-up against a catalogue server started in the test, and the
// catalogue connection's probe and reconnect.
#include "backoffice/masterdata/products/catalogue_fixture.h"
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/products/f_part_basic.h"
#include "common/net/catalogue_gateway.h"
#include "server/catalogue/catalogue_server.h"

#include <QComboBox>

using namespace backoffice_testing;

namespace {

// Each test gets its own server on a free port, with one product added to it. The client side is
// global: the address setting and the connection Server_Spxx outlive a dialog, so SetUp and
// TearDown both close the connection.
class CatalogueLookup : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        htxsw = 2;
        // Another test may have left Server_Spxx connected, and the first look-up is expected to
        // make the connection itself.
        CloseCatalogue();
        startCatalogue();
        catalogue->store().addProduct({"6912345678903", "贝乐滋婴儿配方奶粉1段", "900g", "江苏南京", "罐", "00000010", 187.5, 268});
    }
    void TearDown() override
    {
        // The client lets go before the server is destroyed, and the base session is taken down
        // last, in the reverse order of SetUp.
        CloseCatalogue();
        catalogue.reset();
        MasterDataSession::TearDown();
    }

    // A second call keeps the data folder but asks for a free port again, and StartTestCatalogue
    // writes that port into the setting.
    void startCatalogue() { catalogue = StartTestCatalogue(catalogueFolder.path()); }

    static void lookUp(TF_PartBasic& d, const QString& barcode)
    {
        d.AdvEdit29->setText(barcode);
        d.LookUpBarcode();
    }

    // Declared before the server, so it is destroyed after it and the data folder outlives its
    // user.
    testing_support::TempFolder catalogueFolder;
    std::unique_ptr<server::catalogue::CatalogueServer> catalogue;
};

TEST_F(CatalogueLookup, AKnownBarcodeFillsTheProductAndTheFirstLookUpConnects)
{
    ASSERT_EQ(Server_Spxx, nullptr);
    TF_PartBasic dialog;
    TScriptedUiHandler ui; // no message at all
    // The blanks around the barcode are trimmed: AdvEdit4 gets the bare digits.
    lookUp(dialog, QStringLiteral(" 6912345678903 "));
    EXPECT_NE(Server_Spxx, nullptr);
    EXPECT_EQ(dialog.AdvEdit2->text(), QStringLiteral("贝乐滋婴儿配方奶粉1段"));
    EXPECT_EQ(dialog.AdvEdit3->text(), QStringLiteral("blzyepfnf1d"));
    EXPECT_EQ(dialog.AdvComboBox1->currentText(), QStringLiteral("900g"));
    EXPECT_EQ(dialog.AdvEdit4->text(), QStringLiteral("6912345678903"));
    EXPECT_EQ(dialog.AdvEdit8->text(), QStringLiteral("江苏南京"));
    EXPECT_EQ(dialog.AdvComboBox3->currentText(), QStringLiteral("罐"));
    EXPECT_EQ(dialog.AdvEdit12->text(), QStringLiteral("187.50"));
    EXPECT_EQ(dialog.AdvEdit18->text(), QStringLiteral("268.00"));
    EXPECT_EQ(dialog.AdvEdit20->text(), QStringLiteral("268.00"));
    EXPECT_TRUE(dialog.AdvEdit29->text().isEmpty());
    EXPECT_TRUE(Result_Str.isEmpty()); // the server's text replaced the barcode
    EXPECT_TRUE(ui.done());
}

TEST_F(CatalogueLookup, AnUnknownBarcodeSaysSoAndKeepsWhatWasTyped)
{
    TF_PartBasic dialog;
    dialog.AdvEdit2->setText(QStringLiteral("自己输入的名称"));
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该条码信息不存在！")).withIcon(QMessageBox::Information);
    lookUp(dialog, QStringLiteral("6900000000000"));
    EXPECT_EQ(dialog.AdvEdit2->text(), QStringLiteral("自己输入的名称"));
    // After a failed look-up the barcode stays in the box; after a successful one it is emptied.
    EXPECT_EQ(dialog.AdvEdit29->text(), QStringLiteral("6900000000000"));
    EXPECT_TRUE(ui.done());
    // A blank box asks nothing at all.
    lookUp(dialog, QStringLiteral("   "));
}

TEST_F(CatalogueLookup, ACatalogueThatGoesDownIsReportedAndComesBackWithTheNextProbe)
{
    TF_PartBasic dialog;
    {
        TScriptedUiHandler ui;
        // This look-up makes the connection, so the next one meets a server that has gone away and
        // not a first connect.
        lookUp(dialog, QStringLiteral("6912345678903"));
    }
    catalogue->stop();
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QString(), QStringLiteral("本地提示：\r连接服务器失败！"));
        lookUp(dialog, QStringLiteral("6912345678903"));
        EXPECT_TRUE(ui.done());
    }
    // The port is chosen afresh, so the look-up has to connect again with the changed setting and
    // cannot go on with the old connection.
    startCatalogue();
    catalogue->store().addProduct({"6912345678910", "新品", "", "", "个", "", 1, 2});
    TScriptedUiHandler ui;
    lookUp(dialog, QStringLiteral("6912345678910"));
    EXPECT_EQ(dialog.AdvEdit2->text(), QStringLiteral("新品"));
}

TEST_F(CatalogueLookup, TheLibrarysAddressIsKeptFromThePage)
{
    // Empties what startCatalogue stored, so the address used later can only come from the two
    // boxes.
    SetCatalogueServer(QString(), QString());
    TF_PartBasic dialog;
    EXPECT_EQ(dialog.AdvEdit31->text(), QStringLiteral("8880"));
    dialog.show();
    Retype(dialog.AdvEdit30, QStringLiteral("127.0.0.1"));
    Retype(dialog.AdvEdit31, QString::number(catalogue->port()));
    dialog.AdvEdit29->setFocus(); // leaving the port box keeps the address
    // QLineEdit emits this by itself when it loses the focus; sent directly, the step does not
    // depend on the window being active.
    emit dialog.AdvEdit31->editingFinished();
    QString host, port;
    GetCatalogueServer(host, port);
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, QString::number(catalogue->port()));
    TScriptedUiHandler ui;
    lookUp(dialog, QStringLiteral("6912345678903"));
    EXPECT_EQ(dialog.AdvEdit2->text(), QStringLiteral("贝乐滋婴儿配方奶粉1段"));
}

TEST_F(CatalogueLookup, NoConfiguredHostMeansNoConnection)
{
    SetCatalogueServer(QString(), QString());
    QString host, port;
    GetCatalogueServer(host, port);
    EXPECT_TRUE(host.isEmpty());
    EXPECT_EQ(port, QStringLiteral("8880")); // the default port
    EXPECT_FALSE(Test_Net_Spxx());
    TF_PartBasic dialog;
    TScriptedUiHandler ui;
    ui.expectMessage(QString(), QStringLiteral("本地提示：\r连接服务器失败！"));
    lookUp(dialog, QStringLiteral("6912345678903"));
    EXPECT_TRUE(ui.done());
}

TEST_F(CatalogueLookup, TheClassTreeComesInThePartClassLayoutAndAWrongPasswordIsRefused)
{
    catalogue->store().fillDemo();
    EXPECT_GT(catalogue->store().productCount(), 2000);
    OleVariant classes;
    Result_Str.clear();
    // The lambda is called with the connected client and a text for the server's message; the
    // packet comes back through classes. The call also leaves Server_Spxx connected, which the
    // ReverseString line below relies on.
    ASSERT_TRUE(CallCatalogue([&](pCCU_Spxx::TServerMethods1Client& s, QString& m) { return s.Select_Splx(m, 1, classes); }));
    ASSERT_TRUE(classes.isPacket());
    EXPECT_EQ(classes.packet->fields.size(), 4u);
    // Part_Class has id, Father_Num, Child_Num and NoteName, so Child_Num belongs at index 2 of
    // four.
    EXPECT_EQ(classes.packet->fieldIndex("Child_Num"), 2);
    EXPECT_GT(classes.packet->rows.size(), 20u);
    EXPECT_EQ(Server_Spxx->ReverseString(QStringLiteral("奶粉A")), QStringLiteral("A粉奶"));

    // The host and port are right, so only the password can be the reason for the refusal.
    TIniFile(ProgramFile("SysSetup.ini")).WriteString("user", "auth_password", "wrong");
    EXPECT_FALSE(Load_Server_Spxx(QStringLiteral("127.0.0.1"), QString::number(catalogue->port())));
}

} // namespace

// The product id change dialog against the real server.
#include "backoffice/masterdata/products/f_part_changespid.h"
#include "backoffice/masterdata/masterdata_fixture.h"

namespace {

using namespace backoffice_testing;

// Runs the product id change dialog end to end and compares what the user is told with what the
// database holds afterwards. SetUp seeds A1 and B1 plus a Part_Money row for A1. Each test calls
// change(), which queues the scripted steps on the caller's handler, runs the dialog modally and
// hands back its result.
class ProductIdChange : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        sql("insert into PartBasic (P_ID, P_Name, P_Specifications) values ('A1', '奶粉', '00000001'), ('B1', '奶瓶', '00000001');"
            "insert into Part_Money (P_ID, dzl) values ('A1', 0.9)");
    }
    int change(const QString& typed, TScriptedUiHandler& ui, const QString& message)
    {
        TF_Part_ChangeSpid dialog;
        dialog.ShowProduct("A1", "奶粉", "所有类型", "罐", "99.00", "");
        ui.onDialog("F_Part_ChangeSpid", [&](QDialog*) {
            Retype(dialog.Edit1, typed);
            QTest::keyClick(dialog.Edit1, Qt::Key_Return);
            // A dialog still visible after Return has refused the code; Button2 then closes it,
            // otherwise ShowModal would not return.
            if (dialog.isVisible()) dialog.Button2->click();
        });
        if (!message.isEmpty()) ui.expectMessageContaining(QString(), message);
        const int result = ShowModal(dialog);
        if (result == QDialog::Accepted) {
            EXPECT_EQ(dialog.NewCode(), typed.trimmed());
        }
        return result;
    }
};

} // namespace

TEST_F(ProductIdChange, RefusalsKeepTheDialogAndTheCode)
{
    struct Case {
        // B1 is refused because SetUp has already seeded a product with that code.
        QString typed, message;
    } cases[] = {{"  ", "商品编码不能为空，请重新输入！"}, {"B1", "服务器返回错误：商品编码已经存在：B1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TScriptedUiHandler ui;
        EXPECT_EQ(change(c.typed, ui, c.message), QDialog::Rejected);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
        EXPECT_EQ(value("select count(*) from PartBasic where P_ID = 'A1'"), "1");
    }
}

TEST_F(ProductIdChange, ATrimmedNewCodeReplacesTheOld)
{
    TScriptedUiHandler ui;
    EXPECT_EQ(change(" A9 ", ui, QString()), QDialog::Accepted);
    EXPECT_EQ(value("select count(*) from PartBasic where P_ID = 'A9'"), "1");
    // SetUp wrote one Part_Money row, for A1, so reading A9 here shows that the change reached
    // that table too.
    EXPECT_EQ(value("select P_ID from Part_Money"), "A9");
}

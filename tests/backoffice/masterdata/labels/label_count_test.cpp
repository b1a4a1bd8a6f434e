// The label count dialog stores the typed count and closes with OK only when it was stored.
#include "backoffice/masterdata/labels/f_tm_sl.h"
#include "backoffice/masterdata/labels/label_fixture.h"

#include <QLabel>

namespace {

using namespace backoffice_testing;

// A typed label count is saved through the dialog, and both the dialog result and the stored
// column are checked. The product code contains a quote, so the save has to cope with one in its
// key. Each path starts from a stored 4, which makes an unwanted write visible.
class LabelCount : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        sql("insert into PartBasic (P_ID, P_Name, P_Specifications, TM_SL) values ('A''1', '奶粉', '00000001', 4)");
    }
};

} // namespace

TEST_F(LabelCount, StoresTypedCountsAndRefusesOthers)
{
    struct Case {
        QString typed;
        int result;
        const char* stored;
        bool refused;
    } cases[] = {
        {"3", QDialog::Accepted, "3", false},
        {"", QDialog::Accepted, "0", false},
        {" 1000", QDialog::Accepted, "1000", false},
        {"1001", QDialog::Rejected, "4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Resetting to 4 keeps the cases independent; the refused 1001 must leave this value.
        sql("update PartBasic set TM_SL = 4");
        TF_TM_SL dialog;
        dialog.ShowProduct("A'1", "奶粉", "罐", "", "", 4);
        TScriptedUiHandler ui;
        ui.onDialog("F_TM_SL", [&](QDialog*) {
            EXPECT_EQ(dialog.Label8->text(), "A'1");
            Retype(dialog.AdvEdit1, c.typed);
            QTest::keyClick(&dialog, Qt::Key_F5);
            // An accepted F5 has already closed the dialog; after a refusal it is still open, and
            // Button2 ends it with Rejected.
            if (dialog.isVisible()) dialog.Button2->click();
        });
        if (c.refused) ui.expectMessageContaining(QStringLiteral("系统信息"), QStringLiteral("1000"));
        EXPECT_EQ(ShowModal(dialog), c.result);
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(value("select TM_SL from PartBasic"), c.stored);
    }
}

TEST_F(LabelCount, AFailedStoreKeepsTheDialogOpen)
{
    TF_TM_SL dialog;
    dialog.ShowProduct("A'1", "奶粉", "罐", "", "", 4);
    // 5 is a valid count, so the refusal comes from the renamed column and not from the input
    // check.
    ExpectRefusedSaveKeepsDialogOpen(
        dialog, dialog.Button1, dialog.Button2, [&] { sql("alter table PartBasic rename column TM_SL to TM_SL_gone"); },
        [&] { Retype(dialog.AdvEdit1, "5"); });
}

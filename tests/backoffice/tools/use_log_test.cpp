// The use-log viewer: date range and operator filters, and the deletion of the whole log.
#include "backoffice/tools/f_log.h"
#include "backoffice/core/screen_entries.h"
#include "common/net/server_gateway.h"
#include "backoffice/masterdata/masterdata_fixture.h"

#include <QDateEdit>

namespace {
using namespace backoffice_testing;

// Adds three log rows by two operators, on three successive days, to the master data session.
class UseLog : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // The doubled quote is SQL for the single one in o'brien, a name that would break a filter
        // pasted together without escaping. "or ignore" keeps the insert from failing if the user
        // row already exists.
        sql("insert or ignore into Users (id, U_Name, U_Pass) values ('98', 'o''brien', '');"
            "insert into UseLog (Date_Time, U_Name, Content) values ('2024-05-01 09:00:00', 'admin', '登录'),"
            " ('2024-05-02 10:00:00', 'o''brien', '改价'), ('2024-05-03 11:00:00', 'admin', '退出')");
    }
};
} // namespace

TEST_F(UseLog, FiltersByDaysAndOperatorAndDeletesEverything)
{
    TF_Log dialog;
    ASSERT_EQ(dialog.AdvComboBox1->itemText(0), "所有操作员");
    // findText gives -1 for a missing name and 0 is the entry for all operators, so the index must
    // be above 0.
    const int obrien = dialog.AdvComboBox1->findText("o'brien");
    ASSERT_GT(obrien, 0);
    EXPECT_EQ(dialog.CDS_Log.RecordCount(), 0) << "empty until the first query";
    // The second case covers one day and finds the row of 10:00, so the end day counts in full.
    // The third has its dates reversed and finds nothing. The last adds the operator and keeps one
    // row of three.
    struct Case {
        const char* from;
        const char* to;
        int op;
        int rows;
    } cases[] = {{"2024-05-01", "2024-05-03", 0, 3}, {"2024-05-02", "2024-05-02", 0, 1}, {"2024-05-03", "2024-05-01", 0, 0},
                 {"2024-05-01", "2024-05-03", obrien, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + c.to);
        dialog.DateTimePicker1->setDate(QDate::fromString(c.from, "yyyy-MM-dd"));
        dialog.DateTimePicker2->setDate(QDate::fromString(c.to, "yyyy-MM-dd"));
        dialog.AdvComboBox1->setCurrentIndex(c.op);
        dialog.Button1->click();
        EXPECT_EQ(dialog.CDS_Log.RecordCount(), c.rows);
    }
    TScriptedUiHandler ui;
    // The list still shows the single o'brien row here, yet confirming must remove all three.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除所有日志吗?")).answer(QMessageBox::Yes);
    dialog.Button2->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(dialog.CDS_Log.RecordCount(), 0);
    EXPECT_EQ(value("select count(*) from UseLog"), "0") << "the filtered list still empties the whole table";
}

// The main window's entry opens the viewer; made without a connection it reports nothing and offers
// all operators only.
TEST(UseLogWithoutServer, OpensWithoutReportingAFailure)
{
    // Precondition: no session may have left a connection open, or the operator list would be
    // filled from it.
    ASSERT_EQ(Server, nullptr);
    TScriptedUiHandler ui;   // no message expected
    TF_Log dialog;
    EXPECT_EQ(dialog.AdvComboBox1->count(), 1);
    EXPECT_EQ(dialog.AdvComboBox1->currentText(), QStringLiteral("所有操作员"));
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(IsEntryBuilt(TEntryId::OperationLog));
}

// The operator's rights and the one rule of the rights check; the parameters, card-reader settings,
// company data, cached lists and chart colours loaded per account set.
#include "backoffice/session_fixture.h"

#include "backoffice/core/chart_colours.h"
#include "backoffice/core/parameters.h"
#include "backoffice/core/screen_entries.h"
#include "common/ui/controls.h"
#include "support/case_names.h"

#include <QFile>
#include <QPushButton>

using backoffice_testing::BackOfficeSession;

namespace {

// DM->CDS_Czy holding one operator row, current, as the login leaves it.
void LoadOperatorRow(const QString& id, const QString& name, const QString (&rights)[8], const QString& chainId = "02",
                     const QString& chainName = QStringLiteral("一分店"))
{
    // The data set is shared through DM and filled again by later logins, so the old rows and
    // field definitions must go before the fields are added anew.
    TClientDataSet& cds = DM->CDS_Czy;
    cds.Close();
    cds.ClearFieldDefs();
    for (const char* field : {"id", "U_Name", "Chain_ID", "Chain_Name", "U_Setup", "U_Purchase", "U_Sale", "U_Kc",
                              "U_Money", "U_Other", "U_Member"})
        cds.AddFieldDef(QString::fromLatin1(field), engine::FieldType::String, 100);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName("id").SetAsString(id);
    cds.FieldByName("U_Name").SetAsString(name);
    cds.FieldByName("Chain_ID").SetAsString(chainId);
    cds.FieldByName("Chain_Name").SetAsString(chainName);
    // The null at index 0 lets the module number index both this array and rights directly. The
    // loop starts at 1, so neither the null nor rights[0] is read.
    const char* columns[] = {nullptr, "U_Setup", "U_Purchase", "U_Sale", "U_Kc", "U_Money", "U_Other", "U_Member"};
    for (int module = 1; module <= 7; ++module) cds.FieldByName(QString::fromLatin1(columns[module])).SetAsString(rights[module]);
    cds.Post();
    cds.First();
}

// The login's order: U_Name first, then the rights of the current row.
void LogInAs(const QString& name, const QString (&rights)[8], const QString& id = "07")
{
    LoadOperatorRow(id, name, rights);
    // The name decides how the row is used: for "admin" the rights strings and the id in the row
    // are passed over, so Set_Czy_Qx needs U_Name to be set already.
    U_Name = name;
    Set_Czy_Qx();
}

class Rights : public BackOfficeSession {};

// One row of the rights table. Positions count from 1: in "1101" position 3 is the '0' and
// position 4 the last '1'.
struct TRightCase {
    const char* user;
    int module;
    const char* rights; // that module's string; the other modules all "1"
    int position;
    bool allowed;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// TRightCase. The added words set "Admin" and "ADMIN" clearly apart from "admin", and an empty
// string prints as "none": "ADMIN as an ordinary operator module 3 rights none position 1".
void PrintTo(const TRightCase& c, std::ostream* os)
{
    *os << c.user << (std::string(c.user) == "admin" || std::string(c.user) == "clerk" ? "" : " as an ordinary operator") << " module " << c.module << " rights " << (*c.rights ? c.rights : "none") << " position " << c.position;
}

// The session fixture is already a GoogleTest test class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class RightsTable : public BackOfficeSession, public ::testing::WithParamInterface<TRightCase> {};

TEST_P(RightsTable, OnlyAnExplicitOneAllowsAndAdminHoldsEveryRight)
{
    const TRightCase& c = GetParam();
    QString rights[8];
    // The other modules get thirty ones, so a check that looked at the wrong module's string would
    // allow what a case expects to be denied.
    for (int module = 1; module <= 7; ++module) rights[module] = QString(30, '1');
    // The array ends at index 7. The case for module 8 must not be stored, and is passed to
    // HasRight only.
    if (c.module >= 1 && c.module <= 7) rights[c.module] = QString::fromUtf8(c.rights);
    LogInAs(QString::fromUtf8(c.user), rights);
    EXPECT_EQ(HasRight(c.module, c.position), c.allowed)
        << c.user << " module " << c.module << " \"" << c.rights << "\" position " << c.position;
}

// The admin name is matched exactly, case included. Position 200 lies beyond the 65 ones that
// admin receives, so that right cannot come from reading the string; it has to come from the name.
INSTANTIATE_TEST_SUITE_P(Rights, RightsTable,
                         ::testing::Values(TRightCase{"clerk", 3, "1101", 1, true},
                                           TRightCase{"clerk", 3, "1101", 3, false},
                                           TRightCase{"clerk", 3, "1101", 4, true},
                                           TRightCase{"clerk", 3, "1101", 5, false},   // beyond the string
                                           TRightCase{"clerk", 3, "", 1, false},       // an empty string
                                           TRightCase{"clerk", 3, "1101", 0, false},   // no position 0
                                           TRightCase{"clerk", 1, "0", 1, false},
                                           TRightCase{"clerk", 7, "x1", 1, false},     // only "1" allows
                                           TRightCase{"clerk", 8, "1", 1, false},      // no module 8
                                           TRightCase{"admin", 3, "0000", 3, true},
                                           TRightCase{"admin", 4, "", 65, true},
                                           TRightCase{"admin", 4, "", 200, true},
                                           TRightCase{"Admin", 3, "0000", 3, false},   // an ordinary operator
                                           TRightCase{"ADMIN", 3, "", 1, false}), testing_support::PrintedName());

TEST_F(Rights, AdminGetsSixtyFiveOnesAndTheIdZeroOneWhateverTheRow)
{
    // The row denies everything and carries id 07, so the full rights and the id 01 can only come
    // from the name. The branch id and name are still taken from the row.
    const QString denied[8] = {"", "0", "0", "0", "0", "0", "0", "0"};
    LogInAs("admin", denied, "07");
    for (int module = 1; module <= 7; ++module) EXPECT_EQ(Qx[module], QString(65, '1')) << module;
    EXPECT_TRUE(Qx[0].isEmpty());
    EXPECT_TRUE(Qx[8].isEmpty());
    EXPECT_EQ(Uses_ID, "01");
    EXPECT_EQ(Chain_ID, "02");
    EXPECT_EQ(Chain_Name, QStringLiteral("一分店"));
}

TEST_F(Rights, AnOrdinaryOperatorTakesTheRowsStringsAndId)
{
    // Each string has as many ones as its module number, so two modules that were swapped would
    // show up.
    const QString rights[8] = {"", "1", "11", "111", "1111", "11111", "111111", "1111111"};
    LogInAs("clerk", rights, "07");
    for (int module = 1; module <= 7; ++module) EXPECT_EQ(Qx[module], rights[module]) << module;
    EXPECT_EQ(Uses_ID, "07");
}

TEST_F(Rights, ADeniedRightShowsTheNoticeAndAnAllowedOneShowsNothing)
{
    const QString rights[8] = {"", "10", "", "", "", "", "", ""};
    LogInAs("clerk", rights);
    TScriptedUiHandler ui;
    // The notice is scripted before the check that opens it. With rights "10", position 2 is
    // denied and position 1 allowed.
    ui.onDialog("F_Popedom", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("提示"));
        Control<QPushButton>(d, "Button1")->click();
    });
    EXPECT_FALSE(CheckRight(1, 2));
    EXPECT_TRUE(CheckRight(1, 1));
    EXPECT_TRUE(ui.done());
    // Exactly one dialog in the list proves that the allowed check opened none.
    EXPECT_EQ(ui.dialogs(), QStringList{"F_Popedom"});
}

TEST_F(Rights, TheMainWindowsEntriesAreCheckedByTheSameRule)
{
    // CheckEntryRight is a global hook that outlives the test, so the previous one is kept here
    // and put back at the end.
    const auto previous = CheckEntryRight;
    InstallEntryRightsCheck();
    // With 21 ones, position 22 falls just past the end and is denied, while position 15 is inside
    // and allowed.
    const QString rights[8] = {"", QString(21, '1'), "", "", "", "", "", ""}; // U_Setup 22 missing
    LogInAs("clerk", rights);
    TScriptedUiHandler ui;
    ui.onDialog("F_Popedom");
    EXPECT_FALSE(CheckEntryRight(ScreenEntry(TEntryId::Branches)));          // U_Setup 22
    EXPECT_TRUE(CheckEntryRight(ScreenEntry(TEntryId::Company)));            // U_Setup 15
    EXPECT_TRUE(CheckEntryRight(ScreenEntry(TEntryId::UpgradeDatabase)));    // no right
    EXPECT_TRUE(ui.done());
    CheckEntryRight = previous;
}

// --- parameters, company data, lists, colours ------------------------------------------------------

class Setup : public BackOfficeSession {
protected:
    // The lists and parameters are globals that survive from one test to the next. Clearing them
    // means that a value found later was set by the test itself or by Set_Setup.
    void SetUp() override
    {
        BackOfficeSession::SetUp();
        startServer();
        Type_List.clear();
        Brand_List.clear();
        Unit_List.clear();
        hjwz_List.clear();
        htxsw = 0;
        Tm_lx = 0;
        Setup_ygxx = Setup_Kcdb = Setup_Kcdb_Cbj = false;
    }
};

TEST_F(Setup, ParametersAndCardReaderSettingsAreTakenFromTheAccountSet)
{
    // The values differ from those SetUp leaves, except Setup_Kcdb_Cbj, which must stay off.
    ASSERT_TRUE(Exec_SQL("update Sys_Setup set htxsw = 3, Tm_lx = 1, Setup_ygxx = 1, Setup_Kcdb = -1, Setup_Kcdb_Cbj = 0, "
                         "IC = 1, IC_LX = 1, IC_DK = 2, IC_MM = 'Xy9#scrambled'"));
    Set_Setup();
    EXPECT_EQ(htxsw, 3);
    EXPECT_EQ(Tm_lx, 1);
    EXPECT_TRUE(Setup_ygxx);
    EXPECT_TRUE(Setup_Kcdb); // the parameter editor's -1
    EXPECT_FALSE(Setup_Kcdb_Cbj);
    // Set_Setup passes the card-reader columns on to this ini file. The defaults given to the
    // reads (false and -1) differ from the expected values, so a missing key fails, and the IC_MM
    // text must arrive unchanged.
    TIniFile ini(ProgramFile("Sys_Setup.ini"));
    EXPECT_TRUE(ini.ReadBool("IC", "ICzt", false));
    EXPECT_EQ(ini.ReadInteger("IC", "IClx", -1), 1);
    EXPECT_EQ(ini.ReadInteger("IC", "ICdk", -1), 2);
    EXPECT_EQ(ini.ReadString("IC", "ICPWD"), "Xy9#scrambled");
}

TEST_F(Setup, MoneyDecimalsStayWithinZeroToFour)
{
    // Both limits and a value beyond each are tried: 7 is cut to 4 and -2 raised to 0. As the step
    // before leaves 4, the final 0 shows that the value was really set again.
    for (auto [stored, expected] : {std::pair{0, 0}, {4, 4}, {7, 4}, {-2, 0}}) {
        ASSERT_TRUE(Exec_SQL(QStringLiteral("update Sys_Setup set htxsw = %1").arg(stored)));
        Set_Setup();
        EXPECT_EQ(htxsw, expected) << stored;
    }
}

TEST_F(Setup, TheListsHoldTheRowsInTheOrderOfTheResult)
{
    // The second 'A' and the empty brand are there to show that the lists neither drop duplicates
    // or empty names nor sort them.
    ASSERT_TRUE(Exec_SQL("insert into P_Type values ('A'); insert into P_Type values ('B'); insert into P_Type values ('A');"
                         "insert into P_Brand values ('M-2'); insert into P_Brand values ('');"
                         "insert into P_Unit values ('盒'); insert into P_Unit values ('个');"
                         "insert into hjwz values ('A-01')"));
    Set_Setup();
    EXPECT_EQ(Type_List, QStringList({"A", "B", "A"}));
    EXPECT_EQ(Brand_List, QStringList({"M-2", ""}));
    EXPECT_EQ(Unit_List, QStringList({QStringLiteral("盒"), QStringLiteral("个")}));
    EXPECT_EQ(hjwz_List, QStringList({"A-01"}));
}

TEST_F(Setup, AListWhoseQueryFailsKeepsItsItemsAndTheOthersAreStillRefilled)
{
    // Dropping P_Brand makes just that list's query fail. "old" must be replaced, not added to,
    // while "kept" survives only if a list is left alone until its query has succeeded.
    ASSERT_TRUE(Exec_SQL("insert into P_Type values ('new'); drop table P_Brand"));
    Type_List = QStringList{"old"};
    Brand_List = QStringList{"kept"};
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误！"));
    Set_Setup();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Type_List, QStringList{"new"});
    EXPECT_EQ(Brand_List, QStringList{"kept"});
}

TEST_F(Setup, AFailedParameterQueryChangesNeitherParametersNorLists)
{
    // These values differ from the ones SetUp leaves, so a reset to the defaults would be noticed
    // as well.
    htxsw = 4;
    Setup_Kcdb = true;
    Type_List = QStringList{"kept"};
    // The new P_Type row would appear in Type_List if the lists were still refilled after the
    // parameter query had failed. The absent ini file shows that the card-reader settings are not
    // written either.
    ASSERT_TRUE(Exec_SQL("insert into P_Type values ('new'); drop table Sys_Setup"));
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误！"));
    Set_Setup();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(htxsw, 4);
    EXPECT_TRUE(Setup_Kcdb);
    EXPECT_EQ(Type_List, QStringList{"kept"});
    EXPECT_FALSE(QFile::exists(ProgramFile("Sys_Setup.ini")));
}

TEST_F(Setup, CompanyDataIsTakenAndKeptWhenTheQueryFails)
{
    ASSERT_TRUE(Exec_SQL("update Company set C_Name = '澜岳母婴', C_Address = '幸福路1号', C_PostalCode = '100000', "
                         "C_Fax = '010-2', C_Tel = '010-1', C_Net = 'www.example.cn'"));
    Set_Company();
    EXPECT_EQ(C_Name, QStringLiteral("澜岳母婴"));
    EXPECT_EQ(C_Address, QStringLiteral("幸福路1号"));
    EXPECT_EQ(C_PostalCode, "100000");
    EXPECT_EQ(C_Fax, "010-2");
    EXPECT_EQ(C_Tel, "010-1");
    EXPECT_EQ(C_Net, "www.example.cn");

    // The second call runs against a missing table, so the name loaded by the first call must
    // outlast the error message.
    ASSERT_TRUE(Exec_SQL("drop table Company"));
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误！"));
    Set_Company();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(C_Name, QStringLiteral("澜岳母婴"));
}

TEST_F(Setup, TheTransferAuditOfTheMainWindowFollowsTheParameter)
{
    const auto previous = TransferAuditOn;
    // The hook is installed once, before the loop, and must then follow each Set_Setup. Going from
    // 1 to 0 rules out a value captured at installation.
    InstallParameterHooks();
    for (const int stored : {1, 0}) {
        ASSERT_TRUE(Exec_SQL(QStringLiteral("update Sys_Setup set Setup_Kcdb = %1").arg(stored)));
        Set_Setup();
        EXPECT_EQ(TransferAuditOn(), stored != 0);
    }
    TransferAuditOn = previous;
}

// A plain TEST is enough, as the colours need neither a session nor a server.
TEST(SetupColours, NineSeriesColoursRepeatFromTheTenthSeries)
{
    Set_Ys();
    const QColor expected[9] = {QColor(255, 0, 0), QColor(128, 0, 0),   QColor(0, 128, 0),
                                QColor(255, 0, 255), QColor(128, 0, 128), QColor(0, 0, 255),
                                QColor(0, 255, 0), QColor(255, 255, 0), QColor(0, 255, 255)};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ys[i], expected[i]) << i;
    // Series are numbered from 0, so the tenth is 9 and wraps to colour 0, and 10 wraps to colour
    // 1.
    EXPECT_EQ(SeriesColour(9), ys[0]);
    EXPECT_EQ(SeriesColour(10), ys[1]);
}

} // namespace

/*
 * Copies the account set's parameter row and company row from the server into globals that the
 * rest of the program reads directly. Set_Setup also writes the card-reader part to the ini file
 * and then refills the product lists. A failed parameter query ends it before the lists are
 * touched, whereas a missing row only skips the parameters.
 */
#include "backoffice/core/parameters.h"

#include "backoffice/core/product_lists.h"
#include "backoffice/core/screen_entries.h"
#include "common/data/client_data_set.h"
#include "common/lists/cached_lists.h"
#include "common/lists/list_globals.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"

#include <algorithm>

int htxsw = 0;
int Tm_lx = 0;
bool Setup_Kcdb = false;
bool Setup_Kcdb_Cbj = false;

QString C_Name;
QString C_Address;
QString C_PostalCode;
QString C_Fax;
QString C_Tel;
QString C_Net;

namespace {

// Flags are 0 and 1 on the server; the parameter editor writes -1 for a ticked box.
bool Flag(const TClientDataSet& row, const char* column) { return row.FieldByName(QLatin1String(column)).AsInteger() != 0; }

int Integer(const TClientDataSet& row, const char* column) { return row.FieldByName(QLatin1String(column)).AsInteger(); }


void ReadParameters(const TClientDataSet& row)
{
    // Values outside the range are pulled to its nearest end: 7 becomes 4 and -1 becomes 0.
    htxsw = std::clamp(Integer(row, "htxsw"), 0, 4);
    Tm_lx = Integer(row, "Tm_lx");
    Setup_ygxx = Flag(row, "Setup_ygxx");
    Setup_Kcdb = Flag(row, "Setup_Kcdb");
    Setup_Kcdb_Cbj = Flag(row, "Setup_Kcdb_Cbj");
}

// The card readers read their settings from Sys_Setup.ini; the card password stays in the scrambled
// form the server keeps it in.
void WriteCardReaderSettings(const TClientDataSet& row)
{
    TIniFile ini(ProgramFile(QStringLiteral("Sys_Setup.ini")));
    // The four values are collected first and stored together by UpdateFile.
    ini.setAutoSave(false);
    ini.WriteBool(QStringLiteral("IC"), QStringLiteral("ICzt"), Flag(row, "IC"));
    ini.WriteInteger(QStringLiteral("IC"), QStringLiteral("IClx"), Integer(row, "IC_LX"));
    ini.WriteInteger(QStringLiteral("IC"), QStringLiteral("ICdk"), Integer(row, "IC_DK"));
    ini.WriteString(QStringLiteral("IC"), QStringLiteral("ICPWD"), FieldText(row, "IC_MM"));
    ini.UpdateFile();
}

void RefreshProductLists()
{
    Get_type();
    Get_Brand();
    Get_dwxx();
    Get_hjwz();
}

} // namespace

void Set_Setup()
{
    {
        // The inner block ends the data set's life before the list queries run.
        TClientDataSet setup;
        if (!Select_SQL(QStringLiteral("select * from Sys_Setup"), setup))
            return;
        // An account set without its parameter row keeps the parameters as they are.
        if (!setup.IsEmpty()) {
            setup.First();
            ReadParameters(setup);
            WriteCardReaderSettings(setup);
        }
    }
    RefreshProductLists();
}

void Set_Company()
{
    TClientDataSet company;
    // An empty Company table is treated like a failed query, so documents go on printing the
    // company data loaded before.
    if (!Select_SQL(QStringLiteral("select * from Company"), company) || company.IsEmpty())
        return;
    company.First();
    C_Name = FieldText(company, "C_Name");
    C_Address = FieldText(company, "C_Address");
    C_PostalCode = FieldText(company, "C_PostalCode");
    C_Fax = FieldText(company, "C_Fax");
    C_Tel = FieldText(company, "C_Tel");
    C_Net = FieldText(company, "C_Net");
}

void InstallParameterHooks()
{
    // The parameter is read at each call, so a later Set_Setup takes effect without installing the
    // hook again.
    TransferAuditOn = [] { return Setup_Kcdb; };
}

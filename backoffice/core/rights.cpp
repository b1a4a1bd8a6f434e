#include "backoffice/core/rights.h"

#include "backoffice/core/dm.h"
#include "backoffice/core/popedom.h"
#include "backoffice/core/screen_entries.h"
#include "common/core/public_globals.h"

QString Qx[9];

namespace {

const QString kAdminName = QStringLiteral("admin");
const QString kAdminId = QStringLiteral("01");
constexpr int kAdminRightsLength = 65;

// The rights string of each module, by entry of Qx.
constexpr const char* kRightsColumns[] = {nullptr,  "U_Setup", "U_Purchase", "U_Sale", "U_Kc",
                                          "U_Money", "U_Other", "U_Member"};

constexpr int kFirstModule = 1; // U_Setup
constexpr int kLastModule = 7;  // U_Member

// Exactly "admin": "Admin" is an ordinary operator.
bool IsAdmin() { return U_Name == kAdminName; }

bool IsModule(int module) { return module >= kFirstModule && module <= kLastModule; }

} // namespace

bool HasRight(int module, int position)
{
    if (!IsModule(module) || position < 1)
        return false;
    if (IsAdmin())
        return true;
    const QString& rights = Qx[module];
    return position <= rights.length() && rights.at(position - 1) == QLatin1Char('1');
}

bool CheckRight(int module, int position)
{
    if (HasRight(module, position))
        return true;
    ShowPopedom();
    return false;
}

void Set_Czy_Qx()
{
    const TClientDataSet& row = DM->CDS_Czy;
    const bool admin = IsAdmin();
    for (int module = kFirstModule; module <= kLastModule; ++module)
        Qx[module] = admin ? QString(kAdminRightsLength, QLatin1Char('1'))
                           : row.FieldByName(QLatin1String(kRightsColumns[module])).AsString();
    Uses_ID = admin ? kAdminId : row.FieldByName(QStringLiteral("id")).AsString();
    Chain_ID = row.FieldByName(QStringLiteral("Chain_ID")).AsString();
    Chain_Name = row.FieldByName(QStringLiteral("Chain_Name")).AsString();
}

void InstallEntryRightsCheck()
{
    CheckEntryRight = [](const TScreenEntry& entry) {
        return !entry.TestsRight() || CheckRight(static_cast<int>(entry.right.module), entry.right.position);
    };
    HasEntryRight = [](const TScreenEntry& entry) {
        return !entry.TestsRight() || HasRight(static_cast<int>(entry.right.module), entry.right.position);
    };
}

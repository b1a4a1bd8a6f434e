#include "backoffice/core/rights.h"

#include "backoffice/core/dm.h"
#include "backoffice/core/popedom.h"
#include "common/core/public_globals.h"

QString Qx[9];

namespace {

// Set by the last successful login: the operator is admin, who keeps every right.
bool adminRights = false;

const QString kAdminName = QStringLiteral("admin");
const QString kAdminId = QStringLiteral("01");
constexpr int kAdminRightsLength = 65;

// The rights string of each module, by entry of Qx.
constexpr const char* kRightsColumns[] = {nullptr,  "U_Setup", "U_Purchase", "U_Sale", "U_Kc",
                                          "U_Money", "U_Other", "U_Member"};

bool IsModule(int module) { return module >= qxSetup && module <= qxMember; }

} // namespace

bool HasRight(int module, int position)
{
    if (!IsModule(module) || position < 1)
        return false;
    if (adminRights)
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
    adminRights = U_Name == kAdminName; // exactly "admin": "Admin" is an ordinary operator
    for (int module = qxSetup; module <= qxMember; ++module)
        Qx[module] = adminRights ? QString(kAdminRightsLength, QLatin1Char('1'))
                                 : row.FieldByName(QLatin1String(kRightsColumns[module])).AsString();
    Uses_ID = adminRights ? kAdminId : row.FieldByName(QStringLiteral("id")).AsString();
    Chain_ID = row.FieldByName(QStringLiteral("Chain_ID")).AsString();
    Chain_Name = row.FieldByName(QStringLiteral("Chain_Name")).AsString();
}

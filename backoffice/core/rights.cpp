/*
 * Answers whether the operator holds a right, from the strings that Set_Czy_Qx loads after a
 * login. HasRight decides silently and CheckRight adds the notice; the two installed hooks give
 * the main window the same pair for its entries.
 */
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

constexpr int kFirstModule = 1; // U_Setup
constexpr int kLastModule = 7;  // U_Member

// Exactly "admin": "Admin" is an ordinary operator.
bool IsAdmin() { return U_Name == kAdminName; }

bool IsModule(int module) { return module >= kFirstModule && module <= kLastModule; }

} // namespace

const engine::rights::RightsModule* QxModule(int module)
{
    // Module numbers count from 1 and the table from 0, so module 1 is element 0 and module 7
    // element 6.
    return IsModule(module) ? &engine::rights::backOfficeModules()[static_cast<std::size_t>(module - kFirstModule)] : nullptr;
}

QString RightCaption(int module, int position)
{
    const engine::rights::RightsModule* m = QxModule(module);
    return m && position >= 1 && position <= m->length()
               ? QString::fromUtf8(m->positions[static_cast<std::size_t>(position - 1)])
               : QString();
}

bool HasRight(int module, int position)
{
    if (!IsModule(module) || position < 1)
        return false;
    // This comes before the string is read, so admin's rights depend neither on Qx nor on its
    // length.
    if (IsAdmin())
        return true;
    const QString& rights = Qx[module];
    // With the string "101", position 2 finds "0" and position 4 lies past the end; both are
    // denied.
    return position <= rights.length() && rights.at(position - 1) == QLatin1Char('1');
}

bool CheckRight(int module, int position)
{
    if (HasRight(module, position))
        return true;
    ShowPopedom();
    return false;
}

// U_Name must be set first, as it decides where the rights come from. The branch is taken from the
// row for admin too.
void Set_Czy_Qx()
{
    const TClientDataSet& row = DM->CDS_Czy;
    const bool admin = IsAdmin();
    for (int module = kFirstModule; module <= kLastModule; ++module)
        Qx[module] = admin ? QString(kAdminRightsLength, QLatin1Char('1'))
                           : row.FieldByName(QLatin1String(QxModule(module)->column)).AsString();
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

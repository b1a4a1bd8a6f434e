/*
 * Builds the member list query by appending a condition for each filter in use.
 */
#include "backoffice/members/hub/member_hub_sql.h"

#include "common/core/sql_text.h"
#include "common/members/member_grid.h"

QString MemberHubSql(const TMemberHubFilters& f)
{
    // The fixed first condition supplies the where, so any combination of later filters can begin
    // with and.
    QString sql = QStringLiteral("select * from Member where M_ID <> ''") + MemberTextCondition(f.text);
    if (!f.type.isEmpty()) sql += QStringLiteral(" and M_Type = ") + QuotedStr(f.type);
    if (!f.showDisabled) sql += QStringLiteral(" and M_State = 0");
    if (!f.chainId.isEmpty()) sql += QStringLiteral(" and Chain_ID = ") + QuotedStr(f.chainId);
    return sql + QStringLiteral(" order by M_ID");
}

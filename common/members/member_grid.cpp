/*
 * Builds the shared member grid and the SQL that searches members. The grid shows whatever dataset
 * the caller passes, while the search text is built separately, so the caller runs the query and
 * its result must contain the fields named in the columns. MemberSearchSql extends a fixed
 * condition with the text filter and the type.
 */
#include "common/members/member_grid.h"

#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"

#include <QHeaderView>

TDBGridEh* NewMemberGrid(QWidget* parent, TClientDataSet* members, bool withDates, bool withState)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName("DBGridEh1");
    grid->SetTag(0);
    grid->SetDataSet(members);
    // The footers form one summary row: this caption, the record count under the name, and sums
    // under the two money columns.
    grid->AddColumn(QStringLiteral("M_ID"), QStringLiteral("会员编号"), 90).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    grid->AddColumn(QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 80).SetFooter(TFooterKind::Count);
    grid->AddColumn(QStringLiteral("M_Type"), QStringLiteral("会员类型"), 80);
    grid->AddColumn(QStringLiteral("M_Integral"), QStringLiteral("会员积分"), 70);
    grid->AddColumn(QStringLiteral("M_Money"), QStringLiteral("卡内金额"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
    grid->AddColumn(QStringLiteral("M_Consume"), QStringLiteral("累计消费"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
    if (withState) grid->AddColumn(QStringLiteral("M_State"), QStringLiteral("会员状态"), 60).SetReadOnly();
    if (withDates) {
        grid->AddColumn(QStringLiteral("Add_RQ"), QStringLiteral("加入日期"), 90);
        grid->AddColumn(QStringLiteral("M_Sex"), QStringLiteral("性别"), 40);
        grid->AddColumn(QStringLiteral("M_Birthday"), QStringLiteral("会员生日"), 70);
        grid->AddColumn(QStringLiteral("End_Data"), QStringLiteral("到期日期"), 90);
    }
    grid->AddColumn(QStringLiteral("M_Tel"), QStringLiteral("联系电话"), 100);
    grid->AddColumn(QStringLiteral("M_Credentials"), QStringLiteral("证件号码"), 120);
    grid->AddColumn(QStringLiteral("M_Address"), QStringLiteral("联系地址"), 150);
    grid->AddColumn(QStringLiteral("M_Bz"), QStringLiteral("备注"), 100);
    // The remark column is added last whatever the flags, so it takes up the spare width.
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Begins with " and", so it must follow an existing where condition; empty text adds nothing. For
// "138" each of the four fields is compared with '%138%', and one match is enough.
QString MemberTextCondition(const QString& text)
{
    if (text.isEmpty()) return {};
    const QString like = QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
    return QStringLiteral(" and (M_ID like %1 or M_Name like %1 or M_NameShort like %1 or M_Tel like %1)").arg(like);
}

QString MemberSearchSql(const QString& text, const QString& memberType)
{
    // Leaves out members that the editor stored as disabled. The fixed condition also gives the
    // optional parts something to attach to.
    QString sql = QStringLiteral("select * from Member where M_State=0") + MemberTextCondition(text);
    // The type must match exactly, unlike the text; an empty type means all types.
    if (!memberType.isEmpty()) sql += QStringLiteral(" and M_Type=") + QuotedStr(memberType);
    return sql + QStringLiteral(" order by M_ID");
}

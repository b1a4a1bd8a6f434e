/*
 * Composes the select statements of the promotion lists by adding optional conditions to a fixed
 * text, and formats the quantities shown in gift descriptions. Every fixed text already holds a
 * where clause, so an added condition starts with " and ", and the order by has to be appended
 * last.
 */
#include "backoffice/promotions/promotion_sql.h"

#include "common/core/sql_text.h"

#include <QStringList>

#include <cmath>
#include <initializer_list>

namespace {

// " and (a like '%text%' or b like ...)" for the columns; empty for a blank text.
QString ContainsCondition(const QString& text, std::initializer_list<const char*> columns)
{
    // Trimming serves only the blank test; the search itself uses the text as passed, so a caller
    // that wants outer spaces ignored trims first.
    if (text.trimmed().isEmpty()) return QString();
    const QString like = QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
    QStringList tests;
    for (const char* column : columns) tests << QString::fromLatin1(column) + QStringLiteral(" like ") + like;
    // The brackets are needed because and binds tighter than or: without them a match in the
    // second column would get past the conditions in front, such as P_StopUse=0.
    return QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace

QString PromotionPriceQuery(const QString& classCodes, const QString& search)
{
    // The left joins keep products that have no Part_Money or Part_Class row. Columns wrapped in
    // coalesce then get a number, while rq1, rq2 and rq3 may still be null.
    QString sql = QStringLiteral(
        " select PartBasic.P_ID,P_Name,P_Unit,P_Type,P_Brand,P_Address,P_A_Unit,Unit_Connec,P_Specifications,NoteName as cx,"
        "P_TradePrice1,P_TradePrice2,P_TradePrice3,P_RetailPrice,coalesce(P_Member_Price,0) as P_Member_Price,P_tm,P_tm1,"
        "coalesce(dzl,1) as dzl,coalesce(sptj,0) as sptj,coalesce(tjje,0) as tjje,coalesce(hytjje,0) as hytjje,"
        "coalesce(rq_zt,0) as rq_zt,coalesce(dxzk,0) as dxzk,rq1,rq2,rq3,Chain_ID,coalesce(zsz_zt,0) as zsz_zt from PartBasic "
        "left join Part_Money on PartBasic.P_ID=Part_Money.P_ID left join Part_Class on "
        "PartBasic.P_Specifications=Part_Class.Child_Num where P_StopUse=0");
    if (!classCodes.isEmpty()) sql += QStringLiteral(" and P_Specifications in(") + classCodes + QLatin1Char(')');
    sql += ContainsCondition(search, {"PartBasic.P_ID", "P_Name", "P_NameShort", "P_Type", "P_Brand", "P_tm"});
    return sql + QStringLiteral(" order by PartBasic.P_ID");
}

QString GiftSchemeQuery(const QString& search, bool showDisabled)
{
    QString sql = QStringLiteral("select id,rq,cxfa.p_id,p_name,P_Unit,P_RetailPrice,ksrq,jzrq,zt,zsfs,xssl,u_name,cxfa.bz from "
                                 "cxfa,PartBasic where cxfa.p_id=PartBasic.p_id");
    sql += ContainsCondition(search.trimmed(), {"cxfa.p_id", "p_name", "P_NameShort", "p_tm"});
    if (!showDisabled) sql += QStringLiteral(" and zt<>0");
    return sql + QStringLiteral(" order by id desc");
}

QString GiftLinesQuery(const QString& schemeId)
{
    return QStringLiteral("select cxfamx.p_id,p_name,P_Unit,P_RetailPrice,zssl,cxfamx.bz from PartBasic,cxfamx where "
                          "PartBasic.p_id=cxfamx.p_id and cxfa_id=")
           + QuotedStr(schemeId);
}

QString PriceHistoryQuery(const QDate& from, const QDate& to, const QString& search)
{
    const QString day = QStringLiteral("yyyy-MM-dd");
    // Only the day part of rq is compared; with a time behind it, an entry of the last day would
    // sort above the bare date and drop out.
    QString sql = QStringLiteral("select Part_Money_mx.p_id,p_name,rq,u_name,Part_Money_mx.bz from Part_Money_mx,PartBasic where "
                                 "Part_Money_mx.p_id=PartBasic.p_id and substr(rq,1,10)>=")
                  + QuotedStr(from.toString(day)) + QStringLiteral(" and substr(rq,1,10)<=") + QuotedStr(to.toString(day));
    sql += ContainsCondition(search.trimmed(), {"Part_Money_mx.P_ID", "P_Name", "P_NameShort", "P_Type", "P_Brand", "P_tm"});
    return sql + QStringLiteral(" order by rq,Part_Money_mx.id");
}

QString ShortestNumber(double value)
{
    const double rounded = std::round(value * 1000.0) / 1000.0;
    // A value such as -0.0004 rounds to negative zero, which would print as "-0"; the comparison
    // replaces it with plain zero. The 'g' format drops trailing zeros, so 0.1 + 0.2 gives "0.3".
    return QString::number(rounded == 0 ? 0.0 : rounded, 'g', 15);
}

QString GiftDescription(double buyQuantity, double giftTotal)
{
    return QStringLiteral("买") + ShortestNumber(buyQuantity) + QStringLiteral("送") + ShortestNumber(giftTotal);
}

/*
 * Builds the SQL text for the shift list and the handover; nothing here runs a statement. Each
 * public function joins a select list and a table part with ShiftConditions, which limits the rows
 * to one operator, one period and till documents, and the shift list adds the search and class
 * conditions. The pieces are plain text glued together, so each relies on how the one before it
 * ends: the table part must end in "and", and the optional conditions bring their own leading
 * "and" or are empty.
 */
#include "pos/shift/shift_queries.h"

#include "common/core/sql_text.h"

namespace {

// The period, the operator and till documents, on the columns of `table`.
QString ShiftConditions(const QString& table, const TShiftFilter& f)
{
    // Both ends of the period are included. The text has no leading "and", so it must follow one.
    // All four values go into a single arg call, which fills the places in one pass; with chained
    // calls a %2 inside an operator name would be taken for a place to fill.
    return QStringLiteral(" %1.Date_Time>=%2 and %1.Date_Time<=%3 and %1.U_Name=%4 and substr(%1.id,1,2)='LS'")
        .arg(table, QuotedStr(f.from), QuotedStr(f.to), QuotedStr(f.operatorName));
}

// " and P_Specifications in (...)" for a chosen class; empty for all classes.
QString ShiftClassCondition(const TShiftFilter& f)
{
    // An empty list must give no condition at all, because "in ()" would match nothing or be
    // refused.
    if (f.classCodes.isEmpty()) return QString();
    QStringList quoted;
    for (const QString& code : f.classCodes) quoted << QuotedStr(code);
    // Codes A and B give " and PartBasic.P_Specifications in ('A','B')". It needs PartBasic in the
    // from part, so it cannot be added to a statement on PJ_CK alone.
    return QStringLiteral(" and PartBasic.P_Specifications in (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Any of the columns contains the search text; empty without text.
QString ShiftSearchCondition(const QString& search, std::initializer_list<const char*> columns)
{
    if (search.trimmed().isEmpty()) return QString();
    // The text is trimmed first: " 12 " searched in id and C_Name gives " and (id like '%12%' or
    // C_Name like '%12%')". The brackets keep the "or" inside; without them a match would bypass
    // the period and operator conditions.
    const QString like = QuotedStr(QLatin1Char('%') + search.trimmed() + QLatin1Char('%'));
    QStringList any;
    for (const char* column : columns) any << QString::fromLatin1(column) + QStringLiteral(" like ") + like;
    return QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The sold lines of the shift with their products (and classes for the class caption).
const QString& ShiftLinesFrom()
{
    // The inner join leaves out lines whose product is not in PartBasic; the left join keeps lines
    // whose class is not found, with an empty NoteName. The text ends in "and", so ShiftConditions
    // must come next.
    static const QString from = QStringLiteral(
        " from StockChange inner join PartBasic on StockChange.P_ID=PartBasic.P_ID"
        " left join Part_Class on PartBasic.P_Specifications=Part_Class.Child_Num where StockChange.Zt=4 and");
    return from;
}

} // namespace

QString ShiftSalesSql(const TShiftFilter& f)
{
    // The upload fields are selected only for the local file. A POSXS_ZT of 0 reads as not
    // uploaded, otherwise as uploaded. Sales made in the same second are ordered by id, so the
    // list does not shuffle between queries.
    return QStringLiteral("select id,Date_Time,C_id,C_Name,W_Name,YS_je,SS_je,YH_je,Personnel_Name,bz,Dj_zt,FK_Xj,FK_Czk,FK_Xyk,FK_Djq,"
                          "fk_jf,FK_Zfb,FK_Wx,FK_Qt1,FK_Qt2") +
           (f.localFile ? QStringLiteral(",case when POSXS_ZT=0 then '未上传' else '已上传' end as sczt,Upload_Note") : QString()) +
           QStringLiteral(" from PJ_CK where Dj_zt=1 and") +
           ShiftConditions(QStringLiteral("PJ_CK"), f) + ShiftSearchCondition(f.search, {"C_id", "id", f.localFile ? "Server_ID" : "POS_ID", "C_Name"}) +
           QStringLiteral(" order by Date_Time desc,id desc");
}

QString ShiftProductSummarySql(const TShiftFilter& f)
{
    // A line counts as dj*sl*dzl: price 10, quantity 3 and rate 0.9 give 27. A return of one at
    // the same terms gives -9, so the product shows xssl 2 and xsje 18. The unit is part of the
    // grouping, so a product sold in two units gets two rows and unlike quantities are not added.
    return QStringLiteral("select StockChange.P_ID,P_Name,StockChange.t_p_unit,NoteName,sum(StockChange.sl) as xssl,"
                          "sum(StockChange.dj*StockChange.sl*StockChange.dzl) as xsje") +
           ShiftLinesFrom() + ShiftConditions(QStringLiteral("StockChange"), f) +
           ShiftSearchCondition(f.search, {"StockChange.P_ID", "P_Name", "P_NameShort", "StockChange.id", "p_tm"}) + ShiftClassCondition(f) +
           QStringLiteral(" group by StockChange.P_ID,P_Name,StockChange.t_p_unit,NoteName order by StockChange.P_ID");
}

QString ShiftSoldLinesSql(const TShiftFilter& f)
{
    // zhj is the price after the rate and zje that times the quantity: 10, 0.9 and 3 give 9 and
    // 27. The search also covers the member's number and name, which the summary by product does
    // not.
    return QStringLiteral("select StockChange.id,StockChange.Zt,Ztsm,StockChange.P_ID,P_Name,StockChange.t_p_unit,StockChange.Dj,"
                          "StockChange.sl,StockChange.dj*StockChange.dzl as zhj,StockChange.dj*StockChange.sl*StockChange.dzl as zje,"
                          "StockChange.dzl,StockChange.Date_Time,StockChange.U_Name,StockChange.W_Name,DW_Name,DW_id,"
                          "StockChange.Personnel_Name") +
           ShiftLinesFrom() + ShiftConditions(QStringLiteral("StockChange"), f) +
           ShiftSearchCondition(f.search, {"StockChange.P_ID", "P_Name", "P_NameShort", "StockChange.id", "p_tm", "DW_id", "DW_Name"}) +
           ShiftClassCondition(f) + QStringLiteral(" order by StockChange.Auto_ID desc");
}

QString HandoverTotalsSql(const TShiftFilter& f)
{
    // Without grouping there is exactly one row, even for a shift with no sales. A sum over no
    // rows is null, so coalesce turns each one into 0. The Dj_zt and shift conditions are those of
    // the sales list, so both cover the same sales.
    return QStringLiteral("select coalesce(sum(YS_je),0) as ys,coalesce(sum(SS_je),0) as ss,coalesce(sum(YH_je),0) as yh,"
                          "coalesce(sum(FK_Xj),0) as xj,coalesce(sum(FK_Czk),0) as czk,coalesce(sum(FK_Xyk),0) as xyk,"
                          "coalesce(sum(FK_Djq),0) as djq,coalesce(sum(fk_jf),0) as jf,coalesce(sum(FK_Zfb),0) as zfb,"
                          "coalesce(sum(FK_Wx),0) as wx,coalesce(sum(FK_Qt1),0) as qt1,coalesce(sum(FK_Qt2),0) as qt2 "
                          "from PJ_CK where Dj_zt=1 and") +
           ShiftConditions(QStringLiteral("PJ_CK"), f);
}

QString HandoverSummarySql(const TShiftFilter& f)
{
    // Ignores the search and the class codes in the filter, and leaves Part_Class out because no
    // class caption is selected. Type and brand are grouped as well, since they are selected
    // without a sum.
    return QStringLiteral("select StockChange.P_ID,P_Name,P_Type,P_Brand,StockChange.T_P_Unit as P_Unit,sum(StockChange.sl) as zsl,"
                          "sum(StockChange.dj*StockChange.sl*StockChange.dzl) as zje from StockChange inner join PartBasic on "
                          "StockChange.P_ID=PartBasic.P_ID where StockChange.Zt=4 and") +
           ShiftConditions(QStringLiteral("StockChange"), f) +
           QStringLiteral(" group by StockChange.P_ID,P_Name,P_Type,StockChange.T_P_Unit,P_Brand order by StockChange.P_ID");
}

QString HandoverLinesSql(const TShiftFilter& f)
{
    // The same line values as the shift's sold lines, but in rising Auto_ID order, where that list
    // runs downwards.
    return QStringLiteral("select StockChange.id,StockChange.Zt,Ztsm,StockChange.P_ID,P_Name,StockChange.T_P_Unit as P_Unit,StockChange.Dj,"
                          "StockChange.sl,StockChange.dj*StockChange.dzl as zhj,StockChange.dj*StockChange.sl*StockChange.dzl as zje,"
                          "StockChange.dzl,StockChange.Date_Time,StockChange.U_Name,StockChange.W_Name,DW_Name,DW_id,"
                          "StockChange.Personnel_Name from StockChange inner join PartBasic on StockChange.P_ID=PartBasic.P_ID "
                          "where StockChange.Zt=4 and") +
           ShiftConditions(QStringLiteral("StockChange"), f) + QStringLiteral(" order by StockChange.Auto_ID");
}

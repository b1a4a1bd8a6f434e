/*
 * Builds the SQL text for temporary transfers, the TempSheet rows with zt 78; nothing is executed
 * here. Each row repeats its document's heading, so the lists group by the heading while the line
 * statements join each row to its product. SaveZT carries the audit state through all of them: 0
 * waiting, 1 passed, 2 rejected. Single values are quoted here, but the warehouse lists go in as
 * given and must arrive as ready-quoted in-lists.
 */
#include "backoffice/inventory/transfer_sql.h"

#include "common/core/sql_text.h"

namespace {

// Shared tail of both line statements. The inner join leaves out lines whose product is not in
// PartBasic, and lines of zero quantity are dropped.
QString TransferLineProductJoin(const QString& id)
{
    return QStringLiteral(" from TempSheet join PartBasic on PartBasic.P_ID = TempSheet.P_ID where TempSheet.id = %1 and "
                          "TempSheet.zt = 78 and TempSheet.sl <> 0 order by TempSheet.Auto_ID")
        .arg(QuotedStr(id));
}

} // namespace

QString TemporaryTransfersSql(const QString& sending, const QString& sendingList, const QString& receiving, int state)
{
    // Totals are taken per line without sign: 3 at price 10 with dzl 0.9 adds 3 to zsl and 27 to
    // zje.
    QString sql = QStringLiteral(
        "select id, Date_Time, W_Name, W_Name1, Personnel_Name, U_Name, Temp_DateTime, zt, SaveZT, dj_bz, InvoiceNO, "
        "sum(abs(sl)) as zsl, sum(abs(dj * sl * dzl)) as zje, case SaveZT when 0 then '未审核' when 1 then '已审核' "
        "when 2 then '未通过' else '' end as shzt from TempSheet where zt = 78");
    // An empty list is replaced by the literal '无', so an operator without warehouses gets a valid
    // condition that matches no warehouse, unless one bears that name.
    sql += sending.isEmpty() ? QStringLiteral(" and W_Name in (%1)").arg(sendingList.isEmpty() ? QuotedStr(QStringLiteral("无")) : sendingList)
                             : QStringLiteral(" and W_Name = %1").arg(QuotedStr(sending));
    if (!receiving.isEmpty()) sql += QStringLiteral(" and W_Name1 = %1").arg(QuotedStr(receiving));
    if (state >= 0) sql += QStringLiteral(" and SaveZT = %1").arg(state);
    return sql + QStringLiteral(" group by id, W_Name, W_Name1, Date_Time, Personnel_Name, U_Name, Temp_DateTime, zt, SaveZT, dj_bz, "
                                "InvoiceNO order by Date_Time, id");
}

QString TemporaryTransferLinesSql(const QString& id)
{
    // nullif turns a stored empty string into null, so coalesce falls back to the product's own
    // unit or barcode for both cases.
    return QStringLiteral("select TempSheet.P_ID, PartBasic.P_Name, TempSheet.sl, TempSheet.dj, TempSheet.dzl, TempSheet.bz, "
                          "coalesce(nullif(TempSheet.T_P_Unit, ''), PartBasic.P_Unit) as T_P_Unit, "
                          "coalesce(nullif(TempSheet.T_P_Tm, ''), PartBasic.P_Tm) as T_P_Tm, "
                          "TempSheet.dj * TempSheet.sl * TempSheet.dzl as zje, PartBasic.Kc_SP, TempSheet.Useful_Life, "
                          "PartBasic.P_Address, PartBasic.P_Type, PartBasic.P_Brand") +
           TransferLineProductJoin(id);
}

QString PendingTransfersSql(const QString& receivingList)
{
    // "sl <> 0" counts as 1 or 0, so the sum is the number of lines with a quantity: 5, 0, 0 gives
    // 1 and is listed, 0, 0 is not. This agrees with the line statements, which would show nothing
    // for the latter.
    return QStringLiteral("select id, Date_Time, W_Name, W_Name1, dj_bz from TempSheet where zt = 78 and SaveZT = 0 and "
                          "W_Name1 in (%1) group by id, Date_Time, W_Name, W_Name1, dj_bz having sum(sl <> 0) > 0 "
                          "order by Date_Time desc, id desc")
        .arg(receivingList.isEmpty() ? QuotedStr(QStringLiteral("无")) : receivingList);
}

QString AuditLinesSql(const QString& id)
{
    // Price and amount are sent as constant 0 and dzl as 1, so the audit's lines carry no real
    // prices.
    return QStringLiteral("select TempSheet.P_ID, PartBasic.P_Name, PartBasic.P_Type, PartBasic.P_Brand, "
                          "coalesce(nullif(TempSheet.T_P_Unit, ''), PartBasic.P_Unit) as T_P_Unit, "
                          "coalesce(nullif(TempSheet.T_P_Tm, ''), PartBasic.P_Tm) as p_tm, 0 as dj, TempSheet.sl, 0 as zje, "
                          "trim(TempSheet.bz) as bz, 1 as dzl, '' as p_gn, PartBasic.Kc_SP, TempSheet.Auto_ID") +
           TransferLineProductJoin(id);
}

QString TransferStateSql(const QString& id)
{
    // max() alone would return one null row for an unknown id; the having clause removes it.
    return QStringLiteral("select max(SaveZT) as SaveZT from TempSheet where id = %1 and zt = 78 having count(*) > 0").arg(QuotedStr(id));
}

QString RejectTransferSql(const QString& id, const QString& reason)
{
    // Requiring SaveZT = 0 means a transfer already passed or rejected is left unchanged. Both
    // values go into one arg() call, so a "%2" typed in the reason is not taken for a placeholder.
    return QStringLiteral("update TempSheet set SaveZT = 2, InvoiceNO = %1 where id = %2 and zt = 78 and SaveZT = 0")
        .arg(QuotedStr(reason), QuotedStr(id));
}

#pragma once
// The statements of the shift screens: the operator's till sales (numbers beginning "LS") between two
// times "yyyy-mm-dd hh:mm:ss" compared as text with Date_Time. They run through the dual-mode
// gateway, so the same text reads the server online and the local file offline (SQLite 3.15 forms).
// Returns taken at the till are sale lines with negative quantities: they reduce every sum.
#include <QString>
#include <QStringList>

struct TShiftFilter {
    QString operatorName;
    QString from, to;      // "yyyy-mm-dd hh:mm:ss"
    QString search;        // part of a number, product or member; empty: none
    QStringList classCodes; // the chosen class and every class below it; empty: all classes
    // The statements read the till's local file (offline): the sales list carries each sale's upload
    // state, sczt "已上传" or "未上传", and Upload_Note, why the last upload left it pending (or what
    // the server found when it took it); a sale's other number is the server's (Server_ID) instead of
    // the till's own (POS_ID).
    bool localFile = false;
};

// "销售单查询": the sales (PJ_CK, Dj_zt 1), newest first; the search finds a sale by either of its
// numbers.
QString ShiftSalesSql(const TShiftFilter& f);
// "销售商品汇总": the sold lines (StockChange kind 4) summed per product, unit and class: xssl, xsje.
QString ShiftProductSummarySql(const TShiftFilter& f);
// "销售商品流水表": the sold lines one by one, newest first.
QString ShiftSoldLinesSql(const TShiftFilter& f);

// The handover's three result sets (no search and no class filter).
// Totals, one row: ys, ss, yh, xj, czk, xyk, djq, jf, zfb, wx, qt1, qt2.
QString HandoverTotalsSql(const TShiftFilter& f);
// Per product: P_ID, P_Name, P_Type, P_Brand, P_Unit, zsl, zje.
QString HandoverSummarySql(const TShiftFilter& f);
// The sold lines: id, Zt, Ztsm, P_ID, P_Name, P_Unit, Dj, sl, zhj, zje, dzl, Date_Time, U_Name, W_Name,
// DW_Name, DW_id, Personnel_Name.
QString HandoverLinesSql(const TShiftFilter& f);

#pragma once
// The header records the document, voucher and member screens fill before they call a print routine
// (document_print.h, member_receipts.h), and that the loaders fill from the server. A record is a plain
// value: the caller fills what it knows, leaves the rest empty or 0; the routines take it read-only.
// Money is held exactly, as the amount times 10,000. Balance texts (ghsqk, khqk) carry their own label:
// "我方欠款：12.50".
#include "engine/common/money.h"

#include <QString>

#include <vector>

using TMoney = engine::Money;

// Header of a purchase-side document: goods receipt, purchase return, purchase order.
struct TPrintrk {
    QString ghsid;      // supplier id (not printed)
    QString ghsmc;      // 供货商
    QString lxr;        // 联系人
    QString lxdh;       // 联系电话
    QString lxdz;       // 联系地址
    QString djrq;       // 日期
    QString djid;       // 单号; empty for an unsaved document printed from its screen
    QString ckmc;       // 收货仓库
    QString jbr;        // 经办人
    TMoney dhje;        // 订货金额 (orders)
    TMoney ydje;        // 预付订金 (orders)
    QString ghsqk;      // 供货商欠款: "我方欠款：" / "我方预付：" + amount
    QString fkfs;       // 结算方式
    QString jrrq;       // ledger date (not printed)
    QString bz;         // 备注
    QString czy;        // 操作员
    TMoney yfje;        // 应付金额 (receipt) / 应收金额 (return)
    TMoney sfje;        // 实付金额 / 实收金额
    TMoney yhje;        // 优惠金额
    TMoney yfk;         // 预付款扣除
    TMoney qkje;        // 欠款金额: due - paid - discount - prepayment deducted
    QString fph;        // 发票号
};

// Header of a sale-side document: sale, sales return, sales order, exchange.
struct TPrintck {
    QString khid;       // customer id (not printed)
    QString khmc;       // 客户
    QString lxr;
    QString lxdh;
    QString lxdz;
    QString djrq;
    QString djid;
    QString ckmc;       // 出货仓库 (sale, order) / 收货仓库 (return)
    QString jbr;
    TMoney dhje;
    TMoney ydje;
    QString khqk;       // 客户欠款: "客户欠款：" / "客户预付：" + amount
    QString fkfs;
    QString jrrq;
    QString bz;
    QString czy;
    TMoney yfje;        // 应收金额 (sale) / 应付金额 (return)
    TMoney sfje;
    TMoney yhje;
    TMoney yfk;
    TMoney qkje;
    QString fph;
    // The exchange only.
    QString ckmc_t;     // 退回仓库
    QString ckmc_s;     // 换出仓库
    int hhfkzt = 0;     // 0 the customer pays the difference, 1 the customer is refunded
    TMoney hh_tje;      // 退回总额
    TMoney hh_sje;      // 换出总额
};

// Customer receipt voucher.
struct TPrint_Khskd {
    QString bz;         // 附加内容
    TMoney Skje;        // 金额大写 / 金额小写
    QString khmc;       // 付款单位 (the payer)
    QString ygmc;       // 经办人
    QString fkfs;       // 结算方式
    QString u_name;     // 操作员
    QString rq;         // 收款日期
};

// Supplier payment voucher.
struct TPrint_Ghsfkd {
    QString bz;
    TMoney fkje;
    QString ghsmc;      // 收款单位 (the payee)
    QString ygmc;
    QString fkfs;
    QString u_name;
    QString rq;         // 付款日期
};

// Loss report or overflow report.
struct TPrint_Kcbs_by {
    QString bz;         // not printed (a loader fills it from the lines' InvoiceNO)
    QString djid;
    QString ckmc;       // 报损仓库 / 报溢仓库
    QString ygmc;       // 经办人
    QString u_name;
    QString rq;
};

// Stock transfer.
struct TPrint_Kcdb {
    QString bz;
    QString djid;
    QString ckmc1;      // 发货仓库
    QString ckmc2;      // 收货仓库
    QString ygmc;
    QString u_name;
    QString rq;
};

// One item returned on a counted-service refund: what the refund dialog's line holds.
struct TPrint_HyjcItem {
    QString P_id;
    QString p_name;
    int Tcs = 0;        // times returned
};

// Member receipt on the receipt printer: stored-value top-up or counted-service fee or refund.
struct TPrint_Hycz {
    QString hykh;       // 会员编号
    QString hymc;       // 会员名称
    QString rq;         // 充值时间 / 交费时间
    TMoney knje;        // 卡内余额 after the operation
    TMoney czje;        // 交费金额 (top-up)
    TMoney yhje;        // 赠送金额 (top-up)
    QString czy;
    QString fkfs;
    QString bz;
    TMoney Ysje;        // amount due for counted services; below 0 marks a refund
    TMoney Ssje;        // amount received or paid back
    QString ID;         // counted-service document whose item lines the receipt lists
    bool CzkFk = false; // paid from (or refunded to) the stored-value card
    // A refund receipt lists these items with their returned counts; without them it lists the
    // document's items from the server with no count.
    std::vector<TPrint_HyjcItem> Tcs;
};

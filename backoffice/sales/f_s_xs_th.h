#pragma once
// TF_S_XS_TH "销售及退货查询": the posted sales and sales returns as documents, per product, as the
// flow of lines and per product class (TDocumentQuery on the sales ledger). Opened by a sales return
// as the picker of the sale it returns.
#include "backoffice/queries/document_query.h"

class TF_S_XS_TH : public TDocumentQuery {
    Q_OBJECT
public:
    TF_S_XS_TH();
    ~TF_S_XS_TH() override;

    // The names the sales query gives the shared data sets and controls.
    TClientDataSet& CDS_XSTHD = Documents;
    TClientDataSet& CDS_XSTHD_mx = Lines;
    TClientDataSet& CDS_XTHZ = Summary;
    TClientDataSet& CDS_XTLS = Flow;
    TClientDataSet& ClientDataSet1 = Classes;
    QComboBox*& AdvComboBox_fd = BranchCombo;
    QComboBox*& AdvComboBox_ck = WarehouseCombo;
    QComboBox*& AdvComboBox_jbr = ClerkCombo;
    QLineEdit*& AdvEditBtn2 = PartnerBox;
    QLineEdit*& AdvEditBtn1 = ClassBox;
    QLineEdit*& AdvEdit1 = TextBox;
};

extern TF_S_XS_TH* F_S_XS_TH;

const TDocumentQuerySide& SalesQuerySide();

#pragma once
// TF_P_RKTH "进退货查询": the posted goods receipts and purchase returns as documents, per product, as
// the flow of lines and per product class (TDocumentQuery on the purchase ledger). Opened by a
// purchase return as the picker of the receipt it returns.
#include "backoffice/queries/document_query.h"

class TF_P_RKTH : public TDocumentQuery {
    Q_OBJECT
public:
    TF_P_RKTH();
    ~TF_P_RKTH() override;

    TClientDataSet& CDS_DJ = Documents;
    TClientDataSet& CDS_DJ_MX = Lines;
    TClientDataSet& CDS_HZ = Summary;
    TClientDataSet& CDS_LS = Flow;
    TClientDataSet& CDS_FL = Classes;
    QComboBox*& AdvComboBox_Fd = BranchCombo;
    QComboBox*& AdvComboBox_ck = WarehouseCombo;
    QComboBox*& AdvComboBox_jbr = ClerkCombo;
    QLineEdit*& AdvEditBtn_ghs = PartnerBox;
    QLineEdit*& AdvEditBtn_splx = ClassBox;
    QLineEdit*& AdvEdit_cx = TextBox;
};

extern TF_P_RKTH* F_P_RKTH;

const TDocumentQuerySide& ReceiptQuerySide();

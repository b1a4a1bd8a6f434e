#pragma once
// TF_P_TH "商品退货" (采购退货): goods sent back to one supplier out of one warehouse, usually against a
// posted goods receipt, saved temporarily or posted. The document entry form (TDocumentScreen) on the
// purchase side with the other sign: the supplier without a prepayment deduction, goods leaving the
// chosen warehouse from a batch in stock, what the supplier pays back; an amount left owing below 0
// is refused.
#include "backoffice/documents/document_screen.h"

class TF_P_TH : public TDocumentScreen {
    Q_OBJECT
public:
    TF_P_TH();
    ~TF_P_TH() override;

    QString& GhsID = PartnerID;
    QString& TH_ID = OrderNumber; // the goods receipt returned against
    QString& Temp_ID = TempNumber;
    TClientDataSet& CDS_TH = Lines;
    QLineEdit*& AdvEdit_ghsmc = PartnerBox;
    QLabel*& Label_qk = BalanceLabel;
    QLineEdit*& AdvEdit_ghsqk = BalanceBox;
    QLineEdit*& AdvEdit_ysje = DueBox;
    QLineEdit*& AdvEdit_ssje = PaidBox;
    QLineEdit*& AdvEdit_fph = AdvEdit_fp;

    void SelectGhs(const QString& id);
    void SelectPartner(const QString& id) override { SelectGhs(id); }
    void FindSupplier();
    void AddGoods() override;
    void TakeQuickEntryRow() override;
    void PrintDocument() override;
    // The lines come out of the chosen warehouse: it is asked for first.
    void ImportExcel() override;
    // "打开入库单": the receipt and return query as the picker of the receipt to return.
    void OpenReceipt();
    void LoadReceipt(const TClientDataSet& document);

protected:
    void FindPartner() override { FindSupplier(); }
    QString QuickEntrySql(const QString& likePattern) const override;
    bool QuickEntryNeedsWarehouse() const override { return true; }
    bool FinalSave() override;
    // A return left owing below 0 is refused, and so is one that sends back more than its receipt brought in.
    bool ConfirmOwed() override;
    QString FinalOldId() const override { return TempNumber; }
    // A temporary return keeps no receipt: the receipt may get another return meanwhile, and the
    // continued return is one of its own.
    QString TemporarySourceId() const override { return QString(); }

private:
    void BuildReturnControls();
    bool WarehouseChosen();
};

extern TF_P_TH* F_P_TH;

#pragma once
// TF_P_Purchase "商品入库单": goods bought from one supplier into one warehouse, saved temporarily or
// posted. The document entry form (TDocumentScreen) on the purchase side: the supplier with its
// prepayment ticked for deduction, goods coming in with their expiry date, purchase prices, the
// three answers of the posting, and the barcode labels of the goods received.
#include "backoffice/documents/document_screen.h"

class TF_P_Purchase : public TDocumentScreen {
    Q_OBJECT
public:
    TF_P_Purchase();
    ~TF_P_Purchase() override;

    // The names the receipt gives the shared state and controls.
    QString& GhsID = PartnerID;
    QString& CGDD_ID = OrderNumber;
    QString& Temp_ID = TempNumber;
    TClientDataSet& CDS_RK = Lines;
    QLineEdit*& AdvEdit_ghsmc = PartnerBox;
    QLabel*& Label_qk = BalanceLabel;
    QLineEdit*& AdvEdit_qk = BalanceBox;
    QLineEdit*& AdvEdit_yfje = DueBox;
    QLineEdit*& AdvEdit_sfje = PaidBox;

    QCheckBox* CheckBox4; // 保存后打印条码

    void SelectGhs(const QString& id);
    void SelectPartner(const QString& id) override { SelectGhs(id); }
    // "查找供货商": the supplier picker; on OK the chosen supplier is loaded.
    void FindSupplier();
    void AddGoods() override;
    void TakeQuickEntryRow() override;
    // "打印单据": the receipt on the screen, with preview.
    void PrintDocument() override;
    // "单据设置": the receipt's print template in the report designer.
    void DesignTemplate();
    // After a final save with "保存后打印条码": asks, then previews the labels of the lines.
    void PrintLabels();

protected:
    void FindPartner() override { FindSupplier(); }
    QString QuickEntrySql(const QString& likePattern) const override;
    bool FinalSave() override;
    std::unique_ptr<TOrderScreen> NewOrderPicker() const override;
    void ClearExtras() override;

private:
    void BuildReceiptControls();
};

extern TF_P_Purchase* F_P_Purchase;

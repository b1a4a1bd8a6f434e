#pragma once
// TF_S_XS "商品销售": goods sold to one customer out of one warehouse, saved temporarily or posted.
// The document entry form (TDocumentScreen) on the sales side: the customer with its price kind and
// discount, goods going out of the chosen warehouse with their expiry batch, line rates, the
// whole-document discount, the repayment date and the customer's text message.
#include "backoffice/documents/document_screen.h"
#include "backoffice/sales/customer_details.h"

class TF_S_XS : public TDocumentScreen, public TCustomerDetails {
    Q_OBJECT
public:
    TF_S_XS();
    ~TF_S_XS() override;

    // The names the sale gives the shared state and controls.
    QString& KhID = PartnerID;
    QString& XSDD_ID = OrderNumber;
    QString& Temp_id = TempNumber;
    TClientDataSet& CDS_XS = Lines;
    QLineEdit*& AdvEdit_khmc = PartnerBox;
    QLabel*& Label_khqk = BalanceLabel;
    QLineEdit*& AdvEdit_khqk = BalanceBox;
    QLineEdit*& AdvEdit_ysje = DueBox;
    QLineEdit*& AdvEdit_ssje = PaidBox;

    int khmrsj = 0;
    engine::Money xszk = engine::Money::fromUnits(1);
    QString lxdz;

    QCheckBox* CheckBox_hk;
    QDateEdit* DateTimePicker_hkrq;

    void SelectKH(const QString& id);
    void SelectPartner(const QString& id) override { SelectKH(id); }
    // "查找客户": the customer picker; on OK the chosen customer is loaded.
    void FindCustomer();
    void Update_Bdzk(double rate);
    void AddGoods() override;
    void TakeQuickEntryRow() override;
    void WholeDocumentDiscount();
    // "打印单据": the sale on the screen, with preview.
    void PrintDocument() override;
    // The customer's balance once this sale is booked, as the printed sale shows it.
    QString BalanceAfterSale() const { return BalanceAfterDocument(); }

protected:
    void FindPartner() override { FindCustomer(); }
    std::optional<engine::Money> LastPartnerPrice(const QString& productId) const override;
    QString QuickEntrySql(const QString& likePattern) const override;
    bool QuickEntryNeedsWarehouse() const override { return true; }
    bool FinalSave() override;
    std::unique_ptr<TOrderScreen> NewOrderPicker() const override;
    void ClearExtras() override;

private:
    void BuildSaleControls();
    void SendCustomerMessage();
};

extern TF_S_XS* F_S_XS;

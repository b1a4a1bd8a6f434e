#pragma once
// TF_S_XSTH "销售退货": goods a customer brings back into one warehouse, freely or against a posted
// sale, saved temporarily or posted. The document entry form (TDocumentScreen) on the sales side with
// the other sign: the customer with its price kind and discount, goods coming back with their expiry,
// line rates, what the shop pays back, no prepayment deduction; an amount left owing below 0 is
// refused.
#include "backoffice/documents/document_screen.h"
#include "backoffice/sales/customer_details.h"

class TF_S_XSTH : public TDocumentScreen, public TCustomerDetails {
    Q_OBJECT
public:
    TF_S_XSTH();
    ~TF_S_XSTH() override;

    // The names the return gives the shared state and controls.
    QString& KhID = PartnerID;
    QString& TH_ID = OrderNumber; // the sale returned against: sent as TH_ID, kept as DD_ID when saved temporarily
    QString& Temp_ID = TempNumber;
    TClientDataSet& CDS_XSTH = Lines;
    QLineEdit*& AdvEdit_khmc = PartnerBox;
    QLabel*& Label_khqk = BalanceLabel;
    QLineEdit*& AdvEdit_khqk = BalanceBox;
    QLineEdit*& AdvEdit_yfje = DueBox;
    QLineEdit*& AdvEdit_sfje = PaidBox;
    QLineEdit*& AdvEdit_fph = AdvEdit_fp;

    int khmrsj = 0;
    engine::Money xszk = engine::Money::fromUnits(1);
    QString lxdz;

    void SelectKH(const QString& id);
    void SelectPartner(const QString& id) override { SelectKH(id); }
    void FindCustomer();
    void AddGoods() override;
    void TakeQuickEntryRow() override;
    void WholeDocumentDiscount();
    void PrintDocument() override;
    // "打开销售单": the sales query as the picker of the sale to return; its lines come at its rates.
    void OpenSale();
    // Loads the chosen sale of the query's documents: the customer, header, lines and TH_ID.
    void LoadSale(const TClientDataSet& document);

protected:
    void FindPartner() override { FindCustomer(); }
    std::optional<engine::Money> LastPartnerPrice(const QString& productId) const override;
    QString QuickEntrySql(const QString& likePattern) const override;
    bool FinalSave() override;
    // A return left owing below 0 is refused, and so is one that takes back more than its sale has left.
    bool ConfirmOwed() override;
    QString FinalOldId() const override { return TempNumber; }

private:
    void BuildReturnControls();
};

extern TF_S_XSTH* F_S_XSTH;

// The lines of a posted sale as a return takes them back: quantity 0 left out, each line's amount at
// its own rate (what the customer paid).
QString SaleLinesToReturnSql(const QString& saleId);

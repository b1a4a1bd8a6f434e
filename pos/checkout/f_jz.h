#pragma once
// TF_jz "结帐窗口(结账快捷键：F5或小键盘+)": the checkout of the sale on the sales screen. It proposes how
// the member's stored value and the cash cover the rounded amount due, lets the cashier split the
// payment over cash, stored value, bank card, voucher and points (or take an other payment, F6 to F9),
// and checks the split before it closes with OK. jz() opens it and posts the sale it returns.
#include "engine/common/money.h"
#include "pos/checkout/checkout_record.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

// The QR-code payment (Alipay, WeChat Pay; the sales screen sets QrCheckout of qr_orders.h): takes the
// amount, returns true with the order number when paid. Unset: the two buttons do nothing.
// The kind may come back changed: an order of the sale paid by the other QR kind.
using TQrPayment = std::function<bool(TPayKind& kind, engine::Money amount, QString& orderNo)>;
void SetQrPayment(TQrPayment payment);
// Asked before the sale is paid otherwise (counter payment, other payment 1 and 2): false keeps the
// window open (a QR order of the sale is paid or of unknown result). Unset: always allowed.
using TQrOtherPaymentCheck = std::function<bool()>;
void SetQrOtherPaymentCheck(TQrOtherPaymentCheck check);

// The till's money filter on a key typed into an amount box: true when the key is to be dropped (the
// typed character replaces the selection, so the filter judges the text without it).
bool TillMoneyKeyRefused(const QLineEdit& box, const QKeyEvent& key);

class TF_jz : public QDialog {
    Q_OBJECT
public:
    explicit TF_jz(QWidget* parent = nullptr);
    ~TF_jz() override;

    // Fills the window for a sale: the amount due, the member (balance and points) when there is one.
    void Start(engine::Money due, bool member, engine::Money memberBalance, int memberPoints);
    // The record of the checkout once the window returned OK.
    TJZ Record() const;

    engine::Money ysje, ssje, yhje;
    int Fkfs_Zt = 0;
    QString Fkbz;

    QLabel *Label_ysje, *Label_ssje, *Label_yhje, *Label_zlje; // the four large figures
    QLabel* Label_zlsm; // the change's caption: "找零金额：", on a refund "退还现金："
    QLineEdit *AdvEdit_xj, *AdvEdit_czk, *AdvEdit_xyk, *AdvEdit_djq, *AdvEdit_jf, *AdvEdit_yh;
    QLabel* Label_ts; // the hint below the fields
    QCheckBox* CheckBox1;
    QPushButton *Button1, *Button2; // 确定(F5), 取消(Esc)
    QGroupBox* GroupBox_qt;
    QPushButton *Button_zfb, *Button_wx, *Button_qt1, *Button_qt2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void BuildKeys();
    QLineEdit* NewMoneyField(const char* name);
    QList<QLineEdit*> Fields() const;
    void MoveField(QLineEdit* from, int step);
    void PaymentChanged();
    void RecomputeFigures();
    void FieldEntered(QLineEdit* field);
    void Confirm();
    void OtherPayment(TPayKind kind);
    TCheckoutEntry Entry() const;
    void Focus(TCheckoutField field);

    bool member_ = false;
    engine::Money knje_;
    int hyjf_ = 0;
};

extern TF_jz* F_jz;

// The checkout routine of the sales screen: nothing on an empty sale; else the window, then the posting
// of the record online (Net_zt 1) or offline (Net_zt 2).
void jz(TForm1& form);

#pragma once
// TF_PaySetup "支付设置": the [DkPay] settings of QR-code payments, for "admin" only (from the receipt
// and device settings). Three pages: Alipay and WeChat Pay (switch, record-only switch, merchant fields
// and a test charge) and the gateway's own receipt printing. The application ids, the merchant number
// and the key are stored scrambled with the shared scrambler and never written to a log; the key is
// typed behind a mask. The private key file chosen is copied beside the program as
// "rsa_private_key.pem", readable by its owner only.
#include "platform/payment/qr_payment.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TF_PaySetup : public QDialog {
    Q_OBJECT
public:
    explicit TF_PaySetup(QWidget* parent = nullptr);

    // One payment kind's page.
    struct TKindPage {
        TQrKind kind;
        QWidget* page = nullptr;
        QCheckBox* on = nullptr;          // 启动…支付功能
        QCheckBox* recordOnly = nullptr;  // 只使用…结账功能，不启用扫码支付
        std::vector<QLineEdit*> fields;   // in the order of their checks and of Enter
        QLineEdit* testAmount = nullptr;  // 付款金额：
        QLineEdit* testCode = nullptr;    // 扫描或输入付款码：
        QPushButton* test = nullptr;      // 测试支付
    };
    QTabWidget* PageControl1;
    TKindPage Alipay, WeChat;
    // 打印设置
    QCheckBox* CheckBox_xp;   // 支付成功后打印小票
    QComboBox* ComboBox_print;
    QCheckBox* CheckBox_qz;   // 自动切纸
    QLineEdit *Edit_mdid, *Edit_mdmc;
    QSpinBox *SpinEdit_fs, *SpinEdit_kh;
    QPushButton *Button1, *Button2; // 保存, 退出(Esc)

    // The checks and the writing of every page; false (the message shown, its page and field focused)
    // when a check failed.
    bool SaveSettings();

private:
    void BuildKindPage(TKindPage& page);
    QWidget* BuildPrintPage();
    void Load();
    bool Check(const TKindPage& page);
    void SaveKind(class TIniFile& ini, const TKindPage& page);
    void TestCharge(TKindPage& page);
    void Refuse(QWidget* page, QWidget* field, const QString& text);
};

#pragma once
// TSettlementVoucher: the receipt voucher TF_SK_SKD and the payment voucher TF_FK_FKD, one dialog:
// the partner's balance and open documents, the ticked documents' total as the amount, the checks
// of the amount and the discount against that total, the confirmation and one server call; the
// server allocates the money and keeps any excess as the partner's credit. The two sides differ
// only in their texts, control names and queries (TVoucherSide).
#include "common/data/client_data_set.h"
#include "engine/common/money.h"

#include <QDialog>
#include <QList>

namespace engine::posting { struct SettlementSide; }

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBGridEh;
class TPartnerQuickPicker;
struct TQuickPickerSide;

struct TVoucherSide;

class TSettlementVoucher : public QDialog {
    Q_OBJECT
public:
    ~TSettlementVoucher() override;

    // The chosen partner's id: set by loading a partner, never by typing into the name box.
    QString PartnerID;
    TClientDataSet CDS_mx; // the partner's open documents with their ticks fk_zt
    TClientDataSet CDS_DJ; // the header row built at save time

    QGroupBox* RzGroupBox1;
    QLineEdit* AdvEdit1;       // the partner's name
    QPushButton* PartnerButton; // opens the picker
    TPartnerQuickPicker* PartnerPicker;
    QLineEdit* AdvEdit2;       // 联系电话
    QLineEdit* AdvEdit3;       // 联系人
    QLineEdit* BalanceDue;     // AdvEdit_ys / AdvEdit4
    QLineEdit* BalancePaid;    // AdvEdit_ss / AdvEdit5
    QLineEdit* BalanceDiscount; // AdvEdit_yh / AdvEdit6
    QLineEdit* BalancePrepaid; // AdvEdit_yfk / AdvEdit13
    QLabel* BalanceLabel;      // 客户欠款：/ 客户预付： (我方...)
    QLineEdit* BalanceOpen;    // AdvEdit_qk / AdvEdit7
    QGroupBox* RzGroupBox2;
    QLabel* Label2;            // 共选择了N个单据
    QLabel* Label3;
    QLabel* Label4;            // total open of the list
    QLabel* Label6;
    QLabel* Label7;            // total open of the ticked documents
    QDateEdit* DateTimePicker_rq;
    QLineEdit* AmountBox;      // AdvEdit_skje / AdvEdit_fkje
    QComboBox* AdvComboBox_fkfs;
    QComboBox* AdvComboBox_jbr;
    QLineEdit* AdvEdit_yhje;
    QLineEdit* AdvEdit_bz;
    QGroupBox* RzGroupBox3;
    TDBGridEh* DBGridEh2;
    QCheckBox* CheckBox3;      // 选择全部欠款单据
    QPushButton* Button1;      // 设计收款单 / 设计付款单
    QPushButton* Button2;      // 保存(F5)
    QPushButton* Button3;      // 取消(Esc)
    QCheckBox* CheckBox1;      // 保存后打印付款单

    const TVoucherSide& Side() const { return side_; }
    // Loads the partner of that id: name, contacts, balance, open documents; resets the figures.
    void LoadPartner(const QString& id);
    // The partner quick picker with every active partner; the row taken is loaded.
    void FindPartner();
    // Ticks or unticks one listed document (as a click on its check box does).
    void SetTicked(int row, bool ticked);
    void Save();
    // The ticked documents' count and total open amount.
    int TickedCount() const;
    engine::Money TickedTotal() const;

protected:
    TSettlementVoucher(const TVoucherSide& side, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void DeclareKeys();
    void LoadLists();
    void TicksChanged();
    bool LoadBalance(const QString& id);
    void LoadOpenDocuments(const QString& id);
    bool Checks(engine::Money& amount, engine::Money& discount);
    bool Post(engine::Money amount, engine::Money discount);
    void PrintVoucher(engine::Money amount);
    void Refuse(const QString& message, QWidget* focus);

    const TVoucherSide& side_;
    QString docKey_;
    bool bulkTicking_ = false;
};

// What tells the receipt voucher from the payment voucher.
struct TVoucherSide {
    const engine::posting::SettlementSide& posting;
    const char* formName;        // F_SK_SKD / F_FK_FKD
    const char* caption;         // 收款单 / 付款单
    const char* partnerGroup;    // 客户信息 / 供货商信息
    const char* partnerLabel;    // 客户名称： / 供货商名称：
    const char* balanceNames[5]; // due, paid, discount, prepaid, open
    const char* balanceLabels[4];
    const char* debtLabel;       // 客户欠款： / 我方欠款：
    const char* creditLabel;     // 客户预付： / 我方预付：
    const char* voucherGroup;    // 收款单内容 / 付款单内容
    const char* dateLabel;       // 收款日期： / 付款日期：
    const char* amountName;      // AdvEdit_skje / AdvEdit_fkje
    const char* amountLabel;     // 收款金额： / 付款金额：
    const char* documentsGroup;
    const char* designCaption;   // 设计收款单 / 设计付款单
    const char* templateName;    // skd / fkd
    const char* excessQuestion;
    const char* confirmText;     // the first line of the confirmation
    const char* discountUnit;    // what follows the discount in the confirmation ("" / "元")
    // The partner: its table's name, id, linkman and telephone columns, and the open-documents query
    // up to the quoted id.
    const char* partnerQuery;
    const char* openDocumentsQuery;
    const char* openDocumentsKinds;
    const char* gridPaid;        // SS_je / T_SF_je
    const char* gridDiscount;    // YH_je / T_YH_je
    int settlementSide;          // Load_Settlement: 1 sale side, 0 purchase side
    bool sharedGridStyling;      // the payment voucher's grid takes SetDBGrid
    bool clerkEnterToDiscount;   // Enter in the clerk combo: to the discount (payment) or the remark
    const TQuickPickerSide& (*quickPicker)(); // the partner box's quick picker
};

#pragma once
// TF_Hygl_HyjcAdd "会员计次交费" (uses of service products bought) and TF_Hygl_HyjcDec "会员计次退费"
// (unused uses given back): one dialog, the differences in one row of the side table. The grid takes
// the counts and remarks; the amounts follow them; "确定(F5)" sends the header and every line.
#include "common/data/client_data_set.h"
#include "engine/common/money.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGridEh;

struct TCountedServiceSide;

class TCountedServiceDialog : public QDialog {
    Q_OBJECT
public:
    void SetMember(const QString& id, const QString& name, const QString& type, engine::Money balance);
    // Whether the money went through the member's stored value (to pay or to be refunded).
    bool UsedStoredValue() const;

    TClientDataSet CDS_Mx;
    QLabel* Label_hyid;
    QLabel* Label_hymc;
    QLabel* Label_hylx;
    QLabel* Label_knje;
    QLineEdit* Edit1;          // 商品编号或名称：
    TDBGridEh* DBGridEh1;
    QLineEdit* Edit_ys;        // 应收金额： / 应退金额： (read-only)
    QLineEdit* Edit_ss;        // 实收金额： / 实退金额：
    QComboBox* AdvComboBox_Fkfs;
    QToolButton* SpeedButton1; // adds a payment method
    QLineEdit* Edit_bz;        // 收款备注： / 退款备注：
    QCheckBox* CheckBox_Czk;   // 使用储值卡付款 / 金额退到储值卡中
    QPushButton* Button1;      // 确定(F5)
    QPushButton* Button2;      // 退出(Esc)
    QCheckBox* CheckBox1;      // 保存后打印小票
    QLabel* Label_Print;       // 打印设置

    void Save();

protected:
    TCountedServiceDialog(const TCountedServiceSide& side, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    void BuildLines();
    void LoadLines();
    void CheckLine(TClientDataSet& line);
    void UpdateTotals();
    void FilterLines();
    bool CheckSave();
    engine::Packet HeaderPacket(engine::Money due, engine::Money paid) const;
    void PrintReceipt(const QString& number, engine::Money due, engine::Money paid);

    const TCountedServiceSide& side_;
    QString memberId_;
    QString docKey_; // the key of the purchase or refund on the dialog: kept across its retries, new for another member
    engine::Money balance_;
    bool loaded_ = false;
};

class TF_Hygl_HyjcAdd : public TCountedServiceDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_HyjcAdd(QWidget* parent = nullptr);
    ~TF_Hygl_HyjcAdd() override;
};

class TF_Hygl_HyjcDec : public TCountedServiceDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_HyjcDec(QWidget* parent = nullptr);
    ~TF_Hygl_HyjcDec() override;
};

extern TF_Hygl_HyjcAdd* F_Hygl_HyjcAdd;
extern TF_Hygl_HyjcDec* F_Hygl_HyjcDec;

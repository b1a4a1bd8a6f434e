#pragma once
// TF_Set_SettlementAdd "付款方式": one payment method (which is also a cash or bank account), new
// (T_ZT 1) or changed (T_ZT 2). The dialog saves through Update_Settlement itself; screens that only
// add a method show it with T_ZT 1 and read the new name from AdvEdit1 and the on-account default of
// their side from CheckBox_jhqk (purchase) or CheckBox_xsqk (sales) after OK.
#include "engine/packet/packet.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TF_Set_SettlementAdd : public QDialog {
    Q_OBJECT
public:
    explicit TF_Set_SettlementAdd(QWidget* parent = nullptr);
    ~TF_Set_SettlementAdd() override;

    int T_ZT = 1;           // 1 new, 2 change
    QString Old_Settlement; // the name before the change

    QLineEdit* AdvEdit1;          // 付款方式
    QLineEdit* AdvEdit2;          // 期初金额, two decimals
    QCheckBox* CheckBox_jhqk;     // 进货时默认为欠款
    QCheckBox* CheckBox_xsqk;     // 销售时默认为欠款
    QPushButton* Button1;         // 保存
    QPushButton* Button2;         // 退出

    void Save();
    // The packet of Update_Settlement from the boxes.
    engine::Packet SettlementPacket() const;
};

extern TF_Set_SettlementAdd* F_Set_SettlementAdd;

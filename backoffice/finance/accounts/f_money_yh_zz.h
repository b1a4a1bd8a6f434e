#pragma once
// TF_Money_Yh_Zz "转账": a transfer from one account to another; a change carries the transfer's
// number in Hint.
#include "engine/packet/packet.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TF_Money_Yh_Zz : public QDialog {
    Q_OBJECT
public:
    explicit TF_Money_Yh_Zz(QWidget* parent = nullptr);
    ~TF_Money_Yh_Zz() override;

    QString Hint;
    QString DocKey; // the key of the transfer this dialog saves: made with the dialog, kept across its retries
    QComboBox* AdvComboBox1; // 出款账户：
    QComboBox* AdvComboBox3; // 入款账户：
    QLineEdit* AdvEdit1;     // 出款金额：
    QComboBox* AdvComboBox2; // 经办人：
    QDateEdit* DateTimePicker1;
    QLineEdit* Edit1;        // 备注信息：
    QPushButton* Button1;    // 保存
    QPushButton* Button2;    // 退出

    engine::Packet TransferPacket() const;
    void Save();
};

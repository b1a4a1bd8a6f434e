#pragma once
// TF_Money_Yh_Crk "出款" / "入款": one withdrawal (Tag 1) or deposit (Tag 2) of an account. A change
// carries the movement's number in Hint and its previous signed amount in T_je.
#include "engine/common/money.h"
#include "engine/packet/packet.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TF_Money_Yh_Crk : public QDialog {
    Q_OBJECT
public:
    // tag 1: a withdrawal, 2: a deposit.
    TF_Money_Yh_Crk(int tag, QWidget* parent = nullptr);
    ~TF_Money_Yh_Crk() override;

    int Tag;
    QString DocKey; // the key of the movement this dialog saves: made with the dialog, kept across its retries
    QString Hint;        // the movement's number; empty for a new one
    engine::Money T_je;  // the movement's previous signed amount
    QGroupBox* GroupBox1;
    QComboBox* AdvComboBox1;   // 账户名称：
    QToolButton* SpeedButton1; // the payment methods
    QLabel* Label2;            // the amount's label
    QLineEdit* AdvEdit1;       // the amount
    QComboBox* AdvComboBox2;   // 经办人：
    QDateEdit* DateTimePicker1;
    QLineEdit* Edit1;          // 备注信息：
    QPushButton* Button1;      // 保存
    QPushButton* Button2;      // 退出

    engine::Packet MovementPacket() const;
    void Save();

private:
    void EditPaymentMethods();
};

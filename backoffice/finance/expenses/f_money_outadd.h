#pragma once
// TF_Money_OutAdd "添加支出费用" and TF_Money_InAdd "添加其它收入": enter or change one expense or one
// other-income record. The record's id travels in Tag (0 for a new record). The name, employee and
// method combos choose again what SysSetup.ini remembers under the dialog's form name.
#include "backoffice/finance/expenses/money_entry_twins.h"
#include "engine/packet/packet.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TF_Money_OutAdd : public QDialog {
    Q_OBJECT
public:
    explicit TF_Money_OutAdd(QWidget* parent = nullptr) : TF_Money_OutAdd(kExpenseTwin, parent) {}
    ~TF_Money_OutAdd() override;

    const TMoneyEntryTwin& Twin;
    qint64 Tag = 0;
    QString DocKey; // the key of the record this dialog saves: made with the dialog, kept across its retries
    QGroupBox* GroupBox1;
    QComboBox* AdvComboBox1;  // the item name
    QToolButton* SpeedButton1; // the names list
    QLineEdit* AdvEdit1;      // the amount
    QComboBox* AdvComboBox2;  // 经办人：
    QComboBox* AdvComboBox3;  // the method
    QDateEdit* DateTimePicker1;
    QLineEdit* Edit1;         // 备注：
    QPushButton* Button1;     // 保存
    QPushButton* Button2;     // 退出

    // A change: the caption and the record's fields (a date that does not parse leaves today).
    void ShowRecord(qint64 id, const QString& name, const QString& amount, const QString& remark, const QString& handler,
                    const QString& method, const QString& date);
    engine::Packet RecordPacket() const;
    void Save();

protected:
    TF_Money_OutAdd(const TMoneyEntryTwin& twin, QWidget* parent);
};

class TF_Money_InAdd : public TF_Money_OutAdd {
    Q_OBJECT
public:
    explicit TF_Money_InAdd(QWidget* parent = nullptr) : TF_Money_OutAdd(kIncomeTwin, parent) {}
};

// The dialog of the twin (an expense or an other-income dialog).
TF_Money_OutAdd* NewMoneyEntryDialog(const TMoneyEntryTwin& twin, QWidget* parent);

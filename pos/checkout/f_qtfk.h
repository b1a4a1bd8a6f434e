#pragma once
// TF_Qtfk "其它支付1": an other payment (other payment 1 or 2) takes the whole amount; the cashier types
// a remark (at most 20 characters, what the sale's header keeps) and confirms with "保存".
#include "engine/common/money.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TF_Qtfk : public QDialog {
    Q_OBJECT
public:
    // `payName`: "其它支付1" or "其它支付2", shown after "支付方式：".
    TF_Qtfk(const QString& payName, engine::Money amount, QWidget* parent = nullptr);
    QString Remark() const;

    QLabel* Label_zffs;
    QLabel* Label_je;
    QLineEdit* Edit_bz;
    QPushButton *Button1, *Button2;
};

#pragma once
// TF_qtzf "其它支付1" / "其它支付2": an other payment takes the whole amount; the cashier types a remark
// (at most 20 characters, what the sale's header keeps) and confirms with "确定(F5)".
#include "engine/common/money.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TF_qtzf : public QDialog {
    Q_OBJECT
public:
    TF_qtzf(const QString& caption, engine::Money amount, QWidget* parent = nullptr);
    QString Remark() const;

    QLabel* Label_je;
    QLineEdit* Edit_bz;
    QPushButton *Button1, *Button2;
};

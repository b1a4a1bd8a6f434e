#pragma once
// TF_wx_fjz "反结账": the confirmation of a reverse checkout, showing the document's number, date and
// partner (the caller sets the partner's label). "反结账" closes with OK, "退出" and Esc with Cancel.
#include <QDialog>

class QLabel;
class QPushButton;

class TF_wx_fjz : public QDialog {
    Q_OBJECT
public:
    explicit TF_wx_fjz(QWidget* parent = nullptr);

    QLabel* Label_id;      // the document number
    QLabel* Label_rq;      // the document date
    QLabel* Label_kh;      // 客户名称： / 供货商名称：
    QLabel* Label_khmc;    // the partner's name
    QPushButton* BitBtn1;  // 反结账
    QPushButton* BitBtn2;  // 退出
};

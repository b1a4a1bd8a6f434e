#pragma once
// TF_KC_BJSL "修改库存上限" / "修改库存下限": the new limit of an alerted product.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TF_KC_BJSL : public QDialog {
    Q_OBJECT
public:
    explicit TF_KC_BJSL(QWidget* parent = nullptr);
    ~TF_KC_BJSL() override;

    QLabel* Label_mc;     // the product name
    QLabel* Label_kc;     // its stock
    QLabel* Label_sx;     // the limit's caption: 库存上限： or 库存下限：
    QLabel* Label_sxz;    // the current limit
    QLabel* Label_edit;   // 输入库存上限： or 输入库存下限：
    QLineEdit* AdvEdit1;
    QPushButton* Button1; // 确定
    QPushButton* Button2; // 退出

    // `upper`: the upper limit's captions, else the lower limit's.
    void ShowLimit(bool upper, const QString& name, double stock, double limit);
    double Limit() const;

private:
    void Confirm();
};

extern TF_KC_BJSL* F_KC_BJSL;

#pragma once
// TF_ChangeCB "调整均价": shows a product's average cost in a warehouse and takes the new one.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TF_ChangeCB : public QDialog {
    Q_OBJECT
public:
    explicit TF_ChangeCB(QWidget* parent = nullptr);
    ~TF_ChangeCB() override;

    QLabel* Label_spbh;
    QLabel* Label_spmc;
    QLabel* Label_ck;
    QLabel* Label_cb;     // the old cost and "元"
    QLineEdit* AdvEdit1;  // 输入新的成本均价：
    QPushButton* Button1; // 确定
    QPushButton* Button2; // 取消

    void ShowCost(const QString& id, const QString& name, const QString& warehouse, double cost);
    double NewCost() const;

private:
    void Confirm();
};

extern TF_ChangeCB* F_ChangeCB;

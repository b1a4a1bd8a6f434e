#pragma once
// TF_cfsl "输入拆分数量" / "输入捆绑数量": the coefficient of one part of a split or a bundle.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TF_cfsl : public QDialog {
    Q_OBJECT
public:
    // `bundle`: the bundle's captions and zero message, else the split's.
    TF_cfsl(bool bundle, QWidget* parent = nullptr);
    ~TF_cfsl() override;

    QLabel* Label_spbh;
    QLabel* Label_spmc;
    QLabel* Label_gg;
    QLabel* Label_xh;
    QLineEdit* AdvEdit1; // the coefficient
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)

    void ShowPart(const QString& id, const QString& name, const QString& type, const QString& brand, double coefficient);
    double Coefficient() const;

private:
    void Confirm();
    bool bundle_;
};

extern TF_cfsl* F_cfsl;

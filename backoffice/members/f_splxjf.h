#pragma once
// TF_splxjf "按商品类型积分": the points rate of one product class (yuan of spending per point), and
// whether the classes directly below it take the same rate. The points scheme screen opens it and
// stores the rate; the dialog closes with OK only with a number in its box.
#include <QDialog>

#include "engine/common/money.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_splxjf : public QDialog {
    Q_OBJECT
public:
    explicit TF_splxjf(QWidget* parent = nullptr);
    ~TF_splxjf() override;

    QLabel* Label2;       // the class name after "商品类型："
    QLineEdit* Edit1;     // 元积一分
    QCheckBox* CheckBox1; // 该商品类型下的类型都按此设置
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)

    void ShowClass(const QString& name, engine::Money rate);
    // The rate of the box, once the dialog has returned OK.
    engine::Money Rate() const { return rate_; }
    void Save();

private:
    engine::Money rate_;
};

extern TF_splxjf* F_splxjf;

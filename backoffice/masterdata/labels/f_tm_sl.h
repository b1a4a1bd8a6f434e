#pragma once
// TF_TM_SL "设置条码打印数量": stores how many labels of one product the next label run prints.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TF_TM_SL : public QDialog {
    Q_OBJECT
public:
    explicit TF_TM_SL(QWidget* parent = nullptr);
    ~TF_TM_SL() override;

    // The opener fills the product's texts and its current count before showing the dialog.
    void ShowProduct(const QString& id, const QString& name, const QString& unit, const QString& type, const QString& model,
                     int count);
    QString ProductId;
    QLabel* Label6;   // 商品名称
    QLabel* Label7;   // 单位
    QLabel* Label8;   // 商品编码
    QLabel* Label9;   // 规格
    QLabel* Label10;  // 型号
    QLineEdit* AdvEdit1; // 打印数量：
    QPushButton* Button1; // 保存(F5)
    QPushButton* Button2; // 退出(Esc)

    int Count() const;

private:
    void Button1Click();
};

extern TF_TM_SL* F_TM_SL;

// The count a typed text stores: empty is 0; anything but a whole number from 0 to 1000 is refused (-1).
int TypedLabelCount(const QString& text);

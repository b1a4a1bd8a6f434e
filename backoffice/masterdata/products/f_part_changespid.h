#pragma once
// TF_Part_ChangeSpid "更换商品编号": gives one product a new code; the server replaces the old code in
// every table of the account set.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TF_Part_ChangeSpid : public QDialog {
    Q_OBJECT
public:
    explicit TF_Part_ChangeSpid(QWidget* parent = nullptr);
    ~TF_Part_ChangeSpid() override;

    // The opener fills the group "商品信息" from its current row.
    void ShowProduct(const QString& id, const QString& name, const QString& className, const QString& unit,
                     const QString& retailPrice, const QString& maker);
    QLabel* Label7;    // 商品编号
    QLabel* Label8;    // 商品名称
    QLabel* Label9;    // 商品类型
    QLabel* Label10;   // 商品单位
    QLabel* Label11;   // 零售价格
    QLabel* Label12;   // 生产厂商
    QLabel* Label14;   // 原始编号
    QLineEdit* Edit1;  // 新的商品编号：
    QPushButton* Button1; // 保存
    QPushButton* Button2; // 退出(Esc)

    QString NewCode() const;

private:
    void Button1Click();
};

extern TF_Part_ChangeSpid* F_Part_ChangeSpid;

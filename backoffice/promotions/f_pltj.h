#pragma once
// TF_pltj "批量调价": the rates and the validity of a discount and special price for several products
// at once; the promotion screen turns them into price-rule rows.
#include "backoffice/promotions/special_price_period.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The validity controls (RadioButton1..3, Notebook1, DateTimePicker1/2, CBox1..7), DateMode and
// WeekdayMask come with TSpecialPricePeriod.
class TF_pltj : public QDialog, public TSpecialPricePeriod {
    Q_OBJECT
public:
    explicit TF_pltj(QWidget* parent = nullptr);
    ~TF_pltj() override;

    QGroupBox* GroupBox1;       // its caption: "批量调价(共选择了n个商品)"
    QLineEdit* AdvEdit1;        // 零售折扣：
    QCheckBox* CheckBox1;       // 启用特价商品
    QLineEdit* AdvEdit2;        // 普通折扣：
    QLineEdit* AdvEdit3;        // 会员折扣：
    QPushButton* Button1;       // 保存(F5)
    QPushButton* Button2;       // 退出(Esc)

    double RetailRate() const;
    double SpecialRate() const;
    double MemberSpecialRate() const;

private:
    void Button1Click();
    void SpecialToggled(bool on);
    bool CheckRate(QLineEdit* box);
};

extern TF_pltj* F_pltj;

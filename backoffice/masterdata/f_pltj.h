#pragma once
// TF_pltj "批量调价": the rates and the validity of a discount and special price for several products
// at once; the promotion screen turns them into price-rule rows.
#include <QDialog>

#include <array>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TF_pltj : public QDialog {
    Q_OBJECT
public:
    explicit TF_pltj(QWidget* parent = nullptr);
    ~TF_pltj() override;

    QGroupBox* GroupBox1;       // its caption: "批量调价(共选择了n个商品)"
    QLineEdit* AdvEdit1;        // 零售折扣：
    QCheckBox* CheckBox1;       // 启用特价商品
    QLineEdit* AdvEdit2;        // 普通折扣：
    QLineEdit* AdvEdit3;        // 会员折扣：
    QRadioButton* RadioButton1; // 无特价期限
    QRadioButton* RadioButton2; // 该商品按日期限特价
    QRadioButton* RadioButton3; // 该商品按指定星期特价
    QStackedWidget* Notebook1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QCheckBox* CBox1;           // 星期日
    QCheckBox* CBox2;           // 星期一 ... CBox7 星期六
    QCheckBox* CBox3;
    QCheckBox* CBox4;
    QCheckBox* CBox5;
    QCheckBox* CBox6;
    QCheckBox* CBox7;
    QPushButton* Button1;       // 保存(F5)
    QPushButton* Button2;       // 退出(Esc)

    double RetailRate() const;
    double SpecialRate() const;
    double MemberSpecialRate() const;
    int DateMode() const;       // SpecialPriceDateMode
    QString WeekdayMask() const; // position 1 Sunday ... 7 Saturday

private:
    void Button1Click();
    void SpecialToggled(bool on);
    bool CheckRate(QLineEdit* box);
};

extern TF_pltj* F_pltj;

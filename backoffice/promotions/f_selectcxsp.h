#pragma once
// TF_selectcxsp "选择促销商品": the price rule of one product for the till: retail and member price,
// retail discount, the special prices with their validity (no limit, a date range, weekdays), the member
// discount scheme and the discount rates per member type. The promotion screen fills it from its
// product list (ShowProduct), shows it modally and queries its list again after mrOk.
#include "common/data/client_data_set.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDBGridEh;

class TF_selectcxsp : public QDialog {
    Q_OBJECT
public:
    explicit TF_selectcxsp(QWidget* parent = nullptr);
    ~TF_selectcxsp() override;

    // The values under 商品编号, 商品名称, 商品单位, 商品类别, 规格, 型号.
    QLabel* Label_P_ID;
    QLabel* Label_P_Name;
    QLabel* Label_P_Unit;
    QLabel* Label_Class;
    QLabel* Label_P_Type;
    QLabel* Label_P_Brand;
    QLineEdit* AdvEdit1;        // 零售价格：
    QLineEdit* AdvEdit2;        // 会员售价：
    QLineEdit* AdvEdit3;        // 零售折扣：
    QCheckBox* CheckBox2;       // 该零售折扣应用于“类别”类别中的所有商品 (lbtj)
    QCheckBox* CheckBox1;       // 启用特价商品
    QLineEdit* AdvEdit4;        // 普通特价：
    QLineEdit* AdvEdit5;        // 会员特价：
    QRadioButton* RadioButton1; // 无特价期限
    QRadioButton* RadioButton2; // 该商品按日期限特价
    QRadioButton* RadioButton3; // 该商品按指定星期特价
    QStackedWidget* Notebook1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QCheckBox* CBox1;           // 星期日; CBox2 星期一 ... CBox7 星期六 (mask positions 1..7)
    QCheckBox* CBox2;
    QCheckBox* CBox3;
    QCheckBox* CBox4;
    QCheckBox* CBox5;
    QCheckBox* CBox6;
    QCheckBox* CBox7;
    QRadioButton* RadioButton4; // 按折扣率最低方式
    QRadioButton* RadioButton5; // 按折上折方式
    QCheckBox* CheckBox3;       // 启用会员等级分类优惠方案 (hydjyh)
    QCheckBox* CheckBox4;       // 该设置应用于“类别”类别中的所有商品 (hydjyh_splx)
    TDBGridEh* DBGridEh1;       // the rates per member type
    QPushButton* Button3;       // 详细说明
    QGroupBox* Panel_Help;      // the explanation, with Button4 关闭
    QPushButton* Button4;
    QPushButton* Button1;       // 保存(F5)
    QPushButton* Button2;       // 退出(Esc)

    TClientDataSet CDS_Hydj;    // hylb, dj, dzl, yhdj: one row per member type
    QString P_Specifications;   // the product's class code

    // Fills the editor from the current row of the promotion screen's product list and loads the
    // member-type rates of the product.
    void ShowProduct(const TClientDataSet& product);

    int DateMode() const;        // SpecialPriceDateMode of the buttons
    QString WeekdayMask() const; // position 1 Sunday ... 7 Saturday

    // 保存(F5): checks, then Update_cxsptj; mrOk once the server stored the rule.
    void Button1Click();

private:
    void BuildLayout();
    void SpecialToggled(bool on);
    void MemberTypesToggled(bool on);
    void RetailPriceChanged();
    bool CheckAmounts();
    bool CheckRetailRate();
    bool CheckMemberTypeRates();
    engine::Packet PricePacket() const;
    engine::Packet MemberTypePacket();
    void LoadMemberTypes(const QString& productId);
};

extern TF_selectcxsp* F_selectcxsp;

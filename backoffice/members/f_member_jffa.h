#pragma once
// TF_member_jffa "积分方案设置": the account set's points scheme (the one row of Member_JF) in a tab
// page: how members earn points (per amount, by member type, by product class), the multiple-points
// days, points as payment at the till, the rates of the member types and product classes, the
// special-points products, and the administrator's clearing of every member's points and spending.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <array>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGridEh;

class TF_member_jffa : public TTabScreen {
    Q_OBJECT
public:
    TF_member_jffa();
    ~TF_member_jffa() override;

    TClientDataSet CDS_Hylx;
    // 积分设置
    QRadioButton* RadioButton1; // 每消费
    QLineEdit* Edit1;           // jf_je: 元积
    QLineEdit* Edit2;           // jf_jf: 分
    QRadioButton* RadioButton2; // 根据会员类型积分
    TDBGridEh* DBGridEh1;       // the member types
    QRadioButton* RadioButton3; // 根据商品类别积分
    QTreeWidget* TreeList1;     // the product classes with their rates
    QCheckBox* CheckBox1;       // 特价商品不参与积分
    QPushButton* Button1;       // 保存
    // 启用双倍积分
    QCheckBox* CheckBox2;
    QRadioButton* RadioButton4; // 指定日期
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QRadioButton* RadioButton5; // 指定星期
    std::array<QCheckBox*, 7> Weekday; // by the position in rq3: [0] 星期日, [1] 星期一 ... [6] 星期六
    QCheckBox* CheckBox10;      // 会员生日当天成倍积分
    QLineEdit* Edit3;           // the multiple
    QPushButton* Button2;       // 保存
    // 会员积分消费
    QCheckBox* CheckBox11;      // 启用POS端会员使用积分消费
    QLineEdit* Edit4;           // 积分抵一元
    QPushButton* Button3;       // 保存
    // 清除会员信息
    QCheckBox* CheckBox12;      // 清除会员积分
    QCheckBox* CheckBox13;      // 清除会员消费金额
    QPushButton* Button4;       // 清除
    QPushButton* Button5;       // 特殊商品积分设置
    QPushButton* Button6;       // 退出

    bool LoadScheme();
    void SaveEarningRule();
    void SaveMultiplePoints();
    void SavePointsPayment();
    void ChangeTypeRate();
    void ChangeClassRate(QTreeWidgetItem* node);
    void OpenSpecialProducts();
    void ClearMembers();
    // Reads the member types of the type grid again.
    bool ReloadTypes();

    // Asked before "特殊商品积分设置" opens (unset: always); a screen that embeds the scheme checks its right.
    std::function<bool()> MayOpenSpecialProducts;

signals:
    void typeChanged(const QString& oldName, const QString& newName);

private:
    QWidget* BuildEarningGroup();
    QWidget* BuildMultipleGroup();
    QWidget* BuildPaymentGroup();
    QWidget* BuildClearingGroup();
    void ShowScheme(const TClientDataSet& scheme);
    void EnableBoxes();
    bool SaveScheme(const QString& assignments);
    void ShowClassRate(QTreeWidgetItem* node, engine::Money rate);
};

extern TF_member_jffa* F_member_jffa;

// The weekdays of rq3 as the boxes hold them: seven "1"/"0", Sunday first.
QString WeekdayText(const std::array<bool, 7>& ticked);
std::array<bool, 7> WeekdaysOf(const QString& rq3);

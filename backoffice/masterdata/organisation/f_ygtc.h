#pragma once
// TF_ygtc "员工提成设置": an employee's commission rule (CommissionMode): none, per product, tiers of
// a percentage of the sales amount, a percentage of the profit, or tiers of a fixed amount. Tiers are
// edited in the dialog's grids and reach the server only with "保存(F5)" (Update_ygxx_tc), which
// refuses tiers that overlap and keeps tiers only in the modes that use them.
#include "common/data/client_data_set.h"
#include "engine/packet/packet.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TDBGridEh;

class TF_ygtc : public QDialog {
    Q_OBJECT
public:
    explicit TF_ygtc(QWidget* parent = nullptr);
    ~TF_ygtc() override;

    QLabel* Label_id;        // 员工编号
    QLabel* Label_name;      // 员工姓名
    QLabel* Label_section;   // 所在部门
    QRadioButton* RadioButton[5]; // the modes 0 to 4
    QGroupBox* GroupBox1;    // the chosen mode's page, captioned with its radio's caption
    QStackedWidget* Pages;
    QLineEdit* AdvEdit1;     // 按销售利润的 ... %提成
    TClientDataSet CDS_Tc1;  // percentage tiers (mode 2)
    TClientDataSet CDS_Tc2;  // fixed-amount tiers (mode 4)
    TDBGridEh* DBGridEh1;
    TDBGridEh* DBGridEh2;
    QPushButton* Button3;    // 添加 (percentage)
    QPushButton* Button4;    // 修改
    QPushButton* Button5;    // 删除
    QPushButton* Button6;    // 添加 (fixed amount)
    QPushButton* Button7;    // 修改
    QPushButton* Button8;    // 删除
    QWidget* Panel1;         // the tier entry panel
    QLineEdit* AdvEdit2;     // 等级上限
    QLineEdit* AdvEdit3;     // 等级下限
    QLineEdit* AdvEdit4;     // 提成比例 / 提成金额
    QLabel* Label_amount;    // the third box's caption
    QLabel* Label_unit;      // "%" or "元"
    QPushButton* Button9;    // 保存 (tier)
    QPushButton* Button10;   // 取消 (tier)
    QPushButton* Button1;    // 保存(F5)
    QPushButton* Button2;    // 退出(Esc)

    // Fills the dialog from an employee row of PersonnelBasic: labels, mode and its tiers or percentage.
    void ShowEmployee(const TClientDataSet& row);
    int Mode() const;
    void SetMode(int mode);

    // Opens the tier panel for a new tier or for the current tier of the mode's grid.
    void AddTier();
    void ChangeTier();
    void DeleteTier();
    void SaveTier();
    void Save();

    // The packets Save sends.
    engine::Packet HeaderPacket() const;
    engine::Packet TierPacket() const;

private:
    TClientDataSet& ModeTiers();
    TDBGridEh* ModeGrid();
    void LoadTiers(TClientDataSet& tiers, int kind);
    bool changing_ = false;
};

extern TF_ygtc* F_ygtc;

// The description of a tier as the grid shows it: "0.00至5000.00元提成3.00%" (percentage) or
// "...元提成50.00元" (fixed amount).
QString TierDescription(const QString& from, const QString& to, const QString& amount, bool percentage);

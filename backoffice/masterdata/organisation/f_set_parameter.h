#pragma once
// TF_Set_Parameter "参数设置": the account set's parameters (the one row of Sys_Setup). Flags are
// written as 0 and 1; the money decimals stay within 0 to 4. After a save the back office's own
// parameter globals take the new values at once.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TClientDataSet;

class TF_Set_Parameter : public QDialog {
    Q_OBJECT
public:
    explicit TF_Set_Parameter(QWidget* parent = nullptr);
    ~TF_Set_Parameter() override;

    QCheckBox* CheckBox1;      // 进货时本次进价与最近进价相差 ... 元时弹出提示 (PurchasePrice_TS <> 0)
    QLineEdit* AdvEdit1;       // the amount of PurchasePrice_TS
    QCheckBox* CheckBox2;      // P_MinimumPrice_TS
    QCheckBox* CheckBox3;      // Fkc
    QCheckBox* CheckBox4;      // CK_TS
    QCheckBox* CheckBox5;      // SelectMH
    QComboBox* AdvComboBox1;   // POSws: 元 角 分
    QCheckBox* CheckBox6;      // POSws_zt
    QCheckBox* CheckBox7;      // SPid
    QCheckBox* CheckBox8;      // MemberID
    QCheckBox* CheckBox9;      // SMS_TX
    QCheckBox* CheckBox10;     // hysk
    QSpinBox* SpinEdit1;       // htxsw
    QCheckBox* CheckBox11;     // set_xscb
    QCheckBox* CheckBox12;     // Setup_ygxx
    QCheckBox* CheckBox13;     // Setup_Kcdb
    QCheckBox* CheckBox14;     // Setup_Kcdb_Cbj
    QPushButton* Button1;      // 保存(F5)
    QPushButton* Button2;      // 退出(Esc)

    void Save();
    // The statement the save runs.
    QString UpdateStatement() const;

private:
    void ShowParameters(const TClientDataSet& row);
};

extern TF_Set_Parameter* F_Set_Parameter;

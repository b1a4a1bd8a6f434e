#pragma once
// TF_Set_Personnel "员工设置": the staff list (PersonnelBasic) in a tab page: search, add, change,
// disable, delete, export, print and the commission rule. An employee that rows still name is not
// deleted.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBGridEh;

class TF_Set_Personnel : public TTabScreen {
    Q_OBJECT
public:
    TF_Set_Personnel();
    ~TF_Set_Personnel() override;

    TClientDataSet CDS_Ygxx;
    QLineEdit* Edit1;       // 员工编号或名称
    QCheckBox* CheckBox1;   // 显示禁用员工
    QPushButton* Button1;   // 查询
    TDBGridEh* DBGridEh1;
    QPushButton* Button2;   // 添加员工 (F2)
    QPushButton* Button3;   // 修改员工 (F3)
    QPushButton* Button4;   // 删除员工 (F4)
    QPushButton* Button5;   // 导出员工 (F5)
    QPushButton* Button6;   // 打印 (F6)
    QPushButton* Button7;   // 设置提成 (F7)
    QPushButton* Button8;   // 退出 (Esc)
    QMenu* PopupMenu1;
    QAction* N_Stop;        // 是否禁用
    QLabel* StatusLine;

    // The staff query of the filters.
    QString QueryText() const;
    void Query();
    void AddEmployee();
    void ChangeEmployee();
    void DeleteEmployee();
    void ToggleDisabled();
    void SetCommission();

private:
    bool HasCurrentRow() const { return CDS_Ygxx.Active() && !CDS_Ygxx.IsEmpty(); }
    QString Current(const char* field) const;
};

extern TF_Set_Personnel* F_Set_Personnel;

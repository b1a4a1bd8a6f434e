#pragma once
// TF_Set_Use "操作员设置": the operators (Users) with add, change, delete and rights. The password is
// never read into the list. "admin" can be changed (not renamed) but neither deleted nor given rights.
#include "backoffice/masterdata/forms/master_list_dialog.h"

class TF_Set_Use : public TMasterListDialog {
    Q_OBJECT
public:
    explicit TF_Set_Use(QWidget* parent = nullptr);
    ~TF_Set_Use() override;

    QPushButton* Button1; // 添加
    QPushButton* Button2; // 修改
    QPushButton* Button3; // 删除
    QPushButton* Button4; // 授权
    QPushButton* Button5; // 退出

    void Reload();
    void AddOperator();
    void ChangeOperator();
    void DeleteOperator();
    void GrantRights();
};

extern TF_Set_Use* F_Set_Use;

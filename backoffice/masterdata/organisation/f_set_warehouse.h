#pragma once
// TF_Set_WareHouse "仓库设置": the warehouses (WareBasic) with add, rename and delete. The list keeps
// its own rows up to date after each change instead of reloading.
#include "backoffice/masterdata/forms/master_list_dialog.h"

class TF_Set_WareHouse : public TMasterListDialog {
    Q_OBJECT
public:
    explicit TF_Set_WareHouse(QWidget* parent = nullptr);
    ~TF_Set_WareHouse() override;

    QPushButton* Button1; // 添加仓库
    QPushButton* Button2; // 修改仓库
    QPushButton* Button3; // 删除仓库
    QPushButton* Button4; // 退出

    void AddWarehouse();
    void ChangeWarehouse();
    void DeleteWarehouse();
};

extern TF_Set_WareHouse* F_Set_WareHouse;

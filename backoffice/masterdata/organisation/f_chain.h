#pragma once
// TF_Chain "分店设置": the branches (Chain), active ones unless "显示禁用分店" is ticked, with add,
// change, delete, export and print. The head office and a branch that rows still name stay.
#include "backoffice/masterdata/forms/master_list_dialog.h"

class QCheckBox;
class QMenu;

class TF_Chain : public TMasterListDialog {
    Q_OBJECT
public:
    explicit TF_Chain(QWidget* parent = nullptr);
    ~TF_Chain() override;

    QCheckBox* CheckBox1; // 显示禁用分店
    QPushButton* Button1; // 添加分店
    QPushButton* Button2; // 修改分店
    QPushButton* Button3; // 删除分店
    QPushButton* Button4; // 导出分店
    QPushButton* Button5; // 打印
    QPushButton* Button6; // 退出
    QMenu* PopupMenu1;

    void Reload();
    void AddBranch();
    void ChangeBranch();
    void DeleteBranch();
};

extern TF_Chain* F_Chain;

#pragma once
// TF_member_hylx "会员类型设置": the member types (Member_Type) in a tab page: add, change and delete
// through the type dialog TF_M_TypeBasic and the server's Update_hylx / Delete_hylx.
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

#include <functional>

class QPushButton;
class TDBGridEh;

class TF_member_hylx : public TTabScreen {
    Q_OBJECT
public:
    TF_member_hylx();
    ~TF_member_hylx() override;

    TClientDataSet CDS_Hylx;
    QPushButton* Button1; // 添加
    QPushButton* Button2; // 修改
    QPushButton* Button3; // 删除
    QPushButton* Button4; // 退出
    TDBGridEh* DBGridEh1;

    bool Query();
    void AddType();
    void ChangeType();
    void DeleteType();

    // Asked before each add, change and delete (unset: always allowed); a screen that embeds the list
    // checks its own right here.
    std::function<bool()> MayChange;

signals:
    void typeAdded(const QString& name);
    void typeChanged(const QString& oldName, const QString& newName);
    void typeDeleted(const QString& name);

private:
    bool HasCurrentRow() const { return CDS_Hylx.Active() && !CDS_Hylx.IsEmpty(); }
};

extern TF_member_hylx* F_member_hylx;

// The member types of the type screens, every column, in the order they were made.
QString MemberTypesQuery();
// The member-type grid of the type screens; `full` shows the rate and range columns too.
void AddMemberTypeColumns(TDBGridEh* grid, bool full);

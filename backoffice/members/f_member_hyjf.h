#pragma once
// TF_member_hyjf "会员积分管理": members with their points, credited and debited by hand (page
// "积分管理"), and the points history (page "会员积分查询"). "会员积分查询" shows only the history.
#include "backoffice/core/tab_screen.h"

class QPushButton;
class QTabWidget;
class THistoryPage;
class TMemberList;

class TF_member_hyjf : public TTabScreen {
    Q_OBJECT
public:
    TF_member_hyjf();
    ~TF_member_hyjf() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    TMemberList* Members;   // page 1, grid DBGridEh1
    QPushButton* Button1;   // 积分增加
    QPushButton* Button2;   // 积分减少
    QPushButton* Button3;   // 导出
    QPushButton* Button4;   // 打印
    QPushButton* Button5;   // 退出
    THistoryPage* History;  // page 2, grid DBGridEh2

    // The credit (true) or debit dialog for the current member.
    void Adjust(bool credit);
};

extern TF_member_hyjf* F_member_hyjf;

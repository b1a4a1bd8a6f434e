#pragma once
// TF_member_hycz "会员储值管理": members for top-ups (page "会员储值") and the top-up history (page
// "会员储值查询", with the reprint of a top-up's receipt). "会员储值统计" shows only the history.
#include "backoffice/core/tab_screen.h"

class QPushButton;
class QTabWidget;
class THistoryPage;
class TMemberList;

class TF_member_hycz : public TTabScreen {
    Q_OBJECT
public:
    TF_member_hycz();
    ~TF_member_hycz() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    TMemberList* Members;      // page 1, grid DBGridEh1
    QPushButton* Button1;      // 会员储值
    QPushButton* Button2;      // 导出
    QPushButton* Button3;      // 打印
    QPushButton* Button4;      // 退出
    THistoryPage* History;     // page 2, grid DBGridEh2

    void TopUp();
    void Reprint();
};

extern TF_member_hycz* F_member_hycz;

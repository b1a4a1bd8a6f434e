#pragma once
// TF_Hygl_Hyjc "会员计次管理": members with their counted-service items, the purchase and the refund of
// uses (page "计次交费"), and the documents with their lines (page "计次交费记录").
#include "backoffice/core/tab_screen.h"
#include "common/data/client_data_set.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TDBGridEh;
class THistoryPage;
class TMemberList;

class TF_Hygl_Hyjc : public TTabScreen {
    Q_OBJECT
public:
    TF_Hygl_Hyjc();
    ~TF_Hygl_Hyjc() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    TMemberList* Members;     // grid DBGridEh1
    QPushButton* Button1;     // 计次交费
    QPushButton* Button2;     // 计次退费
    QPushButton* Button3;     // 导出
    QPushButton* Button4;     // 打印
    QPushButton* Button5;     // 退出
    QLabel* Label_Items;      // "[" + name + "]会员的计次项目"
    TClientDataSet CDS_Items;
    TDBGridEh* DBGridEh2;
    THistoryPage* Documents;  // grid DBGridEh3
    TClientDataSet CDS_Lines;
    TDBGridEh* DBGridEh4;

    void Purchase();
    void Refund();

private:
    void ReadItems();
    void ReadLines();
};

extern TF_Hygl_Hyjc* F_Hygl_Hyjc;

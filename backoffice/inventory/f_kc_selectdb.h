#pragma once
// TF_Kc_SelectDb "选择调拨单": the temporary transfers by sending and receiving warehouse and audit
// state, with the lines of the current one; "选中" closes with the current transfer.
#include "common/data/client_data_set.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TDBGridEh;

class TF_Kc_SelectDb : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kc_SelectDb(QWidget* parent = nullptr);
    ~TF_Kc_SelectDb() override;

    TClientDataSet CDS_Db, CDS_Mx;
    QComboBox* AdvComboBox1; // 调出仓库：
    QComboBox* AdvComboBox2; // 调入仓库：
    QComboBox* AdvComboBox3; // 审核状态：
    QPushButton* Button1;    // 查询
    QPushButton* Button2;    // 选中
    QPushButton* Button3;    // 退出
    QPushButton* Button4;    // 导出 (the lines)
    TDBGridEh* DBGridEh1;
    TDBGridEh* DBGridEh2;
    QLabel* Label_djh;

    void Query();
    void LoadLines();
    // "选中": a passed transfer is opened only when the clerk says so.
    void Choose();
};

extern TF_Kc_SelectDb* F_Kc_SelectDb;

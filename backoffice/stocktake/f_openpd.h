#pragma once
// TF_OpenPD "打开盘点单": the open drafts of the operator's branch, by warehouse, operator and date;
// one is reopened ("选中") or deleted.
#include "common/data/client_data_set.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class TDBGridEh;

class TF_OpenPD : public QDialog {
    Q_OBJECT
public:
    explicit TF_OpenPD(QWidget* parent = nullptr);
    ~TF_OpenPD() override;

    QComboBox* AdvComboBox1;        // 盘点仓库：
    QComboBox* AdvComboBox2;        // 操作员：
    QCheckBox* CheckBox1;           // 盘点时间
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* MoreButton;        // 更多查询
    QPushButton* Button1;           // 查询
    QPushButton* Button2;           // 删除
    QPushButton* Button3;           // 选中
    QPushButton* Button4;           // 退出
    TDBGridEh* DBGridEh1;
    TClientDataSet CDS_Open;

    void Query();
    void DeleteDraft();
    void Choose();
};

extern TF_OpenPD* F_OpenPD;

#pragma once
// TF_Log "查看日志": the use log of the account set by date range and operator, and its deletion.
#include "common/data/client_data_set.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class TDBGridEh;

class TF_Log : public QDialog {
    Q_OBJECT
public:
    explicit TF_Log(QWidget* parent = nullptr);
    ~TF_Log() override;

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* AdvComboBox1;   // 操作员：, "所有操作员" first
    QPushButton* Button1;      // 查询
    QPushButton* Button2;      // 删除日志 (F2)
    QPushButton* Button3;      // 退出
    TDBGridEh* DBGridEh1;
    TClientDataSet CDS_Log;

    // The text of the log query for the current filters.
    QString QueryText() const;

private:
    void LoadOperators();
    void Query();
    void DeleteLog();
};

extern TF_Log* F_Log;

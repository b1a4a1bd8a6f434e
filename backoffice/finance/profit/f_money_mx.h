#pragma once
// TF_Money_Mx "经营情况明细": the rows behind one line of the profit statement on one day, with the
// print preview of a listed document (F4, double click).
#include "common/data/client_data_set.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBGridEh;

class TF_Money_Mx : public QDialog {
    Q_OBJECT
public:
    TF_Money_Mx(int line, const QDate& date, QWidget* parent = nullptr);
    ~TF_Money_Mx() override;

    QLineEdit* Edit1; // 查询日期：
    QLineEdit* Edit2; // 科目名称：
    QPushButton* Button1; // 导出
    QPushButton* Button2; // 打印
    QPushButton* Button3; // 查看单据
    QPushButton* Button4; // 退出
    TDBGridEh* DBGridEh1;
    QLabel* StatusLine;
    TClientDataSet CDS_Mx;

    void ViewDocument();

protected:
    void done(int result) override;
};

extern TF_Money_Mx* F_Money_Mx;

#pragma once
// TF_Money_Out "费用支出" and TF_Money_In "其它收入": the records of one kind in a period, as a summary by
// item name and as a detail list, with add (F2), change and delete of a record, export (F3) and
// print (F4). Nothing is queried until "查询" or a quick pick.
#include "backoffice/finance/expenses/money_entry_twins.h"
#include "backoffice/finance/finance_list_dialog.h"

class QPushButton;

class TF_Money_Out : public TFinanceListDialog {
    Q_OBJECT
public:
    explicit TF_Money_Out(QWidget* parent = nullptr) : TF_Money_Out(kExpenseTwin, parent) {}
    ~TF_Money_Out() override;

    const TMoneyEntryTwin& Twin;
    QPushButton* Button1; // add
    QPushButton* Button2; // 导出
    QPushButton* Button3; // 打印
    QPushButton* Button4; // 退出

    void Query() override;
    void ShowDetailOfName();
    void AddRecord();
    void ChangeRecord();
    void DeleteRecord();

protected:
    TF_Money_Out(const TMoneyEntryTwin& twin, QWidget* parent);
};

class TF_Money_In : public TF_Money_Out {
    Q_OBJECT
public:
    explicit TF_Money_In(QWidget* parent = nullptr) : TF_Money_Out(kIncomeTwin, parent) {}
};

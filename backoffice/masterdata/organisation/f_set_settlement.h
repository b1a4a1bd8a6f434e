#pragma once
// TF_Set_Settlement "付款方式(现金银行)设置": the payment methods, which are also the cash and bank
// accounts (Settlement). The opening balance of a method that a stock movement names is fixed; such a
// method, or one whose balance is not zero, is not deleted.
#include "backoffice/masterdata/forms/master_list_dialog.h"

class TF_Set_Settlement : public TMasterListDialog {
    Q_OBJECT
public:
    explicit TF_Set_Settlement(QWidget* parent = nullptr);
    ~TF_Set_Settlement() override;

    QPushButton* Button1; // 添加
    QPushButton* Button2; // 修改
    QPushButton* Button3; // 删除
    QPushButton* Button4; // 退出

    void AddMethod();
    void ChangeMethod();
    void DeleteMethod();

private:
    // How many stock movements name the method; -1 when the query failed.
    int MovementsNaming(const QString& name);
    void TakeDialogValues(const class TF_Set_SettlementAdd& dialog);
};

extern TF_Set_Settlement* F_Set_Settlement;

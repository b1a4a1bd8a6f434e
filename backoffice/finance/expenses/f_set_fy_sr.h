#pragma once
// TF_Set_Fy_Sr "费用设置" / "收入设置": the item names of one kind with add (F2), change (F3, double
// click) and delete (F4). A name that any record uses is not deleted.
#include "backoffice/masterdata/forms/master_list_dialog.h"

class TF_Set_Fy_Sr : public TMasterListDialog {
    Q_OBJECT
public:
    explicit TF_Set_Fy_Sr(const QString& kind, QWidget* parent = nullptr);
    ~TF_Set_Fy_Sr() override;

    QString zt; // the kind: "费用" or "收入"

    void Query();
    void AddName();
    void ChangeName();
    void DeleteName();

private:
    bool EditName(const QString& oldName, const QString& remark, int id);
};

extern TF_Set_Fy_Sr* F_Set_Fy_Sr;

// Opens the names list of the kind for a combo of names (Load_FyZc `zt` 0 or 1) and refills the combo
// afterwards, keeping the name it showed when it is still there.
class QComboBox;
void OpenItemNames(QWidget* parent, int zt, QComboBox* names);

#pragma once
// TF_Set_ProvideAdd "添加供货商" / "修改供货商": the record edit dialog of a supplier (ProvideBasic).
// Opened by the supplier list and the supplier picker; the caller copies its supplier-type tree into
// RzTreeView1 and, for a change, fills the dialog from the supplier's row (ShowSupplier). The server
// moves the running balance by a changed opening debt and never overwrites it.
#include "common/ui/record_edit_dialog.h"

class QTreeWidget;
class TAdvEditBtn;
class TClassChooserPanel;
class TClientDataSet;

class TF_Set_ProvideAdd : public TRecordEditDialog {
    Q_OBJECT
public:
    explicit TF_Set_ProvideAdd(QWidget* parent = nullptr);
    ~TF_Set_ProvideAdd() override;

    QString LbID;     // the chosen supplier-type code
    QString Ghs_name; // change mode: the name before the change

    QLineEdit* AdvEdit1;       // 供货商编号
    QLineEdit* AdvEdit2;       // 供货商名称
    TAdvEditBtn* AdvEditBtn1;  // 供货商类型 (caption; the code is LbID)
    QLineEdit* AdvEdit3;       // 联系人
    QLineEdit* AdvEdit4;       // 联系电话
    QLineEdit* AdvEdit5;       // 联系地址
    QLineEdit* AdvEdit6;       // 期初欠款
    QLineEdit* AdvEdit7;       // 备注
    QCheckBox* CheckBox1;      // 禁用该供货商
    QCheckBox* CheckBox2;      // 默认供货商
    TClassChooserPanel* Panel_Tree;
    QTreeWidget* RzTreeView1;  // the type tree, filled by the caller

    // Change mode for the current row of a supplier list: every box filled, the opening debt greyed out
    // once documents have moved the balance; id box disabled, "保存后继续添加" hidden, "修改供货商".
    void ShowSupplier(const TClientDataSet& row);

protected:
    QLineEdit* IdBox() const override { return AdvEdit1; }
    bool CheckFields() override;
    void NormaliseFields() override;
    engine::Packet RecordPacket() override;
    int ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id) override;
    int StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode) override;
    void ClearForNextRecord() override;
};

extern TF_Set_ProvideAdd* F_Set_ProvideAdd;

#pragma once
// TF_Set_CustomerAdd "添加客户" / "修改客户": the record edit dialog of a customer (CustomerBasic).
// Opened by the customer list screen and by the customer picker. The caller copies its customer-type
// tree into RzTreeView1; for a change it fills the dialog from the customer's row (ShowCustomer).
#include "common/ui/record_edit_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class TAdvEditBtn;
class TClassChooserPanel;
class TClientDataSet;

class TF_Set_CustomerAdd : public TRecordEditDialog {
    Q_OBJECT
public:
    explicit TF_Set_CustomerAdd(QWidget* parent = nullptr);
    ~TF_Set_CustomerAdd() override;

    QString LbID; // the chosen customer-type code

    QLineEdit* AdvEdit1;         // 客户编号
    QLineEdit* AdvEdit2;         // 客户名称
    TAdvEditBtn* AdvEditBtn1;    // 客户类型 (caption; the code is LbID)
    QLineEdit* AdvEdit3;         // 联系人
    QLineEdit* AdvEdit4;         // 联系电话
    QLineEdit* AdvEdit8;         // 销售折扣
    QComboBox* AdvComboBox1;     // 业务员
    QToolButton* SpeedButton1;   // adds a staff member on the spot
    QComboBox* AdvComboBox2;     // 默认售价 (PriceKind)
    QLineEdit* AdvEdit6;         // 期初建账
    QCheckBox* CheckBox1;        // 禁用该客户
    QCheckBox* CheckBox2;        // 默认客户
    QLineEdit* AdvEdit5;         // 联系地址
    QLineEdit* AdvEdit7;         // 备注
    TClassChooserPanel* Panel_Tree;
    QTreeWidget* RzTreeView1;    // the type tree, filled by the caller

    // Change mode for the current row of a customer list (CustomerBasic columns and the type caption
    // NoteName): fills every box, greys the opening amount out when documents have moved the balance,
    // then disables the id box, hides "保存后继续添加" and sets the caption "修改客户".
    void ShowCustomer(const TClientDataSet& row);

protected:
    QLineEdit* IdBox() const override { return AdvEdit1; }
    bool CheckFields() override;
    void NormaliseFields() override;
    engine::Packet RecordPacket() override;
    int ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id) override;
    int StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode) override;
    void ClearForNextRecord() override;

private:
    void AddSalesmanOnTheSpot();
};

extern TF_Set_CustomerAdd* F_Set_CustomerAdd;

// The texts of the price kinds (PriceKind 0 to 4) in the order of a default-price combo.
QStringList PriceKindNames();

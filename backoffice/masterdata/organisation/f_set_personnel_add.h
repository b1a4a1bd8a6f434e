#pragma once
// TF_Set_PersonnelAdd "添加员工" / "修改员工": the record edit dialog of an employee (PersonnelBasic).
// The staff list, the customer dialog (adding a salesman on the spot) and the document screens open
// it. A document screen hides the branch list; the employee is then saved without a branch. A change
// keeps the employee's commission rule, which only the commission dialog sets.
#include "common/ui/record_edit_dialog.h"

class TClientDataSet;

class TF_Set_PersonnelAdd : public TRecordEditDialog {
    Q_OBJECT
public:
    explicit TF_Set_PersonnelAdd(QWidget* parent = nullptr);
    ~TF_Set_PersonnelAdd() override;

    QLineEdit* AdvEdit1;        // 员工编号
    QLineEdit* AdvEdit2;        // 员工姓名
    QLineEdit* AdvEdit3;        // 所在部门
    QComboBox* AdvComboBox1;    // 所属分店 (every branch)
    QLineEdit* AdvEdit4;        // 备注
    QCheckBox* CheckBox1;       // 是否禁用该员工

    // Change mode for the current row of a staff list.
    void ShowEmployee(const TClientDataSet& row);
    // The document screens' form of the dialog: no branch list.
    void HideBranch();

protected:
    QLineEdit* IdBox() const override { return AdvEdit1; }
    bool CheckFields() override;
    engine::Packet RecordPacket() override;
    int ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id) override;
    int StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode) override;
    void ClearForNextRecord() override;

private:
    bool branchesLoaded_ = false;
};

extern TF_Set_PersonnelAdd* F_Set_PersonnelAdd;

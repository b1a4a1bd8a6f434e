#pragma once
// TF_ChainAdd "添加分店" / "修改分店": the record edit dialog of a branch (Chain). The branch id is
// typed by the operator (the server proposes none). The head office "01" can be renamed but never
// stopped; a rename is carried by the server into every row that names the branch.
#include "common/ui/record_edit_dialog.h"

class TClientDataSet;

class TF_ChainAdd : public TRecordEditDialog {
    Q_OBJECT
public:
    explicit TF_ChainAdd(QWidget* parent = nullptr);
    ~TF_ChainAdd() override;

    QString Old_Chain_Name; // the name before a change

    QLineEdit* AdvEdit1;  // 分店编号
    QLineEdit* AdvEdit2;  // 分店名称
    QLineEdit* AdvEdit3;  // 联系电话
    QLineEdit* AdvEdit4;  // 联系地址
    QLineEdit* AdvEdit5;  // 备注信息
    QCheckBox* CheckBox1; // 是否停止使用

    // Change mode for the current row of a branch list.
    void ShowBranch(const TClientDataSet& row);

protected:
    QLineEdit* IdBox() const override { return AdvEdit1; }
    bool CheckFields() override;
    engine::Packet RecordPacket() override;
    int ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id) override;
    int StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode) override;
    void ClearForNextRecord() override;
};

extern TF_ChainAdd* F_ChainAdd;

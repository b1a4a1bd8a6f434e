#pragma once
// TF_Set_UseAdd "添加操作员" / "修改操作员": an operator's name, password, branch, access flags and
// warehouses, saved through Update_User. The stored password is never shown: in change mode both
// password boxes start empty and an empty password keeps the stored one.
#include "engine/packet/packet.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TClientDataSet;

class TF_Set_UseAdd : public QDialog {
    Q_OBJECT
public:
    explicit TF_Set_UseAdd(QWidget* parent = nullptr);
    ~TF_Set_UseAdd() override;

    QString UsesID;      // change mode: the operator's id
    QString Uses_name;   // change mode: the name before the change
    QStringList ChainIds; // the ids of AdvComboBox1's branches, item by item

    QLineEdit* AdvEdit1;        // 操作员姓名
    QLineEdit* AdvEdit2;        // 操作员密码
    QLineEdit* AdvEdit3;        // 请确认密码
    QComboBox* AdvComboBox1;    // 所属分店
    QToolButton* SpeedButton1;  // adds a branch on the spot
    QListWidget* CheckListBox1; // 选择该操作员可操作的仓库
    QCheckBox* CheckBox1;       // 后台操作权限
    QCheckBox* CheckBox2;       // 前台操作权限
    QCheckBox* CheckBox3;       // 手机端操作权限
    QPushButton* Button1;       // 保存(F5)
    QPushButton* Button2;       // 退出(Esc)

    // Change mode for an operator row of Users: name, flags, branch and warehouses; the name box is
    // locked for "admin".
    void ShowOperator(const TClientDataSet& row);
    bool ChangeMode() const { return !UsesID.isEmpty(); }
    void Save();
    void AddBranch();

    QStringList TickedWarehouses() const;
    engine::Packet HeaderPacket() const;
    engine::Packet WarehousePacket() const;

private:
    bool Refuse(QWidget* field, const QString& message);
};

extern TF_Set_UseAdd* F_Set_UseAdd;

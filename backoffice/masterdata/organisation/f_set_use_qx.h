#pragma once
// TF_Set_Use_qx "操作员授权": the rights of one operator: the back-office tree (seven modules), the
// till tree with the till's default clerk and discount limit, and the mobile tree with its default
// clerk; each tab only when the operator has that access. Rights can be copied from another operator
// before saving. Every string is saved at its module's full length (Update_User_qx).
#include "engine/packet/packet.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TClientDataSet;

class TF_Set_Use_qx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Set_Use_qx(QWidget* parent = nullptr);
    ~TF_Set_Use_qx() override;

    QString UID; // the operator's id

    QTabWidget* PageControl1;
    QWidget* TabSheet1;          // 后台操作权限
    QWidget* TabSheet2;          // 前台操作权限
    QWidget* TabSheet3;          // 手机端权限
    QTreeWidget* RzCheckTree1;   // back office
    QTreeWidget* RzCheckTree2;   // till
    QTreeWidget* RzCheckTree3;   // mobile
    QComboBox* AdvComboBox1;     // 前台默认经办人
    QLineEdit* AdvEdit1;         // 前台最高优惠
    QComboBox* AdvComboBox2;     // 手机端默认经办人
    QToolButton* BitBtn3;        // 复制权限
    QMenu* PopupMenu1;           // one entry per other operator
    QPushButton* Button1;        // 保存(F5)
    QPushButton* Button2;        // 退出(Esc)

    // Fills the editor from the operator's row of Users (the access flags decide the tabs) and offers
    // the other rows of `operators` to copy from.
    void ShowOperator(const TClientDataSet& row, const TClientDataSet& operators);
    // Loads the rights of the operator with that id (the "复制权限" entries).
    void CopyRightsFrom(const QString& id);
    void Save();
    engine::Packet RightsPacket() const;

    bool TillShown() const;
    bool MobileShown() const;

private:
    void LoadRights(const TClientDataSet& row);
};

extern TF_Set_Use_qx* F_Set_Use_qx;

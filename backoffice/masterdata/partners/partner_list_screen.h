#pragma once
// TPartnerListScreen: the tab screen of the customer list and of the supplier list, which work alike:
// a type tree (a copy of the main window's, edited in place and copied back when the screen closes), a
// search box, the list of partners with several rows selectable, add, change, delete, export, print,
// and moving the selected partners to a type by dragging them onto its node.
#include "backoffice/core/tab_screen.h"
#include "backoffice/masterdata/partners/partner_kinds.h"
#include "common/data/client_data_set.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TClassTreeEditor;
class TDBGridEh;

class TPartnerListScreen : public TTabScreen {
    Q_OBJECT
public:
    ~TPartnerListScreen() override;

    TClientDataSet CDS_List;
    QString SQL_Str;       // the base query
    QString SelectID;      // the type filter: quoted codes, empty for none
    QLineEdit* Edit1;      // 客户编号或名称 / 供货商编号或名称
    QCheckBox* CheckBox1;  // 显示禁用客户 / 显示禁用供货商
    QPushButton* Button8;  // 查询
    QTreeWidget* RzTreeView1;
    QPushButton* Button9;  // 增加 (type)
    QPushButton* Button10; // 修改 (type)
    QPushButton* Button11; // 删除 (type)
    TDBGridEh* DBGridEh1;
    QPushButton* Button1;  // 添加 (F2)
    QPushButton* Button2;  // 修改 (F3)
    QPushButton* Button3;  // 删除 (F4)
    QPushButton* Button4;  // 导出 (F5)
    QPushButton* Button6;  // 打印 (F6)
    QPushButton* Button7;  // 退出 (Esc)
    QMenu* PopupMenu1;     // the grid's menu
    QMenu* PopupMenu2;     // the tree's menu
    QLabel* StatusLine;
    TClassTreeEditor* TreeEditor;

    const TPartnerKind& Kind() const { return kind_; }
    QString QueryText() const;
    void Query();
    // Selecting a node sets the type filter (the root clears it) and queries.
    void SelectType(QTreeWidgetItem* node);
    void AddPartner();
    void ChangePartner();
    void DeletePartner();
    // Moves the selected rows of the list to the node's type (the drop of a drag onto the tree).
    void MoveSelectedTo(QTreeWidgetItem* node);
    // The rows of the list that are selected (the current one when none is).
    QList<int> SelectedRows() const;

protected:
    // The screen's global points to it while it lives.
    template <class T>
    TPartnerListScreen(const TPartnerKind& kind, const QString& caption, T*& global, T* self)
        : TTabScreen(global, self), kind_(kind)
    {
        Init(caption);
    }
    // Builds the screen; extraButton (the customers' "导入") goes after "导出".
    void Build(QPushButton* extraButton);

    bool CloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init(const QString& caption);
    bool HasCurrentRow() const { return CDS_List.Active() && !CDS_List.IsEmpty(); }
    void OpenDialog(TRecordEditDialog& dialog);

    const TPartnerKind& kind_;
    QPoint dragStart_;
};

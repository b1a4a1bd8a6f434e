#pragma once
// TPartnerQuickPicker: the partner box's floating picker of the query screens and the vouchers: the
// partner-type tree on the left, the matching partners on the right, "选中" and "取消". It serves a
// box on its owner form: Enter in the box searches (one match is taken at once), ">" lists every
// active partner, a node of the tree lists the active partners of that type and the types below it.
// Taking a row puts its name into the box, hides the picker and emits Taken.
//
// What it lists is told by its side (TQuickPickerSide): customers and members, customers alone, or
// suppliers. The statements are plain functions of the typed text and the chosen types.
#include "backoffice/masterdata/partners/partner_kinds.h"
#include "common/data/client_data_set.h"

#include <QFrame>

#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGridEh;
class TKeyMap;

struct TQuickPickerColumn {
    const char* field;
    const char* title;
    int width;
    bool hidden = false;
    bool checkBox = false; // a flag shown as a read-only tick box
};

struct TQuickPickerSide {
    // The active partners the text finds; every active partner; the active partners of the types
    // (an in-list of quoted codes; empty for every type).
    QString (*searchSql)(const QString& text);
    QString (*allSql)();
    QString (*typeSql)(const QString& typeCodes);
    const char* nameField; // the row's field that goes into the box
    const char* idField;   // the row's partner id
    bool customerTypes;    // the customer-type tree, else the supplier-type tree
    bool trimSearch;       // the search uses the trimmed text
    std::vector<TQuickPickerColumn> columns;
    // Set for a side that lists suppliers beside customers: the tree holds the supplier types after
    // the customer types, and a node among them lists the suppliers of its types (empty: every one).
    QString (*supplierTypeSql)(const QString& typeCodes) = nullptr;
};

// Customers and members (the sales query), customers alone, suppliers (the purchase side).
const TQuickPickerSide& CustomerMemberQuickSide();
const TQuickPickerSide& CustomerQuickSide();
const TQuickPickerSide& SupplierQuickSide();
// Customers alone without the 类型 column (the monthly product sales analysis).
const TQuickPickerSide& CustomerQuickSideWithoutKind();
// Suppliers with 默认供货商 and 是否禁用 shown as tick boxes (the supplier tracking, the purchase
// summary and the monthly purchase analysis).
const TQuickPickerSide& SupplierQuickSideWithFlags();

class TPartnerQuickPicker : public QFrame {
    Q_OBJECT
public:
    // The picker floats over `owner` below `box`.
    TPartnerQuickPicker(QWidget* owner, QLineEdit* box, const TQuickPickerSide& side);

    TClientDataSet CDS_kh;    // the list
    QTreeWidget* RzTreeView1; // the partner types
    TDBGridEh* DBGridEh1;
    QPushButton* BitBtn1;     // 选中
    QPushButton* BitBtn2;     // 取消

    const TQuickPickerSide& Side() const { return side_; }
    // Enter in the box. Hidden: an empty box asks the owner to query (EmptyEnter); else the search,
    // one match taken, several shown. Shown: the search; none keeps the focus in the box, one is
    // taken, several focus the list.
    void EnterInBox();
    // ">": every active partner, shown.
    void ShowAll();
    // A node of the type tree: the partners of that type and the types below it (a root: all of its
    // side's partners).
    void ChooseType(QTreeWidgetItem* node);
    // "选中", double-click or Enter in the list: the current row's name into the box.
    bool Take();
    // The id of the row taken last (or the current row).
    QString TakenId() const;
    void Open();
    // Enter in the list takes its row; Enter in the tree lists the node's partners; Esc while the
    // picker is open closes it and goes back to the box.
    void BindKeys(TKeyMap& keys);

signals:
    void Taken();
    void EmptyEnter();

protected:
    // Up and Down in the box move the list's current row while the picker is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Search();

    QLineEdit* box_;
    const TQuickPickerSide& side_;
    int supplierRoots_ = -1; // the first top-level node of the supplier types; -1: the tree has none
};

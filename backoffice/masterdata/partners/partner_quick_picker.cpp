/*
 * Drops a small panel below an edit box to find a customer, member or supplier by text or by type.
 * A TQuickPickerSide supplies the statements, columns and field names, so the panel code is the
 * same for each variant. Text from the box goes through Search, a tree click through ChooseType,
 * and both fill CDS_kh. Take writes the current row's name into the box, hides the panel and emits
 * Taken, after which TakenId gives the id from that same row.
 */
#include "backoffice/masterdata/partners/partner_quick_picker.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Builds the quoted pattern for a match anywhere in a field: 138 becomes '%138%'. Empty text gives
// '%%', which matches any value that is not null.
QString Like(const QString& text) { return QuotedStr(QLatin1Char('%') + text + QLatin1Char('%')); }

// The aliases match those of the member statement, column for column. That lets the two be joined
// by union all and shown in one grid, with lx telling the rows apart.
const QString kCustomers = QStringLiteral(
    "select C_ID as id, C_Name as mc, '客户' as lx, C_Tel as dh, C_Address as dz from CustomerBasic where C_Stop = 0");
const QString kMembers = QStringLiteral(
    "select M_ID as id, M_Name as mc, '会员' as lx, M_Tel as dh, M_Address as dz from Member where M_State = 0");
const QString kSuppliers = QStringLiteral(
    "select Provide_id, Provide_Name, Provide_Linkman, Provide_Tel, Provide_Address, mr, Provide_Stop, Provide_BZ "
    "from ProvideBasic where Provide_Stop = 0");

QString CustomerSearch(const QString& text)
{
    const QString p = Like(text);
    // One arg call fills all four places. The pattern's own percent signs do no harm, because no
    // further arg call follows that could take them for markers.
    return kCustomers + QStringLiteral(" and (C_ID like %1 or C_Name like %1 or C_NameShort like %1 or C_Tel like %1)").arg(p);
}
QString MemberSearch(const QString& text)
{
    const QString p = Like(text);
    return kMembers + QStringLiteral(" and (M_ID like %1 or M_Name like %1 or M_NameShort like %1 or M_Tel like %1)").arg(p);
}
QString CustomersOfTypes(const QString& codes)
{
    // With no codes the condition is left out, since an empty "in ()" is not valid SQL. Codes
    // '01','02' give "and C_Type in ('01','02')".
    return codes.isEmpty() ? kCustomers : kCustomers + QStringLiteral(" and C_Type in (%1)").arg(codes);
}

// Fills the tree with the customer types or the supplier types: the main window's copy, or the
// server's when there is no main window.
void LoadPartnerTypeTree(QTreeWidget* tree, bool customerTypes)
{
    // Form1 may be null, and the tree then comes from the server. If the server cannot be reached
    // either, the tree stays empty and the root check below skips the expanding.
    QTreeWidget* mainTree = Form1 ? (customerTypes ? Form1->RzTreeView2 : Form1->RzTreeView3) : nullptr;
    if (mainTree) CopyTreeView(mainTree, tree);
    else if (Test_Net()) customerTypes ? LoadTree_Khlx(tree) : LoadTree_Ghslx(tree);
    if (QTreeWidgetItem* root = tree->topLevelItem(0)) root->setExpanded(true);
}

const std::vector<TQuickPickerColumn> kCustomerColumns{
    {"id", "编号", 90}, {"mc", "名称", 150}, {"lx", "类型", 50}, {"dh", "联系电话", 110}, {"dz", "联系地址", 180}};

} // namespace

// Searches and lists customers and members together. Choosing a type node shows customers only,
// because CustomersOfTypes leaves out the member statement.
const TQuickPickerSide& CustomerMemberQuickSide()
{
    // The object is static, so it is built at the first call and the returned reference stays
    // valid for pickers that keep it.
    static const TQuickPickerSide side{
        [](const QString& text) { return CustomerSearch(text) + QStringLiteral(" union all ") + MemberSearch(text); },
        [] { return kCustomers + QStringLiteral(" union all ") + kMembers; },
        CustomersOfTypes, "mc", "id", true, false, kCustomerColumns};
    return side;
}

// Uses the same columns as the combined side, so the lx column is present and reads the same on
// each row.
const TQuickPickerSide& CustomerQuickSide()
{
    static const TQuickPickerSide side{CustomerSearch, [] { return kCustomers; }, CustomersOfTypes, "mc", "id", true, false,
                                       kCustomerColumns};
    return side;
}

QString SupplierSearch(const QString& text)
{
    const QString p = Like(text);
    return kSuppliers +
           QStringLiteral(" and (Provide_id like %1 or Provide_Name like %1 or Provide_NameShort like %1 or Provide_Tel like %1)").arg(p);
}

// The type filter relies on P_Type, which is tested in the statement but is not among the selected
// columns.
QString SuppliersOfTypes(const QString& codes)
{
    return codes.isEmpty() ? kSuppliers : kSuppliers + QStringLiteral(" and P_Type in (%1)").arg(codes);
}

// The default and stopped flags are always part of the grid as check box columns; flagsShown
// decides only whether they are visible. This keeps the column order the same in both variants.
std::vector<TQuickPickerColumn> SupplierColumns(bool flagsShown)
{
    return {{"Provide_id", "供货商编号", 90},
            {"Provide_Name", "供货商名称", 160},
            {"Provide_Linkman", "联系人", 80},
            {"Provide_Tel", "联系电话", 110},
            {"Provide_Address", "联系地址", 180},
            {"mr", "默认供货商", 60, !flagsShown, true},
            {"Provide_Stop", "是否禁用", 60, !flagsShown, true},
            {"Provide_BZ", "备注", 120}};
}

const TQuickPickerSide& SupplierQuickSide()
{
    static const TQuickPickerSide side{SupplierSearch, [] { return kSuppliers; }, SuppliersOfTypes, "Provide_Name", "Provide_id",
                                       false, true, SupplierColumns(false)};
    return side;
}

const TQuickPickerSide& SupplierQuickSideWithFlags()
{
    static const TQuickPickerSide side{SupplierSearch, [] { return kSuppliers; }, SuppliersOfTypes, "Provide_Name", "Provide_id",
                                       false, true, SupplierColumns(true)};
    return side;
}

// Runs the same statements as CustomerQuickSide but gives the lx field no column.
const TQuickPickerSide& CustomerQuickSideWithoutKind()
{
    static const TQuickPickerSide side{CustomerSearch, [] { return kCustomers; }, CustomersOfTypes, "mc", "id", true, false,
                                       {{"id", "编号", 90}, {"mc", "名称", 150}, {"dh", "联系电话", 110}, {"dz", "联系地址", 180}}};
    return side;
}

// Builds the panel as a child of the owner, hidden until Open. It also watches the box's keys, so
// the box has to exist before the picker does.
TPartnerQuickPicker::TPartnerQuickPicker(QWidget* owner, QLineEdit* box, const TQuickPickerSide& side)
    : QFrame(owner), box_(box), side_(side)
{
    setObjectName(QStringLiteral("Panel_kh"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView_khlx"));
    RzTreeView1->setHeaderHidden(true);
    LoadPartnerTypeTree(RzTreeView1, side.customerTypes);
    if (side.supplierTypeSql) {
        // The supplier types are loaded into a temporary tree, because loading straight into the
        // visible one could disturb the customer types already there.
        QTreeWidget suppliers;
        LoadPartnerTypeTree(&suppliers, false);
        // Remembers where the supplier roots begin. With one customer root this is 1, so index 0
        // is a customer root and 1 or more a supplier root.
        supplierRoots_ = RzTreeView1->topLevelItemCount();
        while (suppliers.topLevelItemCount() > 0) {
            // takeTopLevelItem hands over ownership, so the node survives the temporary tree. Each
            // take shifts the rest up, which is why index 0 is used every time.
            QTreeWidgetItem* root = suppliers.takeTopLevelItem(0);
            RzTreeView1->addTopLevelItem(root);
            // Expansion belongs to the view and not to the node, so it can be set only after the
            // node is in this tree.
            root->setExpanded(true);
        }
    }

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh_kh"));
    DBGridEh1->SetDataSet(&CDS_kh);
    for (const TQuickPickerColumn& c : side.columns) {
        TColumnEh column = DBGridEh1->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        if (c.hidden) column.SetVisible(false);
        if (c.checkBox) column.SetCheckBox();
    }
    DBGridEh1->Columns(0).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->Columns(1).SetFooter(TFooterKind::Count);

    BitBtn1 = NewButton(this, QStringLiteral("选中"), "BitBtn_xz");
    BitBtn2 = NewButton(this, QStringLiteral("取消"), "BitBtn_qx");
    auto* splitter = new QSplitter(this);
    splitter->addWidget(RzTreeView1);
    splitter->addWidget(DBGridEh1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 480});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter, 1);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    resize(680, 300);
    hide();

    connect(BitBtn1, &QPushButton::clicked, this, [this] { Take(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        hide();
        box_->setFocus();
    });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { Take(); });
    box_->installEventFilter(this);
    connect(RzTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { ChooseType(node); });
}

// Places the panel under the box and keeps it within the owner. In an owner 800 wide, a panel of
// 680 starts at 120 at the furthest, even if the box starts at 300.
void TPartnerQuickPicker::Open()
{
    QWidget* owner = parentWidget();
    // The size is settled first because the limits below use width() and height().
    resize(std::min(680, owner->width()), std::min(300, owner->height()));
    QPoint at = box_->mapTo(owner, QPoint(0, box_->height()));
    at.setX(std::max(0, std::min(at.x(), owner->width() - width())));
    // Too low a panel is pushed up: in an owner 600 high, a top of 400 with a height of 300
    // becomes 300. The lower bound of 0 keeps the top edge visible.
    if (at.y() + height() > owner->height()) at.setY(std::max(0, owner->height() - height()));
    move(at);
    show();
    raise();
}

bool TPartnerQuickPicker::Search()
{
    const QString text = side_.trimSearch ? box_->text().trimmed() : box_->text();
    return Select_SQL(side_.searchSql(text), CDS_kh);
}

// While the panel is hidden, blank text only emits EmptyEnter, one match is taken without showing
// anything, and none or several open the panel. While it is visible, the search is repeated and
// several matches move the focus to the grid.
void TPartnerQuickPicker::EnterInBox()
{
    if (!isVisible()) {
        if (box_->text().trimmed().isEmpty()) {
            emit EmptyEnter();
            return;
        }
        // A failed query stops here, so the rows of an earlier search cannot be taken by mistake.
        if (!Search()) return;
        if (CDS_kh.RecordCount() == 1) {
            Take();
            return;
        }
        Open();
        return;
    }
    if (!Search()) return;
    if (CDS_kh.IsEmpty()) box_->setFocus();
    else if (CDS_kh.RecordCount() == 1) Take();
    else DBGridEh1->setFocus();
}

void TPartnerQuickPicker::ShowAll()
{
    if (!Select_SQL(side_.allSql(), CDS_kh)) return;
    Open();
    DBGridEh1->setFocus();
}

void TPartnerQuickPicker::ChooseType(QTreeWidgetItem* node)
{
    if (!node) return;
    // Only top-level positions tell customer types from supplier types, so the climb goes up to
    // the root whatever the depth of the node.
    QTreeWidgetItem* root = node;
    while (root->parent()) root = root->parent();
    // A negative supplierRoots_ means that the tree holds no added supplier part, and typeSql then
    // serves each node.
    const bool supplierType = supplierRoots_ >= 0 && RzTreeView1->indexOfTopLevelItem(root) >= supplierRoots_;
    Select_SQL((supplierType ? side_.supplierTypeSql : side_.typeSql)(BranchCodeList(node)), CDS_kh);
}

// Returns false and changes nothing when there is no row. Otherwise the box is filled and the
// panel hidden before Taken is emitted, so a receiver finds both finished.
bool TPartnerQuickPicker::Take()
{
    if (CDS_kh.IsEmpty()) return false;
    box_->setText(CDS_kh.FieldByName(QString::fromLatin1(side_.nameField)).AsString());
    hide();
    box_->setFocus();
    emit Taken();
    return true;
}

QString TPartnerQuickPicker::TakenId() const
{
    // The id is read from the list at the time of the call, so a later query or row move changes
    // the answer.
    return CDS_kh.IsEmpty() ? QString() : CDS_kh.FieldByName(QString::fromLatin1(side_.idField)).AsString();
}

bool TPartnerQuickPicker::eventFilter(QObject* watched, QEvent* event)
{
    // The arrows move the list only while the panel is visible; otherwise the box's owner keeps
    // them for its own use.
    if (watched == box_ && event->type() == QEvent::KeyPress && isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            key == Qt::Key_Up ? CDS_kh.Prior() : CDS_kh.Next();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TPartnerQuickPicker::BindKeys(TKeyMap& keys)
{
    keys.onEnter(DBGridEh1, [this] { Take(); });
    // Enter in the tree does what a click does. With no current node ChooseType gets null and
    // leaves the list alone.
    keys.onEnter(RzTreeView1, [this] { ChooseType(RzTreeView1->currentItem()); });
    keys.escClosesFirst(this, box_);
}

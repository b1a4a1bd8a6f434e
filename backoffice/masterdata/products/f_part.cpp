/*
 * Shows the product catalogue in a tab: the class tree on the left, the filtered list on the right
 * and, on request, the stock rows of the current product. Typed text, the disabled-products box
 * and a picked class all lead to Query, which builds one SQL text and reloads CDS_Spxx. Deleting,
 * disabling and moving products go to the server first and touch the loaded rows only when it
 * agrees; adding and changing reload the list. The tree is a copy of the main window's, taken at
 * opening and handed back at closing.
 */
#include "backoffice/masterdata/products/f_part.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "backoffice/core/rights.h"
#include "backoffice/masterdata/products/f_part_basic.h"
#include "backoffice/masterdata/products/f_part_changespid.h"
#include "backoffice/masterdata/products/f_setprice.h"
#include "backoffice/masterdata/products/f_update_lx.h"
#include "backoffice/masterdata/forms/flag_query.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/open_image.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TF_Part* F_Part = nullptr;

// The sub-screens are reached through replaceable function objects. The result tells the caller
// whether the dialog was accepted, and so whether the list has to be reloaded.
std::function<bool(TF_Part&)> TF_Part::BatchPriceScreen = [](TF_Part& list) {
    TF_SetPrice dialog(list.CDS_Spxx, &list);
    return ShowModal(dialog) == QDialog::Accepted;
};
// Left empty here. Button6 and its menu entry are enabled only if a function has been assigned
// before the screen is constructed, as the test is made once, while the layout and menus are
// built.
std::function<bool(TF_Part&)> TF_Part::ImportScreen;
// Needs a current row, which ChangeProductId checks. After acceptance the new code is written into
// the loaded row alone, without a reload, so the list keeps its filter and position.
std::function<bool(TF_Part&)> TF_Part::ChangeIdScreen = [](TF_Part& list) {
    TClientDataSet& row = list.CDS_Spxx;
    const auto text = [&row](const char* field) { return row.FieldByName(QString::fromLatin1(field)).AsString(); };
    TF_Part_ChangeSpid dialog(&list);
    dialog.ShowProduct(text("P_ID"), text("P_Name"), text("cx"), text("P_Unit"),
                       QString::fromStdString(row.FieldByName(QStringLiteral("P_RetailPrice")).AsMoney().toString(2)), text("P_Address"));
    if (ShowModal(dialog) != QDialog::Accepted) return false;
    row.Edit();
    row.FieldByName(QStringLiteral("P_ID")).SetAsString(dialog.NewCode());
    row.Post();
    return true;
};
std::function<bool(TF_Part&)> TF_Part::ClassUpdateScreen = [](TF_Part& list) {
    TF_Update_Lx dialog(list.RzTreeView1, &list);
    return ShowModal(dialog) == QDialog::Accepted;
};

// Null as long as F_Part is null, so callers have to test the result.
QTreeWidget* ProductListClassTree() { return F_Part ? F_Part->RzTreeView1 : nullptr; }

namespace {

// The values go to CheckRight as they stand, so renumbering them changes which right is tested.
// Import shares the value of export and print.
enum TProductRight { prAdd = 2, prChange = 3, prDelete = 4, prPriceChange = 5, prExportPrint = 6 };
// Only marks the drag as coming from this list. The data under it is empty, since the drop reads
// the selected rows from the grid itself.
const QString kDragFormat = QStringLiteral("application/x-drovik-products");
constexpr int kTypingPauseMs = 200;

} // namespace

// The order matters: BuildMenus and DeclareKeys use the grids, buttons and TreeEditor that
// BuildLayout creates, and SetDBGrid needs the grids in place. The class tree is filled before the
// first query.
TF_Part::TF_Part() : TTabScreen(F_Part, this)
{
    setObjectName(QStringLiteral("F_Part"));
    setWindowTitle(QStringLiteral("商品信息"));
    BuildLayout();
    BuildMenus();
    DeclareKeys();
    SetDBGrid(this);
    // Several rows can be selected so that MoveSelectedToClass can move them together in one drag.
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (Form1 && Form1->RzTreeView1) CopyTreeView(Form1->RzTreeView1, RzTreeView1);
    if (QTreeWidgetItem* first = RzTreeView1->topLevelItem(0)) first->setExpanded(true);
    // The list is filled when the screen opens; without a connection (never so once the program has
    // started) it starts empty instead of reporting the failure.
    if (Server) Query();
}

TF_Part::~TF_Part() = default;

void TF_Part::BuildLayout()
{
    Button1 = NewButton(this, QStringLiteral("添加商品"), "Button1");
    Button2 = NewButton(this, QStringLiteral("修改商品"), "Button2");
    Button3 = NewButton(this, QStringLiteral("删除商品"), "Button3");
    Button4 = NewButton(this, QStringLiteral("批量调价"), "Button4");
    Button5 = NewButton(this, QStringLiteral("导出商品"), "Button5");
    Button6 = NewButton(this, QStringLiteral("导入商品"), "Button6");
    Button7 = NewButton(this, QStringLiteral("打印"), "Button7");
    Button8 = NewButton(this, QStringLiteral("退出"), "Button8");
    Button9 = NewButton(this, QStringLiteral("隐藏类型"), "Button9");
    // Paired by index with the buttons below, so both arrays and the loop's count of 9 must change
    // together. These are tooltip texts only; the function keys themselves are bound in
    // DeclareKeys.
    const char* keys[] = {"F3", "F4", "F5", "F6", "F7", "F8", "F9", "Esc", "F2"};
    QPushButton* tools[] = {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9};
    auto* bar = new QHBoxLayout;
    for (int i = 0; i < 9; ++i) {
        tools[i]->setToolTip(QStringLiteral("快捷键是：") + QString::fromLatin1(keys[i]));
        // A click on a tool leaves the focus where it was, for example in the search box.
        tools[i]->setFocusPolicy(Qt::NoFocus);
    }
    for (QPushButton* b : {Button9, Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8}) bar->addWidget(b);
    bar->addStretch();

    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    Button10 = NewButton(this, QStringLiteral("查询"), "Button10");
    CheckBox1 = new QCheckBox(QStringLiteral("显示禁用商品"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入商品编码或名称："), this));
    search->addWidget(AdvEdit1, 1);
    search->addWidget(Button10);
    search->addWidget(CheckBox1);

    Panel_Tree = new QWidget(this);
    Panel_Tree->setObjectName(QStringLiteral("Panel_Tree"));
    RzTreeView1 = new QTreeWidget(Panel_Tree);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    RzTreeView1->setAcceptDrops(true);
    // Qt delivers the drag events of a scrolling view to its viewport, so the viewport must accept
    // drops and carry the event filter that handles them.
    RzTreeView1->viewport()->setAcceptDrops(true);
    RzTreeView1->viewport()->installEventFilter(this);
    Button11 = NewButton(Panel_Tree, QStringLiteral("增加"), "Button11");
    Button12 = NewButton(Panel_Tree, QStringLiteral("修改"), "Button12");
    Button13 = NewButton(Panel_Tree, QStringLiteral("删除"), "Button13");
    auto* treeButtons = new QHBoxLayout;
    for (QPushButton* b : {Button11, Button12, Button13}) treeButtons->addWidget(b);
    auto* treeLayout = new QVBoxLayout(Panel_Tree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addLayout(treeButtons);
    treeLayout->addWidget(RzTreeView1);
    // Must exist before the connections below and before BuildMenus, because the three tree
    // buttons and PopupMenu2 both call into it.
    TreeEditor = new TClassTreeEditor(RzTreeView1, TClassTreeKind::ProductClasses, this);

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(2);
    DBGridEh1->SetDataSet(&CDS_Spxx);
    const char* columns[][2] = {
        {"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"P_NameShort", "名称简码"}, {"P_Unit", "单位"}, {"cx", "商品类型"},
        {"P_Type", "规格"}, {"P_Brand", "型号"}, {"P_StopUse", "是否禁用"}, {"P_Tm", "条码"}, {"P_A_Unit", "辅助单位"},
        {"Unit_Connec_BZ", "单位关系"}, {"P_Tm1", "辅助条码"}, {"P_Costing", "成本模式"}, {"hjwz", "货架位置"},
        {"P_Useful_Life_bz", "保质期"}, {"P_PurchasePrice1", "计划进价1"}, {"P_PurchasePrice2", "计划进价2"},
        {"P_PurchasePrice3", "计划进价3"}, {"P_TradePrice1", "批发价格1"}, {"P_TradePrice2", "批发价格2"},
        {"P_TradePrice3", "批发价格3"}, {"P_RetailPrice", "零售价格"}, {"P_MinimumPrice", "最低售价"}, {"P_Member_Price", "会员售价"},
        {"P_Address", "产地"}, {"P_StockUp", "库存上限"}, {"P_StockDown", "库存下限"}, {"P_BZ", "备注"},
    };
    // The captions hold Chinese text and are decoded as UTF-8; the field names are plain ASCII.
    // Each column is read-only, so products change through the dialogs and commands, not by typing
    // in the grid.
    for (const auto& c : columns) DBGridEh1->AddColumn(QString::fromLatin1(c[0]), QString::fromUtf8(c[1])).SetReadOnly();
    DBGridEh1->Columns(0).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->Columns(1).SetFooter(TFooterKind::Count);
    // Each row's 删除 button deletes that product as 删除商品 does.
    DBGridEh1->AddButtonColumn(QStringLiteral("Btn_Delete"), QStringLiteral("删除"), [this](int row) {
        // DeleteProduct works on the current row, so the row whose button was pressed has to
        // become current first.
        CDS_Spxx.MoveTo(row);
        DeleteProduct();
    }, QString(), 40);
    // The code and the name stay in sight while the other columns scroll.
    DBGridEh1->SetFrozenCols(2);
    DBGridEh1->viewport()->installEventFilter(this);
    // The frozen columns have a viewport of their own. Without this second filter a drag could not
    // start on the code or the name.
    DBGridEh1->FrozenView()->viewport()->installEventFilter(this);

    DBGridEh2 = new TDBGridEh(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->SetTag(0);
    DBGridEh2->SetDataSet(&CDS_Kcmx);
    DBGridEh2->AddColumn(QStringLiteral("P_ID"), QStringLiteral("商品编号")).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh2->AddColumn(QStringLiteral("W_Name"), QStringLiteral("所在仓库"));
    DBGridEh2->AddColumn(QStringLiteral("Part_SL"), QStringLiteral("库存数量")).SetDecimals(4).SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn(QStringLiteral("Part_CB"), QStringLiteral("成本价")).SetDecimals(4);
    DBGridEh2->AddColumn(QStringLiteral("Part_ZJE"), QStringLiteral("库存总价")).SetFooter(TFooterKind::Sum);
    // Hidden until asked for. While it is hidden CurrentProductChanged skips the stock query, so
    // moving through the list costs no server call for it.
    DBGridEh2->hide();

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(search);
    rightLayout->addWidget(DBGridEh1, 3);
    rightLayout->addWidget(DBGridEh2, 1);
    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(Panel_Tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});

    StatusBar1 = new QLabel(QStringLiteral("  F2-隐藏类型 F3-添加商品 F4-修改商品 F5-删除商品 F6-批量调价 F7-导出商品 F8-导入商品 F9-打印 Esc-退出"), this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusBar1);

    typing_ = new QTimer(this);
    // Each keystroke restarts the single shot. Keys at 0, 100 and 150 ms lead to one query at
    // about 350 ms, not three.
    typing_->setSingleShot(true);
    typing_->setInterval(kTypingPauseMs);
    connect(typing_, &QTimer::timeout, this, &TF_Part::Query);
    // The list follows the search text as it is typed, once the typing pauses.
    connect(AdvEdit1, &QLineEdit::textEdited, typing_, qOverload<>(&QTimer::start));
    connect(Button10, &QPushButton::clicked, this, &TF_Part::Query);
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_Part::Query);
    connect(RzTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { PickClass(node); });
    // Keeps the 禁用商品 mark and the stock rows in step with the current row, however it came to
    // change.
    connect(&CDS_Spxx, &TClientDataSet::currentChanged, this, &TF_Part::CurrentProductChanged);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Part::ChangeProduct);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TF_Part::ChangeProduct);
    connect(Button1, &QPushButton::clicked, this, &TF_Part::AddProduct);
    connect(Button2, &QPushButton::clicked, this, &TF_Part::ChangeProduct);
    connect(Button3, &QPushButton::clicked, this, &TF_Part::DeleteProduct);
    connect(Button4, &QPushButton::clicked, this, &TF_Part::BatchPriceChange);
    connect(Button5, &QPushButton::clicked, this, &TF_Part::ExportProducts);
    connect(Button6, &QPushButton::clicked, this, &TF_Part::ImportProducts);
    connect(Button7, &QPushButton::clicked, this, &TF_Part::PrintProducts);
    connect(Button8, &QPushButton::clicked, this, &QWidget::close);
    connect(Button9, &QPushButton::clicked, this, &TF_Part::ToggleClassPanel);
    connect(Button11, &QPushButton::clicked, TreeEditor, &TClassTreeEditor::AddChild);
    connect(Button12, &QPushButton::clicked, TreeEditor, [this] { TreeEditor->BeginRename(); });
    connect(Button13, &QPushButton::clicked, TreeEditor, &TClassTreeEditor::DeleteSelected);
    // Tested once, here; a screen assigned later does not enable the button of a list that is
    // already open.
    Button4->setEnabled(static_cast<bool>(BatchPriceScreen));
    Button6->setEnabled(static_cast<bool>(ImportScreen));
}

void TF_Part::BuildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("添加商品"), this, &TF_Part::AddProduct);
    PopupMenu1->addAction(QStringLiteral("修改商品"), this, &TF_Part::ChangeProduct);
    PopupMenu1->addAction(QStringLiteral("删除商品"), this, &TF_Part::DeleteProduct);
    PopupMenu1->addAction(QStringLiteral("批量调价"), this, &TF_Part::BatchPriceChange)->setEnabled(static_cast<bool>(BatchPriceScreen));
    PopupMenu1->addAction(QStringLiteral("导出商品"), this, &TF_Part::ExportProducts);
    PopupMenu1->addAction(QStringLiteral("导入商品"), this, &TF_Part::ImportProducts)->setEnabled(static_cast<bool>(ImportScreen));
    PopupMenu1->addAction(QStringLiteral("打    印"), this, &TF_Part::PrintProducts);
    PopupMenu1->addSeparator();
    N_Stop = PopupMenu1->addAction(QStringLiteral("禁用商品"), this, &TF_Part::StopProduct);
    // Qt flips the mark of a checkable entry before the handler runs, so the handler has to set it
    // again from the row's real state.
    N_Stop->setCheckable(true);
    PopupMenu1->addAction(QStringLiteral("禁用0库存商品"), this, &TF_Part::StopZeroStockProducts);
    PopupMenu1->addAction(QStringLiteral("更换商品编号"), this, &TF_Part::ChangeProductId)->setEnabled(static_cast<bool>(ChangeIdScreen));
    N_StockDetail = PopupMenu1->addAction(QStringLiteral("显示库存明细"), this, &TF_Part::ToggleStockDetail);
    N_StockDetail->setCheckable(true);
    PopupMenu1->addAction(QStringLiteral("查看商品图片"), this, &TF_Part::ShowPicture);
    PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh1); });
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the requested position is relative to the viewport, so the viewport
    // must also do the mapping to the screen.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    auto* stockMenu = new QMenu(this);
    stockMenu->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh2); });
    DBGridEh2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh2, &QWidget::customContextMenuRequested, this, [this, stockMenu](const QPoint& at) { stockMenu->popup(DBGridEh2->viewport()->mapToGlobal(at)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->addAction(QStringLiteral("增加子类型"), TreeEditor, &TClassTreeEditor::AddChild);
    PopupMenu2->addAction(QStringLiteral("修改类型"), TreeEditor, [this] { TreeEditor->BeginRename(); });
    PopupMenu2->addAction(QStringLiteral("删除类型"), TreeEditor, &TClassTreeEditor::DeleteSelected);
    PopupMenu2->addAction(QStringLiteral("下载商品类型"), this, &TF_Part::DownloadClasses)->setEnabled(static_cast<bool>(ClassUpdateScreen));
    RzTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right press selects the node under the pointer first.
        if (QTreeWidgetItem* node = RzTreeView1->itemAt(at)) RzTreeView1->setCurrentItem(node);
        PopupMenu2->popup(RzTreeView1->viewport()->mapToGlobal(at));
    });
}

void TF_Part::DeclareKeys()
{
    // The function keys are tied to the buttons rather than to the methods. Enter in the search
    // box queries at once instead of waiting for the typing pause, and Enter in the tree acts like
    // a click on its current node.
    Keys().on(Qt::Key_F2, Button9).on(Qt::Key_F3, Button1).on(Qt::Key_F4, Button2).on(Qt::Key_F5, Button3)
        .on(Qt::Key_F6, Button4).on(Qt::Key_F7, Button5).on(Qt::Key_F8, Button6).on(Qt::Key_F9, Button7)
        .onEnter(AdvEdit1, [this] { Query(); })
        .onEnter(RzTreeView1, [this] { PickClass(RzTreeView1->currentItem()); });
}

// The left join keeps products whose class code has no match in Part_Class; their cx is then null.
// The text ends inside a where clause, so ListQuery can add each condition with a plain " and ".
QString TF_Part::BaseQuery() const
{
    return QStringLiteral(
        " select P_ID,P_Name,P_NameShort,P_Type,P_Specifications,P_Tm,P_Brand,P_Unit,P_Tm1,Kc_SP,P_Useful_Life_bz,"
        "P_Useful_Life_zt,P_A_Unit,Unit_Connec,Unit_Connec_BZ,P_Costing,P_StockUp,P_StockDown,P_Useful_Life,P_Address,hjwz,P_BZ,"
        "P_StopUse,P_PurchasePrice1,P_PurchasePrice2,P_PurchasePrice3,P_TradePrice1,P_TradePrice2,P_TradePrice3,P_RetailPrice,"
        "P_MinimumPrice,P_Member_Price,Lately_PurchasePrice,P_A_Purchase_Price,P_A_RetailPrice,P_A_Member_Price,NoteName as cx,tc,"
        "Tc_Money from PartBasic left join Part_Class on PartBasic.P_Specifications=Part_Class.Child_Num where P_ID<>''");
}

// Typing cola asks for rows where at least one of seven columns is like '%cola%'. Text of blanks
// alone adds no search; otherwise the text is used as typed, with its outer blanks.
QString TF_Part::ListQuery() const
{
    QString sql = BaseQuery();
    const QString typed = AdvEdit1->text();
    if (!typed.trimmed().isEmpty()) {
        const QString like = QuotedStr(QLatin1Char('%') + typed + QLatin1Char('%'));
        QStringList tests;
        for (const char* column : {"P_ID", "P_Name", "P_NameShort", "P_Type", "P_Tm", "P_Tm1", "P_Brand"})
            tests << QString::fromLatin1(column) + QStringLiteral(" like ") + like;
        // The parentheses are needed because "and" binds tighter than "or". Without them the stop
        // and class conditions would apply to the last column test only.
        sql += QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    if (!CheckBox1->isChecked()) sql += QStringLiteral(" and P_StopUse=0");
    // ClassFilter goes in as it stands, so it must already be a finished in-list. An empty one
    // means no class condition, since "in ()" is not valid SQL.
    if (!ClassFilter.isEmpty()) sql += QStringLiteral(" and P_Specifications in (") + ClassFilter + QLatin1Char(')');
    return sql;
}

void TF_Part::Query()
{
    // A query started by Enter, a button or a class pick also cancels the pending typing timer,
    // which would otherwise run the same query again.
    typing_->stop();
    TCursorGuard cursor;
    // P_StopUse is named as a flag column because the list later reads and writes it as a boolean.
    SelectWithFlags(ListQuery(), CDS_Spxx, {QStringLiteral("P_StopUse")});
    AdvEdit1->selectAll();
}

void TF_Part::PickClass(QTreeWidgetItem* node)
{
    TCursorGuard cursor;
    // The filter stays set until another node is picked, so later searches keep to the chosen
    // branch.
    ClassFilter = BranchCodeList(node);
    Query();
}

// The guard of the commands that work on the current row. Active comes first, so a data set that
// is not open is never asked whether it is empty.
bool TF_Part::HasCurrentRow() const { return CDS_Spxx.Active() && !CDS_Spxx.IsEmpty(); }

// Puts the list back on a product after a reload. An empty code leaves the position where the
// reload put it.
void TF_Part::LocateProduct(const QString& id)
{
    if (!id.isEmpty()) CDS_Spxx.Locate(QStringLiteral("P_ID"), id);
}

void TF_Part::AddProduct()
{
    if (!CheckRight(qxSetup, prAdd)) return;
    TF_PartBasic dialog(this);
    // The dialog gets this screen's tree, which may hold class edits that are handed to the main
    // window only at closing.
    CopyTreeView(RzTreeView1, dialog.RzTreeView1);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // Read from the dialog after it has closed, which works because the object lives until the
    // method ends. The new product becomes current only if the present filters let it into the
    // list.
    const QString id = dialog.AdvEdit1->text().trimmed();
    Query();
    LocateProduct(id);
}

void TF_Part::ChangeProduct()
{
    if (!CheckRight(qxSetup, prChange) || !HasCurrentRow()) return;
    TF_PartBasic dialog(this);
    CopyTreeView(RzTreeView1, dialog.RzTreeView1);
    dialog.ShowProduct(CDS_Spxx);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // The code comes from the dialog's box, not from the old row, so the search after the reload
    // uses what the dialog held when it was accepted.
    const QString id = dialog.AdvEdit1->text().trimmed();
    Query();
    LocateProduct(id);
}

// The row leaves the list only after the server call has succeeded, and without a reload, so
// filter and scroll position survive. A refused right, an empty list or the answer no changes
// nothing.
void TF_Part::DeleteProduct()
{
    if (!CheckRight(qxSetup, prDelete) || !HasCurrentRow()) return;
    if (!AskYesNo(QStringLiteral("是否要删除该商品信息?"))) return;
    const QString id = CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString();
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return server.Delete_Spxx(Client_Database, message, id); }))
        CDS_Spxx.Delete();
}

void TF_Part::BatchPriceChange()
{
    if (!CheckRight(qxSetup, prPriceChange) || !HasCurrentRow() || !BatchPriceScreen) return;
    // Taken before the screen opens, because that screen is given CDS_Spxx itself and the reload
    // replaces its rows.
    const QString current = CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString();
    if (!BatchPriceScreen(*this)) return;
    Query();
    LocateProduct(current);   // the row that was current stays current
}

void TF_Part::ExportProducts()
{
    if (CheckRight(qxSetup, prExportPrint)) SaveExcel(DBGridEh1);
}

void TF_Part::ImportProducts()
{
    if (CheckRight(qxSetup, prExportPrint) && ImportScreen) ImportScreen(*this);
}

void TF_Part::PrintProducts()
{
    if (CheckRight(qxSetup, prExportPrint)) PrintGrid(DBGridEh1, windowTitle());
}

// Works as a switch: the server call carries only the product's code, not the wanted state, and
// the loaded flag is then inverted to match. A row loaded as false becomes true and loses the mark
// again on the next call.
void TF_Part::StopProduct()
{
    if (!HasCurrentRow()) return;
    const QString id = CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString();
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return server.jy_Spxx(Client_Database, message, id); })) {
        // The menu mark has already flipped with the click, so after a failed call it is set back
        // from the unchanged row.
        CurrentProductChanged();
        return;
    }
    const TField stopped = CDS_Spxx.FieldByName(QStringLiteral("P_StopUse"));
    // The new value is worked out before the row is written, from the state that was loaded.
    const bool now = !stopped.AsBoolean();
    CDS_Spxx.Edit();
    stopped.SetAsBoolean(now);
    CDS_Spxx.Post();
    CurrentProductChanged();
}

void TF_Part::StopZeroStockProducts()
{
    if (!AskYesNo(QStringLiteral("是否要禁用所有0库存的商品?\r禁用后的商品可以在商品设置中修改。"))) return;
    // Works on the whole product table, not just the rows shown. Stock is summed over a product's
    // rows: 5 and -5 give 0 and disable it, 3 and 0 do not. A product without a stock row is not
    // in the inner select and stays as it is.
    const bool done = Exec_SQL(QStringLiteral(" update PartBasic set P_StopUse=1 where  p_id in (select p_id from ( select p_id, "
                                              "sum(part_sl) as sl  from stock group by p_id) as t where sl=0 )"));
    // Success is reported only when the statement succeeded; its failure has been shown already.
    if (!done) return;
    InfoBox(QStringLiteral("操作完成！"));
    Query();
}

void TF_Part::ChangeProductId()
{
    // The result of the screen is not needed, since the function itself updates the row when the
    // change is accepted.
    if (!HasCurrentRow() || !ChangeIdScreen) return;
    ChangeIdScreen(*this);
}

void TF_Part::ToggleStockDetail()
{
    // isVisibleTo tells whether the grid would show together with this screen, so the answer also
    // holds while the tab itself is out of sight.
    const bool show = !DBGridEh2->isVisibleTo(this);
    DBGridEh2->setVisible(show);
    N_StockDetail->setChecked(show);
    // Called after the grid's visibility is set, because it loads stock rows only for a shown
    // grid. On showing, this is what fills it.
    CurrentProductChanged();
}

// The menu mark is brought up to date first, even with the stock grid hidden, and is cleared when
// the list has no row.
void TF_Part::CurrentProductChanged()
{
    N_Stop->setChecked(HasCurrentRow() && CDS_Spxx.FieldByName(QStringLiteral("P_StopUse")).AsBoolean());
    if (!DBGridEh2->isVisibleTo(this)) return;
    if (!HasCurrentRow()) {
        // Closing the set keeps the stock rows of an earlier product from staying on view beside
        // an empty list.
        CDS_Kcmx.Close();
        return;
    }
    // Returns the product's stock rows with the value of each worked out by the database: a
    // quantity of 12 at a cost of 2.5 gives a Part_ZJE of 30.
    Select_SQL(QStringLiteral("select id,W_Name,P_ID,Part_SL,Part_CB,Part_SL*Part_CB as Part_ZJE from Stock where P_ID=")
                   + QuotedStr(CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString()),
               CDS_Kcmx);
}

void TF_Part::ShowPicture()
{
    if (HasCurrentRow()) Open_Image(CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString());
}

void TF_Part::ToggleClassPanel()
{
    const bool hide = Panel_Tree->isVisibleTo(this);
    Panel_Tree->setVisible(!hide);
    // The caption names what the next press will do, not the present state.
    Button9->setText(hide ? QStringLiteral("显示类型") : QStringLiteral("隐藏类型"));
}

void TF_Part::DownloadClasses()
{
    // Tested again here although the menu entry is disabled without a function, because the static
    // can be changed after the menu was built.
    if (ClassUpdateScreen) ClassUpdateScreen(*this);
}

// Gives the selected products the class of the node: their codes go to the server in one packet,
// and the loaded rows follow only if it succeeds. Returns false, with the rows unchanged, for no
// node, an empty list or a failed call.
bool TF_Part::MoveSelectedToClass(QTreeWidgetItem* node)
{
    if (!node || !HasCurrentRow()) return false;
    QList<int> rows;
    for (const QModelIndex& index : DBGridEh1->selectionModel()->selectedRows()) rows << index.row();
    // With no row selected the current one is moved alone.
    if (rows.isEmpty()) rows << CDS_Spxx.CurrentRow();
    // The selection model promises no order for its rows; sorting makes the packet and the updates
    // below run from top to bottom.
    std::sort(rows.begin(), rows.end());
    TClientDataSet codes;
    // A one-column table made up just to carry the codes to the server.
    codes.AddFieldDef(QStringLiteral("P_ID"), engine::FieldType::String, 50);
    codes.CreateDataSet();
    const int idField = CDS_Spxx.FieldIndex(QStringLiteral("P_ID"));
    for (int row : rows) {
        codes.Append();
        // Read by row number, so the current row does not move while the packet is put together.
        codes.Field(0).SetRawValue(CDS_Spxx.value(row, idField));
        codes.Post();
    }
    const QString classCode = NodeCode(node);
    const OleVariant packet = OleVariant::ofPacket(codes.data());
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return server.Update_Spxx_lb(Client_Database, message, classCode, packet); }))
        return false;
    const int current = CDS_Spxx.CurrentRow();
    // Keeps the bound grids from following each step of the loop. It has to be matched by
    // EnableControls below.
    CDS_Spxx.DisableControls();
    for (int row : rows) {
        // Moved rows stay in the list even if they no longer fit the class filter, so the
        // collected row numbers remain valid; the next Query drops them.
        CDS_Spxx.MoveTo(row);
        CDS_Spxx.Edit();
        CDS_Spxx.FieldByName(QStringLiteral("cx")).SetAsString(node->text(0));
        // Class name and class code change together, because cx is only the joined name of
        // P_Specifications.
        CDS_Spxx.FieldByName(QStringLiteral("P_Specifications")).SetAsString(classCode);
        CDS_Spxx.Post();
    }
    // The former row is made current again before the controls come back, so the grid reappears
    // where the user left it.
    CDS_Spxx.MoveTo(current);
    CDS_Spxx.EnableControls();
    return true;
}

bool TF_Part::eventFilter(QObject* watched, QEvent* event)
{
    // Rows of the product grid are dragged onto a class of the tree.
    if (watched == DBGridEh1->viewport() || watched == DBGridEh1->FrozenView()->viewport()) {
        // The press is only noted and goes on to the grid, so ordinary selecting still works.
        if (event->type() == QEvent::MouseButtonPress) dragStart_ = static_cast<QMouseEvent*>(event)->pos();
        // A drag begins only after enough movement with the left button down, so a shaky click
        // does not start one. With a start distance of 10, a move of 6 across and 5 down counts as
        // 11 and is enough.
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) && HasCurrentRow()
            && (static_cast<QMouseEvent*>(event)->pos() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
            auto* drag = new QDrag(DBGridEh1);
            auto* data = new QMimeData;
            data->setData(kDragFormat, QByteArray());
            drag->setMimeData(data);
            // Does not return until the button is released, and a drop on the tree runs the Drop
            // branch below in the meantime. Its result is not used, as the rows stay in the grid.
            drag->exec(Qt::MoveAction);
            return true;
        }
    } else if (watched == RzTreeView1->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Qt's enter and move events both derive from QDropEvent, so one cast serves the two.
            auto* drag = static_cast<QDropEvent*>(event);
            const bool fromGrid = drag->source() == DBGridEh1 && drag->mimeData()->hasFormat(kDragFormat);
            if (fromGrid) drag->acceptProposedAction();
            else drag->ignore();
            // Consumed in either case, so the tree's own drag handling never sees the event.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->source() == DBGridEh1) {
                // A drop beside the nodes gives a null item, which MoveSelectedToClass turns down
                // without changing anything.
                MoveSelectedToClass(RzTreeView1->itemAt(drop->position().toPoint()));
                drop->acceptProposedAction();
            }
            return true;
        }
    }
    return TTabScreen::eventFilter(watched, event);
}

// Class edits made here reach every later screen.
bool TF_Part::CloseQuery()
{
    // Copies in the opposite direction to the constructor. Without a main window tree there is
    // nothing to hand back, and closing is allowed either way.
    if (Form1 && Form1->RzTreeView1) CopyTreeView(RzTreeView1, Form1->RzTreeView1);
    return true;
}

/*
 * Lists products with their label counts and starts the label printing. The filter controls feed
 * ListQuery, Query loads its result into CDS_TM, and the grid, the count commands and
 * LabelProducts all work on that data set. The counts are kept in PartBasic.TM_SL; clearing them
 * updates the table first and the list afterwards. Commands that need a product do nothing while
 * the list is empty or not yet queried.
 */
#include "backoffice/masterdata/labels/f_set_barcode.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/masterdata/labels/f_tm_setreport.h"
#include "backoffice/masterdata/labels/f_tm_sl.h"
#include "backoffice/masterdata/labels/label_print.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

TF_Set_BarCode* F_Set_BarCode = nullptr;

namespace {

// Both the caption shown for "no class filter" and the value ChooseClass and ListQuery compare
// with, so the button's text is part of the filter state.
const QString kAllClasses = QStringLiteral("所有类型");

} // namespace

// BuildLayout must run first: BuildMenus attaches its menus to Button3 and the grid, and the tree
// copy needs Panel_Tree. The constructor itself runs no query.
TF_Set_BarCode::TF_Set_BarCode() : TTabScreen(F_Set_BarCode, this)
{
    setObjectName(QStringLiteral("F_Set_BarCode"));
    setWindowTitle(QStringLiteral("条码打印"));
    BuildLayout();
    BuildMenus();
    SetDBGrid(this);
    // The classes are copied from the main window's tree; without that window or its tree the
    // panel gets no classes here.
    if (Form1 && Form1->RzTreeView1) CopyTreeView(Form1->RzTreeView1, Panel_Tree->RzTreeView1);
    if (QTreeWidgetItem* first = Panel_Tree->RzTreeView1->topLevelItem(0)) first->setExpanded(true);
    AdvEditBtn1->setText(kAllClasses);
}

TF_Set_BarCode::~TF_Set_BarCode() = default;

void TF_Set_BarCode::BuildLayout()
{
    AdvEditBtn1 = new TAdvEditBtn(this);
    AdvEditBtn1->setObjectName(QStringLiteral("AdvEditBtn1"));
    AdvEditBtn1->setReadOnly(true);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setPlaceholderText(QStringLiteral("可以输入商品编号、名称"));
    AdvEdit1->setToolTip(QStringLiteral("可以输入商品编号、名称"));
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    CheckBox1 = new QCheckBox(QStringLiteral("只显示有数量的记录"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("商品类型："), this));
    filters->addWidget(AdvEditBtn1);
    filters->addWidget(new QLabel(QStringLiteral("商品编码或名称："), this));
    filters->addWidget(AdvEdit1, 1);
    filters->addWidget(Button1);
    filters->addWidget(CheckBox1);

    Button2 = NewButton(this, QStringLiteral("设置数量"), "Button2");
    Button3 = NewButton(this, QStringLiteral("清除数量"), "Button3");
    Button4 = NewButton(this, QStringLiteral("打印条码"), "Button4");
    Button5 = NewButton(this, QStringLiteral("条码设置"), "Button5");
    Button6 = NewButton(this, QStringLiteral("退出"), "Button6");
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {Button2, Button3, Button4, Button5, Button6}) {
        // A click on a tool button leaves the keyboard focus where it was, for example in the grid
        // or the search box.
        b->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(b);
    }
    tools->addStretch();

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(0);
    DBGridEh1->SetDataSet(&CDS_TM);
    // The column order matters: the calls below address columns by position, 0 being P_ID, 3 and 4
    // the two prices and 9 TM_SL. Inserting a column means adjusting those numbers.
    const struct {
        const char* field;
        const char* title;
        int width;
    } columns[] = {{"P_ID", "商品编码", 90},      {"P_Name", "商品名称", 170},      {"NoteName", "商品类型", 90},
                   {"P_RetailPrice", "零售价", 70}, {"P_Member_Price", "会员价", 70}, {"P_Tm", "条码", 120},
                   {"P_Unit", "单位", 50},         {"P_Brand", "型号", 80},          {"P_Type", "规格", 80},
                   {"TM_SL", "打印数量", 70}};
    // The cells are read-only, so a count changes through the dialog of SetCount or the clear
    // commands, not by typing in the grid.
    for (const auto& c : columns)
        DBGridEh1->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width).SetReadOnly();
    DBGridEh1->Columns(0).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->SetFrozenCols(2);
    DBGridEh1->Columns(1).SetFooter(TFooterKind::Count);
    DBGridEh1->Columns(3).SetDecimals(2);
    DBGridEh1->Columns(4).SetDecimals(2);
    // The footer adds up the counts of the listed products.
    DBGridEh1->Columns(9).SetFooter(TFooterKind::Sum);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 1);

    Panel_Tree = new TClassChooserPanel(this, AdvEditBtn1, classCode_);
    // The panel's own "确定" takes no root; here the root (or "所有类型") clears the class filter.
    disconnect(Panel_Tree->BitBtn1, nullptr, Panel_Tree, nullptr);
    // Both the button and the double click must be cut off from the panel, or its own handler
    // would run beside ChooseClass.
    disconnect(Panel_Tree->RzTreeView1, &QTreeWidget::itemDoubleClicked, Panel_Tree, nullptr);
    connect(Panel_Tree->BitBtn1, &QPushButton::clicked, this, &TF_Set_BarCode::ChooseClass);
    connect(Panel_Tree->RzTreeView1, &QTreeWidget::itemDoubleClicked, this, &TF_Set_BarCode::ChooseClass);
    connect(AdvEditBtn1, &TAdvEditBtn::ClickBtn, Panel_Tree, &TClassChooserPanel::Open);

    connect(Button1, &QPushButton::clicked, this, &TF_Set_BarCode::Query);
    // The clicked signal comes from the operator's action only; calling setChecked in code would
    // not start a query.
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_Set_BarCode::Query);
    connect(Button2, &QPushButton::clicked, this, &TF_Set_BarCode::SetCount);
    connect(Button4, &QPushButton::clicked, this, &TF_Set_BarCode::PrintLabels);
    connect(Button5, &QPushButton::clicked, this, &TF_Set_BarCode::LabelSettings);
    connect(Button6, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Set_BarCode::SetCount);
    Keys().onEnter(AdvEdit1, [this] { Query(); }).onEnter(Panel_Tree->RzTreeView1, [this] { ChooseClass(); });
}

// The two clear actions are created once and shared by the button's menu and the grid's menu, so a
// change to their text or enabled state shows in both.
void TF_Set_BarCode::BuildMenus()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N_ClearCurrent = PopupMenu2->addAction(QStringLiteral("清除当前打印数量"), this, &TF_Set_BarCode::ClearCurrentCount);
    N_ClearAll = PopupMenu2->addAction(QStringLiteral("清除所有打印数量"), this, &TF_Set_BarCode::ClearAllCounts);
    // With a menu set, pressing the button opens it; that is why BuildLayout connects no click
    // handler to Button3.
    Button3->setMenu(PopupMenu2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("条码设置"), this, &TF_Set_BarCode::LabelSettings);
    PopupMenu1->addAction(QStringLiteral("条码打印"), this, &TF_Set_BarCode::PrintLabels);
    PopupMenu1->addAction(QStringLiteral("设置数量"), this, &TF_Set_BarCode::SetCount);
    QMenu* clear = PopupMenu1->addMenu(QStringLiteral("清除数量"));
    clear->addAction(N_ClearCurrent);
    clear->addAction(N_ClearAll);
    // Without this policy the grid would not emit the signal connected below.
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the reported point is relative to the viewport, so it is mapped through
    // the viewport and not through the grid itself.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
}

// Runs for the panel's button, a double click and Enter in the tree. Each choice ends in a new
// query; without a current node nothing happens.
void TF_Set_BarCode::ChooseClass()
{
    QTreeWidgetItem* node = Panel_Tree->RzTreeView1->currentItem();
    if (!node) return;
    if (IsRootClass(node) || node->text(0) == kAllClasses) {
        // TakeSelected is not used for the root, so this branch sets the caption and hides the
        // panel itself.
        AdvEditBtn1->setText(kAllClasses);
        ClassFilter.clear();
        Panel_Tree->hide();
    } else {
        Panel_Tree->TakeSelected();
        // The list covers the whole branch, so choosing a parent class also finds the products of
        // its subclasses.
        ClassFilter = BranchCodeList(node);
    }
    Query();
}

// Builds the statement from the current state of the controls and runs nothing. The selected
// fields must cover the grid and LabelProducts; P_Address, for instance, has no grid column but
// goes onto the labels. Products with P_StopUse or Kc_SP set are never listed.
QString TF_Set_BarCode::ListQuery() const
{
    // A product whose class row is gone still gets labels (with an empty class caption).
    QString sql = QStringLiteral("select p_id, p_name, P_Type, P_Tm, P_Brand, P_Unit, P_Address, P_RetailPrice, P_Member_Price, "
                                 "NoteName, TM_SL from PartBasic left join Part_Class on PartBasic.P_Specifications = "
                                 "Part_Class.Child_Num where P_StopUse=0 and Kc_SP=0");
    // The empty test matters because "in ()" is not valid SQL. With the filter 'A','B' the clause
    // reads: and P_Specifications in ('A','B').
    if (AdvEditBtn1->text() != kAllClasses && !ClassFilter.isEmpty())
        sql += QStringLiteral(" and P_Specifications in (") + ClassFilter + QLatin1Char(')');
    const QString search = AdvEdit1->text();
    // A search text of blanks only counts as no search; any other text is used as typed, with its
    // outer blanks.
    if (!search.trimmed().isEmpty()) {
        // The wildcards are added before quoting, so they end up inside the literal: ab becomes
        // like '%ab%'.
        const QString like = QStringLiteral(" like ") + QuotedStr(QLatin1Char('%') + search + QLatin1Char('%'));
        QStringList matches;
        for (const char* field : {"P_ID", "P_Name", "P_NameShort", "P_Type", "P_Brand", "P_Tm"})
            matches << QString::fromLatin1(field) + like;
        // The brackets hold the alternatives together. Without them a match on a later field would
        // bypass the class filter and the fixed conditions.
        sql += QStringLiteral(" and (") + matches.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    // In SQL a null count does not satisfy <>0 either, so such products drop out along with the
    // zeros.
    if (CheckBox1->isChecked()) sql += QStringLiteral(" and TM_SL<>0");
    return sql;
}

void TF_Set_BarCode::Query()
{
    {
        // The inner block ends the wait cursor as soon as the data is loaded.
        TCursorGuard wait;
        Select_SQL(ListQuery(), CDS_TM);
    }
    AdvEdit1->setFocus();
    // With the old text selected, the next input replaces it and a new search can start at once.
    AdvEdit1->selectAll();
}

bool TF_Set_BarCode::HasCurrentRow() const { return CDS_TM.Active() && !CDS_TM.IsEmpty(); }

// Lets the operator enter the count of the current product and puts the accepted value into its
// list row, without a new query. With the count filter on, a row set to 0 therefore stays visible
// until the next one.
void TF_Set_BarCode::SetCount()
{
    if (!HasCurrentRow()) return;
    const auto text = [this](const char* field) { return CDS_TM.FieldByName(QString::fromLatin1(field)).AsString(); };
    TF_TM_SL dialog(this);
    dialog.ShowProduct(text("P_ID"), text("P_Name"), text("P_Unit"), text("P_Type"), text("P_Brand"),
                       CDS_TM.FieldByName(QStringLiteral("TM_SL")).AsInteger());
    if (ShowModal(dialog) != QDialog::Accepted) return;
    CDS_TM.Edit();
    CDS_TM.FieldByName(QStringLiteral("TM_SL")).SetAsInteger(dialog.Count());
    CDS_TM.Post();
}

void TF_Set_BarCode::ClearCurrentCount()
{
    if (!HasCurrentRow()) return;
    const QString id = CDS_TM.FieldByName(QStringLiteral("P_ID")).AsString();
    // The table is updated first; if that fails, the row keeps its count and still agrees with the
    // database.
    if (!Exec_SQL(QStringLiteral("update PartBasic set tm_sl=0 where p_id=") + QuotedStr(id))) return;
    CDS_TM.Edit();
    CDS_TM.FieldByName(QStringLiteral("TM_SL")).SetAsInteger(0);
    CDS_TM.Post();
}

void TF_Set_BarCode::ClearAllCounts()
{
    if (!HasCurrentRow()) return;
    // Every product's count, also of those the filters hide.
    if (!Exec_SQL(QStringLiteral("update PartBasic set tm_sl=0"))) return;
    // The update touched every row, so the list is loaded again. With CheckBox1 checked it is then
    // empty.
    Query();
}

// Copies each listed row into a plain record for the print run. Rows with count 0 are passed on
// too; nothing is filtered here.
std::vector<TLabelProduct> TF_Set_BarCode::LabelProducts() const
{
    std::vector<TLabelProduct> products;
    // Before the first query there is no data to copy, and the run is empty.
    if (!CDS_TM.Active()) return products;
    // A copy is walked, so the grid keeps its current row.
    TClientDataSet rows;
    rows.CopyFrom(CDS_TM);
    const auto text = [&rows](const char* field) { return rows.FieldByName(QString::fromLatin1(field)).AsString(); };
    const auto number = [&rows](const char* field) { return rows.FieldByName(QString::fromLatin1(field)).AsFloat(); };
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TLabelProduct p;
        p.P_ID = text("P_ID");
        p.P_Name = text("P_Name");
        p.P_Tm = text("P_Tm");
        p.P_Unit = text("P_Unit");
        p.P_Type = text("P_Type");
        p.P_Brand = text("P_Brand");
        p.P_Address = text("P_Address");
        p.NoteName = text("NoteName");
        p.P_RetailPrice = number("P_RetailPrice");
        p.P_Member_Price = number("P_Member_Price");
        p.count = rows.FieldByName(QStringLiteral("TM_SL")).AsInteger();
        products.push_back(p);
    }
    return products;
}

void TF_Set_BarCode::PrintLabels()
{
    if (!HasCurrentRow()) return;
    // The run follows the list as last queried, so products hidden by the filters get no labels.
    PrintLabelRun(LabelProducts());
}

void TF_Set_BarCode::LabelSettings()
{
    TF_TM_SetReport dialog(this);
    ShowModal(dialog);
}

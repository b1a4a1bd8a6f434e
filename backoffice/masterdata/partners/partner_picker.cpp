/*
 * Lets the user find one partner and closes with it as the current row of CDS_List, from which
 * CurrentId gives the opener the id. The search box and the type tree narrow the list through
 * QueryText and Query, and a result is taken by button, key or double click, or at once when Enter
 * finds a single match. A partner can also be added or changed in a record dialog, after which the
 * list is reloaded and that partner sought out again.
 */
#include "backoffice/masterdata/partners/partner_picker.h"

#include "backoffice/core/class_trees.h"
#include "common/ui/record_edit_dialog.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

// Builds the whole picker but runs no query itself, so the list stays unopened until a search or a
// type choice. The other methods therefore check that CDS_List is active before they touch a row.
TPartnerPicker::TPartnerPicker(const TPartnerKind& kind, const QString& formName, const QString& caption, QWidget* parent)
    : QDialog(parent), kind_(kind)
{
    setObjectName(formName);
    setWindowTitle(caption);
    SQL_Str = kind.pickerQuery;
    const QString noun = kind.noun;

    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("选中"), "Button2");
    Button3 = NewButton(this, QStringLiteral("新增"), "Button3");
    Button4 = NewButton(this, QStringLiteral("修改"), "Button4");
    Button5 = NewButton(this, QStringLiteral("退出"), "Button5");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("可以输入") + noun + QStringLiteral("编号、名称或名称简拼查询。快捷键是：F2"));
    // The filter gives Space and the arrow keys their meaning for the list while the typing focus
    // is in the box.
    Edit1->installEventFilter(this);

    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    // The types come from the main window's tree when there is one, otherwise from the server.
    if (QTreeWidget* main = kind.mainTree()) CopyTreeView(main, RzTreeView1);
    else if (kind.typeTable == QStringLiteral("Customer_Type")) LoadTree_Khlx(RzTreeView1);
    else LoadTree_Ghslx(RzTreeView1);
    if (QTreeWidgetItem* root = RzTreeView1->topLevelItem(0)) root->setExpanded(true);

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(0);
    DBGridEh1->SetDataSet(&CDS_List);
    for (const TPartnerColumn& c : kind.pickerColumns) DBGridEh1->AddColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
    // The footers use columns 0 and 1, so a kind needs at least two picker columns.
    DBGridEh1->Columns(0).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->Columns(1).SetFooter(TFooterKind::Count);
    StatusLine = new QLabel(QStringLiteral("  F2-输入") + noun + QStringLiteral("编号 F3-查询 F4-选中 F5-新增 F6-修改 Esc-退出"), this);

    auto* top = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5}) top->addWidget(b);
    top->addSpacing(12);
    top->addWidget(new QLabel(noun + QStringLiteral("编号或名称："), this));
    top->addWidget(Edit1, 1);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(RzTreeView1);
    splitter->addWidget(DBGridEh1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 620});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusLine);
    resize(860, 480);

    connect(Button1, &QPushButton::clicked, this, &TPartnerPicker::Query);
    connect(Button2, &QPushButton::clicked, this, &TPartnerPicker::Take);
    connect(Button3, &QPushButton::clicked, this, &TPartnerPicker::NewPartner);
    connect(Button4, &QPushButton::clicked, this, &TPartnerPicker::ChangePartner);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { SelectType(node); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) Take();
    });
    // The key map belongs to the dialog. Enter has a separate meaning by focus: in the box it
    // searches, in the grid it takes the row.
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F2, [this] { Edit1->setFocus(); })
        .on(Qt::Key_F3, Button1)
        .on(Qt::Key_F4, Button2)
        .on(Qt::Key_F5, Button3)
        .on(Qt::Key_F6, Button4)
        .onEnter(Edit1, [this] { SearchEntered(); })
        .onEnter(DBGridEh1, Button2);
    SetDBGrid(this);
    Edit1->setFocus();   // the picker opens in its search box
}

TPartnerPicker::~TPartnerPicker() = default;

QString TPartnerPicker::QueryText() const
{
    // The search text goes in as typed, since trimSearch is not consulted here. Whether stopped
    // partners are filtered out comes from the kind and not from a box, so the user cannot show
    // them.
    return PartnerQuery(kind_, SQL_Str, Edit1->text(), kind_.pickerHidesStopped, SelectID);
}

void TPartnerPicker::Query()
{
    Select_SQL(QueryText(), CDS_List);
    // The flag is read at each query, so a derived picker can set it after this class's
    // constructor has run.
    if (focusSearchAfterQuery_) Edit1->setFocus();
}

// An unopened list counts as empty. ChangePartner relies on the empty result to know that there is
// nothing to edit.
QString TPartnerPicker::CurrentId() const
{
    return CDS_List.Active() && !CDS_List.IsEmpty() ? CDS_List.FieldByName(kind_.idField).AsString() : QString();
}

void TPartnerPicker::Take()
{
    // With no row the picker stays open, so a dialog accepted here has a current row to read.
    if (CDS_List.Active() && !CDS_List.IsEmpty()) accept();
}

// Decides by the number of matches: one closes the picker with it, none selects the text for
// retyping, and several move the focus to the grid, where Enter takes the row.
void TPartnerPicker::SearchEntered()
{
    // The query runs first because it may put the focus into the box; the branches below then have
    // the last word on focus.
    Query();
    // A list that did not open counts as no match, so the user is led back to the box.
    const int rows = CDS_List.Active() ? CDS_List.RecordCount() : 0;
    if (rows == 1) {
        accept();
    } else if (rows == 0) {
        Edit1->setFocus();
        Edit1->selectAll();
    } else {
        DBGridEh1->setFocus();
    }
}

// The choice lasts through later searches: text typed afterwards is looked for within this type
// until another node is clicked.
void TPartnerPicker::SelectType(QTreeWidgetItem* node)
{
    SelectID = BranchCodeList(node);
    Query();
}

// Shared end of adding and changing. Only an accepted dialog causes a reload, and the id is then
// needed because the reload loses the current row.
void TPartnerPicker::AfterDialog(TRecordEditDialog& dialog)
{
    if (ShowModal(dialog) != QDialog::Accepted) return;
    const QString id = kind_.dialogId(&dialog);
    Query();
    CDS_List.Locate(kind_.idField, id);
}

void TPartnerPicker::NewPartner()
{
    std::unique_ptr<TRecordEditDialog> dialog(kind_.newDialog(this));
    CopyTreeView(RzTreeView1, kind_.dialogTree(dialog.get()));
    if (hideContinueOnNew_) {
        // The box is unticked as well as hidden, since a hidden box would still keep its tick.
        dialog->CheckBox3->setChecked(false);
        dialog->CheckBox3->hide();
    }
    AfterDialog(*dialog);
}

void TPartnerPicker::ChangePartner()
{
    if (CurrentId().isEmpty()) return;
    std::unique_ptr<TRecordEditDialog> dialog(kind_.newDialog(this));
    CopyTreeView(RzTreeView1, kind_.dialogTree(dialog.get()));
    // The type tree is filled before this call, so the dialog already has its type nodes when the
    // row is shown.
    kind_.showRow(dialog.get(), CDS_List);
    AfterDialog(*dialog);
}

bool TPartnerPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space is always consumed here, even when the list is empty, so it never becomes part of
        // the search text.
        if (key == Qt::Key_Space) {
            Take();
            return true;
        }
        // Before the first query the arrows fall through to the edit box, because there is no open
        // list to move in.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && CDS_List.Active()) {
            if (key == Qt::Key_Up) CDS_List.Prior();
            else CDS_List.Next();
            return true; // the focus stays in the box
        }
    }
    return QDialog::eventFilter(watched, event);
}

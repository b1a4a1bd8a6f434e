/*
 * Lists customers or suppliers in a tab screen, taking wording, columns, queries and server calls
 * from the given kind. The search text, the stopped box and the chosen type node feed QueryText,
 * and Query loads the result into CDS_List, which the grid shows and the editing methods read.
 * Adding and changing reload the list after the dialog, while deleting and moving call the server
 * first and then adjust the loaded rows. The constructor sets only the caption and base statement,
 * so Build has to run before anything that uses the widgets.
 */
#include "backoffice/masterdata/partners/partner_list_screen.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "common/ui/record_edit_dialog.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {
// Marks a drag as coming from a partner grid. The drag start and the drop test must use the same
// name, or the tree refuses the drop.
const QString kDragFormat = QStringLiteral("application/x-drovik-partner-rows");
}

void TPartnerListScreen::Init(const QString& caption)
{
    setWindowTitle(caption);
    // QueryText starts from this copy and not from the kind, so a changed SQL_Str takes effect at
    // the next query.
    SQL_Str = kind_.listQuery;
}

TPartnerListScreen::~TPartnerListScreen() = default;

// Creates the widgets, then the layout, then the connections. The order matters inside as well:
// the tree is filled before its editor is attached, and the buttons exist before the menus and
// keys that click them.
void TPartnerListScreen::Build(QPushButton* extraButton)
{
    const QString noun = kind_.noun;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    CheckBox1 = new QCheckBox(QStringLiteral("显示禁用") + noun, this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button8 = NewButton(this, QStringLiteral("查询"), "Button8");

    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    RzTreeView1->setAcceptDrops(true);
    RzTreeView1->viewport()->setAcceptDrops(true);
    // Mouse and drop events of an item view arrive at its viewport, so the filter has to sit there
    // and not on the tree itself.
    RzTreeView1->viewport()->installEventFilter(this);
    // The main window's tree is preferred because copying it needs no server call. Without one,
    // typeTable decides which types are loaded from the server.
    if (QTreeWidget* main = kind_.mainTree()) CopyTreeView(main, RzTreeView1);
    else if (kind_.typeTable == QStringLiteral("Customer_Type")) LoadTree_Khlx(RzTreeView1);
    else LoadTree_Ghslx(RzTreeView1);
    if (QTreeWidgetItem* root = RzTreeView1->topLevelItem(0)) root->setExpanded(true);
    TreeEditor = new TClassTreeEditor(RzTreeView1, kind_.typeTable == QStringLiteral("Customer_Type") ? TClassTreeKind::CustomerTypes
                                                                                                      : TClassTreeKind::SupplierTypes,
                                      this);
    Button9 = NewButton(this, QStringLiteral("增加"), "Button9");
    Button10 = NewButton(this, QStringLiteral("修改"), "Button10");
    Button11 = NewButton(this, QStringLiteral("删除"), "Button11");

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(2);
    DBGridEh1->SetDataSet(&CDS_List);
    for (const TPartnerColumn& c : kind_.listColumns) {
        // Zero is a real setting that shows whole numbers, so the test is for zero or more. Only
        // -1 leaves the column with the grid's own format.
        TColumnEh column = DBGridEh1->AddColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
        if (c.decimals >= 0) column.SetDecimals(c.decimals);
    }
    // The two footers need at least two columns in the kind's list: the first carries the caption,
    // the second the count.
    DBGridEh1->Columns(0).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->Columns(1).SetFooter(TFooterKind::Count);
    DBGridEh1->viewport()->installEventFilter(this);

    Button1 = NewButton(this, QStringLiteral("添加"), "Button1");
    Button2 = NewButton(this, QStringLiteral("修改"), "Button2");
    Button3 = NewButton(this, QStringLiteral("删除"), "Button3");
    Button4 = NewButton(this, QStringLiteral("导出"), "Button4");
    Button6 = NewButton(this, QStringLiteral("打印"), "Button6");
    Button7 = NewButton(this, QStringLiteral("退出"), "Button7");
    StatusLine = new QLabel(QStringLiteral("  F2-添加 F3-修改 F4-删除 F5-导出 F6-打印 Esc-退出"), this);

    PopupMenu1 = ListPopupMenu(DBGridEh1, {{QStringLiteral("添加") + noun, Button1}, {QStringLiteral("修改") + noun, Button2},
                                           {QStringLiteral("删除") + noun, Button3}},
                               windowTitle());
    PopupMenu2 = new QMenu(RzTreeView1);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // The menu entries click the buttons instead of calling the editor, so both ways run the same
    // code and a disabled button also stops its menu entry.
    connect(PopupMenu2->addAction(QStringLiteral("增加子类型")), &QAction::triggered, Button9, &QPushButton::click);
    connect(PopupMenu2->addAction(QStringLiteral("修改类型")), &QAction::triggered, Button10, &QPushButton::click);
    connect(PopupMenu2->addAction(QStringLiteral("删除类型")), &QAction::triggered, Button11, &QPushButton::click);
    RzTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The node under the pointer becomes current first, so the menu acts on what was clicked.
        // Setting it in code does not emit itemClicked, so the list keeps its filter. Below the
        // last node the earlier choice stays.
        if (QTreeWidgetItem* node = RzTreeView1->itemAt(at)) RzTreeView1->setCurrentItem(node);
        PopupMenu2->popup(RzTreeView1->viewport()->mapToGlobal(at));
    });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);
    // Null means that the kind has no extra button, and the row then closes up.
    if (extraButton) buttons->addWidget(extraButton);
    buttons->addWidget(Button6);
    buttons->addWidget(Button7);
    buttons->addStretch();
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(noun + QStringLiteral("编号或名称："), this));
    filters->addWidget(Edit1);
    filters->addWidget(CheckBox1);
    filters->addWidget(Button8);
    filters->addStretch();
    auto* treeSide = new QWidget(this);
    auto* treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(RzTreeView1, 1);
    treeLayout->addLayout(ButtonRow({Button9, Button10, Button11}));
    auto* splitter = new QSplitter(this);
    splitter->addWidget(treeSide);
    splitter->addWidget(DBGridEh1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 700});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(filters);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusLine);

    connect(Button8, &QPushButton::clicked, this, &TPartnerListScreen::Query);
    // The clicked signal comes from the user's click and not from setChecked, so code can set the
    // box without starting a query.
    connect(CheckBox1, &QCheckBox::clicked, this, &TPartnerListScreen::Query);
    connect(RzTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { SelectType(node); });
    connect(Button9, &QPushButton::clicked, TreeEditor, [this] { TreeEditor->AddChild(); });
    connect(Button10, &QPushButton::clicked, TreeEditor, [this] { TreeEditor->BeginRename(); });
    connect(Button11, &QPushButton::clicked, TreeEditor, [this] { TreeEditor->DeleteSelected(); });
    connect(Button1, &QPushButton::clicked, this, &TPartnerListScreen::AddPartner);
    connect(Button2, &QPushButton::clicked, this, &TPartnerListScreen::ChangePartner);
    connect(Button3, &QPushButton::clicked, this, &TPartnerListScreen::DeletePartner);
    connect(Button4, &QPushButton::clicked, this, [this] { ExportList(DBGridEh1); });
    connect(Button6, &QPushButton::clicked, this, [this] { PrintList(DBGridEh1, windowTitle()); });
    connect(Button7, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) ChangePartner();
    });
    Keys().on(Qt::Key_F2, Button1).on(Qt::Key_F3, Button2).on(Qt::Key_F4, Button3).on(Qt::Key_F5, Button4)
        .on(Qt::Key_F6, Button6).onEnter(Edit1, Button8);

    // This runs before the selection mode is set below, so extended selection is what stands
    // whatever mode the call leaves behind.
    SetDBGrid(this);
    // Several rows may be chosen at once, to move them to another type together.
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QString TPartnerListScreen::QueryText() const
{
    // With trimming, " 12 " searches for 12; without it the blanks stay part of the text that has
    // to match.
    const QString search = kind_.trimSearch ? Edit1->text().trimmed() : Edit1->text();
    // The box means "show stopped", while PartnerQuery asks whether to hide them, hence the
    // negation.
    return PartnerQuery(kind_, SQL_Str, search, !CheckBox1->isChecked(), SelectID);
}

void TPartnerListScreen::Query() { Select_SQL(QueryText(), CDS_List); }

// The codes are kept in SelectID, so later queries from the button or the box stay within the
// chosen type. The search text still applies too, since QueryText combines them.
void TPartnerListScreen::SelectType(QTreeWidgetItem* node)
{
    SelectID = BranchCodeList(node);
    Query();
}

// Runs the dialog for both adding and changing; the caller keeps ownership. Cancelling leaves the
// list and its current row alone.
void TPartnerListScreen::OpenDialog(TRecordEditDialog& dialog)
{
    // The dialog gets this screen's tree and not the main window's, so types edited here can be
    // chosen before the screen is closed.
    CopyTreeView(RzTreeView1, kind_.dialogTree(&dialog));
    if (ShowModal(dialog) != QDialog::Accepted) return;
    const QString id = kind_.dialogId(&dialog);
    // The reload replaces the rows, so the saved partner has to be found again by its id. If the
    // present filters leave it out, there is no row for Locate to find.
    Query();
    CDS_List.Locate(kind_.idField, id);
}

void TPartnerListScreen::AddPartner()
{
    // The dialog also has this screen as parent, but the unique_ptr destroys it on return, so
    // closed dialogs do not pile up until the screen goes.
    std::unique_ptr<TRecordEditDialog> dialog(kind_.newDialog(this));
    OpenDialog(*dialog);
}

void TPartnerListScreen::ChangePartner()
{
    if (!HasCurrentRow()) return;
    std::unique_ptr<TRecordEditDialog> dialog(kind_.newDialog(this));
    CopyTreeView(RzTreeView1, kind_.dialogTree(dialog.get()));
    // The record shown is the current row of CDS_List, which is why an empty or unopened list has
    // to be turned away first.
    kind_.showRow(dialog.get(), CDS_List);
    OpenDialog(*dialog);
}

void TPartnerListScreen::DeletePartner()
{
    if (!HasCurrentRow()) return;
    if (!AskYesNo(QStringLiteral("是否要删除该") + kind_.noun + QStringLiteral("信息吗?"))) return;
    // The id is read before the server call, while the row is certainly still current.
    const QString id = CDS_List.FieldByName(kind_.idField).AsString();
    // The row leaves the list only after the server call succeeds. On failure it stays, and on
    // success no new query is needed.
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return kind_.deleteCall(server, message, id); }))
        CDS_List.Delete();
}

// Gives row numbers in ascending order, because the selection model promises none. With rows 5 and
// 2 selected the result is 2, 5; with none selected it is the current row alone, and with an empty
// list it is empty.
QList<int> TPartnerListScreen::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : DBGridEh1->selectionModel()->selectedRows()) rows << index.row();
    if (rows.isEmpty() && HasCurrentRow()) rows << CDS_List.CurrentRow();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Sends the ids of all the chosen rows in one server call, then writes the new type into the
// loaded rows. There is no new query, so moved partners stay visible until the next one, even when
// their new type lies outside the filter.
void TPartnerListScreen::MoveSelectedTo(QTreeWidgetItem* node)
{
    // The node is null when the drop lands below the last node; nothing is moved then.
    if (!node || !HasCurrentRow()) return;
    const QList<int> rows = SelectedRows();
    const int idField = CDS_List.FieldIndex(kind_.idField);
    TClientDataSet ids;
    // The packet is a one-column table with one record for each partner. Three selected rows give
    // three records, each holding an id.
    ids.AddFieldDef(kind_.idField, engine::FieldType::String, 50);
    ids.CreateDataSet();
    for (int row : rows) {
        ids.Append();
        ids.Field(0).SetRawValue(CDS_List.value(row, idField));
        ids.Post();
    }
    const QString code = NodeCode(node);
    const OleVariant packet = OleVariant::ofPacket(ids.data());
    // A failed call returns before the loop below, so the list never shows a move the server call
    // did not complete.
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return kind_.moveCall(server, message, code, packet); }))
        return;
    // Editing needs each row to be current in turn, so the position is noted here and restored
    // after the loop.
    const int current = CDS_List.CurrentRow();
    for (int row : rows) {
        CDS_List.MoveTo(row);
        CDS_List.Edit();
        // Both the type's name and its code are updated: the name is taken from the node's text,
        // the code from NodeCode.
        CDS_List.FieldByName(QStringLiteral("NoteName")).SetAsString(node->text(0));
        CDS_List.FieldByName(kind_.typeCodeField).SetAsString(code);
        CDS_List.Post();
    }
    CDS_List.MoveTo(current);
}

bool TPartnerListScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The press only records where a drag might begin and goes on to the grid, which still handles
    // the click.
    if (watched == DBGridEh1->viewport()) {
        // A drag of the selected rows starts when the mouse moves far enough with the button held.
        if (event->type() == QEvent::MouseButtonPress) dragStart_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
            && (static_cast<QMouseEvent*>(event)->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()
            && HasCurrentRow()) {
            // Qt disposes of the QDrag after the drag, and the QDrag owns its mime data, so
            // neither is deleted here.
            auto* drag = new QDrag(DBGridEh1);
            auto* data = new QMimeData;
            // The payload is empty because the drop reads the rows from the grid's selection; only
            // the format name is tested.
            data->setData(kDragFormat, QByteArray());
            drag->setMimeData(data);
            // This call returns only when the drag ends, so MoveSelectedTo has already run inside
            // it after a drop on the tree.
            drag->exec(Qt::MoveAction);
            // The move is consumed, or the grid would also treat it as a stretch of its selection.
            return true;
        }
    } else if (watched == RzTreeView1->viewport()) {
        // Only a drag from this screen's grid is taken; the node under the drop, the root included.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drag enter and drag move events both derive from QDropEvent, so one cast serves the
            // two types.
            auto* drag = static_cast<QDropEvent*>(event);
            // The source check also refuses the grid of another partner list, whose drags carry
            // the same format.
            if (drag->source() == DBGridEh1 && drag->mimeData()->hasFormat(kDragFormat)) drag->acceptProposedAction();
            else drag->ignore();
            // The event is consumed whether accepted or refused, so the tree's own drag handling
            // cannot change the answer.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->source() == DBGridEh1) {
                drop->acceptProposedAction();
                MoveSelectedTo(RzTreeView1->itemAt(drop->position().toPoint()));
            }
            return true;
        }
    }
    return TTabScreen::eventFilter(watched, event);
}

bool TPartnerListScreen::CloseQuery()
{
    // Types added, renamed or deleted here reach every other screen through the main window's tree.
    if (QTreeWidget* main = kind_.mainTree()) CopyTreeView(RzTreeView1, main);
    // Closing is never held back here; the tree is handed over on the way out.
    return true;
}


/*
 * Runs the query screen of posted documents, with the statements, rights, texts and server calls
 * taken from side_. Moving through Documents reloads Lines, and the drill-downs put a number into
 * the search text, switch to the flow tab and query again. Reverse checkout and delete share one
 * path: right, dialog, a one-row packet in CDS_Fjz, server call, new query. In picker mode only
 * the documents tab is left, and Choose() hands over the current row.
 */
#include "backoffice/queries/document_query.h"
#include "common/core/text_conversions.h"

#include "backoffice/core/rights.h"
#include "backoffice/documents/modal_screen.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/sales/f_delete_dj.h"
#include "backoffice/sales/f_wx_fjz.h"
#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "engine/packet/packet.h"
#include "engine/posting/document_codes.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {


} // namespace

TDocumentQuery::~TDocumentQuery() = default;

// Called from the constructor, so the virtual TabChanged() at the end runs this class's version
// and no override of a derived screen. It must stay after the buttons are made, because it uses
// them without a null check. side_ is held by reference and has to outlive the screen.
void TDocumentQuery::Build()
{
    ReverseButton = AddToolButton(QStringLiteral("反结账"), "ReverseButton");
    DeleteButton = AddToolButton(QStringLiteral("删除单据"), "DeleteButton");
    SelectButton = AddToolButton(QStringLiteral("选中"), "SelectButton");
    SelectButton->hide();
    connect(ReverseButton, &QPushButton::clicked, this, &TDocumentQuery::ReverseCheckout);
    connect(DeleteButton, &QPushButton::clicked, this, &TDocumentQuery::DeleteDocument);
    connect(SelectButton, &QPushButton::clicked, this, &TDocumentQuery::Choose);

    // A costRight of 0 shows the cost columns without asking for any right.
    const bool cost = side_.costRight == 0 || HasRight(side_.rightsModule, side_.costRight);
    QWidget* first = Page(0);
    DBGridEh1 = NewGrid(first, "DBGridEh1", &Documents, side_.grids[0], cost);
    auto* caption = new QLabel(QStringLiteral("该单据商品明细"), first);
    NumberLabel = new QLabel(QStringLiteral("单据号码："), first);
    NumberLabel->setObjectName(QStringLiteral("NumberLabel"));
    first->layout()->addWidget(caption);
    first->layout()->addWidget(NumberLabel);
    DBGridEh2 = NewGrid(first, "DBGridEh2", &Lines, side_.grids[1], cost);
    // The documents and their lines share the height of the page 3 to 2. The casts rely on the
    // page having a QVBoxLayout.
    static_cast<QVBoxLayout*>(first->layout())->setStretchFactor(DBGridEh1, 3);
    static_cast<QVBoxLayout*>(first->layout())->setStretchFactor(DBGridEh2, 2);
    DBGridEh3 = NewGrid(Page(1), "DBGridEh3", &Summary, side_.grids[2], cost);
    DBGridEh4 = NewGrid(Page(2), "DBGridEh4", &Flow, side_.grids[3], cost);
    DBGridEh5 = NewGrid(Page(3), "DBGridEh5", &Classes, side_.grids[4], cost);

    // The packet's structure is created once here and refilled by SendPacket(), which sets these
    // same field names.
    CDS_Fjz.AddFieldDef(QStringLiteral("id"), engine::FieldType::String, 20);
    CDS_Fjz.AddFieldDef(QStringLiteral("Dj_zt"), engine::FieldType::Integer);
    CDS_Fjz.AddFieldDef(QStringLiteral("W_Name"), engine::FieldType::String, 50);
    CDS_Fjz.AddFieldDef(QStringLiteral("u_name"), engine::FieldType::String, 20);
    CDS_Fjz.AddFieldDef(QStringLiteral("YF_je"), engine::FieldType::Money);
    CDS_Fjz.AddFieldDef(QStringLiteral("bz"), engine::FieldType::String, 200);
    CDS_Fjz.CreateDataSet();

    connect(&Documents, &TClientDataSet::currentChanged, this, [this] { LoadLines(); });
    // TH_ZT is read at each double click, so OpenAsPicker() can still change the behaviour after
    // the grids are built.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { TH_ZT == 1 ? Choose() : ViewDocument(); });
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, [this] { ShowProductFlow(Summary); });
    connect(DBGridEh4, &QAbstractItemView::doubleClicked, this, [this] { ShowProductFlow(Flow); });
    BuildMenus();
    SetDBGrid(this);
    TabChanged(0);
}

void TDocumentQuery::BuildMenus()
{
    auto listActions = [this](QMenu* menu) {
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("导    出")), &QAction::triggered, this, &TQueryScreen::ExportList);
        connect(menu->addAction(QStringLiteral("打    印")), &QAction::triggered, this, &TQueryScreen::PrintList);
    };
    QMenu* documents = GridMenu(DBGridEh1);
    listActions(documents);
    connect(documents->addAction(QStringLiteral("反 结 账")), &QAction::triggered, this, &TDocumentQuery::ReverseCheckout);
    connect(documents->addAction(QStringLiteral("查看单据")), &QAction::triggered, this, &TDocumentQuery::ViewDocument);
    documents->addSeparator();
    connect(documents->addAction(QStringLiteral("查看本单明细")), &QAction::triggered, this, &TDocumentQuery::ShowDocumentFlow);
    if (side_.copyNumber) {
        documents->addSeparator();
        connect(documents->addAction(QStringLiteral("复制单据号")), &QAction::triggered, this, &TDocumentQuery::CopyNumber);
    }
    GridMenu(DBGridEh2);
    QMenu* summary = GridMenu(DBGridEh3);
    listActions(summary);
    // Stays disabled because a summary row stands for a product and names no document.
    summary->addAction(QStringLiteral("查看单据"))->setEnabled(false);
    summary->addSeparator();
    connect(summary->addAction(QStringLiteral("查看该商品明细")), &QAction::triggered, this, [this] { ShowProductFlow(Summary); });
    QMenu* flow = GridMenu(DBGridEh4);
    listActions(flow);
    connect(flow->addAction(QStringLiteral("查看单据")), &QAction::triggered, this, &TDocumentQuery::ViewDocument);
    flow->addSeparator();
}

// The class filter works on product lines; the receipt documents statement, for one, does not use
// it, so it is disabled on the first tab. Reversing and deleting act on the current document and
// are possible there alone.
void TDocumentQuery::TabChanged(int tab)
{
    if (ClassBox) ClassBox->setEnabled(tab != 0);
    if (ClassButton) ClassButton->setEnabled(tab != 0);
    ReverseButton->setEnabled(tab == 0);
    DeleteButton->setEnabled(tab == 0);
}

// Tab and grid numbers differ from the second tab on, because the first page holds two grids: tab
// 1 is DBGridEh3.
TDBGridEh* TDocumentQuery::MainGrid(int tab) const
{
    switch (tab) {
    case 0: return DBGridEh1;
    case 1: return DBGridEh3;
    case 2: return DBGridEh4;
    default: return DBGridEh5;
    }
}

void TDocumentQuery::QueryTab(int tab)
{
    const TQueryFilters f = Filters();
    switch (tab) {
    case 0:
        // Forgetting the id makes the lines load again even when the same document is current
        // after the query. If loading Documents has already triggered LoadLines(), the explicit
        // call below finds the id unchanged and returns at once.
        linesFor_.clear();
        if (Load(side_.documentsSql(f, TH_ZT == 1), Documents)) LoadLines();
        return;
    case 1: Load(side_.summarySql(f), Summary); return;
    case 2: Load(side_.flowSql(f), Flow); return;
    default: QueryClasses(); return;
    }
}

// The grouped rows are only an intermediate result. When their query fails, Classes keeps what it
// held.
void TDocumentQuery::QueryClasses()
{
    TClientDataSet grouped;
    if (!Load(side_.classSql(Filters()), grouped)) return;
    MergeClassTotals(grouped, Classes, side_.classTotals);
}

QString TDocumentQuery::Current(const char* field) const { return FieldText(Documents, field); }

// Runs on each change of the current document as well as after a query, so it has to be cheap when
// nothing changed. With no documents it closes the lines and resets the caption.
void TDocumentQuery::LoadLines()
{
    if (Documents.IsEmpty()) {
        linesFor_.clear();
        Lines.Close();
        NumberLabel->setText(QStringLiteral("单据号码："));
        return;
    }
    const QString id = Current("id");
    if (id == linesFor_ && Lines.Active()) return;
    NumberLabel->setText(QStringLiteral("单据号码：") + id);
    const bool isReturn = Documents.FieldByName(QStringLiteral("Dj_zt")).AsInteger() == 2;
    // The id is recorded only after a successful load, so a failed one is tried again at the next
    // call for this document.
    if (Load(DocumentLinesSql(id, side_.linesAlwaysPositive || isReturn), Lines)) linesFor_ = id;
}

// The two tabs tell a return by different codes. Dj_zt 2 is a return in the documents list, while
// in the flow every Zt other than flowMainKind counts as one; for receipts Zt 2 is the incoming
// kind and 3 the return. The summary and class tabs have no document to open.
void TDocumentQuery::ViewDocument()
{
    const int tab = RzPageControl1->currentIndex();
    if (tab == 0 && !Documents.IsEmpty())
        side_.view(Current("id"), Documents.FieldByName(QStringLiteral("Dj_zt")).AsInteger() == 2);
    else if (tab == 2 && !Flow.IsEmpty())
        side_.view(FieldText(Flow, "id"), Flow.FieldByName(QStringLiteral("Zt")).AsInteger() != side_.flowMainKind);
}

// The number goes into the search box, replacing what was typed there, and the other filters stay
// as set. The page is switched before Query() so that the flow is the tab on show when it runs.
void TDocumentQuery::ShowDocumentFlow()
{
    if (Documents.IsEmpty()) return;
    TextBox->setText(Current("id"));
    RzPageControl1->setCurrentIndex(2);
    Query();
}

void TDocumentQuery::ShowProductFlow(const TClientDataSet& list)
{
    if (list.IsEmpty()) return;
    TextBox->setText(FieldText(list, "P_ID"));
    RzPageControl1->setCurrentIndex(2);
    Query();
}

void TDocumentQuery::CopyNumber()
{
    if (Documents.IsEmpty()) return;
    QApplication::clipboard()->setText(Current("id"));
}

// Does not query by itself. TH_ZT affects the documents statement from the next query on, so this
// belongs before the first one; rows loaded earlier may still include returns, which Choose()
// refuses.
void TDocumentQuery::OpenAsPicker()
{
    for (int tab = 1; tab < RzPageControl1->count(); ++tab) RzPageControl1->setTabVisible(tab, false);
    RzPageControl1->setCurrentIndex(0);
    TH_ZT = 1;
    DeleteButton->hide();
    SelectButton->show();
}

void TDocumentQuery::Choose()
{
    if (Documents.IsEmpty()) return;
    // An exchange is booked as a sale-side document of kind 1 or 2, but nothing is returned against it.
    const QString number = Documents.FieldByName(QStringLiteral("id")).AsString();
    const bool exchange = number.startsWith(U8(engine::posting::DocIdPrefix::Exchange), Qt::CaseInsensitive);
    // The kind is tested here too and not left to the statement, since the list may hold rows read
    // outside picker mode.
    if (Documents.FieldByName(QStringLiteral("Dj_zt")).AsInteger() != 1 || exchange) {
        InfoBox(U8(side_.notPickable));
        return;
    }
    if (Documents.FieldByName(U8(side_.returnFlag)).AsInteger() == 1) {
        InfoBox(U8(side_.alreadyReturned));
        return;
    }
    // The signal goes out before the host is finished, so directly connected receivers still find
    // the chosen row current in Documents. Without a modal host the signal is the only effect.
    emit Chosen();
    if (TModalScreen* host = TModalScreen::Of(this)) host->Finish();
}

// Describes the current document in one row and passes it to the reverse or the delete call of
// this side. The result is that of CallServer(), and the callers query again only when it is true.
bool TDocumentQuery::SendPacket(const QString& note, bool reverse)
{
    // Emptied first so that the packet holds exactly one row; otherwise the row of an earlier call
    // would be sent along.
    CDS_Fjz.EmptyDataSet();
    CDS_Fjz.Append();
    CDS_Fjz.FieldByName(QStringLiteral("id")).SetAsString(Current("id"));
    CDS_Fjz.FieldByName(QStringLiteral("Dj_zt")).SetAsInteger(Documents.FieldByName(QStringLiteral("Dj_zt")).AsInteger());
    CDS_Fjz.FieldByName(QStringLiteral("W_Name")).SetAsString(Current("W_Name"));
    // Taken from U_Name and not from the document row, unlike the id, kind and warehouse.
    CDS_Fjz.FieldByName(QStringLiteral("u_name")).SetAsString(U_Name);
    // The packet has the same layout for both sides: the amount is read from the column named by
    // side_.due but always travels as YF_je.
    CDS_Fjz.FieldByName(QStringLiteral("YF_je")).SetAsMoney(Documents.FieldByName(U8(side_.due)).AsMoney());
    CDS_Fjz.FieldByName(QStringLiteral("bz")).SetAsString(note);
    CDS_Fjz.Post();
    const engine::Variant packet = engine::Variant::ofPacket(CDS_Fjz.data());
    return CallServer([&](TServerMethods1Client& server, QString& message) {
        return reverse ? side_.reverseCall(server, message, packet) : side_.deleteCall(server, message, packet);
    });
}

// The dialog shows the current row and SendPacket() reads that row again afterwards, so the
// current document must not change in between. Cancelling sends nothing. After success the list is
// queried again, because the row on show no longer matches the server.
void TDocumentQuery::ReverseCheckout()
{
    if (!CheckRight(side_.rightsModule, side_.reverseRight)) return;
    if (RzPageControl1->currentIndex() != 0 || Documents.IsEmpty()) return;
    TF_wx_fjz dialog(this);
    dialog.Label_kh->setText(U8(side_.partnerCaption));
    dialog.Label_id->setText(Current("id"));
    dialog.Label_rq->setText(Current("Date_Time"));
    dialog.Label_khmc->setText(Current(side_.partnerName));
    if (ShowModal(dialog) != QDialog::Accepted) return;
    if (!SendPacket(QStringLiteral("反结账"), true)) return;
    InfoBox(QStringLiteral("反结账单据完成，删除记录可以在临时单据查询中查找！"));
    Query();
}

void TDocumentQuery::DeleteDocument()
{
    if (!CheckRight(side_.rightsModule, side_.deleteRight)) return;
    if (RzPageControl1->currentIndex() != 0 || Documents.IsEmpty()) return;
    // Tested before the dialog opens, so the user is not asked for a reason that could not be
    // used. The case of the prefix does not matter.
    if (side_.refusesTillDelete && Current("id").startsWith(QStringLiteral("LS"), Qt::CaseInsensitive)) {
        InfoBox(QStringLiteral("前台单据不能删除，请在前台端直接退货！"));
        return;
    }
    TF_Delete_dj dialog(this);
    dialog.Label_id->setText(Current("id"));
    dialog.Label_dw->setText(Current(side_.partnerName));
    dialog.Label_rq->setText(Current("Date_Time"));
    dialog.Label_ck->setText(Current("W_Name"));
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // The reason given in the dialog travels in the packet's bz field, where a reverse checkout
    // puts a fixed text.
    if (!SendPacket(dialog.Reason(), false)) return;
    InfoBox(QStringLiteral("删除单据完成，删除记录可以在临时单据查询中查找！"));
    Query();
}

/*
 * Lists the documents stored in TempSheet, shows the lines of the current one, and lets the user
 * export, print, delete or reopen it. Free functions turn a kind number, a date range and a search
 * text into SQL; Query loads the result into CDS_Ddcx, and ShowLines follows its current record to
 * fill CDS_Ddcx_mx. A click moves that record, while deleting and posting take whichever record is
 * current. Posting writes nothing here: inside a modal host it ends the dialog, otherwise it loads
 * the record into a matching document screen. The kind has to be in zt before Query runs.
 */
#include "backoffice/documents/f_temp_dj.h"

#include "backoffice/documents/document_screen.h"
#include "backoffice/documents/modal_screen.h"
#include "backoffice/purchasing/f_p_purchase.h"
#include "backoffice/purchasing/f_p_th.h"
#include "backoffice/sales/f_s_xs.h"
#include "backoffice/sales/f_s_xsth.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/select_date.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

TF_Temp_dj* F_Temp_dj = nullptr;

// Translates the kind a list is opened for into the t.zt values it shows. 6 and 7 are list-only
// numbers that join a document with its return, so 6 gives rows of kinds 2 and 3; orders (22, 44)
// are listed alone. An unknown number gives an empty list.
QList<int> TempDocumentKinds(int zt)
{
    switch (zt) {
    case 6: return {2, 3};
    case 7: return {4, 5};
    case 2: case 3: case 4: case 5: case 22: case 44: return {zt};
    default: return {};
    }
}

// Decides which partner table is joined and searched. A number not named here, including an
// unknown one, counts as the customer side, so a new supplier kind has to be added both here and
// in TempDocumentKinds.
bool TempDocumentsOfSuppliers(int zt) { return zt == 2 || zt == 3 || zt == 6 || zt == 22; }

// Builds the header list, one row per stored document, with its lines summed. The totals use
// absolute values, so a return stored as -3 pieces at 10 with rate 0.9 shows 3 pieces and 27
// rather than negative figures.
QString TempDocumentListSql(int zt, const QDate& from, const QDate& to, const QString& partner, bool posted)
{
    const bool suppliers = TempDocumentsOfSuppliers(zt);
    // The customer name is aliased to Provide_Name so that one grid column serves both sides. The
    // other customer fields keep their own names, so whoever reads them from the row must know the
    // side.
    const QString partnerColumns = suppliers
        ? QStringLiteral("g.Provide_Name, g.Provide_Linkman, g.Provide_Tel, g.Provide_Address, g.Provide_Money")
        : QStringLiteral("g.C_Name as Provide_Name, g.C_Linkman, g.C_Tel, g.C_Address, g.C_Money");
    // A document stored before its partner was chosen (the stock alerts' receipts and returns) is listed
    // too, so that it can be opened and given one; one whose partner was deleted since is not.
    const QString join = suppliers ? QStringLiteral("left join ProvideBasic g on t.Provide_id = g.Provide_id")
                                   : QStringLiteral("left join CustomerBasic g on t.Provide_id = g.C_ID");
    // After the left join, a missing partner row can mean two things: none was entered (null or
    // empty id, kept) or the id no longer matches anyone (dropped).
    const QString partnerKnown = suppliers ? QStringLiteral("(g.Provide_id is not null or coalesce(t.Provide_id, '') = '')")
                                           : QStringLiteral("(g.C_ID is not null or coalesce(t.Provide_id, '') = '')");
    const QString headerColumns = QStringLiteral(
        "t.id, t.W_Name, t.Provide_id, t.Date_Time, t.Personnel_Name, t.Settlement, t.U_Name, t.JhRQ, t.Temp_DateTime, "
        "t.zt, t.yfje, t.SaveZT, t.dj_bz, ");
    const QString kindCaption = QStringLiteral(
        "case t.zt when 2 then '采购入库' when 3 then '采购退货' when 4 then '商品销售' when 5 then '销售退货' "
        "when 22 then '采购订单' when 44 then '销售订单' else '' end");
    // The first ten characters are the yyyy-MM-dd part, whose text order is also date order. Both
    // end days are included whatever the time of day stored after them.
    QStringList where = {QStringLiteral("substr(t.Date_Time, 1, 10) between %1 and %2")
                             .arg(QuotedStr(from.toString(QStringLiteral("yyyy-MM-dd"))),
                                  QuotedStr(to.toString(QStringLiteral("yyyy-MM-dd")))),
                         partnerKnown};
    if (!partner.isEmpty()) {
        // The text may match anywhere in the id, name, short name or phone. A document without a
        // partner has none of these to match, so searching for a name leaves it out. The final
        // statement is filled by one multi-argument arg() call, which does not rescan inserted
        // text, so a typed "%1" stays as it is.
        const QString like = QuotedStr(QStringLiteral("%") + partner + QStringLiteral("%"));
        where << (suppliers ? QStringLiteral("(t.Provide_id like %1 or g.Provide_Name like %1 or g.Provide_NameShort like %1 or "
                                             "g.Provide_Tel like %1)")
                            : QStringLiteral("(t.Provide_id like %1 or g.C_Name like %1 or g.C_NameShort like %1 or g.C_Tel like %1)"))
                     .arg(like);
    }
    if (!posted) where << QStringLiteral("t.SaveZT = 0");
    QStringList kinds;
    // With no kinds the condition becomes "in (-1)": an empty "in ()" is not valid in every SQL
    // dialect, and dropping the condition would list all kinds.
    for (int kind : TempDocumentKinds(zt)) kinds << QString::number(kind);
    where << QStringLiteral("t.zt in (%1)").arg(kinds.isEmpty() ? QStringLiteral("-1") : kinds.join(QStringLiteral(", ")));
    // The header is repeated on every row of a document: grouping by its number gives one row per document.
    return QStringLiteral("select %1 as ztsm, %2, sum(abs(t.dj * t.sl * t.dzl)) as zje, sum(abs(t.sl)) as zsl "
                          "from TempSheet t %3 where %4 group by t.id")
        .arg(kindCaption, headerColumns + partnerColumns, join, where.join(QStringLiteral(" and ")));
}

// Builds the statement that reads a stored document's lines back for editing, in the order they
// were stored. Lines with quantity 0 are skipped, and so are lines whose product is no longer in
// PartBasic, because of the inner join.
QString TempDocumentReopenSql(const QString& id, bool salesSide, bool unsignedQuantities)
{
    // For documents that keep negative quantities but are edited with positive ones. The amount
    // below is built on the same expression, so quantity and amount agree in sign.
    const QString quantity = unsignedQuantities ? QStringLiteral("abs(t.sl)") : QStringLiteral("t.sl");
    // The rate counts on the sales side alone: price 10, quantity 3 and rate 0.9 give 27 there and
    // 30 on the purchase side.
    const QString amount = salesSide ? QStringLiteral("t.dj * %1 * t.dzl").arg(quantity) : QStringLiteral("t.dj * %1").arg(quantity);
    return QStringLiteral("select t.P_ID, p.P_Name, %1 as sl, t.dj, t.bz, t.T_P_Unit, t.dzl, %2 as zje, p.Kc_SP, t.Useful_Life, "
                          "t.T_P_Tm, p.P_Type, p.P_Brand, p.P_Address from TempSheet t join PartBasic p on p.P_ID = t.P_ID "
                          "where t.id = %3 and t.sl <> 0 order by t.Auto_ID")
        .arg(quantity, amount, QuotedStr(id));
}

// The field names must match the aliases of the statement that fills the grid, notably sl and zje.
// The first column's footer is just the caption for the count shown under the second, so the two
// belong side by side.
void AddTempLineColumns(TDBGridEh* grid, bool withRate, const QString& quantityTitle)
{
    grid->AddColumn("P_ID", QStringLiteral("商品编码"), 90).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    grid->AddColumn("P_Name", QStringLiteral("商品名称"), 150).SetFooter(TFooterKind::Count);
    grid->AddColumn("T_P_Unit", QStringLiteral("单位"), 50);
    grid->AddColumn("T_P_Tm", QStringLiteral("条码"), 100);
    grid->AddColumn("P_Type", QStringLiteral("规格"), 70);
    grid->AddColumn("P_Brand", QStringLiteral("型号"), 70);
    grid->AddColumn("dj", QStringLiteral("单价"), 70);
    if (withRate) grid->AddColumn("dzl", QStringLiteral("折扣率"), 60);
    grid->AddColumn("sl", quantityTitle, 70).SetFooter(TFooterKind::Sum);
    grid->AddColumn("zje", QStringLiteral("总金额"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
}

TF_Temp_dj::TF_Temp_dj() : TTabScreen(F_Temp_dj, this)
{
    setObjectName(QStringLiteral("F_Temp_dj"));
    setWindowTitle(QStringLiteral("查询临时保存单"));
    BuildLayout();
    SetDBGrid(this);
    // The wide starting range keeps old unfinished documents from being overlooked. A document
    // dated after today stays out until the end date is moved.
    DateTimePicker3->setDate(QDate(2000, 1, 1));
    DateTimePicker4->setDate(QDate::currentDate());
}

TF_Temp_dj::~TF_Temp_dj() = default;

// Creates the controls, then the layouts, then the connections. The grids are bound to their
// datasets once, here; later queries refill those same datasets.
void TF_Temp_dj::BuildLayout()
{
    DateTimePicker3 = new QDateEdit(this);
    DateTimePicker3->setObjectName(QStringLiteral("DateTimePicker3"));
    DateTimePicker4 = new QDateEdit(this);
    DateTimePicker4->setObjectName(QStringLiteral("DateTimePicker4"));
    for (QDateEdit* d : {DateTimePicker3, DateTimePicker4}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    AdvEdit7 = new QLineEdit(this);
    AdvEdit7->setObjectName(QStringLiteral("AdvEdit7"));
    CheckBox3 = new QCheckBox(QStringLiteral("显示已过账单据"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    BitBtn1 = NewButton(this, QStringLiteral("查询"), "BitBtn1");
    SpeedButton9 = NewButton(this, QStringLiteral("更多查询"), "SpeedButton9");
    SpeedButton15 = NewButton(this, QStringLiteral("删除"), "SpeedButton15");
    SpeedButton16 = NewButton(this, QStringLiteral("过账"), "SpeedButton16");
    SpeedButton10 = NewButton(this, QStringLiteral("导出"), "SpeedButton10");
    SpeedButton10->setToolTip(QStringLiteral("F2"));
    SpeedButton12 = NewButton(this, QStringLiteral("打印"), "SpeedButton12");
    SpeedButton12->setToolTip(QStringLiteral("F3"));
    SpeedButton13 = NewButton(this, QStringLiteral("退出"), "SpeedButton13");
    SpeedButton18 = NewButton(this, QStringLiteral("导出"), "SpeedButton18");

    DBGridEh2 = new TDBGridEh(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    // These names are the columns and aliases returned by TempDocumentListSql; renaming one there
    // means renaming it here too.
    DBGridEh2->AddColumn("ztsm", QStringLiteral("单据状态"), 70);
    DBGridEh2->AddColumn("id", QStringLiteral("单据号"), 130).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh2->AddColumn("Date_Time", QStringLiteral("单据日期"), 120).SetFooter(TFooterKind::Count);
    DBGridEh2->AddColumn("Provide_Name", QStringLiteral("供货商/客户"), 150);
    DBGridEh2->AddColumn("W_Name", QStringLiteral("仓库名称"), 80);
    DBGridEh2->AddColumn("Personnel_Name", QStringLiteral("经办人"), 70);
    DBGridEh2->AddColumn("zsl", QStringLiteral("商品总数"), 70).SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn("zje", QStringLiteral("商品总额"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn("SaveZT", QStringLiteral("过账状态"), 60).SetCheckBox();
    DBGridEh2->AddColumn("Temp_DateTime", QStringLiteral("制单日期"), 120);
    DBGridEh2->AddColumn("dj_bz", QStringLiteral("备注"), 150);
    DBGridEh2->AddColumn("JhRQ", QStringLiteral("交货日期"), 80).SetVisible(false);
    DBGridEh2->SetTag(0);
    DBGridEh2->SetDataSet(&CDS_Ddcx);

    DBGridEh3 = new TDBGridEh(this);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    AddTempLineColumns(DBGridEh3, true, QStringLiteral("数量"));
    DBGridEh3->SetTag(0);
    DBGridEh3->SetDataSet(&CDS_Ddcx_mx);

    Label_id = new QLabel(this);
    Label_id->setObjectName(QStringLiteral("Label_id"));
    Label_id->setStyleSheet(QStringLiteral("color: blue"));

    // The labels and inner layouts are created without a parent; adding them to the layout
    // installed on this widget below gives them to Qt's ownership.
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("单据日期：")));
    filters->addWidget(DateTimePicker3);
    filters->addWidget(new QLabel(QStringLiteral("至")));
    filters->addWidget(DateTimePicker4);
    filters->addWidget(new QLabel(QStringLiteral("查询条件：")));
    filters->addWidget(AdvEdit7, 1);
    filters->addWidget(CheckBox3);
    filters->addWidget(BitBtn1);
    filters->addWidget(SpeedButton9);
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {SpeedButton15, SpeedButton16, SpeedButton10, SpeedButton12, SpeedButton13}) tools->addWidget(b);
    tools->addStretch();
    auto* linesCaption = new QHBoxLayout;
    linesCaption->addWidget(new QLabel(QStringLiteral("该单据的订货明细  单据号：")));
    linesCaption->addWidget(Label_id);
    linesCaption->addStretch();
    linesCaption->addWidget(SpeedButton18);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh2, 3);
    layout->addLayout(linesCaption);
    layout->addWidget(DBGridEh3, 2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("删除"), this, &TF_Temp_dj::DeleteDocument)->setObjectName(QStringLiteral("N12"));
    PopupMenu1->addAction(QStringLiteral("过账"), this, &TF_Temp_dj::PostDocument)->setObjectName(QStringLiteral("N14"));
    PopupMenu1->addAction(QStringLiteral("导出"), this, [this] { SaveExcel(DBGridEh2); })->setObjectName(QStringLiteral("N16"));
    PopupMenu1->addAction(QStringLiteral("打印"), this, [this] { PrintGrid(DBGridEh2, windowTitle()); })->setObjectName(QStringLiteral("N17"));
    PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh2); })->setObjectName(QStringLiteral("N19"));
    DBGridEh2->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu position in viewport coordinates, so it is mapped from the
    // viewport; mapping from the grid itself would shift the menu by the header's size.
    connect(DBGridEh2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGridEh2->viewport()->mapToGlobal(at)); });

    connect(BitBtn1, &QPushButton::clicked, this, &TF_Temp_dj::Query);
    // clicked, unlike toggled, is not emitted when code sets the box, so ticking it from a program
    // does not start a query.
    connect(CheckBox3, &QCheckBox::clicked, this, &TF_Temp_dj::Query);
    QMenu* dates = CreateSelectDateMenu(this, DateTimePicker3, DateTimePicker4, BitBtn1);
    connect(SpeedButton9, &QPushButton::clicked, this, [this, dates] { dates->popup(SpeedButton9->mapToGlobal(QPoint(0, SpeedButton9->height()))); });
    connect(SpeedButton15, &QPushButton::clicked, this, &TF_Temp_dj::DeleteDocument);
    connect(SpeedButton16, &QPushButton::clicked, this, &TF_Temp_dj::PostDocument);
    connect(SpeedButton10, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh2); });
    connect(SpeedButton12, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh2, windowTitle()); });
    connect(SpeedButton13, &QPushButton::clicked, this, &QWidget::close);
    connect(SpeedButton18, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh3); });
    connect(DBGridEh2, &QAbstractItemView::clicked, this, [this](const QModelIndex& cell) {
        // Model rows count from 0 and record numbers from 1: a click on the third row has row 2
        // and selects record 3. The move must come before ShowLines, which reads the current
        // record.
        CDS_Ddcx.SetRecNo(cell.row() + 1);
        ShowLines();
    });
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& cell) {
        CDS_Ddcx.SetRecNo(cell.row() + 1);
        PostDocument();
    });
    Keys().onEnter(AdvEdit7, [this] { Query(); });
}

// Reloads the list from the current filters. The lines are refreshed explicitly because refilling
// the list is not a click and would leave the previous document's lines on screen.
void TF_Temp_dj::Query()
{
    Select_SQL(TempDocumentListSql(zt, DateTimePicker3->date(), DateTimePicker4->date(), AdvEdit7->text(), CheckBox3->isChecked()),
               CDS_Ddcx);
    ShowLines();
}

void TF_Temp_dj::ShowLines()
{
    if (!CDS_Ddcx.Active() || CDS_Ddcx.IsEmpty()) {
        Label_id->clear();
        // An empty list must not leave the last document's lines below it; the check covers the
        // time before any lines were loaded.
        if (CDS_Ddcx_mx.Active()) CDS_Ddcx_mx.EmptyDataSet();
        return;
    }
    const QString id = CDS_Ddcx.FieldByName(QStringLiteral("id")).AsString();
    Label_id->setText(id);
    // Quantities and amounts are shown unsigned, as in the list above. Unlike the reopening
    // statement, this one keeps lines with quantity 0.
    Select_SQL(QStringLiteral("select t.P_ID, p.P_Name, p.P_Type, t.T_P_Unit, p.P_Brand, t.T_P_Tm, t.dj, t.dzl, abs(t.sl) as sl, "
                              "abs(t.dj * t.sl * t.dzl) as zje, t.bz, t.Useful_Life from TempSheet t join PartBasic p on p.P_ID = t.P_ID "
                              "where t.id = %1 order by t.Auto_ID")
                   .arg(QuotedStr(id)),
               CDS_Ddcx_mx);
}

void TF_Temp_dj::DeleteDocument()
{
    if (!CDS_Ddcx.Active() || CDS_Ddcx.IsEmpty()) return;
    if (!AskYesNo(QStringLiteral("是否要删除该订单信息?"))) return;
    // A document has no separate header row, so deleting the rows with its number removes it
    // whole. When the statement fails, the list is left as it was.
    if (!Exec_SQL(QStringLiteral("delete from TempSheet where id = ") + QuotedStr(CDS_Ddcx.FieldByName(QStringLiteral("id")).AsString())))
        return;
    // The row is taken out locally instead of querying again; ShowLines then follows whichever
    // record is current, or clears the lower grid if none is left.
    CDS_Ddcx.Delete();
    ShowLines();
}

// Hands the current document on for completion, from the button, the menu or a double click. An
// already posted one is refused before either route, so it cannot be picked in a modal list
// either.
void TF_Temp_dj::PostDocument()
{
    if (!CDS_Ddcx.Active() || CDS_Ddcx.IsEmpty()) return;
    if (CDS_Ddcx.FieldByName(QStringLiteral("SaveZT")).AsInteger() == 1) {
        InfoBox(QStringLiteral("该单据已经过账，请重新选择！"));
        return;
    }
    // Shown as a picker, the screen just ends the dialog and leaves CDS_Ddcx on the chosen record.
    // Opening another document screen here would be wrong, since the one that asked is waiting for
    // the choice.
    if (TModalScreen* host = TModalScreen::Of(this)) {
        host->Finish();
        return;
    }
    std::unique_ptr<TDocumentScreen> screen;
    // The row's own zt decides, not the member: a list opened with 6 or 7 mixes two kinds. Orders
    // (22, 44) have no case, so outside a picker nothing opens for them.
    switch (CDS_Ddcx.FieldByName(QStringLiteral("zt")).AsInteger()) {
    case 2: screen = std::make_unique<TF_P_Purchase>(); break;
    case 3: screen = std::make_unique<TF_P_TH>(); break;
    case 4: screen = std::make_unique<TF_S_XS>(); break;
    case 5: screen = std::make_unique<TF_S_XSTH>(); break;
    default: return;
    }
    // The raw pointer is taken before the move empties the unique_ptr. The host then owns the
    // screen, so the pointer is valid only while host exists.
    TDocumentScreen* document = screen.get();
    TModalScreen host(std::move(screen), this);
    {
        // The inner block ends the wait cursor before the modal dialog opens; otherwise the user
        // would work under an hourglass.
        TCursorGuard hourglass;
        document->ContinueDocument(CDS_Ddcx, false);
    }
    // A completed save may have changed the stored document, so the list is read again; after a
    // cancel the list and its current record stay put.
    if (ShowModal(host) == QDialog::Accepted) Query();
}

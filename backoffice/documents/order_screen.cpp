/*
 * Runs the order screen for both sides, with side_ and order_ supplying the texts, rights and
 * delivery screen that differ. Shape moves the inherited document controls into an entry tab and
 * adds a query tab. An entered order goes from Lines and the header boxes through OrderChecks and
 * SaveOrder to the server. In the other direction Query fills CDS_Ddcx, ShowLines follows its
 * current row into CDS_Ddcx_mx, and the commands on that row view, delete or deliver the order, or
 * load it back into the entry tab. Old_id and docKey_ carry the identity of an order under change
 * into the next save.
 */
#include "backoffice/documents/order_screen.h"

#include "backoffice/documents/cell_button.h"

#include "backoffice/core/rights.h"
#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/documents/modal_screen.h"
#include "backoffice/masterdata/partners/f_select_ghs.h"
#include "backoffice/masterdata/partners/f_select_kh.h"
#include "backoffice/masterdata/pickers/document_lines.h"
#include "backoffice/masterdata/pickers/f_select_sp.h"
#include "backoffice/masterdata/pickers/f_select_spck.h"
#include "backoffice/masterdata/pickers/product_picker.h"
#include "common/core/date_format.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/select_date.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/latest_price.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"
#include "common/print/print_records.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/stock/f_select_yxq.h"
#include "common/stock/f_yxq.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/posting/document_packets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using engine::Money;

namespace {

engine::Value OrderTextValue(const QString& text) { return engine::Value(text.toStdString()); }

// The year-month-day form sorts as text in the same order as the dates themselves, which the
// between comparison in OrderListSql depends on.
QString Day(const QDate& d) { return QuotedStr(d.toString(QStringLiteral("yyyy-MM-dd"))); }

// The line packet of the purchase order: the document line without its last three fields.
engine::Packet FirstFields(engine::Packet packet, std::size_t count)
{
    // Field list and rows are cut to the same length, since a row must have one value for each
    // field. The packet is taken by value, so the caller's lines keep all their fields.
    if (packet.fields.size() <= count) return packet;
    packet.fields.resize(count);
    for (auto& row : packet.rows) row.resize(count);
    return packet;
}

// The cut goes by position. Inserting or moving a field in Lines changes which values the purchase
// server call receives, so this number has to be adapted with it.
constexpr std::size_t kPurchaseOrderLineFields = 14;

// Labels are found by their exact text, spaces and colon included. If the inherited screen words a
// label differently, nothing is replaced and no error is reported.
void SetLabelText(QWidget* parent, const QString& from, const QString& to)
{
    for (QLabel* label : parent->findChildren<QLabel*>())
        if (label->text() == from) label->setText(to);
}

} // namespace

QString OrderListSql(bool sales, const QDate& from, const QDate& to, const QString& partner, bool delivered)
{
    // The partner's name must stay first and the separator must stay a comma with one space: the
    // query splits the list there, putting the name near the front and the other columns after the
    // totals.
    const QString partnerColumns = sales ? QStringLiteral("g.C_Name, g.C_Linkman, g.C_Tel, g.C_Address, g.C_Money")
                                         : QStringLiteral("g.Provide_Name, g.Provide_Linkman, g.Provide_Tel, g.Provide_Address, g.Provide_Money");
    // This is an inner join, so an order whose partner is missing from the partner table does not
    // appear. For sales the column Provide_id holds the customer's number.
    const QString join = sales ? QStringLiteral("join CustomerBasic g on t.Provide_id = g.C_ID")
                               : QStringLiteral("join ProvideBasic g on t.Provide_id = g.Provide_id");
    // Date_Time may carry a time after the day. Comparing just its first ten characters keeps
    // orders of the last day in the range, since the longer text would sort after the bare end
    // date.
    QStringList where = {QStringLiteral("t.zt = %1").arg(sales ? 44 : 22),
                         QStringLiteral("substr(t.Date_Time, 1, 10) between %1 and %2").arg(Day(from), Day(to))};
    // An empty filter adds no condition. Otherwise the text may stand anywhere in the number,
    // name, short name or telephone, and % or _ typed by the operator works as a wildcard.
    if (!partner.isEmpty()) {
        const QString like = QuotedStr(QStringLiteral("%") + partner + QStringLiteral("%"));
        where << (sales ? QStringLiteral("(t.Provide_id like %1 or g.C_Name like %1 or g.C_NameShort like %1 or g.C_Tel like %1)")
                        : QStringLiteral("(t.Provide_id like %1 or g.Provide_Name like %1 or g.Provide_NameShort like %1 or "
                                         "g.Provide_Tel like %1)"))
                     .arg(like);
    }
    // The condition tests the stored rows before they are grouped, so the totals are summed from
    // rows with SaveZT 0. With `delivered` set, both states are listed.
    if (!delivered) where << QStringLiteral("t.SaveZT = 0");
    // The header is repeated on every row of an order: grouping by its number gives one row per order.
    return QStringLiteral("select t.id, t.W_Name, t.Provide_id, %1, t.Date_Time, t.Personnel_Name, t.Settlement, t.U_Name, "
                          "t.JhRQ, t.Temp_DateTime, sum(t.dj * t.sl * t.dzl) as zje, sum(t.sl) as zsl, t.yfje, max(t.SaveZT) as SaveZT, "
                          "%2, t.dj_bz, case max(t.SaveZT) when 1 then %5 else %6 end as SaveZT_mc "
                          "from TempSheet t %3 where %4 group by t.id")
        .arg(partnerColumns.section(QStringLiteral(", "), 0, 0), partnerColumns.section(QStringLiteral(", "), 1), join,
             where.join(QStringLiteral(" and ")), sales ? QStringLiteral("'已销售'") : QStringLiteral("'已入库'"),
             sales ? QStringLiteral("'未销售'") : QStringLiteral("'未入库'"));
}

QString OrderLinesSql(const QString& id, bool sales)
{
    // Auto_ID puts the lines in ascending order of that number. The amount follows the side: price
    // 10, quantity 3 and rate 0.9 give 27 for sales, while purchases leave the rate out and give
    // 30.
    return QStringLiteral("select t.P_ID, p.P_Name, p.P_Type, t.T_P_Unit, p.P_Brand, t.T_P_Tm, t.dj, t.sl, t.dzl, %1 as zje, t.bz "
                          "from TempSheet t join PartBasic p on p.P_ID = t.P_ID where t.id = %2 order by t.Auto_ID")
        .arg(sales ? QStringLiteral("t.dj * t.sl * t.dzl") : QStringLiteral("t.dj * t.sl"), QuotedStr(id));
}

QString OrderChangeLinesSql(const QString& id, bool sales)
{
    // Reads the lines for the entry table. Unit, barcode, price and expiry come from the stored
    // order, while name, brand and type come from the product as it is now. Purchases get rate 1,
    // in keeping with an amount of price times quantity. A line whose product is gone from
    // PartBasic is not returned.
    return QStringLiteral("select t.P_ID, p.P_Name, t.sl, t.dj, %1 as dzl, t.bz, t.T_P_Unit, t.T_P_Tm, p.P_Brand, t.Useful_Life, "
                          "p.P_Address, %2 as zje, p.Kc_SP, p.P_Type from TempSheet t join PartBasic p on p.P_ID = t.P_ID "
                          "where t.id = %3 order by t.Auto_ID")
        .arg(sales ? QStringLiteral("t.dzl") : QStringLiteral("1"),
             sales ? QStringLiteral("t.dj * t.sl * t.dzl") : QStringLiteral("t.dj * t.sl"), QuotedStr(id));
}

TOrderScreen::~TOrderScreen() = default;

// The order of the calls matters: BuildEntryTab creates the PageControl1 that BuildQueryTab adds
// its page to, and the keys refer to AdvEdit7 from the query tab. The unlocking and the starting
// values come after Start, so that they are the last word on those controls.
void TOrderScreen::Shape()
{
    BuildEntryTab();
    BuildQueryTab();
    DeclareOrderKeys();
    Start();
    // An order locks neither its prices nor its date by the sale's or the receipt's rights.
    DateTimePicker_djrq->setEnabled(true);
    DBGridEh1->Columns(DBGridEh1->ColumnOfField("dj")).SetReadOnly(false);
    // The rate column is looked up only on a side that has one.
    if (side_.rateColumn) DBGridEh1->Columns(DBGridEh1->ColumnOfField("dzl")).SetReadOnly(false);
    AdvComboBox_ck->setEnabled(true);
    DateTimePicker_jhrq->setDate(QDate::currentDate());
    DateTimePicker3->setDate(QDate::currentDate());
    DateTimePicker4->setDate(QDate::currentDate());
    DepositBox->setText(QStringLiteral("0"));
    ShowOrderAmount();
    // The button reports a row of the grid, while the price list works on the current line of
    // Lines. Moving there first makes the change hit the line whose button was pressed.
    TCellButton::Install(DBGridEh1, DBGridEh1->ColumnOfField("dj"), [this](int row) {
        Lines.MoveTo(row);
        ChoosePrice();
    });
}

bool TOrderScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Space in the partner box skips the document screen's own handling and goes straight to the
    // TTabScreen filter, so there it can be typed as an ordinary character unless that filter
    // takes it.
    if (watched == PartnerBox && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        return TTabScreen::eventFilter(watched, event);
    return TDocumentScreen::eventFilter(watched, event);
}

void TOrderScreen::BuildEntryTab()
{
    const bool sales = side_.salesSide;
    // The amounts of a sale or a receipt and its Excel import have no place on an order.
    RzGroupBox4->hide();
    Button4->hide();
    AdvEdit_lxdz->setReadOnly(false);
    // The inherited grid has the same member name as the list grid of this class, so it must be
    // named with its class here. Its object name is changed because BuildQueryTab gives
    // "DBGridEh2" to the new list, and a search by name should find one grid.
    TDocumentScreen::DBGridEh2->setObjectName(QStringLiteral("DBGridEh_sp"));
    SetLabelText(RzGroupBox3, QStringLiteral("编号、名称、条码、简码(F2)："), QStringLiteral("条码(F2)："));
    SetLabelText(RzGroupBox2, QStringLiteral("单据日期："), QString::fromUtf8(order_.dateLabel));
    SetLabelText(RzGroupBox5, QStringLiteral("备注："), QStringLiteral("备    注："));
    if (!sales) SpeedButton1->setText(QStringLiteral("查找供货商"));
    AdvEdit_tm->setToolTip(QStringLiteral("扫描或输入商品条码"));

    DateTimePicker_jhrq = new QDateEdit(RzGroupBox2);
    DateTimePicker_jhrq->setObjectName(QStringLiteral("DateTimePicker_jhrq"));
    DateTimePicker_jhrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker_jhrq->setCalendarPopup(true);
    // The position is taken from the warehouse box rather than fixed, so the delivery date stays
    // beside it if the header row gains or loses fields. The label goes in first and the date box
    // one place after it.
    const int afterWarehouse = headerRow_->indexOf(AdvComboBox_ck) + 1;
    headerRow_->insertWidget(afterWarehouse, new QLabel(QStringLiteral("交货日期：")));
    headerRow_->insertWidget(afterWarehouse + 1, DateTimePicker_jhrq);

    AdvEdit_dhje = new QLineEdit(RzGroupBox5);
    AdvEdit_dhje->setObjectName(QStringLiteral("AdvEdit_dhje"));
    AdvEdit_dhje->setReadOnly(true);
    DepositBox = new QLineEdit(RzGroupBox5);
    DepositBox->setObjectName(QString::fromLatin1(order_.depositBoxName));
    for (QLineEdit* box : {AdvEdit_dhje, DepositBox}) box->setMaximumWidth(110);
    // The cast is unchecked: the inherited group must keep a horizontal box layout, or the
    // insertions below act on the wrong type.
    auto* footer = static_cast<QHBoxLayout*>(RzGroupBox5->layout());
    const std::pair<QString, QLineEdit*> amounts[] = {{QStringLiteral("订货金额："), AdvEdit_dhje}, {QStringLiteral("预付订金："), DepositBox}};
    // Counting from 0 puts both pairs in front of what the footer already holds: label and box of
    // the order amount at 0 and 1, those of the deposit at 2 and 3.
    int at = 0;
    for (const auto& [label, box] : amounts) {
        footer->insertWidget(at++, new QLabel(label));
        footer->insertWidget(at++, box);
    }

    PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("添加商品"), this, &TOrderScreen::AddGoods);
    PopupMenu2->addAction(QStringLiteral("修改商品"), this, &TOrderScreen::ChangeLine);
    PopupMenu2->addAction(QStringLiteral("删除商品"), this, &TOrderScreen::DeleteLine);
    PopupMenu2->addAction(QStringLiteral("打印单据"), this, &TOrderScreen::PrintDocument);
    PopupMenu2->addAction(QStringLiteral("导出Excel"), this, [this] { SaveExcel(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("保    存"), this, &TOrderScreen::Save);

    // The order amount is not edited by hand. It is recomputed on each of these four signals, so
    // added, removed, changed and wholly replaced lines are all covered.
    const auto show = [this] { ShowOrderAmount(); };
    connect(&Lines, &TClientDataSet::dataSetChanged, this, show);
    connect(&Lines, &TClientDataSet::rowInserted, this, show);
    connect(&Lines, &TClientDataSet::rowRemoved, this, show);
    connect(&Lines, &TClientDataSet::rowChanged, this, show);

    // The document's groups move into the entry tab.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* entry = new QVBoxLayout(TabSheet1);
    entry->setContentsMargins(0, 0, 0, 0);
    // Each takeAt removes the first item, so the loop ends when the layout is empty. Deleting the
    // item frees the layout entry and not the widget, which gets the tab as its parent.
    // PageControl1 joins layout_ after the loop; if it were added earlier, it would be moved into
    // its own page. The group with the lines receives the spare height.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* w = item->widget()) entry->addWidget(w, w == RzGroupBox3 ? 1 : 0);
        delete item;
    }
    PageControl1->addTab(TabSheet1, QString::fromUtf8(side_.caption));
    layout_->addWidget(PageControl1);
    layout_->setContentsMargins(2, 2, 2, 2);
}

// Needs PageControl1 from BuildEntryTab. Both grids are bound to their data sets here, but nothing
// is read until Query runs.
void TOrderScreen::BuildQueryTab()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("订单查询"));
    DateTimePicker3 = new QDateEdit(TabSheet2);
    DateTimePicker3->setObjectName(QStringLiteral("DateTimePicker3"));
    DateTimePicker4 = new QDateEdit(TabSheet2);
    DateTimePicker4->setObjectName(QStringLiteral("DateTimePicker4"));
    for (QDateEdit* d : {DateTimePicker3, DateTimePicker4}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    AdvEdit7 = new QLineEdit(TabSheet2);
    AdvEdit7->setObjectName(QStringLiteral("AdvEdit7"));
    CheckBox3 = new QCheckBox(QString::fromUtf8(order_.doneBox), TabSheet2);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    BitBtn2 = NewButton(TabSheet2, QStringLiteral("查询"), "BitBtn2");
    SpeedButton9 = NewButton(TabSheet2, QStringLiteral("更多查询"), "SpeedButton9");
    SpeedButton10 = NewButton(TabSheet2, QStringLiteral("导出"), "SpeedButton10");
    SpeedButton10->setToolTip(QStringLiteral("F2"));
    SpeedButton12 = NewButton(TabSheet2, QStringLiteral("打印"), "SpeedButton12");
    SpeedButton12->setToolTip(QStringLiteral("F3"));
    SpeedButton13 = NewButton(TabSheet2, QStringLiteral("退出"), "SpeedButton13");
    SpeedButton14 = NewButton(TabSheet2, QStringLiteral("查看单据"), "SpeedButton14");
    SpeedButton15 = NewButton(TabSheet2, QStringLiteral("修改"), "SpeedButton15");
    SpeedButton16 = NewButton(TabSheet2, QStringLiteral("删除"), "SpeedButton16");
    SpeedButton19 = NewButton(TabSheet2, QString::fromUtf8(order_.deliverCaption), "SpeedButton19");
    SpeedButton18 = NewButton(TabSheet2, QStringLiteral("导出"), "SpeedButton18");

    const bool sales = side_.salesSide;
    DBGridEh2 = new TDBGridEh(TabSheet2);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->AddColumn("id", QStringLiteral("单据号"), 130).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh2->AddColumn("Date_Time", QStringLiteral("单据日期"), 120).SetFooter(TFooterKind::Count);
    DBGridEh2->AddColumn(order_.partnerColumn, QString::fromUtf8(order_.partnerTitle), 150);
    DBGridEh2->AddColumn("W_Name", QString::fromUtf8(order_.warehouseTitle), 80);
    DBGridEh2->AddColumn("Personnel_Name", QStringLiteral("经办人"), 70);
    DBGridEh2->AddColumn("zsl", QStringLiteral("商品总数"), 70).SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn("zje", QStringLiteral("订货总额"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn("yfje", QStringLiteral("预付金额"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
    // The state in words ("未销售" / "已销售"); SaveZT itself stays in the list for the checks.
    DBGridEh2->AddColumn("SaveZT_mc", QString::fromUtf8(order_.stateTitle), 60);
    DBGridEh2->AddColumn("Temp_DateTime", QStringLiteral("制单日期"), 130);
    DBGridEh2->AddColumn("dj_bz", QStringLiteral("备注"), 150);
    DBGridEh2->AddColumn("JhRQ", QStringLiteral("交货日期"), 80).SetVisible(false);
    DBGridEh2->SetTag(0);
    DBGridEh2->SetDataSet(&CDS_Ddcx);

    DBGridEh3 = new TDBGridEh(TabSheet2);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    // The rate column appears for sales alone, matching OrderLinesSql, which leaves the rate out
    // of a purchase amount.
    AddTempLineColumns(DBGridEh3, sales, QStringLiteral("订货数量"));
    DBGridEh3->SetTag(0);
    DBGridEh3->SetDataSet(&CDS_Ddcx_mx);

    Label_id = new QLabel(TabSheet2);
    Label_id->setObjectName(QStringLiteral("Label_id"));
    Label_id->setStyleSheet(QStringLiteral("color: blue"));

    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {SpeedButton14, SpeedButton15, SpeedButton16, SpeedButton19, SpeedButton10, SpeedButton12, SpeedButton13})
        tools->addWidget(b);
    tools->addStretch();
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询日期：")));
    filters->addWidget(DateTimePicker3);
    filters->addWidget(new QLabel(QStringLiteral("至")));
    filters->addWidget(DateTimePicker4);
    filters->addWidget(SpeedButton9);
    filters->addWidget(new QLabel(QString::fromUtf8(order_.filterLabel)));
    filters->addWidget(AdvEdit7, 1);
    filters->addWidget(BitBtn2);
    filters->addWidget(CheckBox3);
    auto* linesCaption = new QHBoxLayout;
    linesCaption->addWidget(new QLabel(QStringLiteral("该单据的订货明细  单据号：")));
    linesCaption->addWidget(Label_id);
    linesCaption->addStretch();
    linesCaption->addWidget(SpeedButton18);
    auto* layout = new QVBoxLayout(TabSheet2);
    layout->addLayout(tools);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh2, 3);
    layout->addLayout(linesCaption);
    layout->addWidget(DBGridEh3, 2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh2); });
    PopupMenu1->addAction(QStringLiteral("查看单据"), this, &TOrderScreen::ViewOrder);
    PopupMenu1->addAction(QStringLiteral("修改"), this, &TOrderScreen::ChangeOrder);
    PopupMenu1->addAction(QStringLiteral("删除"), this, &TOrderScreen::DeleteOrder);
    PopupMenu1->addAction(QString::fromUtf8(order_.deliverCaption), this, &TOrderScreen::DeliverOrder);
    PopupMenu1->addAction(QStringLiteral("导出"), this, [this] { SaveExcel(DBGridEh2); });
    PopupMenu1->addAction(QStringLiteral("打印"), this, [this] { PrintGrid(DBGridEh2, QString::fromUtf8(order_.listPrintTitle)); });
    DBGridEh2->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position of this signal is relative to the viewport of a scrolling view, hence the
    // mapping through viewport(). Mapping through the grid would shift the menu by the headers.
    connect(DBGridEh2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGridEh2->viewport()->mapToGlobal(at)); });

    connect(BitBtn2, &QPushButton::clicked, this, &TOrderScreen::Query);
    // The clicked signal is used, so setting the box from code does not start a query.
    connect(CheckBox3, &QCheckBox::clicked, this, &TOrderScreen::Query);
    QMenu* dates = CreateSelectDateMenu(this, DateTimePicker3, DateTimePicker4, BitBtn2);
    connect(SpeedButton9, &QPushButton::clicked, this, [this, dates] { dates->popup(SpeedButton9->mapToGlobal(QPoint(0, SpeedButton9->height()))); });
    connect(SpeedButton10, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh2); });
    connect(SpeedButton12, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh2, QString::fromUtf8(order_.listPrintTitle)); });
    connect(SpeedButton13, &QPushButton::clicked, this, &QWidget::close);
    connect(SpeedButton14, &QPushButton::clicked, this, &TOrderScreen::ViewOrder);
    connect(SpeedButton15, &QPushButton::clicked, this, &TOrderScreen::ChangeOrder);
    connect(SpeedButton16, &QPushButton::clicked, this, &TOrderScreen::DeleteOrder);
    connect(SpeedButton19, &QPushButton::clicked, this, &TOrderScreen::DeliverOrder);
    connect(SpeedButton18, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh3); });
    // Grid rows count from 0 and records from 1, so the click on row 0 selects record 1. The
    // record must be set before ShowLines, which reads the current one.
    connect(DBGridEh2, &QAbstractItemView::clicked, this, [this](const QModelIndex& cell) {
        CDS_Ddcx.SetRecNo(cell.row() + 1);
        ShowLines();
    });
    // ViewOrder also works on the current record, so the double click positions the list first.
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& cell) {
        CDS_Ddcx.SetRecNo(cell.row() + 1);
        ViewOrder();
    });
}

// Enter acts only in the partner's name, the barcode box and the query filter; the entry tab's keys
// work only while it shows.
void TOrderScreen::DeclareOrderKeys()
{
    Keys().setEnterMovesFocus(false);
    for (QWidget* w : std::initializer_list<QWidget*>{AdvComboBox_ck, AdvComboBox_jbr, AdvComboBox_fkfs, AdvEdit_bz, PaidBox, AdvEdit_yhje})
        Keys().onEnter(w, [] {});
    // The function keys belong to the whole screen, query tab included. EntryShown keeps them from
    // changing the hidden entry sheet while the operator is looking at the list.
    Keys().on(Qt::Key_F8, [this] { if (EntryShown()) AddGoods(); })
        .on(Qt::Key_F9, [this] { if (EntryShown()) ChangeLine(); })
        .on(Qt::Key_F10, [this] { if (EntryShown()) DeleteLine(); })
        .on(Qt::Key_F2, [this] { if (EntryShown()) AdvEdit_tm->setFocus(); })
        .onEnter(AdvEdit7, [this] { Query(); });
}

bool TOrderScreen::EntryShown() const { return PageControl1->currentWidget() == TabSheet1; }

// Turns the screen into a list for choosing an order. The entry page is hidden and not removed,
// since its controls are still used by other methods. With the query page current, EntryShown is
// false and Save and the entry keys do nothing; picker_ makes ChangeOrder refuse and DeliverOrder
// hand the row back.
void TOrderScreen::ShowAsPicker()
{
    picker_ = true;
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), false);
    PageControl1->setCurrentWidget(TabSheet2);
}

void TOrderScreen::ShowOrderAmount()
{
    AdvEdit_dhje->setText(DocumentMoneyText(lines_.Due()));
}

// --- the partner ------------------------------------------------------------------------------------

void TOrderScreen::SelectPartner(const QString& id)
{
    // An empty id asks for the partner marked as default (mr <> 0). When no partner is found,
    // PartnerID and all the boxes are emptied; when the query itself fails, the method returns
    // early and the previous partner stays in place.
    TCursorGuard hourglass;
    const bool sales = side_.salesSide;
    const QString where = id.isEmpty() ? QStringLiteral("mr <> 0")
                                       : (sales ? QStringLiteral("C_ID = ") : QStringLiteral("Provide_id = ")) + QuotedStr(id);
    // The aliases give both partner tables the same column names, so the code after the query
    // needs a distinction only for the two extra customer fields.
    const QString sql = sales ? QStringLiteral("select C_ID as id, C_Name as name, C_Linkman as linkman, C_Tel as tel, C_Address as address, "
                                               "C_Money as money, mrsj, C_Personnel_Name from CustomerBasic where C_ID <> '' and ")
                              : QStringLiteral("select Provide_id as id, Provide_Name as name, Provide_Linkman as linkman, Provide_Tel as tel, "
                                               "Provide_Address as address, Provide_Money as money from ProvideBasic where ");
    TClientDataSet partner;
    if (!Select_SQL(sql + where, partner)) return;
    const bool found = !partner.IsEmpty();
    auto text = [&](const char* field) { return found ? partner.FieldByName(QString::fromLatin1(field)).AsString() : QString(); };
    PartnerID = text("id");
    PartnerBox->setText(text("name"));
    AdvEdit_lxr->setText(text("linkman"));
    AdvEdit_lxdh->setText(text("tel"));
    AdvEdit_lxdz->setText(text("address"));
    if (sales) {
        // The customer's price kind falls back to 0 when none is found, so that of the previous
        // customer is not carried into AddGoods. The handler box changes only if the customer has
        // a handler of its own.
        khmrsj = found ? partner.FieldByName(QStringLiteral("mrsj")).AsInteger() : 0;
        if (!text("C_Personnel_Name").isEmpty()) SelectComboText(AdvComboBox_jbr, text("C_Personnel_Name"));
    }
    ShowPartnerBalance(found ? partner.FieldByName(QStringLiteral("money")).AsMoney() : Money(), found);
}

void TOrderScreen::FindPartner()
{
    QString id;
    // The two pickers are separate types, so each branch runs its own and keeps just the id.
    // Cancelling, or accepting without a current row, leaves the partner as it was.
    if (side_.salesSide) {
        TF_SelectKh picker(this);
        picker.Query();
        if (ShowModal(picker) != QDialog::Accepted) return;
        id = picker.CurrentId();
    } else {
        TF_SelectGhs picker(this);
        picker.Query();
        if (ShowModal(picker) != QDialog::Accepted) return;
        id = picker.CurrentId();
    }
    if (!id.isEmpty()) SelectPartner(id);
}

std::optional<Money> TOrderScreen::LastPartnerPrice(const QString& productId) const
{
    // Purchases and sales without a customer have no last price. The empty result is not an error:
    // the price list then shows zero in that row.
    return side_.salesSide && !PartnerID.isEmpty() ? Get_khxsje(PartnerID, productId, 1) : std::nullopt;
}

// --- the lines --------------------------------------------------------------------------------------

void TOrderScreen::AddGoods()
{
    // Both pickers are held through their common base, so that showing them and taking over
    // CDS_Select is written once. The fields that exist in one type alone are set before the
    // pointer is moved into `picker`.
    std::unique_ptr<TProductPicker> picker;
    const QString partner = PartnerBox->text();
    if (side_.salesSide) {
        // A sale picks from the stock of one warehouse, so without a selected warehouse there is
        // nothing to offer. Purchases do not need this check.
        if (AdvComboBox_ck->currentIndex() < 0) {
            InfoBox(QStringLiteral("请先选择仓库！"));
            AdvEdit_tm->clear();
            AdvComboBox_ck->setFocus();
            return;
        }
        auto sale = std::make_unique<TF_SelectSPck>(this);
        QString caption = QStringLiteral("选择商品 当前仓库(") + AdvComboBox_ck->currentText() + QStringLiteral(")");
        if (!partner.isEmpty()) caption += QStringLiteral(" 客户：") + partner;
        sale->setWindowTitle(caption);
        sale->kcmc = AdvComboBox_ck->currentText();
        sale->dw_id = PartnerID;
        sale->khmrsj = khmrsj;
        picker = std::move(sale);
    } else {
        // The guard lives in this branch, so the hourglass is gone before the picker is shown.
        TCursorGuard hourglass;
        auto purchase = std::make_unique<TF_SelectSP>(this);
        purchase->DW_ID = PartnerID;
        if (!partner.isEmpty())
            purchase->setWindowTitle(purchase->windowTitle() + QStringLiteral("(供货商：") + partner + QStringLiteral(")"));
        picker = std::move(purchase);
    }
    if (ShowModal(*picker) != QDialog::Accepted) return;
    // The chosen products are taken over as one batch, with the controls switched off around it.
    // The copy has to happen here, while the picker that owns CDS_Select still exists; a return
    // added between the two calls would leave the table disabled.
    Lines.DisableControls();
    lines_.Programmatic([&] { Update_CDS_All(picker->CDS_Select, Lines); });
    Lines.EnableControls();
}

// The barcode box: the product whose main or auxiliary barcode is the code, in that unit, at the
// retail price of the unit (sales: whatever the customer's price kind) or at the purchase price.
void TOrderScreen::QuickEntry()
{
    // Surrounding blanks are dropped, and an empty box ends the entry without a message, so Enter
    // on it does no harm.
    const QString code = AdvEdit_tm->text().trimmed();
    if (code.isEmpty()) return;
    const bool sales = side_.salesSide;
    if (sales && AdvComboBox_ck->currentIndex() < 0) {
        InfoBox(QStringLiteral("请先选择仓库！"));
        AdvEdit_tm->clear();
        AdvComboBox_ck->setFocus();
        return;
    }
    const QString prices = sales ? QStringLiteral("P_RetailPrice, P_A_RetailPrice")
                                 : QStringLiteral("Lately_PurchasePrice, P_PurchasePrice1, P_A_Purchase_Price");
    TClientDataSet product;
    // One query covers both barcodes. If several products share the code, the first row returned
    // is the one entered.
    const bool read = Select_SQL(QStringLiteral("select P_ID, P_Unit, P_A_Unit, P_Tm, P_Tm1, Unit_Connec, P_bz, P_Useful_Life, P_name, "
                                                "P_Type, P_Brand, Kc_SP, P_Address, %1 from PartBasic where P_Tm = %2 or P_Tm1 = %2")
                                     .arg(prices, QuotedStr(code)),
                                 product);
    if (read && product.IsEmpty()) {
        InfoBox(QStringLiteral("商品不存在，请重新输入！"));
    } else if (read) {
        product.First();
        QString expiry;
        // The expiry step differs by side: sales choose among the batches of the selected
        // warehouse, purchases ask for the date. If it returns false, no line is added.
        const bool batch = sales ? Select_Yxq(product, expiry, AdvComboBox_ck->currentText()) : Get_Yxq(product, expiry);
        if (batch) {
            // The main barcode is tested first, so it wins if both are equal. With P_Tm "A1" and
            // P_Tm1 "A2", the code "A2" gives the auxiliary unit, and "a1" still counts as the
            // main one because case is ignored. The same flag picks the price and tells
            // AppendProductLine which unit to enter.
            const bool auxiliary = product.FieldByName(QStringLiteral("P_Tm")).AsString().compare(code, Qt::CaseInsensitive) != 0;
            const char* price = sales ? (auxiliary ? "P_A_RetailPrice" : "P_RetailPrice") : (auxiliary ? "P_A_Purchase_Price" : "P_PurchasePrice1");
            AppendProductLine(product, product.FieldByName(QString::fromLatin1(price)).AsFloat(), expiry,
                              product.FieldByName(QStringLiteral("P_bz")).AsString(), auxiliary);
        }
    }
    // Reached after success, an unknown code, a refused expiry date and a failed read alike, so
    // the next scan starts in an empty box that has the focus.
    AdvEdit_tm->clear();
    AdvEdit_tm->setFocus();
}

// --- saving -----------------------------------------------------------------------------------------

bool TOrderScreen::OrderChecks()
{
    // An empty deposit box counts as zero. The two added checks exclude each other: a payment
    // method is demanded only for a deposit that could be read and is not zero, and text that is
    // no amount gets its own message. They come after the header checks in the list.
    Money deposit;
    const QString depositText = DepositBox->text().trimmed();
    const bool depositRead = depositText.isEmpty() || Money::parse(depositText.toStdString(), deposit);
    std::vector<TSaveCheck> checks = HeaderChecks();
    checks.push_back({depositRead && deposit != Money() && AdvComboBox_fkfs->currentIndex() < 0, QStringLiteral("请选择付款方式！"),
                      AdvComboBox_fkfs});
    checks.push_back({!depositRead, QStringLiteral("预付订金输入不正确，请输入金额！"), DepositBox});
    return PassChecks(checks);
}

void TOrderScreen::Save()
{
    // The query tab shares this screen, so a save requested while it shows is ignored. A saveRight
    // of 0 means that the order needs no right. NextSheet runs after a successful save alone; a
    // refused or failed one leaves the operator's input in place.
    if (!EntryShown()) return;
    if (order_.saveRight && !CheckRight(side_.rightsModule, order_.saveRight)) return;
    if (!OrderChecks()) return;
    if (SaveOrder()) NextSheet();
}

bool TOrderScreen::SaveOrder()
{
    Money deposit;
    // The result is not examined because Save has already run OrderChecks, which stops at text
    // that is no amount. Another caller would have to do the same first.
    Money::parse(DepositBox->text().trimmed().toStdString(), deposit);
    engine::Packet header;
    header.fields = engine::posting::orderHeaderFields();
    QList<engine::Value> row = HeaderStart();
    // The values are matched to orderHeaderFields by position: HeaderStart supplies the first ones
    // and these five must follow in this order. Old_id is the number of an order loaded by
    // ChangeOrder, so the save can be tied to it.
    row << OrderTextValue(Old_id) << false << OrderTextValue(DateTimePicker_jhrq->date().toString(QStringLiteral("yyyy-MM-dd"))) << deposit << OrderTextValue(docKey_);
    header.rows.push_back(std::vector<engine::Value>(row.begin(), row.end()));
    const bool sales = side_.salesSide;
    // Sales send the lines with all their fields, purchases just the first fourteen.
    const OleVariant lines = OleVariant::ofPacket(sales ? Lines.data() : FirstFields(Lines.data(), kPurchaseOrderLineFields));
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    QString number;
    // The server fills in `number`. When the call fails the method ends here, so nothing is
    // printed for an order that was not saved.
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            return sales ? server.Save_Xsdd(Client_Database, message, number, lines, head)
                         : server.Save_cgdd(Client_Database, message, number, lines, head);
        }))
        return false;
    // Printing follows the save because the printed order is identified by the number the server
    // returned. The two record types name their partner fields differently, which is why the sides
    // are filled separately.
    if (CheckBox2->isChecked()) {
        if (sales) {
            TPrintck ck;
            ck.khid = PartnerID;
            ck.khmc = PartnerBox->text();
            FillPrintRecord(ck);
            ck.djid = number;
            ck.dhje = Money::fromDouble(AdvEdit_dhje->text().toDouble());
            ck.ydje = deposit;
            ck.khqk = BalanceLabel->text() + BalanceBox->text();
            Print_Xsdd_Cx(ck, number, false);
        } else {
            TPrintrk rk;
            rk.ghsid = PartnerID;
            rk.ghsmc = PartnerBox->text();
            FillPrintRecord(rk);
            rk.djid = number;
            rk.dhje = Money::fromDouble(AdvEdit_dhje->text().toDouble());
            rk.ydje = deposit;
            rk.ghsqk = BalanceLabel->text() + BalanceBox->text();
            Print_Cgdd_Cx(rk, number, false);
        }
    }
    return true;
}

void TOrderScreen::ClearExtras()
{
    DepositBox->setText(QStringLiteral("0"));
    AdvEdit_tm->clear();
    // The delivery date goes back to today only where order_ asks for it; otherwise the next order
    // starts with the date last entered.
    if (order_.resetDeliveryDate) DateTimePicker_jhrq->setDate(QDate::currentDate());
}

void TOrderScreen::PrintDocument()
{
    // Prints the sheet as it stands, from Lines and the boxes, so it works before the order is
    // saved. No document number is set here, unlike the print in SaveOrder, which looks the order
    // up by its number.
    if (Lines.IsEmpty()) return;
    const Money amount = Money::fromDouble(AdvEdit_dhje->text().toDouble());
    const Money deposit = DocumentBoxMoney(DepositBox);
    if (side_.salesSide) {
        TPrintck ck;
        ck.khid = PartnerID;
        ck.khmc = PartnerBox->text();
        FillPrintRecord(ck);
        ck.dhje = amount;
        ck.ydje = deposit;
        ck.khqk = BalanceLabel->text() + BalanceBox->text();
        Print_Xsdd(ck, Lines, true);
    } else {
        TPrintrk rk;
        rk.ghsid = PartnerID;
        rk.ghsmc = PartnerBox->text();
        FillPrintRecord(rk);
        rk.dhje = amount;
        rk.ydje = deposit;
        rk.ghsqk = BalanceLabel->text() + BalanceBox->text();
        Print_Cgdd(rk, Lines, true);
    }
}

// --- the query tab ----------------------------------------------------------------------------------

void TOrderScreen::Query()
{
    // The right is checked before anything is read. ShowLines follows so that the lower table and
    // the number above it belong to the current row of the new list.
    if (!CheckRight(side_.rightsModule, order_.queryRight)) return;
    TCursorGuard hourglass;
    Select_SQL(OrderListSql(side_.salesSide, DateTimePicker3->date(), DateTimePicker4->date(), AdvEdit7->text(), CheckBox3->isChecked()),
               CDS_Ddcx);
    ShowLines();
}

// Before the first query the data set is not active, so that is tested first. Methods that read a
// field of the list rely on this check.
bool TOrderScreen::CurrentOrder() const { return CDS_Ddcx.Active() && !CDS_Ddcx.IsEmpty(); }

void TOrderScreen::ShowLines()
{
    // Without a current order the number and the old lines are cleared, so that lines of an order
    // no longer listed do not stay on the screen. The lines table is emptied only if it has been
    // opened before.
    if (!CurrentOrder()) {
        Label_id->clear();
        if (CDS_Ddcx_mx.Active()) CDS_Ddcx_mx.EmptyDataSet();
        return;
    }
    const QString id = CDS_Ddcx.FieldByName(QStringLiteral("id")).AsString();
    Label_id->setText(id);
    Select_SQL(OrderLinesSql(id, side_.salesSide), CDS_Ddcx_mx);
}

// The list as last queried may be stale; the server refuses what another operator has done since.
bool TOrderScreen::CurrentDelivered(const char* message) const
{
    // Reads the current row, so callers test CurrentOrder first. It also shows the message itself,
    // and a caller just has to stop on true.
    if (CDS_Ddcx.FieldByName(QStringLiteral("SaveZT")).AsInteger() != 1) return false;
    InfoBox(QString::fromUtf8(message));
    return true;
}

void TOrderScreen::ViewOrder()
{
    // The header of the print comes from the list row, without another query for it; the lines are
    // found through the order number. Columns added to the print header must therefore also be in
    // OrderListSql.
    if (!CurrentOrder()) return;
    const auto field = [this](const char* name) { return CDS_Ddcx.FieldByName(QString::fromLatin1(name)).AsString(); };
    const auto money = [this](const char* name) { return CDS_Ddcx.FieldByName(QString::fromLatin1(name)).AsMoney(); };
    const bool sales = side_.salesSide;
    // The partner columns differ just by this prefix: "Linkman" is read as C_Linkman for sales and
    // as Provide_Linkman for purchases.
    const char* prefix = sales ? "C_" : "Provide_";
    const auto partner = [&](const char* name) { return field((QByteArray(prefix) + name).constData()); };
    // The two print records are separate types that share these field names, so a generic lambda
    // can fill either. The partner's number and name have other names in each and are set
    // afterwards.
    auto fill = [&](auto& r) {
        r.lxr = partner("Linkman");
        r.lxdh = partner("Tel");
        r.lxdz = partner("Address");
        r.djrq = field("Date_Time");
        r.djid = field("id");
        r.ckmc = field("W_Name");
        r.jbr = field("Personnel_Name");
        r.dhje = money("zje");
        r.ydje = money("yfje");
        r.fkfs = field("Settlement");
        r.bz = field("dj_bz");
        r.czy = field("U_Name");
        r.jrrq = field("Temp_DateTime");
    };
    if (sales) {
        TPrintck ck;
        fill(ck);
        // The order table keeps the customer's number in Provide_id too, so this is the right
        // column for sales as well.
        ck.khid = field("Provide_id");
        ck.khmc = field("C_Name");
        Print_Xsdd_Cx(ck, ck.djid, true);
    } else {
        TPrintrk rk;
        fill(rk);
        rk.ghsid = field("Provide_id");
        rk.ghsmc = field("Provide_Name");
        Print_Cgdd_Cx(rk, rk.djid, true);
    }
}

void TOrderScreen::ChangeOrder()
{
    // A picker has its entry tab hidden, so an order loaded there could not be seen or saved.
    if (picker_) {
        InfoBox(QStringLiteral("该模式下不能修改订单！"));
        return;
    }
    // The tests run from left to right and stop at the first that fails: the right, then a current
    // row, and last the delivered state, which can be read only from such a row.
    if (!CheckRight(side_.rightsModule, order_.changeRight) || !CurrentOrder() || CurrentDelivered(order_.changeDone)) return;
    const auto field = [this](const char* name) { return CDS_Ddcx.FieldByName(QString::fromLatin1(name)).AsString(); };
    const QString number = field("id");
    TClientDataSet orderLines;
    {
        // The lines are read before the sheet is touched. If the read fails, what the operator was
        // entering is still there.
        TCursorGuard hourglass;
        if (!Select_SQL(OrderChangeLinesSql(number, side_.salesSide), orderLines)) return;
    }
    // Deleted by another operator since the list was queried: nothing to change, and the sheet stays.
    if (orderLines.IsEmpty()) {
        InfoBox(QStringLiteral("该订单已经不存在，请重新查询！"));
        Query();
        return;
    }
    // The partner comes first because SelectPartner may put the customer's own handler into the
    // box. The handler stored in the order is selected after it and so prevails.
    SelectPartner(field("Provide_id"));
    // The time after the day is cut off before parsing. A text that is no date leaves the date box
    // unchanged.
    const QDate date = QDate::fromString(field("Date_Time").left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) DateTimePicker_djrq->setDate(date);
    SelectComboText(AdvComboBox_ck, field("W_Name"));
    SelectComboText(AdvComboBox_jbr, field("Personnel_Name"));
    SelectComboText(AdvComboBox_fkfs, field("Settlement"));
    DepositBox->setText(DocumentMoneyText(CDS_Ddcx.FieldByName(QStringLiteral("yfje")).AsMoney()));
    AdvEdit_bz->setText(field("dj_bz"));
    ReplaceLines(orderLines);
    Old_id = number; // after the table was emptied, which forgets the order under change
    // The key goes into the header of the next save, so the changed order is sent under a new key
    // and not under that of the sheet it replaced.
    docKey_ = NewDocumentKey();
    PageControl1->setCurrentWidget(TabSheet1);
}

void TOrderScreen::DeleteOrder()
{
    // Deleting needs the same right as changing.
    if (!CheckRight(side_.rightsModule, order_.changeRight) || !CurrentOrder()) return;
    if (!AskYesNo(QStringLiteral("是否要删除该订单信息?"))) return;
    const QString id = QuotedStr(CDS_Ddcx.FieldByName(QStringLiteral("id")).AsString());
    const QString kind = side_.salesSide ? QString() : QStringLiteral(" and zt = 22");
    // An order is stored as several rows with the same number, so this one statement removes its
    // header and lines together. The list is read again only if the deletion succeeded.
    if (Exec_SQL(QStringLiteral("delete from TempSheet where id = ") + id + kind)) Query();
}

void TOrderScreen::DeliverOrder()
{
    // Entries of 0 in the list are skipped; each of the other rights must be held, and the first
    // one missing ends the call.
    for (int right : order_.deliverRights)
        if (right && !CheckRight(side_.rightsModule, right)) return;
    if (!CurrentOrder() || CurrentDelivered(order_.deliverDone)) return;
    // As a picker the screen delivers nothing itself: Finish closes the host with OK, and the code
    // that opened it can read the current row of CDS_Ddcx. Without a host the call has no effect.
    if (picker_) {
        if (TModalScreen* host = TModalScreen::Of(this)) host->Finish();
        return;
    }
    const QString number = CDS_Ddcx.FieldByName(QStringLiteral("id")).AsString();
    std::unique_ptr<TDocumentScreen> screen = order_.deliveryScreen();
    // The plain pointer is kept because the host takes over the screen in the next line. It stays
    // valid as long as `host` exists, that is until the end of this method.
    TDocumentScreen* document = screen.get();
    TModalScreen host(std::move(screen), this);
    {
        TCursorGuard hourglass;
        // The document is filled from the current row of the list before it is shown. The list
        // must not be queried again until then, or the row could be another one.
        document->ContinueDocument(CDS_Ddcx, true);
    }
    const bool done = ShowModal(host) == QDialog::Accepted;
    // A purchase list is refreshed only when the receipt was finished, a sales list after a
    // cancelled dialog as well. Query moves off the order, so it is looked up again by its number
    // and its lines are shown once more. The order may no longer be listed, as delivered ones are
    // left out unless CheckBox3 is checked.
    if (done || side_.salesSide) {
        Query();
        if (CDS_Ddcx.Active()) CDS_Ddcx.Locate(QStringLiteral("id"), number);
        ShowLines();
    }
}

void TOrderScreen::SaveGridLayouts()
{
    TIniFile grid(ProgramFile(QStringLiteral("Grid.ini")));
    // DBGridEh2 here is the order list of this class, not the inherited grid of that name. The
    // layouts are stored under the form name, so forms with different names keep their own
    // columns.
    for (TDBGridEh* g : {DBGridEh1, DBGridEh2, DBGridEh3}) g->SaveGridLayoutIni(grid, QString::fromLatin1(side_.formName));
}

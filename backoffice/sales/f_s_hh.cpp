/*
 * Edits one exchange sheet, with goods coming back on the first tab and goods going out on the
 * second, and settles the difference in a single set of amounts. Both tabs run through the same
 * code on a TTable, Back or Out. Changed rows lead to TotalsChanged, which feeds the two sums into
 * amounts_; typed amounts and the payment method go into amounts_ directly, and ShowAmounts writes
 * the outcome to the boxes. Save checks the sheet, Post sends header and lines in one server call,
 * and NextSheet clears the screen only after that call succeeded. The widgets must exist before
 * DeclareKeys and Start use them.
 */
#include "backoffice/sales/f_s_hh.h"

#include "backoffice/core/rights.h"
#include "backoffice/documents/cell_button.h"
#include "backoffice/documents/document_screen.h"
#include "backoffice/documents/line_dialogs.h"
#include "backoffice/masterdata/organisation/f_set_personnel_add.h"
#include "backoffice/masterdata/organisation/f_set_settlement_add.h"
#include "backoffice/masterdata/pickers/document_lines.h"
#include "backoffice/masterdata/pickers/f_select_spck.h"
#include "backoffice/sales/sale_customer.h"
#include "common/core/date_format.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/lists/latest_price.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"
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
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

TF_S_HH* F_S_HH = nullptr;

namespace {

using engine::Money;

// What the line dialogs and the price list of the exchange offer: the selling prices.
const TDocumentSide kExchangeLineSide = {
    "F_S_hh", "销售换货", qxSale, 14, 32, 13, 0, 0, 0, 0, 1, 0,
    /*salesSide*/ true, /*rateColumn*/ true, /*autoTickPrepayment*/ false, /*refuseDiscountAboveDue*/ false,
    /*warehouseFirstInHeader*/ true, /*lockWarehouseWithLines*/ false,
    "客户名称：", "AdvEdit_khmc", "AdvEdit_khqk", "Label_khqk", "客户欠款：", "客户预付：",
    "AdvEdit8", "应收金额：", "AdvEdit_ssje", "实收金额：", "换出仓库：",
    "请选择客户！", "请选择换出仓库！", "有商品正在换货是否确认要退出?", "",
    /*hintTakesScreenLabels*/ false,
    "售价：", "P_RetailPrice", "P_A_RetailPrice",
    {{"批发价格1：", "P_TradePrice1"}, {"批发价格2：", "P_TradePrice2"}, {"批发价格3：", "P_TradePrice3"}, {"零售价格：", "P_RetailPrice"}},
    {{"批发价格1", "P_TradePrice1"}, {"批发价格2", "P_TradePrice2"}, {"批发价格3", "P_TradePrice3"}, {"零售价格", "P_RetailPrice"},
     {"最近售价", nullptr}},
};

// Section name for the remembered choices and for the grid layouts, and also the object name of
// the screen. Another value would leave the settings users have already stored unread.
const char kExchangeSection[] = "F_S_hh";

QLineEdit* ExchangeBox(QWidget* parent, const char* name, bool readOnly)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    return box;
}

QComboBox* ExchangeCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

// toStdString gives UTF-8, so Chinese names go into the packet in that encoding. An empty text
// becomes an empty string, which Post keeps apart from the default engine::Value{}.
engine::Value ExchangeText(const QString& text) { return engine::Value(text.toStdString()); }

} // namespace

// The document key is made once for the sheet and not at saving, so a repeated attempt after a
// failed save carries the same key. NextSheet makes the next one.
TF_S_HH::TF_S_HH() : TTabScreen(F_S_HH, this)
{
    docKey_ = NewDocumentKey();
    setObjectName(QString::fromLatin1(kExchangeSection));
    setWindowTitle(QStringLiteral("销售换货"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QGroupBox(this);
    header->setObjectName(QStringLiteral("RzGroupBox1"));
    BuildHeader(header);
    layout->addWidget(header);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The order fixes the page numbers: 0 is the goods coming back, 1 the goods going out. F2, F3
    // and the checks in Save use these numbers.
    for (TTable* table : {&Back, &Out}) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(table->back ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));
        BuildTable(*table, page);
        PageControl1->addTab(page, table->back ? QStringLiteral("选择要退回的商品") : QStringLiteral("选择要换出的商品"));
    }
    layout->addWidget(PageControl1, 1);
    layout->addWidget(BuildMoney());
    layout->addWidget(BuildBottom());
    DeclareKeys();
    Start();
}

TF_S_HH::~TF_S_HH() = default;

void TF_S_HH::BuildHeader(QWidget* parent)
{
    // Read-only because SelectKH sets the name together with KhID; free typing could separate the
    // shown name from the ID that is posted.
    AdvEdit_khmc = ExchangeBox(parent, "AdvEdit_khmc", true);
    AdvEdit_khmc->setToolTip(QStringLiteral("可以输入客户编号、名称或名称简拼查询"));
    AdvEdit_khmc->installEventFilter(this);
    SpeedButton1 = NewButton(parent, QStringLiteral("查找客户"), "SpeedButton1");
    AdvEdit_lxdh = ExchangeBox(parent, "AdvEdit_lxdh", true);
    AdvEdit_lxr = ExchangeBox(parent, "AdvEdit_lxr", true);
    Label_khqk = new QLabel(QStringLiteral("客户欠款："), parent);
    Label_khqk->setObjectName(QStringLiteral("Label_khqk"));
    AdvEdit_khqk = ExchangeBox(parent, "AdvEdit_khqk", true);
    DateTimePicker_djrq = new QDateEdit(parent);
    DateTimePicker_djrq->setObjectName(QStringLiteral("DateTimePicker_djrq"));
    DateTimePicker_djrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker_djrq->setCalendarPopup(true);
    AdvComboBox_jbr = ExchangeCombo(parent, "AdvComboBox_jbr");
    AdvComboBox_fkfs = ExchangeCombo(parent, "AdvComboBox_fkfs");
    SpeedButton7 = NewButton(parent, QStringLiteral("+"), "SpeedButton7");
    SpeedButton7->setToolTip(QStringLiteral("添加经办人"));
    SpeedButton11 = NewButton(parent, QStringLiteral("+"), "SpeedButton11");
    SpeedButton11->setToolTip(QStringLiteral("添加付款方式"));
    auto* grid = new QGridLayout(parent);
    grid->addWidget(new QLabel(QStringLiteral("客户名称：")), 0, 0);
    auto* name = new QHBoxLayout;
    name->addWidget(AdvEdit_khmc, 1);
    name->addWidget(SpeedButton1);
    grid->addLayout(name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("联系电话：")), 0, 2);
    grid->addWidget(AdvEdit_lxdh, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("联系人：")), 0, 4);
    grid->addWidget(AdvEdit_lxr, 0, 5);
    grid->addWidget(Label_khqk, 0, 6);
    grid->addWidget(AdvEdit_khqk, 0, 7);
    grid->addWidget(new QLabel(QStringLiteral("单据日期：")), 1, 0);
    grid->addWidget(DateTimePicker_djrq, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("经办人：")), 1, 2);
    auto* handler = new QHBoxLayout;
    handler->addWidget(AdvComboBox_jbr, 1);
    handler->addWidget(SpeedButton7);
    grid->addLayout(handler, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("付款方式：")), 1, 4);
    auto* method = new QHBoxLayout;
    method->addWidget(AdvComboBox_fkfs, 1);
    method->addWidget(SpeedButton11);
    grid->addLayout(method, 1, 5);

    connect(SpeedButton1, &QPushButton::clicked, this, &TF_S_HH::FindCustomer);
    connect(SpeedButton7, &QPushButton::clicked, this, [this] {
        // QComboBox does not emit activated when code changes the selection, so it is emitted by
        // hand. That way a handler added on the spot is remembered like one picked from the list.
        if (AddHandlerOnTheSpot(this, AdvComboBox_jbr)) emit AdvComboBox_jbr->activated(AdvComboBox_jbr->currentIndex());
    });
    connect(SpeedButton11, &QPushButton::clicked, this, [this] {
        // Emitted by hand for the same reason, and here more depends on it: the slot below also
        // passes the method's flag to amounts_ and refreshes the boxes.
        if (AddPaymentMethodOnTheSpot(this, AdvComboBox_fkfs, Settlement_qk, 1))
            emit AdvComboBox_fkfs->activated(AdvComboBox_fkfs->currentIndex());
    });
    connect(AdvComboBox_fkfs, &QComboBox::activated, this, [this](int index) {
        Remember(QStringLiteral("AdvComboBox_fkfs"), AdvComboBox_fkfs->currentText());
        // Settlement_qk runs parallel to the entries of the combo box. An index outside the list,
        // such as -1 for no selection, counts as false instead of reading past the end.
        amounts_.ChoosePaymentMethod(index >= 0 && index < Settlement_qk.size() && Settlement_qk[index]);
        ShowAmounts();
    });
    connect(AdvComboBox_jbr, &QComboBox::activated, this,
            [this] { Remember(QStringLiteral("AdvComboBox_jbr"), AdvComboBox_jbr->currentText()); });
}

// Builds one tab from its TTable; table.back decides names, labels and the later differences in
// behaviour. The slots hold a reference to the table, so it has to live as long as the widgets,
// which rules out passing a temporary one.
void TF_S_HH::BuildTable(TTable& table, QWidget* page)
{
    const bool back = table.back;
    table.warehouse = ExchangeCombo(page, back ? "AdvComboBox_ck_t" : "AdvComboBox_ck_s");
    table.barcode = ExchangeBox(page, back ? "AdvEdit_tm_t" : "AdvEdit_tm_s", false);
    table.add = NewButton(page, QStringLiteral("添加商品"), back ? "SpeedButton2" : "SpeedButton5");
    table.add->setToolTip(QStringLiteral("快捷键F8"));
    table.change = NewButton(page, QStringLiteral("修改商品"), back ? "SpeedButton3" : "SpeedButton6");
    table.change->setToolTip(QStringLiteral("快捷键F9"));
    table.remove = NewButton(page, QStringLiteral("删除商品"), back ? "SpeedButton4" : "SpeedButton8");
    table.remove->setToolTip(QStringLiteral("快捷键F10"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(back ? QStringLiteral("退回仓库：") : QStringLiteral("换出仓库：")));
    tools->addWidget(table.warehouse, 1);
    tools->addWidget(new QLabel(back ? QStringLiteral("条码(F2)：") : QStringLiteral("条码(F3)：")));
    tools->addWidget(table.barcode, 1);
    for (QPushButton* b : {table.add, table.change, table.remove}) tools->addWidget(b);

    TDBGridEh* grid = new TDBGridEh(page);
    table.grid = grid;
    grid->setObjectName(back ? QStringLiteral("DBGridEh1") : QStringLiteral("DBGridEh2"));
    grid->SetTag(2);
    grid->AddColumn("P_ID", QStringLiteral("商品编码"), 90).SetReadOnly().SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    grid->AddColumn("P_Name", QStringLiteral("商品名称"), 150).SetReadOnly().SetFooter(TFooterKind::Count);
    grid->AddColumn("T_P_Unit", QStringLiteral("单位"), 50).SetReadOnly();
    grid->AddColumn("P_Type", QStringLiteral("规格"), 70).SetReadOnly();
    grid->AddColumn("P_Brand", QStringLiteral("型号"), 70).SetReadOnly();
    grid->AddColumn("T_P_Tm", QStringLiteral("条码"), 100).SetReadOnly();
    grid->AddColumn("Useful_Life", QStringLiteral("有效期"), 80).SetReadOnly().SetVisible(false);
    grid->AddColumn("P_Address", QStringLiteral("产地"), 80).SetReadOnly().SetVisible(false);
    grid->AddColumn("dj", QStringLiteral("单价"), 70);
    grid->AddColumn("dzl", QStringLiteral("折扣率"), 60);
    grid->AddColumn("sl", QStringLiteral("数量"), 60).SetFooter(TFooterKind::Sum);
    grid->AddColumn("zje", QStringLiteral("总金额"), 80).SetReadOnly().SetDecimals(2).SetFooter(TFooterKind::Sum);
    grid->AddColumn("bz", QStringLiteral("备注"), 120);
    // The clicked row need not be the current one, and ChangeLine works on the current row, so the
    // dataset is moved there first. The delete button and the price button do the same.
    grid->AddButtonColumn(QStringLiteral("Btn_Change"), QStringLiteral("修改"), [this, &table](int row) {
        table.lines.MoveTo(row);
        ChangeLine(table);
    }, QString(), 45);
    grid->AddButtonColumn(QStringLiteral("Btn_Delete"), QStringLiteral("删除"), [this, &table](int row) {
        table.lines.MoveTo(row);
        DeleteLine(table);
    }, QString(), 45);
    grid->SetDataSet(&table.lines);
    // The price column is looked up by field name, so adding or moving columns above does not put
    // the button in the wrong cell.
    TCellButton::Install(grid, grid->ColumnOfField("dj"), [this, &table](int row) {
        table.lines.MoveTo(row);
        ChoosePrice(table);
    });
    // A double click in an editable cell is left to the in-place editor. In a read-only one it
    // opens the line dialog: a click on P_Name does, a click on sl edits the quantity.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this, &table](const QModelIndex& cell) {
        if (!(table.grid->Model()->flags(cell) & Qt::ItemIsEditable)) ChangeLine(table);
    });
    table.rules.OnRefused = [](const QString& text) { InfoBox(text); };

    table.menu = new QMenu(this);
    table.menu->setObjectName(back ? QStringLiteral("PopupMenu1") : QStringLiteral("PopupMenu2"));
    table.menu->addAction(QStringLiteral("设置显示列"), this, [grid] { SeTtitle(grid); });
    table.menu->addAction(QStringLiteral("添加商品"), this, [this, &table] { AddGoods(table); });
    table.menu->addAction(QStringLiteral("修改商品"), this, [this, &table] { ChangeLine(table); });
    table.menu->addAction(QStringLiteral("删除商品"), this, [this, &table] { DeleteLine(table); });
    table.menu->addAction(QStringLiteral("保    存"), this, &TF_S_HH::Save);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [grid, menu = table.menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });

    connect(table.add, &QPushButton::clicked, this, [this, &table] { AddGoods(table); });
    connect(table.change, &QPushButton::clicked, this, [this, &table] { ChangeLine(table); });
    connect(table.remove, &QPushButton::clicked, this, [this, &table] { DeleteLine(table); });
    // activated fires on a user's choice only, so restoring the remembered warehouse in Start does
    // not write it back to the ini file.
    connect(table.warehouse, &QComboBox::activated, this, [this, &table] {
        Remember(QString::fromLatin1(table.back ? "AdvComboBox_ck_t" : "AdvComboBox_ck_s"), table.warehouse->currentText());
    });
    // Reset, insertion, removal and edit of a row each have their own signal. Leaving one
    // unconnected would let the amounts lag behind the lines after that kind of change.
    connect(&table.lines, &TClientDataSet::dataSetChanged, this, &TF_S_HH::TotalsChanged);
    connect(&table.lines, &TClientDataSet::rowInserted, this, &TF_S_HH::TotalsChanged);
    connect(&table.lines, &TClientDataSet::rowRemoved, this, &TF_S_HH::TotalsChanged);
    connect(&table.lines, &TClientDataSet::rowChanged, this, &TF_S_HH::TotalsChanged);

    auto* column = new QVBoxLayout(page);
    column->addLayout(tools);
    column->addWidget(grid, 1);
}

// Builds the row of amounts. Only the paid amount and the discount can be typed; the other boxes
// are read-only and get their text from ShowAmounts.
QWidget* TF_S_HH::BuildMoney()
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("RzGroupBox4"));
    AdvEdit_tje = ExchangeBox(group, "AdvEdit_tje", true);
    AdvEdit_sje = ExchangeBox(group, "AdvEdit_sje", true);
    AdvEdit8 = ExchangeBox(group, "AdvEdit8", true);
    // Kept in the layout but hidden. ShowAmounts still writes the due amount into it.
    AdvEdit8->hide();
    Label_ssje = new QLabel(QStringLiteral("实收金额："), group);
    Label_ssje->setObjectName(QStringLiteral("Label_ssje"));
    AdvEdit_ssje = ExchangeBox(group, "AdvEdit_ssje", false);
    AdvEdit_yhje = ExchangeBox(group, "AdvEdit_yhje", false);
    AdvEdit_qkje = ExchangeBox(group, "AdvEdit_qkje", true);
    CheckBox_yfk = new QCheckBox(QStringLiteral("扣除预付款："), group);
    CheckBox_yfk->setObjectName(QStringLiteral("CheckBox_yfk"));
    // The prepayment is not used in an exchange: the tick box and its amount stay disabled, and
    // ShowAmounts writes zero into the amount.
    CheckBox_yfk->setEnabled(false);
    AdvEdit_yfk = ExchangeBox(group, "AdvEdit_yfk", true);
    AdvEdit_yfk->setEnabled(false);
    auto* row = new QHBoxLayout(group);
    const std::pair<QWidget*, QWidget*> boxes[] = {{new QLabel(QStringLiteral("退回总额："), group), AdvEdit_tje},
                                                   {new QLabel(QStringLiteral("换出总额："), group), AdvEdit_sje},
                                                   {Label_ssje, AdvEdit_ssje},
                                                   {new QLabel(QStringLiteral("优惠金额："), group), AdvEdit_yhje},
                                                   {new QLabel(QStringLiteral("欠款金额："), group), AdvEdit_qkje},
                                                   {CheckBox_yfk, AdvEdit_yfk}};
    for (const auto& [label, box] : boxes) {
        row->addWidget(label);
        row->addWidget(box);
    }
    row->addWidget(AdvEdit8);
    // textEdited reacts to typing but not to setText. With textChanged, the text ShowAmounts
    // writes would come back as if the user had entered it.
    connect(AdvEdit_ssje, &QLineEdit::textEdited, this, [this] {
        amounts_.SetPaid(DocumentBoxMoney(AdvEdit_ssje));
        ShowAmounts();
    });
    connect(AdvEdit_yhje, &QLineEdit::textEdited, this, [this] {
        amounts_.SetDiscount(DocumentBoxMoney(AdvEdit_yhje));
        ShowAmounts();
    });
    return group;
}

QWidget* TF_S_HH::BuildBottom()
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("RzGroupBox5"));
    AdvEdit_bz = ExchangeBox(group, "AdvEdit_bz", false);
    CheckBox2 = new QCheckBox(QStringLiteral("保存后打印单据"), group);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Button3 = NewButton(group, QStringLiteral("打印"), "Button3");
    Button1 = NewButton(group, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(group, QStringLiteral("退出(Esc)"), "Button2");
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("备注：")));
    row->addWidget(AdvEdit_bz, 1);
    row->addWidget(CheckBox2);
    for (QPushButton* b : {Button3, Button1, Button2}) row->addWidget(b);
    // clicked comes from the user alone, so the setChecked in Start does not rewrite the setting
    // it has just read.
    connect(CheckBox2, &QCheckBox::clicked, this,
            [](bool on) { TIniFile(SysSetupFile()).WriteBool(QString::fromLatin1(kExchangeSection), QStringLiteral("CheckBox2"), on); });
    connect(Button3, &QPushButton::clicked, this, &TF_S_HH::PrintDocument);
    connect(Button1, &QPushButton::clicked, this, &TF_S_HH::Save);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    return group;
}

// F2 and F3 bring the right tab to the front before its barcode box takes the focus, so scanning
// can start from either tab. Enter leads from the paid amount to the discount and on to the
// handler; in the customer and barcode boxes it starts the lookup.
void TF_S_HH::DeclareKeys()
{
    // The hints of the line buttons name F8, F9 and F10; those keys do nothing here.
    Keys().on(Qt::Key_F5, Button1)
        .on(Qt::Key_F2, [this] {
            PageControl1->setCurrentIndex(0);
            AdvEdit_tm_t->setFocus();
        })
        .on(Qt::Key_F3, [this] {
            PageControl1->setCurrentIndex(1);
            AdvEdit_tm_s->setFocus();
        })
        .onEnter(AdvEdit_khmc, [this] { FindCustomer(); })
        .onEnter(AdvEdit_tm_t, [this] { BarcodeEntered(Back); })
        .onEnter(AdvEdit_tm_s, [this] { BarcodeEntered(Out); })
        .onEnter(AdvEdit_ssje, [this] { AdvEdit_yhje->setFocus(); })
        .onEnter(AdvEdit_yhje, [this] { AdvComboBox_jbr->setFocus(); });
}

// Fills the finished widgets. The order counts: lists first, then the remembered choices, which
// need entries to match, then the customer, who may replace the handler, and last the payment
// method, which is read from the final selection.
void TF_S_HH::Start()
{
    SetDBGrid(this);
    PageControl1->setCurrentIndex(0);
    const QString section = QString::fromLatin1(kExchangeSection);
    TIniFile ini(SysSetupFile());
    // Printing after saving is on until the user unticks it for the first time.
    CheckBox2->setChecked(ini.ReadBool(section, QStringLiteral("CheckBox2"), true));
    const bool online = Test_Net();
    // Without a connection the lists stay empty and no customer is read. The screen still opens,
    // but Save stops at its checks because nothing is selected.
    if (online) {
        for (QComboBox* combo : {AdvComboBox_ck_t, AdvComboBox_ck_s}) combo->addItems(Ware_Name);
        Load_Ygxx(AdvComboBox_jbr, 0);
        Load_Settlement(AdvComboBox_fkfs, Settlement_qk, 1);
    }
    const std::pair<QComboBox*, const char*> remembered[] = {{AdvComboBox_ck_t, "AdvComboBox_ck_t"},
                                                             {AdvComboBox_ck_s, "AdvComboBox_ck_s"},
                                                             {AdvComboBox_jbr, "AdvComboBox_jbr"},
                                                             {AdvComboBox_fkfs, "AdvComboBox_fkfs"}};
    for (const auto& [combo, key] : remembered) SelectComboText(combo, ini.ReadString(section, QString::fromLatin1(key)));
    // The default customer's salesman, when it has one, is the handler.
    if (online) SelectKH(QString());
    const int method = AdvComboBox_fkfs->currentIndex();
    // The selection was restored by code, which emits no activated signal, so the method's flag
    // has to be handed to amounts_ here.
    amounts_.ChoosePaymentMethod(method >= 0 && method < Settlement_qk.size() && Settlement_qk[method]);
    DateTimePicker_djrq->setDate(QDate::currentDate());
    // Without this right the date stays at today, as set above and again in NextSheet.
    DateTimePicker_djrq->setEnabled(HasRight(qxSale, 32));
    // Locks price and discount rate in both grids. The picker and the line dialogs are other ways
    // to the same fields and get the same answer in AddGoods and LineContext.
    const bool locked = !PricesOpen();
    for (TTable* table : {&Back, &Out})
        for (const char* field : {"dj", "dzl"}) table->grid->Columns(table->grid->ColumnOfField(QString::fromLatin1(field))).SetReadOnly(locked);
    ShowAmounts();
}

// The one test for changing prices. Start applies it to the grids once, while AddGoods and
// LineContext ask again at each use, so a change of the right number belongs here.
bool TF_S_HH::PricesOpen() const { return HasRight(qxSale, 14); }

void TF_S_HH::Remember(const QString& key, const QString& value)
{
    TIniFile(SysSetupFile()).WriteString(QString::fromLatin1(kExchangeSection), key, value);
}

// Puts a customer on the sheet; an empty ID stands for the default customer. The handler changes
// only if the customer was found and has a salesman, otherwise the present choice stays.
void TF_S_HH::SelectKH(const QString& id)
{
    const TSaleCustomer c = ReadSaleCustomer(id);
    KhID = c.id;
    AdvEdit_khmc->setText(c.name);
    AdvEdit_lxr->setText(c.linkman);
    AdvEdit_lxdh->setText(c.tel);
    lxdz = c.address;
    if (c.found && !c.salesman.isEmpty()) SelectComboText(AdvComboBox_jbr, c.salesman);
    // A negative balance is money the customer has paid in advance. It is shown without its sign
    // and the label carries the meaning: -50 appears as 50 under 客户预付, 50 as 50 under 客户欠款.
    // PrintRecord reads the sign back from that label.
    const bool prepaid = c.balance < Money();
    Label_khqk->setText(prepaid ? QStringLiteral("客户预付：") : QStringLiteral("客户欠款："));
    AdvEdit_khqk->setText(DocumentMoneyText(prepaid ? -c.balance : c.balance));
}

void TF_S_HH::FindCustomer()
{
    const QString id = PickSaleCustomer(this);
    // An empty ID means nothing was picked. It must not go on to SelectKH, which would replace the
    // present customer with the default one.
    if (!id.isEmpty()) SelectKH(id);
}

// Lets the user pick several products and copies them to the table. Goods going out need a
// warehouse first, since the picker works on the one named in kcmc. Goods coming back need none
// here, so the stock column is hidden and kcmc cleared.
void TF_S_HH::AddGoods(TTable& table)
{
    if (!table.back && table.warehouse->currentIndex() < 0) {
        InfoBox(QStringLiteral("请先选择仓库！"));
        table.warehouse->setFocus();
        return;
    }
    TF_SelectSPck picker(this);
    QString caption = table.back ? picker.windowTitle()
                                 : QStringLiteral("选择商品 当前仓库(") + table.warehouse->currentText() + QStringLiteral(")");
    if (!AdvEdit_khmc->text().isEmpty()) caption += QStringLiteral(" 客户：") + AdvEdit_khmc->text();
    picker.setWindowTitle(caption);
    if (table.back) {
        const int stockColumn = picker.DBGridEh1->ColumnOfField(QStringLiteral("Part_SL"));
        // ColumnOfField gives a negative number for a field the grid lacks, so the result is
        // tested before it is used as an index.
        if (stockColumn >= 0) picker.DBGridEh1->Columns(stockColumn).SetVisible(false);
        picker.kcmc.clear();
    } else {
        picker.kcmc = table.warehouse->currentText();
    }
    picker.dw_id = KhID;
    if (!PricesOpen()) {
        // The picker has its own price and rate columns. Left open, they would let a user without
        // the right set prices before the lines reach the locked grid.
        for (const char* field : {"dj", "dzl"}) {
            const int column = picker.DBGridEh3->ColumnOfField(QString::fromLatin1(field));
            if (column >= 0) picker.DBGridEh3->Columns(column).SetReadOnly(true);
        }
    }
    if (ShowModal(picker) != QDialog::Accepted) return;
    table.lines.DisableControls();
    // Rows written by code go through rules.Programmatic, here as in BarcodeEntered and NextSheet.
    // The controls are off during the copy, so TotalsChanged is called afterwards instead of
    // relying on row signals.
    table.rules.Programmatic([&] { Update_CDS_All(picker.CDS_Select, table.lines); });
    table.lines.EnableControls();
    TotalsChanged();
}

// Turns a scanned code into a new line with quantity 1. Each scan appends, so the same code
// scanned twice gives two lines. A failed lookup, an unknown code or a cancelled batch choice adds
// nothing.
void TF_S_HH::BarcodeEntered(TTable& table)
{
    const QString code = table.barcode->text().trimmed();
    if (code.isEmpty()) return;
    if (!table.back && table.warehouse->currentIndex() < 0) {
        InfoBox(QStringLiteral("请先选择仓库！"));
        table.barcode->clear();
        table.warehouse->setFocus();
        return;
    }
    // Shared by the exits from here on, whether a line was added or not: the box ends up empty and
    // focused, ready for the next scan.
    const auto finish = [&] {
        table.barcode->clear();
        table.barcode->setFocus();
    };
    TClientDataSet product;
    // arg fills both places of %1 with the same quoted code, so a product is found by either of
    // its two barcodes.
    if (!Select_SQL(QStringLiteral("select * from PartBasic where P_Tm = %1 or P_Tm1 = %1").arg(QuotedStr(code)), product)) {
        finish();
        return;
    }
    if (product.IsEmpty()) {
        InfoBox(QStringLiteral("商品不存在，请重新输入！"));
        finish();
        return;
    }
    QString batch;
    // Goods going out take their batch from the chosen warehouse; goods coming back are asked for
    // it without one. The result lands in Useful_Life, and a refusal ends the scan without a line.
    const bool chosen = table.back ? Get_Yxq(product, batch) : Select_Yxq(product, batch, table.warehouse->currentText());
    if (!chosen) {
        finish();
        return;
    }
    const auto field = [&](const char* name) { return product.FieldByName(QString::fromLatin1(name)); };
    // The barcode that matched decides unit and price. With P_Tm "A1" and P_Tm1 "B2", scanning B2
    // takes P_A_Unit and P_A_RetailPrice. Case is ignored so that "a1", if the database accepts it
    // for "A1", is not mistaken for the second barcode.
    const bool main = field("P_Tm").AsString().compare(code, Qt::CaseInsensitive) == 0;
    // Rounded before use, so that dj and zje below receive exactly the same number.
    const double price = TDocumentLines::Round4(field(main ? "P_RetailPrice" : "P_A_RetailPrice").AsFloat());
    table.rules.Programmatic([&] {
        TClientDataSet& l = table.lines;
        l.Append();
        l.FieldByName("P_ID").SetAsString(field("P_ID").AsString());
        l.FieldByName("P_Name").SetAsString(field("P_Name").AsString());
        l.FieldByName("T_P_Unit").SetAsString(field(main ? "P_Unit" : "P_A_Unit").AsString());
        l.FieldByName("T_P_Tm").SetAsString(field(main ? "P_Tm" : "P_Tm1").AsString());
        l.FieldByName("P_Type").SetAsString(field("P_Type").AsString());
        l.FieldByName("P_Brand").SetAsString(field("P_Brand").AsString());
        l.FieldByName("P_Address").SetAsString(field("P_Address").AsString());
        l.FieldByName("Kc_SP").SetAsInteger(field("Kc_SP").AsInteger());
        l.FieldByName("Useful_Life").SetAsString(batch);
        l.FieldByName("bz").SetAsString(field("P_bz").AsString());
        // The total is written directly and has to agree with the other three fields: at quantity
        // 1 and rate 1, a price of 12.5 gives a total of 12.5. Another starting quantity or rate
        // would need a different zje.
        l.FieldByName("dj").SetAsFloat(price);
        l.FieldByName("sl").SetAsFloat(1);
        l.FieldByName("dzl").SetAsFloat(1);
        l.FieldByName("zje").SetAsFloat(price);
        l.Post();
    });
    finish();
}

// Collects what the line dialog and the price list need for one table. Both tables use the same
// selling prices, so returned goods are priced from that list too. The last argument finds the
// latest price for this customer and gives none while no customer is set.
TLineEditContext TF_S_HH::LineContext(TTable& table)
{
    return {table.lines, table.rules, kExchangeLineSide, PricesOpen(), [this](const QString& productId) {
                return KhID.isEmpty() ? std::nullopt : Get_khxsje(KhID, productId, 1);
            }};
}

void TF_S_HH::ChangeLine(TTable& table) { ChangeDocumentLine(this, LineContext(table)); }

void TF_S_HH::ChoosePrice(TTable& table) { ChooseDocumentLinePrice(this, LineContext(table)); }

// Deletes the current row, so callers with a particular row in mind move the dataset there first.
// On an empty table nothing is asked.
void TF_S_HH::DeleteLine(TTable& table)
{
    if (table.lines.IsEmpty()) return;
    if (AskYesNo(QStringLiteral("是否要删除该商品信息?"))) table.lines.Delete();
}

// Passes the sums of both tables to amounts_, whichever of them changed. It does nothing while
// ShowAmounts is writing, which keeps the two from calling each other in a circle.
void TF_S_HH::TotalsChanged()
{
    if (showing_) return;
    amounts_.SetTotals(Back.rules.Due(), Out.rules.Due());
    ShowAmounts();
}

// Writes amounts_ to the boxes and computes nothing itself. showing_ must be reset at the end; an
// early return in between would leave TotalsChanged switched off.
void TF_S_HH::ShowAmounts()
{
    showing_ = true;
    AdvEdit_tje->setText(DocumentMoneyText(amounts_.back));
    AdvEdit_sje->setText(DocumentMoneyText(amounts_.out));
    AdvEdit8->setText(DocumentMoneyText(amounts_.due));
    Label_ssje->setText(amounts_.Refund() ? QStringLiteral("实退金额：") : QStringLiteral("实收金额："));
    for (auto [box, value] : {std::pair{AdvEdit_ssje, amounts_.paid}, std::pair{AdvEdit_yhje, amounts_.discount}}) {
        const bool blank = box->text().trimmed().isEmpty() && !box->hasFocus();
        // The two typed boxes are rewritten only if they read as another amount, or if they are
        // blank without the focus. Someone typing 12.5 has already made the amount 12.5, so the
        // text and the cursor stay as they are.
        if (blank || DocumentBoxMoney(box) != value) box->setText(DocumentMoneyText(value));
    }
    AdvEdit_qkje->setText(DocumentMoneyText(amounts_.owed));
    AdvEdit_yfk->setText(DocumentMoneyText(Money()));
    showing_ = false;
}

// Runs the checks in order and reports the first that fails, then moves the focus to the control
// concerned. Page 0 or 1 brings that tab forward first; -1 marks a control outside the tabs.
void TF_S_HH::Save()
{
    struct Check {
        bool failed;
        const char* message;
        QWidget* focus;
        int page;
    };
    // One filled table is enough, but both warehouses are required in any case: a sheet with only
    // returned goods still needs the warehouse for goods going out.
    const Check checks[] = {
        {CDS_XSTH.IsEmpty() && CDS_XS.IsEmpty(), "请选择商品信息！", Back.grid, 0},
        {KhID.isEmpty(), "请选择客户！", AdvEdit_khmc, -1},
        {AdvComboBox_ck_t->currentIndex() < 0, "请选择退回仓库！", AdvComboBox_ck_t, 0},
        {AdvComboBox_ck_s->currentIndex() < 0, "请选择换出仓库！", AdvComboBox_ck_s, 1},
        {AdvComboBox_jbr->currentIndex() < 0, "请选择经办人！", AdvComboBox_jbr, -1},
        {AdvComboBox_fkfs->currentIndex() < 0, "请选择付款方式！", AdvComboBox_fkfs, -1},
    };
    for (const Check& c : checks) {
        if (!c.failed) continue;
        if (c.page >= 0) PageControl1->setCurrentIndex(c.page);
        InfoBox(QString::fromUtf8(c.message));
        c.focus->setFocus();
        return;
    }
    // A negative owed amount will be kept as the customer's prepayment, so the user has to agree
    // before anything is sent.
    if (amounts_.owed < Money() && !AskYesNo(QStringLiteral("欠款金额为负数，系统将自动保存成预付款，是否确定继续?"))) return;
    // After a failed post the sheet stays as it is, with its lines and its key, and can be saved
    // again.
    if (Post()) NextSheet();
}

// Sends the sheet and returns true once the server has accepted it. The amounts come from Sent and
// not from the boxes, which show them without the sign that a refund needs.
bool TF_S_HH::Post()
{
    const TExchangeAmounts::TSigned sent = amounts_.Sent();
    // The chosen day is joined with the present time to the minute, so a back-dated sheet still
    // carries the hour of its entry.
    const QString date = DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" ") +
                         QTime::currentTime().toString(QStringLiteral("HH:mm"));
    engine::Packet header;
    header.fields = engine::posting::exchangeHeaderFields();
    // Values are matched to exchangeHeaderFields by position, so both lists must change together.
    // The warehouse for goods going out fills two neighbouring fields, and the owed amount is not
    // among the values.
    header.rows.push_back({ExchangeText(KhID), ExchangeText(AdvEdit_khmc->text()), ExchangeText(date),
                           ExchangeText(AdvComboBox_ck_t->currentText()), ExchangeText(AdvComboBox_ck_s->currentText()),
                           ExchangeText(AdvComboBox_ck_s->currentText()), ExchangeText(AdvComboBox_jbr->currentText()),
                           ExchangeText(AdvComboBox_fkfs->currentText()), ExchangeText(AdvEdit_bz->text()), ExchangeText(U_Name),
                           ExchangeText(Chain_ID), ExchangeText(Uses_ID), ExchangeText(QString()), sent.due.toDouble(),
                           sent.paid.toDouble(), sent.discount.toDouble(), 0.0, false, engine::Value{}, engine::Value{},
                           ExchangeText(QString()), ExchangeText(docKey_)});
    QString number;
    // The header is moved into the variant, so it must be complete by now and not be used
    // afterwards.
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    const OleVariant back = OleVariant::ofPacket(CDS_XSTH.data());
    const OleVariant out = OleVariant::ofPacket(CDS_XS.data());
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_Xshh(Client_Database, message, number, head, back, out);
        }, TServerErrorText::Colon))
        return false;
    // The document is already posted at this point. Printing goes by the number the server
    // returned and does not affect the result.
    if (CheckBox2->isChecked()) Print_Xsck_Cx(number, false);
    return true;
}

// Prepares the screen for the next exchange. Lines, barcodes, remark and discount go, while
// warehouses and payment method stay for the next customer. The handler stays too, unless the
// default customer brings a salesman.
void TF_S_HH::NextSheet()
{
    DateTimePicker_djrq->setDate(QDate::currentDate());
    for (TTable* table : {&Back, &Out}) {
        table->rules.Programmatic([&] { table->lines.EmptyDataSet(); });
        table->barcode->clear();
    }
    AdvEdit_bz->clear();
    amounts_.SetDiscount(Money());
    // The next sheet is a new document and needs its own key; with the old one it would carry the
    // identity of the sheet just posted.
    docKey_ = NewDocumentKey();
    SelectKH(QString());
    TotalsChanged();
}

// Gathers the print data from the screen and amounts_, so it also works for a sheet that has not
// been saved. The warehouse for goods going out is given both as ckmc and as ckmc_s.
TPrintck TF_S_HH::PrintRecord() const
{
    TPrintck ck;
    ck.khid = KhID;
    ck.khmc = AdvEdit_khmc->text();
    ck.lxr = AdvEdit_lxr->text();
    ck.lxdh = AdvEdit_lxdh->text();
    ck.lxdz = lxdz;
    ck.djrq = DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    ck.ckmc = AdvComboBox_ck_s->currentText();
    ck.ckmc_s = AdvComboBox_ck_s->currentText();
    ck.ckmc_t = AdvComboBox_ck_t->currentText();
    ck.jbr = AdvComboBox_jbr->currentText();
    ck.hh_tje = amounts_.back;
    ck.hh_sje = amounts_.out;
    ck.fkfs = AdvComboBox_fkfs->currentText();
    ck.jrrq = DateTimeToStr(QDateTime::currentDateTime());
    ck.bz = AdvEdit_bz->text();
    ck.czy = U_Name;
    // Tells the direction of the settlement: 0 if the goods going out are worth at least as much
    // as those coming back, otherwise 1. With 80 out and 100 back it is 1; equal sums give 0.
    ck.hhfkzt = amounts_.out >= amounts_.back ? 0 : 1;
    ck.yfje = amounts_.due;
    ck.sfje = amounts_.paid;
    ck.yhje = amounts_.discount;
    ck.qkje = amounts_.owed;
    // The balance after the exchange: the shown balance with the owed amount as it is sent, so that
    // what the shop pays back lowers the customer's debt.
    const Money shown = DocumentBoxMoney(AdvEdit_khqk);
    // Restores the sign SelectKH took off, judging by the label text, so the wording must be the
    // same in both places.
    const Money before = Label_khqk->text() == QStringLiteral("客户预付：") ? -shown : shown;
    // A debt of 100 with -30 owed leaves 70 and prints as 客户欠款. A prepayment of 50 is -50 here and
    // with -30 becomes -80, printed as 客户预付 80. A result of exactly zero takes the second wording.
    const Money after = before + amounts_.Sent().owed;
    ck.khqk = after > Money() ? QStringLiteral("客户欠款：") + DocumentMoneyText(after)
                              : QStringLiteral("客户预付：") + DocumentMoneyText(-after);
    return ck;
}

// Prints the sheet as it stands, saved or not, provided there are goods going out. The print after
// saving in Post takes another way, by document number.
void TF_S_HH::PrintDocument()
{
    if (CDS_XS.IsEmpty()) return;
    Print_Xshh(PrintRecord(), CDS_XSTH, CDS_XS, true);
}

// Asks before closing only if one of the tables has lines. A customer or remark entered alone is
// dropped without a question.
bool TF_S_HH::CloseQuery()
{
    return (CDS_XSTH.IsEmpty() && CDS_XS.IsEmpty()) || AskYesNo(QStringLiteral("有商品正在换货是否确认要退出?"));
}

void TF_S_HH::SaveGridLayouts()
{
    // Column layouts go to Grid.ini in the program folder, apart from the remembered choices,
    // which are kept in the file named by SysSetupFile.
    TIniFile grid(ProgramFile(QStringLiteral("Grid.ini")));
    for (TTable* table : {&Back, &Out}) table->grid->SaveGridLayoutIni(grid, QString::fromLatin1(kExchangeSection));
}

// The space bar and a double click in the customer box open the customer picker, as Enter does.
bool TF_S_HH::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AdvEdit_khmc) {
        // Only the plain space bar counts; together with a modifier key it passes on to the base
        // class.
        const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
                           static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        if (space || event->type() == QEvent::MouseButtonDblClick) {
            FindCustomer();
            // Returning true ends the event here, so the box does not handle the key or double
            // click as well.
            return true;
        }
    }
    return TTabScreen::eventFilter(watched, event);
}

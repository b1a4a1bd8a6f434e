/*
 * Lists the movements of a product with quantities in, out and in balance, and opens the document
 * behind a row. QueryTab gathers the dates, warehouse, document kind and product text into a
 * TLedgerFilter and loads CDS_Mx from it. ShowProductLedger is the way in for one product: it
 * checks the right, presets a new screen through OpenFor and runs it in a modal host. OpenFor also
 * sets exact_, which every later query of that screen passes on.
 */
#include "backoffice/stock/f_kc_mx.h"

#include "backoffice/core/rights.h"
#include "backoffice/documents/modal_screen.h"
#include "backoffice/stock/stock_screens.h"
#include "common/grid/banded_titles.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <cmath>
#include <memory>

TF_KC_MX* F_KC_MX = nullptr;

namespace {

const TQueryFrameOptions& ProductLedgerFrame()
{
    static const TQueryFrameOptions frame{.formName = "F_KC_MX", .caption = "商品明细", .tabs = {"商品明细"},
                                          .textLabel = "商品编号：", .textHint = "输入商品编码、名称、条码查询",
                                          .viewButton = true, .status = "  F2-导出 F3-打印 F4-查看单据 Esc-退出"};
    return frame;
}

// The part of a title before the bar is the band and the part after it the column, as used by
// UseBandedTitles. The two cost columns come last, so leaving them out moves no other column and
// the balance band keeps its quantity.
std::vector<TQueryColumn> ProductLedgerColumns(bool showCost)
{
    std::vector<TQueryColumn> columns{{"id", "商品信息|单据号"},       {"Date_Time", "商品信息|日期"},
                                      {"W_Name", "商品信息|仓库名称"}, {"ztsm", "商品信息|单据说明"},
                                      {"P_ID", "商品信息|商品编码", false, true}, {"p_name", "商品信息|商品名称"},
                                      {"T_P_Unit", "商品信息|单位", false, false, 50},
                                      {"rsl", "入库|入库数量", true},  {"rsj", "入库|单价"}, {"rzje", "入库|总金额", true},
                                      {"csl", "出库|出库数量", true},  {"csj", "出库|单价"}, {"czje", "出库|总金额", true},
                                      {"KC_sl", "结存|结存数量"}};
    if (showCost) {
        columns.push_back({"Cb", "结存|单价"});
        columns.push_back({"cbzje", "结存|总金额"});
    }
    return columns;
}

} // namespace

TF_KC_MX::TF_KC_MX() : TQueryScreen(F_KC_MX, this, ProductLedgerFrame())
{
    AdvComboBox1 = NewStockWareCombo(this, "AdvComboBox1");
    AddFilter(QStringLiteral("仓库名称："), AdvComboBox1);
    AdvComboBox2 = new QComboBox(this);
    AdvComboBox2->setObjectName(QStringLiteral("AdvComboBox2"));
    // The position of an entry is what QueryTab passes as kindItem, so the order of
    // kLedgerKindItems matters. The box is filled before QueryOnChange is attached, so filling it
    // starts no query.
    for (const char* item : kLedgerKindItems) AdvComboBox2->addItem(QString::fromUtf8(item));
    AddFilter(QStringLiteral("单据类型："), AdvComboBox2);
    QueryOnChange(AdvComboBox1);
    QueryOnChange(AdvComboBox2);
    Label3 = new QLabel(QStringLiteral("商品名称："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label5 = new QLabel(QStringLiteral("库存数量："), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    AddToolWidget(Label3);
    AddToolWidget(Label5);

    DBGridEh1 = NewGrid(Page(0), "DBGridEh1", &CDS_Mx, ProductLedgerColumns(ShowsStockCosts()));
    // These three fields are in the list with or without the cost columns, so the column looked up
    // is there in both cases.
    for (const char* field : {"rsl", "csl", "KC_sl"}) DBGridEh1->Columns(DBGridEh1->ColumnOfField(QString::fromLatin1(field))).SetDecimals(4);
    DBGridEh1->SetFrozenCols(0);
    UseBandedTitles(DBGridEh1);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { ViewDocument(); });
    QMenu* menu = GridMenu(DBGridEh1);
    connect(menu->addAction(QStringLiteral("导    出")), &QAction::triggered, this, &TQueryScreen::ExportList);
    connect(menu->addAction(QStringLiteral("打    印")), &QAction::triggered, this, &TQueryScreen::PrintList);
    connect(menu->addAction(QStringLiteral("查看单据")), &QAction::triggered, this, &TF_KC_MX::ViewDocument);
    SetDBGrid(this);
}

TF_KC_MX::~TF_KC_MX() = default;

void TF_KC_MX::OpenFor(const QString& productId, int warehouseIndex, const QString& name, double stock)
{
    exact_ = true;
    P_ID = productId;
    // Keeps the box silent while it is preset; otherwise the new index would start a query before
    // the product code is in the text box.
    const QSignalBlocker quiet(AdvComboBox1);
    // The position comes from the caller's box and is kept within this one: with 3 entries, 5
    // becomes 2 and -1 becomes 0.
    AdvComboBox1->setCurrentIndex(std::clamp(warehouseIndex, 0, AdvComboBox1->count() - 1));
    TextBox->setText(productId);
    Label3->setText(QStringLiteral("商品名称：") + name);
    // Rounds to four decimals and drops trailing zeros: 12.34567 is shown as 12.3457 and 5.0 as 5.
    Label5->setText(QStringLiteral("库存数量：") + QString::number(std::round(stock * 10000.0) / 10000.0, 'g', 15));
}

void TF_KC_MX::QueryTab(int)
{
    TLedgerFilter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    f.place = StockPlaceOf(AdvComboBox1);
    f.kindItem = AdvComboBox2->currentIndex();
    f.product = TextBox->text();
    // True on a screen opened for one product, where the text box holds its full code; false where
    // the user searches by text.
    f.exact = exact_;
    Load(ProductLedgerSql(f), CDS_Mx);
}

void TF_KC_MX::ViewDocument()
{
    if (CDS_Mx.IsEmpty()) return;
    // zt has no column in the grid, yet the query must return it: together with id it says which
    // document to open.
    ViewStockDocument(CDS_Mx.FieldByName(QStringLiteral("zt")).AsInteger(), CDS_Mx.FieldByName(QStringLiteral("id")).AsString());
}

void ShowProductLedger(QWidget* parent, const QString& productId, int warehouseIndex, const QString& name, double stock)
{
    // The right is tested before the screen is built, so a refused user costs no work and sees no
    // ledger.
    if (!CheckRight(qxStock, 16)) return;
    auto ledger = std::make_unique<TF_KC_MX>();
    TF_KC_MX* screen = ledger.get();
    screen->OpenFor(productId, warehouseIndex, name, stock);
    // Ownership of the ledger passes to the host here, so the presets are made beforehand. The
    // host is a local object and lasts until the modal call returns.
    TModalScreen host(std::move(ledger), parent);
    host.resize(1000, 600);
    ShowModal(host);
}

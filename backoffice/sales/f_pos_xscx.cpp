/*
 * Reads sales through SQL built from the filter controls and shows them on three tabs, without
 * writing anything back. QueryTab loads the dataset of the tab it is given. The first and third
 * tab pair an upper grid with a lower one that holds the lines of the upper grid's current row.
 * That lower dataset is refilled in two ways: by the currentChanged signal when the row changes,
 * and by a direct call after a successful query. The constructor links grids and datasets once,
 * and afterwards only the datasets are reloaded.
 */
#include "backoffice/sales/f_pos_xscx.h"

#include "backoffice/sales/till_sales_sql.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

TF_POS_xscx* F_POS_xscx = nullptr;

namespace {

// The order of the tabs is a contract: Page, MainGrid and QueryTab address them by index, with 0
// for tickets, 1 for the flow and 2 for the cashiers.
const TQueryFrameOptions kTillSalesFrame{.formName = "F_POS_xscx",
                                         .caption = "前台POS销售查询",
                                         .tabs = {"销售单查询", "销售流水查询", "收银员收款统计"},
                                         .clerkCombo = "AdvComboBox4",
                                         .textBox = "AdvEdit1",
                                         .textLabel = "查询条件：",
                                         .textHint = "也可以输入相关信息进行查询",
                                         .functionKeys = false,
                                         .viewButton = false,
                                         .status = "  F2-导出 F3-打印 Esc-退出"};

// Shared by both lower grids. Position matters: counted from 0, "dj" is column 8, and the
// constructor reaches it by that number to set its decimals. A column inserted before it would
// shift the target.
const std::vector<TQueryColumn> kLineColumns{{"id", "单据号"},        {"Date_Time", "日期"},    {"DW_ID", "会员编号"},
                                             {"DW_Name", "会员姓名"}, {"W_Name", "仓库名称"}, {"P_ID", "商品编码"},
                                             {"P_Name", "商品名称"},  {"T_P_Unit", "单位"},    {"dj", "售价"},
                                             {"dzl", "折扣率"},       {"sl", "销售数量", true}, {"zje", "总金额", true}};

} // namespace

TF_POS_xscx::TF_POS_xscx() : TQueryScreen(F_POS_xscx, this, kTillSalesFrame)
{
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    AdvComboBox1->setMinimumWidth(110);
    TClientDataSet cashiers;
    // A null U_Qt counts as 0 and leaves the user out. Without a connection the query is skipped
    // and the box offers just the entry for all cashiers.
    if (Test_Net() && Load(QStringLiteral("select U_Name from Users where coalesce(U_Qt, 0) <> 0 order by U_Name"), cashiers))
        for (cashiers.First(); !cashiers.Eof(); cashiers.Next()) AdvComboBox1->addItem(cashiers.Field(0).AsString());
    // The entry for all goes in front after the names are loaded, because Filters relies on index
    // 0 meaning no choice. Qt keeps the first added name current and so moves the index to 1,
    // hence the reset below.
    AdvComboBox1->insertItem(0, QStringLiteral("所有操作员"));
    AdvComboBox1->setCurrentIndex(0);
    // Connected after the box is filled, so filling it does not start a query.
    QueryOnChange(AdvComboBox1);
    AddFilter(QStringLiteral("收银员："), AdvComboBox1);

    QWidget* tickets = Page(0);
    DBGridEh1 = NewGrid(tickets, "DBGridEh1", &CDS_Xsd,
                        {{"id", "单据号"},       {"Date_Time", "销售日期"}, {"C_Name", "会员"},
                         {"W_Name", "仓库名称"}, {"Personnel_Name", "经办人"}, {"u_name", "收银员"},
                         {"YS_je", "应收金额", true}, {"SS_je", "实收金额", true}, {"YH_je", "优惠金额", true},
                         {"FK_Xj", "现金", true}, {"FK_Czk", "储值卡", true}, {"FK_Xyk", "信用卡", true},
                         {"FK_Djq", "代金券", true}, {"FK_Zfb", "支付宝", true, true}, {"FK_Wx", "微信", true, true},
                         {"FK_Qt1", "其它1", true, true}, {"FK_Qt2", "其它2", true, true}, {"fk_jf", "积分付款", true},
                         {"lr", "利润", true}, {"CK_jrrq", "制单日期"}, {"BZ", "备注"}, {"ZfbWx_ID", "支付备注", false, true}});
    NumberLabel = new QLabel(QStringLiteral("单据号码："), tickets);
    NumberLabel->setObjectName(QStringLiteral("NumberLabel"));
    tickets->layout()->addWidget(new QLabel(QStringLiteral("该单据商品明细"), tickets));
    tickets->layout()->addWidget(NumberLabel);
    DBGridEh3 = NewGrid(tickets, "DBGridEh3", &CDS_Xsd_Mx, kLineColumns);
    // Column 8 of kLineColumns is the price "dj".
    DBGridEh3->Columns(8).SetDecimals(4);

    DBGridEh2 = NewGrid(Page(1), "DBGridEh2", &CDS_Xsls,
                        {{"id", "单据号"}, {"Date_Time", "销售日期"}, {"DW_ID", "会员编号"}, {"DW_Name", "会员姓名"},
                         {"W_Name", "仓库名称"}, {"U_Name", "收银员"}, {"P_ID", "商品编码"}, {"P_Name", "商品名称"},
                         {"T_P_Unit", "单位"}, {"dj", "售价"}, {"dzl", "折扣率"}, {"sl", "销售数量", true},
                         {"zje", "总金额", true}, {"jrrq", "制单日期"}});

    QWidget* cashierPage = Page(2);
    DBGridEh4 = NewGrid(cashierPage, "DBGridEh4", &CDS_Syytj,
                        {{"u_name", "收银员"}, {"YS", "应收金额", true}, {"SS", "实收金额", true}, {"YH", "优惠金额", true},
                         {"Xj", "现金", true}, {"Czk", "储值卡", true}, {"Xyk", "信用卡", true}, {"Djq", "代金券", true},
                         {"jf", "积分付款", true}, {"zfb", "支付宝", true, true}, {"wx", "微信", true, true},
                         {"qt1", "其它1", true, true}, {"qt2", "其它2", true, true}});
    CashierLabel = new QLabel(QStringLiteral("收银员："), cashierPage);
    CashierLabel->setObjectName(QStringLiteral("CashierLabel"));
    cashierPage->layout()->addWidget(new QLabel(QStringLiteral("该收银员收银明细"), cashierPage));
    cashierPage->layout()->addWidget(CashierLabel);
    DBGridEh5 = NewGrid(cashierPage, "DBGridEh5", &CDS_Syytj_Mx, kLineColumns);
    DBGridEh5->Columns(8).SetDecimals(4);

    // The two lower grids get no export or print entry; these commands belong to the main grid of
    // a tab.
    for (TDBGridEh* grid : {DBGridEh1, DBGridEh2, DBGridEh4}) {
        QMenu* menu = GridMenu(grid);
        connect(menu->addAction(QStringLiteral("导出")), &QAction::triggered, this, &TQueryScreen::ExportList);
        connect(menu->addAction(QStringLiteral("打印")), &QAction::triggered, this, &TQueryScreen::PrintList);
    }
    connect(&CDS_Xsd, &TClientDataSet::currentChanged, this, &TF_POS_xscx::LoadTicketLines);
    connect(&CDS_Syytj, &TClientDataSet::currentChanged, this, &TF_POS_xscx::LoadCashierLines);
    SetDBGrid(this);
}

TF_POS_xscx::~TF_POS_xscx() = default;

// Extends the base filters with the cashier. At index 0 f.cashier stays as the base returned it,
// so the placeholder text does not reach the SQL as a name.
TQueryFilters TF_POS_xscx::Filters() const
{
    TQueryFilters f = TQueryScreen::Filters();
    if (AdvComboBox1->currentIndex() > 0) f.cashier = AdvComboBox1->currentText();
    return f;
}

TDBGridEh* TF_POS_xscx::MainGrid(int tab) const
{
    switch (tab) {
    case 0: return DBGridEh1;
    case 1: return DBGridEh2;
    default: return DBGridEh4;
    }
}

// The lower grid is loaded here only if the upper query succeeded. The direct call also covers an
// empty result, where the old lines have to go.
void TF_POS_xscx::QueryTab(int tab)
{
    const TQueryFilters f = Filters();
    switch (tab) {
    case 0:
        if (Load(TillTicketsSql(f), CDS_Xsd)) LoadTicketLines();
        return;
    case 1: Load(TillFlowSql(f), CDS_Xsls); return;
    default:
        if (Load(TillCashierTotalsSql(f), CDS_Syytj)) LoadCashierLines();
        return;
    }
}

void TF_POS_xscx::LoadTicketLines()
{
    if (CDS_Xsd.IsEmpty()) {
        NumberLabel->setText(QStringLiteral("单据号码："));
        // Closing removes the lines of the ticket shown before, which would otherwise stand under
        // an empty list.
        CDS_Xsd_Mx.Close();
        return;
    }
    const QString id = FieldText(CDS_Xsd, "id");
    NumberLabel->setText(QStringLiteral("单据号码：") + id);
    Load(TillTicketLinesSql(id), CDS_Xsd_Mx);
}

// Works like LoadTicketLines, except that a ticket is found by its number alone, while a cashier's
// lines also depend on the filters, read from the controls at the moment of the call.
void TF_POS_xscx::LoadCashierLines()
{
    if (CDS_Syytj.IsEmpty()) {
        CashierLabel->setText(QStringLiteral("收银员："));
        CDS_Syytj_Mx.Close();
        return;
    }
    const QString cashier = FieldText(CDS_Syytj, "u_name");
    CashierLabel->setText(QStringLiteral("收银员：") + cashier);
    Load(TillCashierLinesSql(Filters(), cashier), CDS_Syytj_Mx);
}

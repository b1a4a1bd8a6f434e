/*
 * Merges three queries into one list per supplier and product and shows the movements of the
 * current product under it. QueryTab loads purchases, sales and stock into local datasets and
 * merges them into ClientDataSet1. A change of the current row or of the radio buttons runs
 * LoadMovements, which fills CDS_MX for the lower grid. The flag merging_ keeps the row changes of
 * a merge from starting those queries.
 */
#include "backoffice/tracking/f_p_ghsspxs.h"

#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/tracking/supplier_sales.h"
#include "backoffice/tracking/tracking_sql.h"
#include "backoffice/tracking/tracking_services.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/grid/set_db_grid.h"
#include "common/grid/title_bands.h"
#include "common/settings/ini_file.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

TF_p_ghsspxs* F_p_ghsspxs = nullptr;

namespace {

const TQueryFrameOptions kSupplierSalesFrame{.formName = "F_p_ghsspxs",
                                             .caption = "供货商商品销售查询",
                                             .tabs = {"供货商商品销售查询"},
                                             .partnerBox = "AdvEditBtn_ghs",
                                             .partnerLabel = "供货商名称：",
                                             .partnerHint = "可以输入供货商编号、名称、简码查询",
                                             .partnerSide = &SupplierQuickSideWithFlags(),
                                             .textBox = "AdvEdit_cx",
                                             .textLabel = "查询条件：",
                                             .textHint = "也可以输入相关信息进行查询",
                                             .functionKeys = false,
                                             .viewButton = false,
                                             .status = "  F2-导出 F3-打印 Esc-退出"};

QRadioButton* MovementRadio(QWidget* parent, const char* caption, const char* name)
{
    auto* radio = new QRadioButton(QString::fromUtf8(caption), parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

} // namespace

TF_p_ghsspxs::TF_p_ghsspxs() : TQueryScreen(F_p_ghsspxs, this, kSupplierSalesFrame)
{
    RzPageControl1->tabBar()->hide();
    ClientDataSet1.setObjectName(QStringLiteral("ClientDataSet1"));
    CDS_MX.setObjectName(QStringLiteral("CDS_MX"));
    // The list is filled by the merge and not straight from a query, so its fields are defined
    // here, before the grid is bound to it.
    DefineSupplierSalesList(ClientDataSet1);
    QWidget* page = Page(0);
    DBGridEh1 = NewGrid(page, "DBGridEh1", &ClientDataSet1,
                        {{"ghsmc", "供货商名称", false, false, 150}, {"spid", "商品编码"}, {"spmc", "商品名称", false, false, 150},
                         {"dw", "单位", false, false, 50}, {"gg", "规格", false, false, 70}, {"jhsl", "进货数量", true},
                         {"jhzje", "进货总额", true}, {"xssl", "销售数量", true}, {"xszje", "销售总额", true},
                         {"xscb", "销售成本", true}, {"xslr", "销售利润", true}, {"kcsl", "库存数量", true},
                         {"kczje", "库存总值", true}});
    // A band over the first columns would be cut where the frozen part ends: nothing is frozen here.
    DBGridEh1->SetFrozenCols(0);
    // The four bands take the 13 columns in the order of the list above: 5 for the product, 2 for
    // purchases, 4 for sales, 2 for stock. A column added or moved there has to be added or moved
    // here too.
    SetTitleBands(DBGridEh1, {{QStringLiteral("商品信息"), {"ghsmc", "spid", "spmc", "dw", "gg"}},
                              {QStringLiteral("进货信息"), {"jhsl", "jhzje"}},
                              {QStringLiteral("销售信息"), {"xssl", "xszje", "xscb", "xslr"}},
                              {QStringLiteral("库存结余"), {"kcsl", "kczje"}}});
    QMenu* menu = GridMenu(DBGridEh1);
    menu->addSeparator();
    AddExportAndPrint(menu, this);

    auto* bar = new QHBoxLayout;
    ProductLabel = new QLabel(QStringLiteral("商品编号："), page);
    ProductLabel->setObjectName(QStringLiteral("ProductLabel"));
    RadioButton1 = MovementRadio(page, "所有记录", "RadioButton1");
    RadioButton2 = MovementRadio(page, "进货记录", "RadioButton2");
    RadioButton3 = MovementRadio(page, "销售记录", "RadioButton3");
    // Set before the toggled signals are connected below, so the default choice does not call
    // LoadMovements while the form is still being built.
    RadioButton1->setChecked(true);
    bar->addWidget(ProductLabel);
    bar->addSpacing(20);
    bar->addWidget(new QLabel(QStringLiteral("该商品变动明细"), page));
    bar->addSpacing(20);
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3}) {
        bar->addWidget(radio);
        // The buttons share the page as parent and so exclude each other. Going from one to
        // another sends two signals, one off and one on; only the one switched on loads, which
        // makes one query per change.
        connect(radio, &QRadioButton::toggled, this, [this](bool on) { if (on) LoadMovements(); });
    }
    bar->addStretch();
    // The cast is not checked: the layout of the page has to be a QVBoxLayout. The bar is added
    // between the two NewGrid calls, which puts it above the movements.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(bar);
    DBGridEh2 = NewGrid(page, "DBGridEh2", &CDS_MX,
                        {{"id", "单据号"}, {"Date_Time", "日期"}, {"W_Name", "仓库名称"}, {"P_ID", "商品编码"},
                         {"P_Name", "商品名称"}, {"T_P_Unit", "单位"}, {"T_P_Tm", "条码"}, {"P_Type", "规格"},
                         {"P_Brand", "型号"}, {"Useful_Life", "有效期", false, true}, {"P_Address", "地产", false, true},
                         {"dj", "单价"}, {"dzl", "折扣率"}, {"sl", "数量", true}, {"zje", "总金额", true}, {"bz", "备注"}});
    // Connected only now because LoadMovements uses the label, the radio buttons and CDS_MX, which
    // must all be set up by then.
    connect(&ClientDataSet1, &TClientDataSet::currentChanged, this, &TF_p_ghsspxs::LoadMovements);
    SetDBGrid(this);
}

TF_p_ghsspxs::~TF_p_ghsspxs() = default;

TDBGridEh* TF_p_ghsspxs::MainGrid(int) const { return DBGridEh1; }

void TF_p_ghsspxs::QueryTab(int)
{
    // Read once, so the three statements of a query share the same dates, supplier and text.
    const TQueryFilters f = Filters();
    TClientDataSet purchases, sales, stock;
    // A failed query stops the merge after its message; the list keeps what it showed.
    if (!Load(SupplierPurchasesSql(f), purchases) || !Load(SupplierProductSalesSql(f), sales) ||
        !Load(SupplierProductStockSql(f), stock))
        return;
    // Filling the list can change its current row many times, and each change would otherwise
    // query the movements of a row that is only passing. The flag holds these back, and the one
    // call after the merge loads the row that is current at the end. It must be false again before
    // that call, or LoadMovements returns at once.
    merging_ = true;
    MergeSupplierSales(ClientDataSet1, purchases, sales, stock);
    merging_ = false;
    LoadMovements();
}

void TF_p_ghsspxs::LoadMovements()
{
    if (merging_) return;
    // With no current product the label loses its code and CDS_MX is closed, so the lower grid
    // does not go on showing movements of a product that has left the list.
    if (!ClientDataSet1.Active() || ClientDataSet1.IsEmpty()) {
        ProductLabel->setText(QStringLiteral("商品编号："));
        CDS_MX.Close();
        return;
    }
    const QString product = ClientDataSet1.FieldByName(QStringLiteral("spid")).AsString();
    ProductLabel->setText(QStringLiteral("商品编号：") + product);
    // The choice becomes a number for the statement: purchases 1, sales 2, and 0 for all records
    // when neither of these two is checked.
    const int kinds = RadioButton2->isChecked() ? 1 : RadioButton3->isChecked() ? 2 : 0;
    Load(ProductMovementsSql(product, Filters(), kinds), CDS_MX);
}

void TF_p_ghsspxs::RestoreGridLayouts()
{
    TIniFile ini(GridIniFileName());
    // The form's object name is the key under which the layout is stored. SaveGridLayouts uses the
    // same name and the same file, and both must change together.
    DBGridEh1->RestoreGridLayoutIni(ini, objectName(), kAllRestoreParams);
}

void TF_p_ghsspxs::SaveGridLayouts()
{
    TIniFile ini(GridIniFileName());
    // With automatic saving off the layout values are collected and go to the file in one write,
    // so UpdateFile has to stay the last step.
    ini.setAutoSave(false);
    DBGridEh1->SaveGridLayoutIni(ini, objectName(), false);
    ini.UpdateFile();
}

/*
 * Shows the result of one statement in one grid. QueryTab passes the filters of the frame, a
 * warehouse and a product text, to SlowMoversSql and loads the rows into CDS, to which the grid is
 * bound. Nothing is merged or computed on the client.
 */
#include "backoffice/tracking/f_s_zxsptj.h"

#include "backoffice/tracking/tracking_sql.h"
#include "backoffice/tracking/tracking_services.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"

#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

TF_s_zxsptj* F_s_zxsptj = nullptr;

namespace {

// The names given for the warehouse combo and the text box are those the class uses as references
// to WarehouseCombo and TextBox. With no date range the operator cannot narrow the figures to a
// period.
const TQueryFrameOptions kSlowMoversFrame{.formName = "F_s_zxsptj",
                                          .caption = "滞销商品查询",
                                          .tabs = {"滞销商品查询"},
                                          .warehouseCombo = "AdvComboBox2",
                                          .textBox = "AdvEdit1",
                                          .textLabel = "商品编码：",
                                          .textHint = "可以输入商品编码、名称、条码、简码查询",
                                          .functionKeys = false,
                                          .viewButton = false,
                                          .dateRange = false,
                                          .status = "  F2-导出 F3-打印 Esc-退出"};

} // namespace

TF_s_zxsptj::TF_s_zxsptj() : TQueryScreen(F_s_zxsptj, this, kSlowMoversFrame)
{
    RzPageControl1->tabBar()->hide();
    CDS.setObjectName(QStringLiteral("CDS"));
    DBGridEh1 = NewGrid(Page(0), "DBGridEh1", &CDS,
                        {{"p_id", "商品编号"}, {"p_name", "商品名称", false, false, 150}, {"P_Unit", "单位", false, false, 50},
                         {"jhsl", "进货数量", true}, {"xssl", "销售数量", true}, {"kcsl", "库存数量", true}, {"bl", "周转比率"}});
    QMenu* menu = GridMenu(DBGridEh1);
    AddExportAndPrint(menu, this);
    SetDBGrid(this);
}

TF_s_zxsptj::~TF_s_zxsptj() = default;

TDBGridEh* TF_s_zxsptj::MainGrid(int) const { return DBGridEh1; }

// The result of Load is not needed, as no step follows that depends on the rows.
void TF_s_zxsptj::QueryTab(int) { Load(SlowMoversSql(Filters()), CDS); }

/*
 * Queries the stock movement summary of a period into one grid and opens the product ledger behind
 * a row. The constructor ties the warehouse box, the detail button with F4, a double click and the
 * grid menu to the screen. QueryTab fills CDS_Bd from the inherited dates, text and class codes,
 * and ShowDetail reads the current row of that same data set.
 */
#include "backoffice/stock/f_kc_jxcbdqk.h"

#include "backoffice/stock/f_kc_mx.h"
#include "backoffice/stock/movement_summary.h"
#include "backoffice/stock/stock_screens.h"
#include "common/grid/banded_titles.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/key_map.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

TF_kc_jxcbdqk* F_kc_jxcbdqk = nullptr;

namespace {

const TQueryFrameOptions& MovementScreenFrame()
{
    static const TQueryFrameOptions frame{.formName = "F_kc_jxcbdqk", .caption = "进销存变动情况", .tabs = {"进销存变动情况"},
                                          .classBox = "AdvEdit_lx", .textLabel = "商品编码或名称：",
                                          .textHint = "输入商品编码、名称、拼音码、条码查询", .viewButton = false,
                                          .status = "  F2-导出 F3-打印 F4-查看明细 Esc-退出"};
    return frame;
}

} // namespace

TF_kc_jxcbdqk::TF_kc_jxcbdqk() : TQueryScreen(F_kc_jxcbdqk, this, MovementScreenFrame())
{
    AdvComboBox1 = NewStockWareCombo(this, "AdvComboBox1");
    AddFilter(QStringLiteral("仓库名称："), AdvComboBox1);
    QueryOnChange(AdvComboBox1);
    DetailButton = AddToolButton(QStringLiteral("查看明细"), "DetailButton");
    DetailButton->setToolTip(QStringLiteral("快捷键是：F4"));
    connect(DetailButton, &QPushButton::clicked, this, &TF_kc_jxcbdqk::ShowDetail);
    Keys().on(Qt::Key_F4, DetailButton);
    // The data set is set up before the grid is bound to it; QueryTab later fills this same
    // object.
    DefineMovementSummary(CDS_Bd);
    DBGridEh1 = NewGrid(Page(0), "DBGridEh1", &CDS_Bd, MovementSummaryColumns());
    DBGridEh1->SetFrozenCols(3);
    UseBandedTitles(DBGridEh1);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_kc_jxcbdqk::ShowDetail);
    QMenu* menu = GridMenu(DBGridEh1);
    connect(menu->addAction(QStringLiteral("查看明细")), &QAction::triggered, this, &TF_kc_jxcbdqk::ShowDetail);
    connect(menu->addAction(QStringLiteral("导    出")), &QAction::triggered, this, &TQueryScreen::ExportList);
    connect(menu->addAction(QStringLiteral("打    印")), &QAction::triggered, this, &TQueryScreen::PrintList);
    SetDBGrid(this);
}

TF_kc_jxcbdqk::~TF_kc_jxcbdqk() = default;

void TF_kc_jxcbdqk::QueryTab(int)
{
    LoadMovementSummary(CDS_Bd, DateTimePicker1->date(), DateTimePicker2->date(), AdvComboBox1, TextBox->text(), SelectID);
}

void TF_kc_jxcbdqk::ShowDetail()
{
    // The button, F4, the double click and the menu entry all end here, so one test covers an
    // empty result for each of them.
    if (CDS_Bd.IsEmpty()) return;
    // The warehouse goes over as a position, not a name. That works because the ledger builds its
    // own box with NewStockWareCombo too, so both need the same order of entries.
    ShowProductLedger(this, CDS_Bd.FieldByName(QStringLiteral("spid")).AsString(), AdvComboBox1->currentIndex(),
                      CDS_Bd.FieldByName(QStringLiteral("spmc")).AsString(), CDS_Bd.FieldByName(QStringLiteral("qmsl")).AsFloat());
}

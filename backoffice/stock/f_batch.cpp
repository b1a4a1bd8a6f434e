/*
 * Builds a dialog around one dataset and fills it on request. The constructor binds the grid to
 * CDS_Batch while that is still empty; OpenFor then sets the labels and loads the rows, and
 * ViewDocument opens the document behind the current row. Export, print and view can each be
 * reached by key and by menu, and both ways run the same code.
 */
#include "backoffice/stock/f_batch.h"

#include "backoffice/masterdata/forms/list_menus.h"
#include "backoffice/stock/stock_screens.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_Batch* F_Batch = nullptr;

TF_Batch::TF_Batch(QWidget* parent) : QDialog(parent)
{
    F_Batch = this;
    setObjectName(QStringLiteral("F_Batch"));
    setWindowTitle(QStringLiteral("商品批次查询"));
    resize(860, 480);
    auto* info = new QGridLayout;
    Label1 = Named(new QLabel(this), "Label1");
    Label2 = Named(new QLabel(this), "Label2");
    Label3 = Named(new QLabel(this), "Label3");
    info->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 0, 0);
    info->addWidget(Label1, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("商品编号："), this), 0, 2);
    info->addWidget(Label2, 0, 3);
    info->addWidget(new QLabel(QStringLiteral("商品名称："), this), 0, 4);
    info->addWidget(Label3, 0, 5);
    info->setColumnStretch(5, 1);
    // The grid is given the address of CDS_Batch, so OpenFor has to load into this same object
    // rather than replace it.
    DBGridEh1 = NewStockGrid(this, "DBGridEh1", &CDS_Batch,
                             {{"id", "单据号", false, false, 130}, {"Date_Time", "日期", false, false, 130}, {"W_Name", "仓库名称"},
                              {"T_P_Unit", "单位", false, false, 50}, {"Dj", "单价", false, false, 0, true}, {"Sl", "数量", true},
                              {"zje", "总金额", true, false, 0, true}, {"Useful_Life", "有效期至"}, {"t_sl", "剩余数量", true}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(new QLabel(QStringLiteral("  F2-导出 F3-打印 F4-查看单据 Esc-退出"), this));
    // Both lambdas capture only the dialog pointer, so the copies kept by the menu and the key map
    // stay valid after the constructor ends. With an empty list they do nothing.
    auto exportList = [this] { if (!CDS_Batch.IsEmpty()) ExportList(DBGridEh1); };
    auto printList = [this] { if (!CDS_Batch.IsEmpty()) PrintList(DBGridEh1, QStringLiteral("商品批次查询")); };
    StockGridMenu(DBGridEh1, {{QStringLiteral("导出"), exportList},
                              {QStringLiteral("打印"), printList},
                              {QStringLiteral("查看单据"), [this] { ViewDocument(); }}});
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Batch::ViewDocument);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F2, exportList).on(Qt::Key_F3, printList).on(Qt::Key_F4, [this] { ViewDocument(); });
    SetDBGrid(this);
}

TF_Batch::~TF_Batch()
{
    // If another dialog was built after this one, F_Batch already points to that one and must not
    // be cleared here.
    if (F_Batch == this) F_Batch = nullptr;
}

// The query depends on productId and place alone. The name and warehouseText are only displayed,
// so the caller has to pass a text that describes the same place.
void TF_Batch::OpenFor(const QString& productId, const QString& name, const TStockPlace& place, const QString& warehouseText)
{
    Label1->setText(warehouseText);
    Label2->setText(productId);
    Label3->setText(name);
    Select_SQL(BatchSql(productId, place), CDS_Batch);
}

// Works on the dataset's current row, whose zt and id together select the document. An empty list
// has no such row, hence the early return; a double click, F4 and the menu all rely on that check.
void TF_Batch::ViewDocument()
{
    if (CDS_Batch.IsEmpty()) return;
    ViewStockDocument(CDS_Batch.FieldByName(QStringLiteral("zt")).AsInteger(), CDS_Batch.FieldByName(QStringLiteral("id")).AsString(), true);
}

/*
 * Finds the stock batch an outgoing line is taken from and asks the clerk only when there is a
 * choice. Select_Yxq drives it: it leaves at once for goods without shelf life, runs BatchQuery
 * into the dialog's own data set, and shows the dialog only for two or more rows. The answer is
 * read from that data set's current row, which the grid and Select_Yxq share.
 */
#include "common/stock/f_select_yxq.h"
#include "common/ui/form_builder.h"

#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/stock/batch_product_group.h"
#include "common/ui/dialogs.h"
#include "common/ui/key_map.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TF_Select_Yxq* F_Select_Yxq = nullptr;

namespace {

// Incoming kinds whose rows open a batch (StockChangeKind).
const QString kBatchKinds = QStringLiteral("1,2,5,8,10,12,16");

TDBGridEh* batchGrid(QWidget* parent, TClientDataSet* batches)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->SetTag(0);
    grid->SetDataSet(batches);
    grid->AddColumn(QStringLiteral("scrq"), QStringLiteral("生产日期"), 90);
    grid->AddColumn(QStringLiteral("P_Useful_Life"), QStringLiteral("保质期(天)"), 80);
    grid->AddColumn(QStringLiteral("Useful_Life"), QStringLiteral("有效期至"), 90);
    grid->AddColumn(QStringLiteral("t_sl"), QStringLiteral("库存数量"), 80);
    return grid;
}

} // namespace

TF_Select_Yxq::TF_Select_Yxq(QWidget* parent) : QDialog(parent)
{
    F_Select_Yxq = this;
    setObjectName(QStringLiteral("F_Select_Yxq"));
    setWindowTitle(QStringLiteral("选择有效期批次"));
    CDS_Yxq.setObjectName(QStringLiteral("CDS_Yxq"));

    GroupBox1 = new TBatchProductGroup(this);

    auto* gridGroup = new QGroupBox(QStringLiteral("在表格中选择有效期批次"), this);
    DBGridEh1 = batchGrid(gridGroup, &CDS_Yxq);
    (new QVBoxLayout(gridGroup))->addWidget(DBGridEh1);

    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* buttons = ButtonRow({Button1, Button2});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(gridGroup, 1);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) accept();
    });
    auto* keys = new TKeyMap(this);
    // Both keys go through Button1, so F5, Enter in the grid and a click end in the same accept().
    keys->on(Qt::Key_F5, Button1).onEnter(DBGridEh1, Button1);

    // Comes after the columns are added and the object names set, so that the grid is complete
    // when its settings and saved layout are applied.
    SetDBGrid(this);
    RestoreGridLayouts(this);
    DBGridEh1->setFocus();
}

// QDialog sends accept(), reject(), Esc and the window's close button through here, so the layout
// is kept however the dialog ends. When Select_Yxq answers without showing the dialog, nothing is
// saved.
void TF_Select_Yxq::done(int result)
{
    SaveGridLayouts(this);
    QDialog::done(result);
}

TF_Select_Yxq::~TF_Select_Yxq()
{
    // A dialog created later may have taken over the pointer; its entry must not be cleared by an
    // older one.
    if (F_Select_Yxq == this) F_Select_Yxq = nullptr;
}

// The production date is worked back from the expiry date: with 30 days, an expiry of 31 March
// gives 1 March. The minus sign is part of the text, so shelfLifeDays must be positive, which
// Select_Yxq ensures. Today's shelf life of the product is used for all its batches, including
// those that came in under another one.
QString BatchQuery(const QString& productId, int shelfLifeDays, const QString& wareName)
{
    const QString days = SqlNumber(shelfLifeDays);
    return QStringLiteral("select Useful_Life,") + days + QStringLiteral(" as P_Useful_Life,date(Useful_Life,'-") + days +
           QStringLiteral(" days') as scrq,t_sl from StockChange where p_id=") + QuotedStr(productId) +
           QStringLiteral(" and Useful_Life<>'' and t_sl>0 and zt in (") + kBatchKinds +
           QStringLiteral(") and w_name=") + QuotedStr(wareName) +
           QStringLiteral(" order by Auto_ID"); // in the order the batches came in, whichever index finds them
}

bool Select_Yxq(TClientDataSet& CDS, QString& yxq, const QString& W_Name)
{
    const int days = ShelfLifeDays(CDS);
    if (days <= 0) return true;
    // Built before it is known whether it will be shown, because the query fills its data set.
    TF_Select_Yxq dialog;
    dialog.GroupBox1->ShowProduct(CDS);
    TClientDataSet& batches = dialog.CDS_Yxq;
    if (!Select_SQL(BatchQuery(CDS.FieldByName(QStringLiteral("P_ID")).AsString(), days, W_Name), batches)) return false;
    // A field handle, not a value: each AsString() below reads the row that is current at that
    // moment.
    const TField expiry = batches.FieldByName(QStringLiteral("Useful_Life"));
    if (batches.IsEmpty()) {
        // Clears what the caller's variable held before, so that an old date is not taken for this
        // product's batch.
        yxq.clear();
        return true;
    }
    // Counts rows, not dates: two deliveries with the same expiry date still open the dialog.
    if (batches.RecordCount() == 1) {
        batches.First();
        yxq = expiry.AsString();
        return true;
    }
    batches.First();
    // The data set and the grid both start on the oldest entry, so confirming at once takes the
    // batch that came in first.
    dialog.DBGridEh1->selectRow(0);
    if (ShowModal(dialog) != QDialog::Accepted) return false;
    yxq = expiry.AsString();
    return true;
}

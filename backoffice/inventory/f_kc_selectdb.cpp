/*
 * Lets the operator find a stored transfer and look at its lines before opening it. The three
 * filter boxes feed Query, which fills CDS_Db; each move to another row there makes LoadLines
 * fetch that transfer's lines into CDS_Mx. Choose accepts the dialog with CDS_Db standing on the
 * chosen row, while 退出 rejects it. The constructor only prepares the form and runs no query for
 * transfers itself.
 */
#include "backoffice/inventory/f_kc_selectdb.h"

#include "backoffice/inventory/transfer_sql.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/get_selectck.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Kc_SelectDb* F_Kc_SelectDb = nullptr;

namespace {

const char* const kSelectDbBand = "该调拨单的商品明细  单据号：";

// The first item is selected, and in all three filter boxes that item means no restriction.
QComboBox* SelectDbCombo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

} // namespace

TF_Kc_SelectDb::TF_Kc_SelectDb(QWidget* parent) : QDialog(parent)
{
    F_Kc_SelectDb = this;
    setObjectName(QStringLiteral("F_Kc_SelectDb"));
    setWindowTitle(QStringLiteral("选择调拨单(用↑、↓箭头移动数据，回车选中数据。)"));
    // The sending side offers the warehouses in Ware_Name, while the receiving box is filled
    // separately by Load_AllCkxx.
    AdvComboBox1 = SelectDbCombo(this, "AdvComboBox1", QStringList{QStringLiteral("所有仓库")} + Ware_Name);
    AdvComboBox2 = SelectDbCombo(this, "AdvComboBox2", {QStringLiteral("所有仓库")});
    // Without a connection the box keeps just its "所有仓库" entry and the dialog still opens.
    if (Test_Net()) Load_AllCkxx(AdvComboBox2);
    AdvComboBox2->setCurrentIndex(0);
    // The order of the items matters: Query passes the index minus one, so "所有单据" gives -1, "未审核"
    // 0, "已审核" 1 and "未通过" 2. The dialog starts on "未审核".
    AdvComboBox3 = SelectDbCombo(this, "AdvComboBox3", {QStringLiteral("所有单据"), QStringLiteral("未审核"), QStringLiteral("已审核"),
                                                       QStringLiteral("未通过")});
    AdvComboBox3->setCurrentIndex(1);
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("选中"), "Button2");
    Button3 = NewButton(this, QStringLiteral("退出"), "Button3");
    Button4 = NewButton(this, QStringLiteral("导出"), "Button4");
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->AddColumn("id", QStringLiteral("单据号"), 130);
    DBGridEh1->AddColumn("Date_Time", QStringLiteral("调拔日期"), 130).SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn("W_Name", QStringLiteral("调出仓库"), 90);
    DBGridEh1->AddColumn("W_Name1", QStringLiteral("调入仓库"), 90);
    DBGridEh1->AddColumn("Personnel_Name", QStringLiteral("经办人"), 70);
    DBGridEh1->AddColumn("zsl", QStringLiteral("调拔数量"), 70).SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn("shzt", QStringLiteral("审核状态"), 70);
    DBGridEh1->AddColumn("InvoiceNO", QStringLiteral("未通过原因"), 120);
    DBGridEh1->AddColumn("dj_bz", QStringLiteral("备注"), 120);
    DBGridEh1->SetDataSet(&CDS_Db);
    DBGridEh2 = new TDBGridEh(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->AddColumn("P_ID", QStringLiteral("商品编码"), 90);
    DBGridEh2->AddColumn("P_Name", QStringLiteral("商品名称"), 150);
    DBGridEh2->AddColumn("T_P_Unit", QStringLiteral("单位"), 50);
    DBGridEh2->AddColumn("T_P_Tm", QStringLiteral("条码"), 100);
    DBGridEh2->AddColumn("P_Type", QStringLiteral("规格"), 70);
    DBGridEh2->AddColumn("P_Brand", QStringLiteral("型号"), 70);
    DBGridEh2->AddColumn("dj", QStringLiteral("售价"), 70);
    DBGridEh2->AddColumn("sl", QStringLiteral("数量"), 60).SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn("zje", QStringLiteral("总金额"), 80).SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn("bz", QStringLiteral("备注"), 120);
    DBGridEh2->SetDataSet(&CDS_Mx);
    Label_djh = new QLabel(QString::fromUtf8(kSelectDbBand), this);
    Label_djh->setObjectName(QStringLiteral("Label_djh"));

    auto* filters = new QHBoxLayout;
    for (const auto& [caption, combo] : {std::pair{"调出仓库：", AdvComboBox1}, std::pair{"调入仓库：", AdvComboBox2},
                                         std::pair{"审核状态：", AdvComboBox3}}) {
        filters->addWidget(new QLabel(QString::fromUtf8(caption), this));
        filters->addWidget(combo);
    }
    for (QPushButton* b : {Button1, Button2, Button3}) filters->addWidget(b);
    auto* band = new QHBoxLayout;
    band->addWidget(Label_djh, 1);
    band->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 3);
    layout->addLayout(band);
    layout->addWidget(DBGridEh2, 2);
    resize(900, 560);

    connect(Button1, &QPushButton::clicked, this, &TF_Kc_SelectDb::Query);
    connect(Button2, &QPushButton::clicked, this, &TF_Kc_SelectDb::Choose);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    // Exports the lines of the transfer shown, not the list of transfers, and does nothing when
    // there are none.
    connect(Button4, &QPushButton::clicked, this, [this] {
        if (!CDS_Mx.IsEmpty()) ExportList(DBGridEh2);
    });
    // Connected only after the starting selections are made; earlier, setting them would already
    // have run Query on a half-built form.
    for (QComboBox* combo : {AdvComboBox1, AdvComboBox2, AdvComboBox3})
        connect(combo, &QComboBox::currentIndexChanged, this, &TF_Kc_SelectDb::Query);
    connect(&CDS_Db, &TClientDataSet::currentChanged, this, &TF_Kc_SelectDb::LoadLines);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Kc_SelectDb::Choose);
    auto* keys = new TKeyMap(this);
    keys->onEnter(DBGridEh1, [this] { Choose(); });
    SetDBGrid(this);
}

TF_Kc_SelectDb::~TF_Kc_SelectDb()
{
    // The pointer is cleared only if it still names this dialog, so destroying an older one does
    // not wipe out a newer one's entry.
    if (F_Kc_SelectDb == this) F_Kc_SelectDb = nullptr;
}

void TF_Kc_SelectDb::Query()
{
    TCursorGuard hourglass;
    // Index 0 is the "所有仓库" entry, which is sent as an empty name and not as its caption.
    const QString sending = AdvComboBox1->currentIndex() > 0 ? AdvComboBox1->currentText() : QString();
    const QString receiving = AdvComboBox2->currentIndex() > 0 ? AdvComboBox2->currentText() : QString();
    // The lines are loaded outright instead of waiting for currentChanged, so an empty result
    // clears the lower grid as well. When the query fails they are left alone.
    if (Select_SQL(TemporaryTransfersSql(sending, Get_Selectck(AdvComboBox1), receiving, AdvComboBox3->currentIndex() - 1), CDS_Db))
        LoadLines();
}

void TF_Kc_SelectDb::LoadLines()
{
    // With no transfer the caption loses its number and the lines are closed, so those of the
    // previous transfer do not stay on view.
    if (CDS_Db.IsEmpty()) {
        Label_djh->setText(QString::fromUtf8(kSelectDbBand));
        CDS_Mx.Close();
        return;
    }
    const QString id = CDS_Db.FieldByName(QStringLiteral("id")).AsString();
    Label_djh->setText(QString::fromUtf8(kSelectDbBand) + id);
    Select_SQL(TemporaryTransferLinesSql(id), CDS_Mx);
}

void TF_Kc_SelectDb::Choose()
{
    if (CDS_Db.IsEmpty()) return;
    // SaveZT 1 is an approved transfer, which opens only after a confirmation. Answering no leaves
    // the dialog open for another choice.
    if (CDS_Db.FieldByName(QStringLiteral("SaveZT")).AsInteger() == 1 &&
        !AskYesNo(QStringLiteral("该单据已经审核通过了，是否要打开该单据?")))
        return;
    accept();
}

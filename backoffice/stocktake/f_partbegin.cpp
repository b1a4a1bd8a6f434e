/*
 * Lists a warehouse's products with their stock and opens the dialogs that enter or import opening
 * stock. Query fills CDS_Spxx for the chosen warehouse and search text, and the grid shows it.
 * EnterOpeningStock works on the current row of that data set, but first asks the server whether
 * the product already has ledger rows in the warehouse. After an accepted entry it reloads the
 * list and returns to the same position.
 */
#include "backoffice/stocktake/f_partbegin.h"

#include "backoffice/queries/query_filters.h"
#include "backoffice/stocktake/f_partbeginadd.h"
#include "backoffice/stocktake/f_qcjz_in.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/stock/stock_readers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_PartBegin* F_PartBegin = nullptr;

QString OpeningStockListSql(const QString& warehouse, const QString& text)
{
    // The warehouse condition belongs to the join, not to the where clause: a product without
    // stock there is still listed, with null quantity, cost and total, and can be given its
    // opening stock. For a stocked product kcze is quantity times cost, so 12 pieces at 2.5 show
    // 30. Products with P_StopUse or Kc_SP other than 0 are left out.
    return QStringLiteral("select p.P_ID, p.P_Name, p.P_Unit, p.P_Tm, p.P_Type, p.P_Brand, p.P_Specifications, s.Part_SL, s.Part_CB, "
                          "c.NoteName, s.Part_SL * s.Part_CB as kcze, p.P_Useful_Life from PartBasic p left join Stock s on s.P_ID = p.P_ID "
                          "and s.W_Name = ") +
           QuotedStr(warehouse) +
           QStringLiteral(" left join Part_Class c on c.Child_Num = p.P_Specifications where p.P_StopUse = 0 and p.Kc_SP = 0") +
           ContainsFilter({QStringLiteral("p.P_ID"), QStringLiteral("p.P_Name"), QStringLiteral("p.P_NameShort"), QStringLiteral("p.p_tm"),
                           QStringLiteral("p.p_tm1")},
                          text) +
           QStringLiteral(" order by p.P_ID");
}

TF_PartBegin::TF_PartBegin() : TTabScreen(F_PartBegin, this)
{
    setObjectName(QStringLiteral("F_PartBegin"));
    setWindowTitle(QStringLiteral("商品期初建账"));
    AdvComboBox1 = Named(new QComboBox(this), "AdvComboBox1");
    AdvComboBox1->addItems(Ware_Name);
    // With no warehouses the index is -1, the state that Query and EnterOpeningStock test for
    // before they use the box.
    AdvComboBox1->setCurrentIndex(Ware_Name.isEmpty() ? -1 : 0);
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("期初建账"), "Button2");
    Button3 = NewButton(this, QStringLiteral("导入"), "Button3");
    Button4 = NewButton(this, QStringLiteral("导出"), "Button4");
    Button5 = NewButton(this, QStringLiteral("打印"), "Button5");
    DBGridEh1 = Named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->SetDataSet(&CDS_Spxx);
    DBGridEh1->AddColumn(QStringLiteral("P_ID"), QStringLiteral("商品编码"), 90).SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn(QStringLiteral("P_Name"), QStringLiteral("商品名称"), 160);
    DBGridEh1->AddColumn(QStringLiteral("P_Unit"), QStringLiteral("单位"), 45);
    DBGridEh1->AddColumn(QStringLiteral("P_Type"), QStringLiteral("规格"), 70);
    DBGridEh1->AddColumn(QStringLiteral("NoteName"), QStringLiteral("商品类型"), 80);
    DBGridEh1->AddColumn(QStringLiteral("Part_SL"), QStringLiteral("库存数量"), 70);
    DBGridEh1->AddColumn(QStringLiteral("Part_CB"), QStringLiteral("成本价"), 70);
    DBGridEh1->AddColumn(QStringLiteral("kcze"), QStringLiteral("库存总额"), 80).SetDecimals(2);
    DBGridEh1->SetRowSelect(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("选择建账仓库："), this));
    bar->addWidget(AdvComboBox1);
    bar->addWidget(new QLabel(QStringLiteral("请输入商品编码或名称："), this));
    bar->addWidget(Edit1, 1);
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5}) bar->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(new QLabel(QStringLiteral("  F2-期初建账 F3-导出 F4-打印 Esc-退出"), this));

    auto* menu = new QMenu(DBGridEh1);
    menu->addAction(QStringLiteral("期初建账"), this, &TF_PartBegin::EnterOpeningStock);
    menu->addAction(QStringLiteral("导出"), this, [this] { SaveExcel(DBGridEh1); });
    menu->addAction(QStringLiteral("打印"), this, [this] { PrintGrid(DBGridEh1, windowTitle()); });
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For an item view the requested point is relative to the viewport, not to the whole grid, so
    // it is mapped from there; otherwise the menu would open shifted by the headers.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& at) { menu->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_PartBegin::EnterOpeningStock);
    // Connected after the first warehouse was selected, so building the screen sends no query
    // through this signal. Later changes of warehouse reload the list at once, while typed text
    // waits for Button1 or Enter.
    connect(AdvComboBox1, &QComboBox::currentIndexChanged, this, &TF_PartBegin::Query);
    connect(Button1, &QPushButton::clicked, this, &TF_PartBegin::Query);
    connect(Button2, &QPushButton::clicked, this, &TF_PartBegin::EnterOpeningStock);
    connect(Button3, &QPushButton::clicked, this, &TF_PartBegin::ImportOpeningStock);
    connect(Button4, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh1); });
    connect(Button5, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh1, windowTitle()); });
    Keys().on(Qt::Key_F2, Button2).on(Qt::Key_F3, Button4).on(Qt::Key_F4, Button5).onEnter(Edit1, Button1);
}

TF_PartBegin::~TF_PartBegin() = default;

void TF_PartBegin::Query()
{
    // Without a warehouse the previous rows simply stay in the grid.
    if (AdvComboBox1->currentIndex() < 0) return;
    Select_SQL(OpeningStockListSql(AdvComboBox1->currentText(), Edit1->text().trimmed()), CDS_Spxx);
}

void TF_PartBegin::EnterOpeningStock()
{
    // Reached from the button, F2, the context menu and a double click, so the checks sit here and
    // not in the handlers.
    if (AdvComboBox1->currentIndex() < 0) {
        InfoBox(QStringLiteral("请先选择期初建账的仓库！"));
        AdvComboBox1->setFocus();
        return;
    }
    if (CDS_Spxx.IsEmpty()) return;
    const QString productId = CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString();
    TClientDataSet moved;
    // Limits the ledger test to this warehouse, so movements elsewhere do not block the entry.
    // Rows with Zt equal to 1 are not counted, and neither are rows where Zt is null, since a
    // comparison with null is not true in SQL.
    const QString alsoWhere = QStringLiteral(" and W_Name = ") + QuotedStr(AdvComboBox1->currentText()) + QStringLiteral(" and Zt <> 1");
    // The engine supplies an expression that is wrapped here as the single column n. The product
    // code is quoted before it is handed over. If the query fails the method stops, because an
    // unanswered check must not count as a product without movements.
    if (!Select_SQL(QStringLiteral("select ") +
                        QString::fromStdString(engine::stock::sqlProductHasLedgerRows(QuotedStr(productId).toStdString(), alsoWhere.toStdString())) +
                        QStringLiteral(" as n"),
                    moved))
        return;
    if (moved.FieldByName(QStringLiteral("n")).AsInteger() > 0) {
        InfoBox(QStringLiteral("该商品已经发生过业务，不能期初建帐！"));
        return;
    }
    // The dialog receives the data set itself, still positioned on the product that was just
    // checked; moving the cursor in between would enter stock for another one.
    TF_PartBeginAdd dialog(CDS_Spxx, AdvComboBox1->currentText(), this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // Taken before Query, since the reload replaces the rows and their cursor. The search and the
    // order by product code are unchanged, so row 7 is normally the same product afterwards.
    const int row = CDS_Spxx.RecNo();
    Query();
    CDS_Spxx.SetRecNo(row);
}

void TF_PartBegin::ImportOpeningStock()
{
    TF_Qcjz_in dialog(this);
    // Offers the warehouse shown on the screen as the starting choice. If the dialog's list lacks
    // that name, findText gives -1 and nothing is selected.
    dialog.AdvComboBox_ck->setCurrentIndex(dialog.AdvComboBox_ck->findText(AdvComboBox1->currentText()));
    ShowModal(dialog);
}

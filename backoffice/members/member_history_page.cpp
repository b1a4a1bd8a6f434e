/*
 * Builds a reusable history page and the pieces that go with it: grid columns, a grid pop-up menu
 * and the reprint of a top-up receipt. The page collects two dates and a search text, passes them
 * to the query function its owner supplied, and loads the resulting SQL into CDS_History, which
 * the grid shows. Moves of the current row and finished queries both come out as rowChanged, the
 * signal an owner can use to refresh a details grid placed through Body(). The column names here
 * must match the fields that the owner's SQL selects.
 */
#include "backoffice/members/member_history_page.h"

#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/select_date.h"
#include "common/members/member_fees.h"
#include "common/net/server_gateway.h"
#include "common/print/print_records.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

THistoryPage::THistoryPage(QWidget* parent, const QString& caption, const char* gridName, bool fromMonthStart, TQuery query)
    : QWidget(parent), caption_(caption), query_(std::move(query))
{
    CDS_History.setObjectName(QStringLiteral("CDS_History"));
    // Both boxes take their start from one reading of today. Opened on the 17th with
    // fromMonthStart, the range runs from the 1st to the 17th; without it, from the 17th to the
    // 17th.
    const QDate today = SelectDateToday();
    DateTimePicker1 = NewDateBox(this, fromMonthStart ? QDate(today.year(), today.month(), 1) : today, "DateTimePicker1");
    DateTimePicker2 = NewDateBox(this, today, "DateTimePicker2");
    DateTimePicker1->setAccessibleName(QStringLiteral("查询开始日期"));
    DateTimePicker2->setAccessibleName(QStringLiteral("查询截止日期"));
    MoreDates = NewButton(this, QStringLiteral("更多查询"), "MoreDates");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setPlaceholderText(QStringLiteral("可以输入会员编号、姓名、姓名简码进行查询"));
    Button_Cx = NewButton(this, QStringLiteral("查询"), "Button_Cx");
    Button_Dc = NewButton(this, QStringLiteral("导出"), "Button_Dc");
    Button_Dy = NewButton(this, QStringLiteral("打印"), "Button_Dy");
    Button_Tc = NewButton(this, QStringLiteral("退出"), "Button_Tc");
    Grid = new TDBGridEh(this);
    Grid->setObjectName(QString::fromLatin1(gridName));
    Grid->SetDataSet(&CDS_History);
    Grid->horizontalHeader()->setStretchLastSection(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(MoreDates);
    auto* search = new QLabel(QStringLiteral("会员编号或姓名："), this);
    search->setBuddy(Edit2);
    bar->addWidget(search);
    bar->addWidget(Edit2, 1);
    for (QPushButton* b : {Button_Cx, Button_Dc, Button_Dy, Button_Tc}) bar->addWidget(b);
    body_ = new QVBoxLayout(this);
    body_->addLayout(bar);
    body_->addWidget(Grid, 1);

    // The menu receives the date boxes and the query button, so it is made after them.
    QMenu* dates = CreateSelectDateMenu(this, DateTimePicker1, DateTimePicker2, Button_Cx);
    // The point (0, height) is the button's lower left corner, so the presets drop down beneath
    // it.
    connect(MoreDates, &QPushButton::clicked, this, [this, dates] { dates->popup(MoreDates->mapToGlobal(QPoint(0, MoreDates->height()))); });
    connect(Button_Cx, &QPushButton::clicked, this, [this] { Query(); });
    TKeyMap::OnEnterOfBox(Edit2, [this] { Query(); });
    connect(Button_Dc, &QPushButton::clicked, this, [this] { SaveExcel(Grid); });
    connect(Button_Dy, &QPushButton::clicked, this, [this] { PrintGrid(Grid, caption_); });
    connect(Button_Tc, &QPushButton::clicked, this, &THistoryPage::closeRequested);
    connect(&CDS_History, &TClientDataSet::currentChanged, this, &THistoryPage::rowChanged);
}

// Runs the owner's SQL for the current dates and trimmed search text. rowChanged is sent after a
// failed or empty query as well, so a details grid does not have to wait for a row move. Listeners
// must therefore check HasRow(), and must accept the signal more than once per query, since moving
// to the first row can raise it too.
bool THistoryPage::Query()
{
    TCursorGuard cursor;
    const bool ok = Select_SQL(query_(DateTimePicker1->date(), DateTimePicker2->date(), Edit2->text().trimmed()), CDS_History);
    if (ok) CDS_History.First();
    emit rowChanged();
    return ok;
}

// The grid owns the menu and is also the context of its actions, so both end with the grid. Call
// this once per grid: a second call would connect a second menu to the same right click.
QMenu* GridMenu(TDBGridEh* grid, const std::vector<std::pair<QString, std::function<void()>>>& actions)
{
    auto* menu = new QMenu(grid);
    menu->addAction(QStringLiteral("设置显示列"), grid, [grid] { SeTtitle(grid); });
    for (const auto& [caption, action] : actions) {
        if (caption == QStringLiteral("-")) menu->addSeparator();
        else menu->addAction(caption, grid, action);
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, hence the mapping
    // through viewport(); mapping through the grid would shift the menu by the header's size.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}

void AddTopUpHistoryColumns(TDBGridEh* grid)
{
    // The footer label stands under the first column and its count under the second, so together
    // they read as "记录数：" and the number.
    grid->AddColumn(QStringLiteral("M_ID"), QStringLiteral("会员编号"), 90).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    grid->AddColumn(QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 80).SetFooter(TFooterKind::Count);
    grid->AddColumn(QStringLiteral("M_DataTime"), QStringLiteral("交费日期"), 140);
    grid->AddColumn(QStringLiteral("M_M_Money"), QStringLiteral("交费金额"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
    grid->AddColumn(QStringLiteral("M_Yh_Money"), QStringLiteral("优惠金额"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
    // zje is computed in TopUpHistorySql as M_M_Money + M_Yh_Money, so the footers agree: paid 100
    // and bonus 20 give 120.
    grid->AddColumn(QStringLiteral("zje"), QStringLiteral("实际存入"), 80).SetDecimals(2).SetFooter(TFooterKind::Sum);
    grid->AddColumn(QStringLiteral("Settlement"), QStringLiteral("收款账户"), 90);
    grid->AddColumn(QStringLiteral("U_Name"), QStringLiteral("操作员"), 70);
    grid->AddColumn(QStringLiteral("M_M_bz"), QStringLiteral("备注"), 120);
}

void AddPointsHistoryColumns(TDBGridEh* grid)
{
    grid->AddColumn(QStringLiteral("M_ID"), QStringLiteral("会员编号"), 90).SetFooter(TFooterKind::Count);
    grid->AddColumn(QStringLiteral("M_Name"), QStringLiteral("会员姓名"), 80);
    grid->AddColumn(QStringLiteral("Date_Time"), QStringLiteral("日期"), 140);
    // Points paid with arrive negated from PointsHistorySql, so the sum is the net change: 50
    // earned and 30 spent show 20.
    grid->AddColumn(QStringLiteral("Integral"), QStringLiteral("积分变动"), 80).SetDecimals(0).SetFooter(TFooterKind::Sum);
    grid->AddColumn(QStringLiteral("U_Name"), QStringLiteral("操作员"), 70);
    grid->AddColumn(QStringLiteral("Integral_bz"), QStringLiteral("备注"), 160);
}

// Builds the receipt from the current row of the given history. The fields read here must be among
// those TopUpHistorySql selects, and a closed or empty history prints nothing.
void ReprintTopUp(const TClientDataSet& row)
{
    if (!row.Active() || row.IsEmpty()) return;
    auto text = [&](const char* field) { return row.FieldByName(QString::fromLatin1(field)).AsString(); };
    TPrint_Hycz receipt;
    receipt.hykh = text("M_ID");
    receipt.hymc = text("M_Name");
    receipt.rq = text("M_DataTime");
    receipt.czje = row.FieldByName(QStringLiteral("M_M_Money")).AsMoney();
    receipt.yhje = row.FieldByName(QStringLiteral("M_Yh_Money")).AsMoney();
    receipt.czy = text("U_Name");
    receipt.fkfs = text("Settlement");
    receipt.bz = text("M_M_bz");
    PrintTopUpReceipt(receipt);
}

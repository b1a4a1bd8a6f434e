/*
 * Shows the profit statement as a tree in which a line's position in profitLines() ties everything
 * together: the columns of the sums query, the engine's amounts, the items in lines_ and the line
 * given to the detail dialog. The constructor builds the tree and fills the all-time column, and
 * Query then fills the month and the day of the chosen date. FillColumn reads the leaf sums, has
 * completeProfit work out the full set of amounts and writes them as text into one column. Export
 * copies those texts from the tree and runs no query.
 */
#include "backoffice/finance/profit/f_money_jyqk.h"

#include "backoffice/finance/finance_sql.h"
#include "backoffice/finance/profit/f_money_mx.h"
#include "common/data/client_data_set.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/save_excel.h"
#include "common/grid/select_date.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

TF_Money_Jyqk* F_Money_Jyqk = nullptr;

namespace {

using engine::finance::kProfitLineCount;
using engine::finance::profitLines;

// One opener shared by all instances of the dialog and built on first use. While it is empty,
// Export falls back to the desktop's program.
std::function<bool(const QString&)>& profitWorkbookOpener()
{
    static std::function<bool(const QString&)> open;
    return open;
}

QString profitCellText(engine::Money amount) { return QString::fromStdString(engine::finance::yuanText(amount)); }

} // namespace

void TF_Money_Jyqk::SetWorkbookOpener(std::function<bool(const QString& path)> open) { profitWorkbookOpener() = std::move(open); }

TF_Money_Jyqk::TF_Money_Jyqk(QWidget* parent) : QDialog(parent)
{
    F_Money_Jyqk = this;
    setObjectName(QStringLiteral("F_Money_Jyqk"));
    setWindowTitle(QStringLiteral("经营情况表(利润表)"));
    DateTimePicker1 = NewDateBox(this, SelectDateToday(), "DateTimePicker1");
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("导出"), "Button2");
    Button3 = NewButton(this, QStringLiteral("退出"), "Button3");
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderLabels({QStringLiteral("科目名称"), QStringLiteral("累计发生金额"), QStringLiteral("当月发生金额"),
                                QStringLiteral("当日发生金额")});
    TreeView1->header()->setSectionResizeMode(QHeaderView::Stretch);
    // The user cannot fold lines away, so the tree stays open as BuildTree leaves it.
    TreeView1->setItemsExpandable(false);
    // Has to come before FillColumn, which writes through the pointers in lines_.
    BuildTree();

    auto* bar = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("查询日期："), this);
    label->setBuddy(DateTimePicker1);
    bar->addWidget(label);
    bar->addWidget(DateTimePicker1);
    for (QPushButton* b : {Button1, Button2, Button3}) bar->addWidget(b);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(TreeView1, 1);
    resize(720, 520);

    connect(Button1, &QPushButton::clicked, this, &TF_Money_Jyqk::Query);
    connect(Button2, &QPushButton::clicked, this, &TF_Money_Jyqk::Export);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { ShowDetail(item); });
    new TKeyMap(this);

    TCursorGuard hourglass;
    // The result is not needed here: if the query fails, the cells keep the initial amounts from
    // BuildTree.
    FillColumn(TProfitColumn::AllTime);
}

TF_Money_Jyqk::~TF_Money_Jyqk()
{
    // Leaves the global alone when it already points to another instance.
    if (F_Money_Jyqk == this) F_Money_Jyqk = nullptr;
}

void TF_Money_Jyqk::BuildTree()
{
    // Holds the latest item of each level, with slot 0 unused, so levels must lie between 1 and 3
    // and a parent must come before its children. With levels 1, 2, 3, 3, 2 the third and fourth
    // lines hang under the second, and the fifth goes back under the first.
    QTreeWidgetItem* parents[4] = {};
    for (int i = 0; i < kProfitLineCount; ++i) {
        const engine::finance::ProfitLine& line = profitLines()[static_cast<std::size_t>(i)];
        auto* item = line.level == 1 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(parents[line.level - 1]);
        item->setText(0, QString::fromUtf8(line.name));
        for (int c = 1; c <= 3; ++c) {
            item->setText(c, profitCellText({}));
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        // ShowDetail reads this position back to know which line was clicked.
        item->setData(0, Qt::UserRole, i);
        parents[line.level] = item;
        lines_[i] = item;
    }
    TreeView1->expandAll();
}

// Returns false and leaves the tree untouched when the query fails or gives no row.
bool TF_Money_Jyqk::FillColumn(TProfitColumn column)
{
    TClientDataSet sums;
    if (!Select_SQL(ProfitLeafSumsSql(column, DateTimePicker1->date()), sums) || sums.IsEmpty()) return false;
    engine::finance::ProfitAmounts leaves;
    // The sums are read by position, so column i of the single row must belong to line i of
    // profitLines().
    for (int i = 0; i < kProfitLineCount; ++i) leaves[static_cast<std::size_t>(i)] = sums.Field(i).AsMoney();
    const engine::finance::ProfitAmounts amounts = engine::finance::completeProfit(leaves);
    const int cell = column == TProfitColumn::AllTime ? 1 : column == TProfitColumn::Month ? 2 : 3;
    for (int i = 0; i < kProfitLineCount; ++i) {
        lines_[i]->setText(cell, profitCellText(amounts[static_cast<std::size_t>(i)]));
        // A fresh all-time column resets the month and day cells, which stay blank amounts until
        // Query fills them.
        if (column == TProfitColumn::AllTime)
            for (int c = 2; c <= 3; ++c) lines_[i]->setText(c, profitCellText({}));
    }
    return true;
}

void TF_Money_Jyqk::Query()
{
    TCursorGuard hourglass;
    // The day is read only after the month succeeded, so a failed month query leaves both columns
    // as they were.
    if (FillColumn(TProfitColumn::Month)) FillColumn(TProfitColumn::Day);
}

QTreeWidgetItem* TF_Money_Jyqk::Line(int position) const
{
    // A position outside the tree gives nullptr, which LineText turns into an empty string.
    return position >= 0 && position < kProfitLineCount ? lines_[position] : nullptr;
}

QString TF_Money_Jyqk::LineText(int position) const
{
    const QTreeWidgetItem* item = Line(position);
    return item ? QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char(';')) : QString();
}

void TF_Money_Jyqk::ShowDetail(QTreeWidgetItem* item)
{
    if (!item) return;
    const int line = item->data(0, Qt::UserRole).toInt();
    // The profit line has no detail to open, so a double click on it does nothing.
    if (line == engine::finance::kProfitLine) return;
    TF_Money_Mx detail(line, DateTimePicker1->date(), this);
    ShowModal(detail);
}

void TF_Money_Jyqk::Export()
{
    // The statement as a list of name, all-time and month cells, written by the shared writer.
    TClientDataSet rows;
    // All three fields are strings because the cells are copied as formatted text, so the workbook
    // receives the amounts as they read on the screen.
    rows.AddFieldDef(QStringLiteral("kmmc"), engine::FieldType::String, 50);
    rows.AddFieldDef(QStringLiteral("ljje"), engine::FieldType::String, 30);
    rows.AddFieldDef(QStringLiteral("dyje"), engine::FieldType::String, 30);
    rows.CreateDataSet();
    for (QTreeWidgetItem* item : lines_) {
        rows.Append();
        rows.FieldByName(QStringLiteral("kmmc")).SetAsString(item->text(0));
        rows.FieldByName(QStringLiteral("ljje")).SetAsString(item->text(1));
        rows.FieldByName(QStringLiteral("dyje")).SetAsString(item->text(2));
        rows.Post();
    }
    // Declared after rows and therefore destroyed before it, so the grid never outlives the data
    // set it points to.
    TDBGridEh sheet;
    sheet.SetDataSet(&rows);
    sheet.AddColumn(QStringLiteral("kmmc"), QStringLiteral("科目名称"));
    sheet.AddColumn(QStringLiteral("ljje"), QStringLiteral("累计发生金额"));
    sheet.AddColumn(QStringLiteral("dyje"), QStringLiteral("当月发生金额"));
    // The milliseconds give each export its own file name, so an earlier workbook that is still
    // open is not written over.
    const QString path = QDir::temp().filePath(QStringLiteral("经营情况表_%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch()));
    // A failed write ends here with its message, before anything tries to open the file.
    try {
        ExportGridToXlsx(&sheet, path);
    } catch (const std::exception& e) {
        ErrorBox(QString::fromUtf8(e.what()), QStringLiteral("系统信息"));
        return;
    }
    const auto& open = profitWorkbookOpener();
    const bool opened = open ? open(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened) {
        ShowMessageBox({QStringLiteral("系统提示"), QStringLiteral("您没有安装Excell,不能进行导入操作"), QMessageBox::Information});
        return;
    }
    ShowMessageBox({QStringLiteral("提示"), QStringLiteral("数据导出完成!"), QMessageBox::Information});
    ShowMessageBox({QStringLiteral("系统信息"), QStringLiteral("导出完成！"), QMessageBox::Information});
}

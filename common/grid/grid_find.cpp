/*
 * Searches the displayed texts of a grid row by row and moves the grid's cursor to the hit. The
 * dialog turns its controls into a TGridFindOptions, FindInGrid walks the model with it, and
 * FindNext makes the result the current cell. That current cell is the only memory between
 * searches: the next one starts from it, so moving the cursor by hand also moves the starting
 * point.
 */
#include "common/grid/grid_find.h"

#include "common/grid/db_grid_eh.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool Matches(const QString& cell, const TGridFindOptions& options)
{
    const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (options.match) {
    case TFindMatch::WholeField:
        return cell.compare(options.text, cs) == 0;
    case TFindMatch::FieldStart:
        return cell.startsWith(options.text, cs);
    // AnyPart leaves the switch and shares the final return, so every path gives a result.
    case TFindMatch::AnyPart:
        break;
    }
    return cell.contains(options.text, cs);
}

} // namespace

QModelIndex FindInGrid(const TDBGridEh& grid, const TGridFindOptions& options, const QModelIndex& from)
{
    const QAbstractItemModel* model = grid.Model();
    const int rows = model->rowCount();
    if (options.text.isEmpty() || rows == 0)
        return {};
    QList<int> columns;
    // A requested column that is hidden leaves this list empty, and the search then finds nothing.
    for (int column : grid.ColumnsInGridOrder(true))
        if (options.column < 0 || column == options.column)
            columns << column;
    // Without a current cell the start is -1, so the first step lands on row 0.
    const int start = from.isValid() ? from.row() : -1;
    for (int step = 1; step <= rows; ++step) {
        // The modulo wraps past the last row. With 5 rows and the cursor on row 3 the order is 4,
        // 0, 1, 2, 3, so the cursor's own row comes last and a single match is found again.
        const int row = (start + step) % rows;
        for (int column : columns) {
            const QModelIndex cell = model->index(row, column);
            if (Matches(cell.data(Qt::DisplayRole).toString(), options))
                return cell;
        }
    }
    return {};
}

// The dialog keeps the plain grid pointer without owning it, so the grid must outlive the dialog.
TGridFindDialog::TGridFindDialog(TDBGridEh* grid, QWidget* parent) : QDialog(parent), grid_(grid)
{
    setObjectName(QStringLiteral("GridFind"));
    setWindowTitle(QStringLiteral("查找"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    AdvComboBox1->addItem(QStringLiteral("所有列"), -1);
    // The search starts out limited to the cursor's column. With no current cell, or one in a
    // hidden column, nothing matches in the loop and the first entry, all columns, stays chosen.
    const int current = grid->currentIndex().isValid() ? grid->currentIndex().column() : -1;
    for (int column : grid->ColumnsInGridOrder(true)) {
        // The model column travels as item data, because the position in the combo follows the
        // grid's display order and is shifted by the first entry.
        AdvComboBox1->addItem(grid->ColumnTitle(column), column);
        if (column == current)
            AdvComboBox1->setCurrentIndex(AdvComboBox1->count() - 1);
    }
    AdvComboBox2 = new QComboBox(this);
    AdvComboBox2->setObjectName(QStringLiteral("AdvComboBox2"));
    AdvComboBox2->addItem(QStringLiteral("字段的任意部分"), int(TFindMatch::AnyPart));
    AdvComboBox2->addItem(QStringLiteral("整个字段"), int(TFindMatch::WholeField));
    AdvComboBox2->addItem(QStringLiteral("字段的开头部分"), int(TFindMatch::FieldStart));
    CheckBox1 = new QCheckBox(QStringLiteral("区分大小写"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    Button1 = NewButton(this, QStringLiteral("查找下一个"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TGridFindDialog::FindNext);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("查找内容："), Edit1);
    fields->addRow(QStringLiteral("查找范围："), AdvComboBox1);
    fields->addRow(QStringLiteral("匹配方式："), AdvComboBox2);
    fields->addRow(QString(), CheckBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({Button1, Button2}));
    setMinimumWidth(340);

    auto* keys = new TKeyMap(this);   // Esc closes it
    keys->onEnter(Edit1, Button1);
    Edit1->setFocus();
}

TGridFindOptions TGridFindDialog::Options() const
{
    return {Edit1->text(), AdvComboBox1->currentData().toInt(), TFindMatch(AdvComboBox2->currentData().toInt()),
            CheckBox1->isChecked()};
}

bool TGridFindDialog::FindNext()
{
    const TGridFindOptions options = Options();
    // An empty text ends quietly, without the not-found message.
    if (options.text.isEmpty())
        return false;
    const QModelIndex found = FindInGrid(*grid_, options, grid_->currentIndex());
    if (!found.isValid()) {
        InfoBox(QStringLiteral("没有找到“%1”！").arg(options.text));
        return false;
    }
    grid_->setCurrentIndex(found);   // the view scrolls the cell into sight
    return true;
}

void ShowGridFind(TDBGridEh* grid)
{
    if (!grid)
        return;
    // The dialog is a local object, so text and choices start afresh each time it is opened.
    TGridFindDialog dialog(grid, grid->window());
    ShowModal(dialog);
}

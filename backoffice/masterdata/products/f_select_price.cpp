/*
 * Shows a list of named prices and lets the user pick one. SetPrices fills the grid beneath a
 * title row and preselects the first price, so confirming at once takes that one. The dialog
 * returns only accepted or rejected; after acceptance the caller reads Row() and maps it back to
 * its own list.
 */
#include "backoffice/masterdata/products/f_select_price.h"

#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TF_SelectPrice* F_SelectPrice = nullptr;

TF_SelectPrice::TF_SelectPrice(QWidget* parent) : QDialog(parent)
{
    F_SelectPrice = this;
    setObjectName(QStringLiteral("F_SelectPrice"));
    setWindowTitle(QStringLiteral("选择价格"));
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(2);
    // Both built-in headers are hidden because the column titles are ordinary cells in grid row 0,
    // which shifts the prices down by one.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    resize(260, 220);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    auto* keys = new TKeyMap(this);
    keys->onEnter(StringGrid1, Button1);
}

TF_SelectPrice::~TF_SelectPrice()
{
    if (F_SelectPrice == this) F_SelectPrice = nullptr;
}

void TF_SelectPrice::SetPrices(const QList<QPair<QString, QString>>& prices)
{
    StringGrid1->setRowCount(static_cast<int>(prices.size()) + 1);
    auto fixed = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        // Enabled alone leaves out the selectable flag, so the title row cannot be highlighted
        // like a price.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(QColor(0xE0, 0xE0, 0xE0));
        return item;
    };
    StringGrid1->setItem(0, 0, fixed(QStringLiteral("价格类型")));
    StringGrid1->setItem(0, 1, fixed(QStringLiteral("价格")));
    for (int i = 0; i < prices.size(); ++i) {
        // Price i sits in row i + 1: with three prices the grid has four rows, and the second
        // price (i = 1) is in row 2. The grid owns the items and deletes those they replace.
        StringGrid1->setItem(i + 1, 0, new QTableWidgetItem(prices[i].first));
        StringGrid1->setItem(i + 1, 1, new QTableWidgetItem(prices[i].second));
    }
    if (!prices.isEmpty()) StringGrid1->selectRow(1);
}

// Counts the title row, so the list index is Row() - 1. A result of 0 means no price: currentRow()
// is -1 when there is no current cell, and the title row is 0. Callers must check for it before
// subtracting.
int TF_SelectPrice::Row() const { return std::max(0, StringGrid1->currentRow()); }

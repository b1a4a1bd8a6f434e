/*
 * Turns up to nine formula lines, each "target price = source price × percent", into SQL updates
 * of PartBasic for the products in the caller's data set. The confirm button checks the
 * percentages, asks for a go-ahead, builds the text with RunText and sends it in a single Exec_SQL
 * call. One order runs through the whole file: the column table, the labels, the form lines and
 * the source boxes all count the prices alike. The data set is only read for its product codes, so
 * its rows still hold the old prices after a run.
 */
#include "backoffice/masterdata/products/f_setprice.h"

#include "common/ui/numeric_key_filter.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_SetPrice* F_SetPrice = nullptr;

namespace {

// Index 0 of a source box is the empty entry and 1 to 9 are the prices, so the cost comes tenth.
// It has to move along if a price is added.
constexpr int kCostItem = 10;   // 成本价: the average stock cost
// Four digits cap a percentage at 9999, a factor of 99.99.
constexpr int kMaxPercentDigits = 4;

const char* const kColumns[] = {"P_PurchasePrice1", "P_PurchasePrice2", "P_PurchasePrice3", "P_TradePrice1", "P_TradePrice2",
                                "P_TradePrice3",    "P_RetailPrice",    "P_MinimumPrice",   "P_Member_Price"};
const char* const kLabels[] = {"计划进价1：", "计划进价2：", "计划进价3：", "批发价格1：", "批发价格2：",
                               "批发价格3：", "零售价格：", "最低售价：", "会员售价："};

// The product's average cost over its stock rows, 0 without stock or when the quantities add up to 0,
// as money (4 decimals).
const QString kAverageCost = QStringLiteral(
    "round(coalesce((select case sum(Part_SL) when 0 then 0 else sum(Part_SL*Part_CB)/sum(Part_SL) end "
    "from Stock where Stock.P_ID=PartBasic.P_ID),0),4)");

QStringList SourceItems()
{
    QStringList items{QString()};
    // The label's closing full-width colon is one QChar after decoding, so chopped(1) removes just
    // that.
    for (const char* label : kLabels) items << QString::fromUtf8(label).chopped(1);
    items << QStringLiteral("成本价");
    return items;
}

} // namespace

TF_SetPrice::TF_SetPrice(TClientDataSet& list, QWidget* parent) : QDialog(parent), list_(list)
{
    F_SetPrice = this;
    setObjectName(QStringLiteral("F_SetPrice"));
    setWindowTitle(QStringLiteral("批量调价"));
    auto* group = new QGroupBox(QStringLiteral("本功能可以把查询出的商品按百分比调整"), this);
    auto* grid = new QGridLayout(group);
    const QStringList items = SourceItems();
    for (int i = 0; i < kLines; ++i) {
        ComboBox[i] = new QComboBox(group);
        ComboBox[i]->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
        ComboBox[i]->addItems(items);
        ComboBox[i]->setCurrentIndex(-1);   // nothing chosen at first
        ComboBox[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        Edit[i] = new QLineEdit(QStringLiteral("100"), group);
        Edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        Edit[i]->setMaxLength(kMaxPercentDigits);
        Edit[i]->setMaximumWidth(Edit[i]->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        new TNumericKeyFilter(Edit[i], 0);
        grid->addWidget(new QLabel(QString::fromUtf8(kLabels[i]), group), i, 0);
        grid->addWidget(new QLabel(QStringLiteral("="), group), i, 1);
        grid->addWidget(ComboBox[i], i, 2);
        grid->addWidget(new QLabel(QStringLiteral("X"), group), i, 3);
        grid->addWidget(Edit[i], i, 4);
        grid->addWidget(new QLabel(QStringLiteral("%"), group), i, 5);
    }
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_SetPrice::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TF_SetPrice::~TF_SetPrice()
{
    // Another instance may have taken the global over in the meantime; its pointer must survive
    // this destructor.
    if (F_SetPrice == this) F_SetPrice = nullptr;
}

// The cost item 10 has no column and gives an empty string, as does 0, so RunText handles both
// before it asks for a source column.
QString TF_SetPrice::PriceColumn(int item)
{
    return item >= 1 && item <= kLines ? QString::fromLatin1(kColumns[item - 1]) : QString();
}

// One statement a chosen line, over every listed product. Line k of a product reads only that
// product's prices, so running line by line over all products gives what product by product would:
// a line whose source an earlier line changed uses the changed price.
QString TF_SetPrice::RunText() const
{
    QStringList codes;
    const int idField = list_.FieldIndex(QStringLiteral("P_ID"));
    // A missing P_ID field ends the loop at once, and a row whose P_ID holds no string is passed
    // over.
    for (int row = 0; idField >= 0 && row < list_.RecordCount(); ++row)
        if (const auto* code = std::get_if<std::string>(&list_.value(row, idField))) codes << QuotedStr(QString::fromStdString(*code));
    // Without codes the condition would read "in ()", so no statement is built at all.
    if (codes.isEmpty()) return QString();
    const QString products = QStringLiteral(" where P_ID in (") + codes.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList statements;
    for (int i = 0; i < kLines; ++i) {
        const int item = ComboBox[i]->currentIndex();
        // Both -1 (never touched) and 0 (the empty entry) mean that the target price stays as it
        // is.
        if (item < 1 || item > kCostItem) continue;
        const QString source = item == kCostItem ? kAverageCost : PriceColumn(item);
        // Dividing by 100.0 keeps the fraction: 85 gives 0.85, where an integer division would
        // give 0. Text that is no number would become the factor 0, so CheckPercentages has to
        // pass before this text is run.
        const QString factor = SqlNumber(Edit[i]->text().trimmed().toInt() / 100.0);
        statements << QStringLiteral("update PartBasic set %1=round(%2*%3,4)").arg(PriceColumn(i + 1), source, factor) + products;
    }
    return statements.join(QStringLiteral(";\n"));
}

// A chosen line needs a percentage above 0: 0 would wipe the prices out.
bool TF_SetPrice::CheckPercentages()
{
    for (int i = 0; i < kLines; ++i) {
        // A line without a source is not run, so its percentage may be anything, even empty.
        if (ComboBox[i]->currentIndex() < 1) continue;
        bool number = false;
        const int percent = Edit[i]->text().trimmed().toInt(&number);
        if (number && percent > 0) continue;
        InfoBox(QStringLiteral("调价百分比必须大于0，请重新输入！"));
        Edit[i]->setFocus();
        Edit[i]->selectAll();
        return false;
    }
    return true;
}

void TF_SetPrice::Button1Click()
{
    if (!CheckPercentages()) return;
    if (!AskYesNo(QStringLiteral("您确定要对当前选中的%1个商品进行调价吗？").arg(list_.RecordCount()))) return;
    const QString run = RunText();
    // The text is empty when no line is chosen or no product is listed; the server is then left
    // alone and the dialog closes as accepted.
    if (!run.isEmpty()) {
        TCursorGuard cursor;
        // All products or none: a failure has been reported and nothing has changed.
        if (!Exec_SQL(run)) return;
    }
    accept();
}

/*
 * Builds the quantity dialog and keeps price, quantity, discount rate, discounted price and total
 * in step while they are edited. A change in one box runs its handler, which reads the other boxes
 * and writes the dependent ones through Write. Write raises updating_ meanwhile, so its own
 * changes do not set off the handlers in a circle. The two derived dialogs only choose the variant
 * and register themselves in a global pointer.
 */
#include "backoffice/masterdata/pickers/f_sl.h"

#include "backoffice/core/parameters.h"
#include "common/ui/numeric_key_filter.h"
#include "common/data/client_data_set.h"
#include "common/grid/open_image.h"
#include "common/lists/unit_chooser.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

TF_sl* F_sl = nullptr;
TF_Temp_Sl* F_Temp_Sl = nullptr;

namespace {

constexpr int kQuantityDecimals = 3;
constexpr int kDiscountDecimals = 3;

double NumberIn(const QLineEdit* box) { return box->text().trimmed().toDouble(); }

QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(160);
    return label;
}

QLineEdit* Box(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// The sales flag picks the price caption, decides whether the discount boxes start visible and
// whether the handlers keep AdvEdit6 filled.
TQuantityDialog::TQuantityDialog(const QString& formName, bool sales, QWidget* parent) : QDialog(parent), sales_(sales)
{
    setObjectName(formName);
    setWindowTitle(QStringLiteral("输入商品数量"));
    Label2 = ValueLabel(this, "Label2");
    Label4 = ValueLabel(this, "Label4");
    Label6 = ValueLabel(this, "Label6");
    Label8 = ValueLabel(this, "Label8");
    ColumnComboBox1 = new QComboBox(this);
    ColumnComboBox1->setObjectName(QStringLiteral("ColumnComboBox1"));
    Label_Price = new QLabel(sales ? QStringLiteral("售价：") : QStringLiteral("进价："), this);
    Label_Price->setObjectName(QStringLiteral("Label_Price"));
    AdvEdit2 = Box(this, "AdvEdit2");
    SpeedButton10 = new QToolButton(this);
    SpeedButton10->setObjectName(QStringLiteral("SpeedButton10"));
    SpeedButton10->setText(QStringLiteral("▼"));
    SpeedButton10->setToolTip(QStringLiteral("选择其它价格"));
    SpeedButton10->setFocusPolicy(Qt::NoFocus);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    AdvEdit3 = Box(this, "AdvEdit3");
    Label_Discount = new QLabel(QStringLiteral("折扣率："), this);
    AdvEdit1 = Box(this, "AdvEdit1");
    Label_Discounted = new QLabel(QStringLiteral("折后价："), this);
    AdvEdit6 = Box(this, "AdvEdit6");
    AdvEdit4 = Box(this, "AdvEdit4");
    AdvEdit5 = Box(this, "AdvEdit5");
    Label10 = new QLabel(QStringLiteral("<a href=\"#\">查看商品图片</a>"), this);
    Label10->setObjectName(QStringLiteral("Label10"));
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");

    auto* grid = new QGridLayout;
    int row = 0;
    auto line = [&](const QString& label, QWidget* control, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight);
        grid->addWidget(control, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    line(QStringLiteral("商品编码："), Label2);
    line(QStringLiteral("商品名称："), Label4);
    line(QStringLiteral("规    格："), Label6);
    line(QStringLiteral("型    号："), Label8);
    line(QStringLiteral("单位："), ColumnComboBox1);
    // This row and the two discount rows are laid out without the helper, because their labels are
    // members that can be relabelled or hidden later.
    grid->addWidget(Label_Price, row, 0, Qt::AlignRight);
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(0);
    priceRow->addWidget(AdvEdit2, 1);
    priceRow->addWidget(SpeedButton10);
    grid->addLayout(priceRow, row++, 1);
    line(QStringLiteral("数量："), AdvEdit3);
    grid->addWidget(Label_Discount, row, 0, Qt::AlignRight);
    grid->addWidget(AdvEdit1, row++, 1);
    grid->addWidget(Label_Discounted, row, 0, Qt::AlignRight);
    grid->addWidget(AdvEdit6, row++, 1);
    line(QStringLiteral("总金额："), AdvEdit4);
    line(QStringLiteral("备注："), AdvEdit5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label10);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addLayout(bottom);

    // The starting values go in before the signals are connected, so they trigger no calculation.
    AdvEdit2->setText(QString::number(0.0, 'f', htxsw));
    AdvEdit3->setText(QStringLiteral("1"));
    AdvEdit1->setText(QStringLiteral("1.000"));
    AdvEdit6->setText(QString::number(0.0, 'f', htxsw));
    AdvEdit4->setText(QString::number(0.0, 'f', htxsw));
    new TNumericKeyFilter(AdvEdit2, htxsw);
    new TNumericKeyFilter(AdvEdit3, kQuantityDecimals);
    AdvEdit6->setVisible(sales);
    Label_Discounted->setVisible(sales);
    SetDiscountShown(sales);

    // textChanged also fires on setText, so a price filled in by the opener updates the total just
    // as typing does: 12.5 with quantity 1 and rate 1.000 gives a total of 12.5.
    connect(AdvEdit2, &QLineEdit::textChanged, this, &TQuantityDialog::PriceChanged);
    connect(AdvEdit3, &QLineEdit::textChanged, this, &TQuantityDialog::QuantityChanged);
    connect(AdvEdit1, &QLineEdit::textChanged, this, &TQuantityDialog::DiscountChanged);
    connect(AdvEdit4, &QLineEdit::textChanged, this, &TQuantityDialog::TotalChanged);
    connect(AdvEdit6, &QLineEdit::textChanged, this, &TQuantityDialog::DiscountedChanged);
    connect(ColumnComboBox1, &QComboBox::currentIndexChanged, this, &TQuantityDialog::UnitChanged);
    connect(SpeedButton10, &QToolButton::clicked, this, [this] { PopupMenu1->popup(SpeedButton10->mapToGlobal(QPoint(0, SpeedButton10->height()))); });
    connect(Label10, &QLabel::linkActivated, this, [this] { Open_Image(Label2->text()); });
    connect(Button1, &QPushButton::clicked, this, &TQuantityDialog::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1)
        .onEnter(AdvEdit3, [this] { FocusAfterQuantity(); })
        .onEnter(AdvEdit5, [this] { Button1->setFocus(); });
    if (!sales) keys->onEnter(AdvEdit1, [this] { AdvEdit5->setFocus(); });
    AdvEdit3->setFocus();
}

TQuantityDialog::~TQuantityDialog() = default;

void TQuantityDialog::FocusAfterQuantity()
{
    // isVisibleTo asks whether the box would show together with the dialog, so the answer holds
    // even before the dialog is on screen.
    if (AdvEdit1->isVisibleTo(this) && AdvEdit1->isEnabled()) AdvEdit1->setFocus();
    else AdvEdit5->setFocus();
}

void TQuantityDialog::ShowLine(TClientDataSet& product)
{
    Label2->setText(product.FieldByName(QStringLiteral("P_ID")).AsString());
    Label4->setText(product.FieldByName(QStringLiteral("P_Name")).AsString());
    Label6->setText(product.FieldByName(QStringLiteral("P_Type")).AsString());
    Label8->setText(product.FieldByName(QStringLiteral("P_Brand")).AsString());
    // Without the flag, filling the chooser could run UnitChanged and replace the price. The
    // earlier value is restored, not false, so that an outer block stays in force.
    const bool wasUpdating = updating_;
    updating_ = true; // filling the chooser is no choice of unit
    Set_P_A_Unit(product, ColumnComboBox1);
    updating_ = wasUpdating;
}

void TQuantityDialog::AddOtherPrice(const QString& label, engine::Money price)
{
    const QString text = QString::fromStdString(price.toString(2));
    QAction* entry = PopupMenu1->addAction(label + text);
    entry->setToolTip(text);
    // Goes through the price box's normal change handler, so the total follows the chosen price.
    connect(entry, &QAction::triggered, this, [this, text] { AdvEdit2->setText(text); });
}

void TQuantityDialog::SetDiscountShown(bool shown)
{
    AdvEdit1->setVisible(shown);
    Label_Discount->setVisible(shown);
}

double TQuantityDialog::Price() const { return NumberIn(AdvEdit2); }
double TQuantityDialog::Quantity() const { return NumberIn(AdvEdit3); }
// An empty box means no discount, so clearing it does not bring the total to 0; a typed 0 does.
double TQuantityDialog::Discount() const { return AdvEdit1->text().trimmed().isEmpty() ? 1.0 : NumberIn(AdvEdit1); }
double TQuantityDialog::Total() const { return NumberIn(AdvEdit4); }

// Sets a calculated value without waking the handlers. The value passes through roundMoney first
// and is then formatted to the given decimals.
void TQuantityDialog::Write(QLineEdit* box, double value, int decimals)
{
    const bool was = updating_;
    updating_ = true;
    box->setText(QString::number(engine::roundMoney(value), 'f', decimals));
    updating_ = was;
}

void TQuantityDialog::PriceChanged()
{
    if (updating_) return;
    // Price 10, quantity 3 and rate 0.9 give a total of 27 and a discounted price of 9.
    Write(AdvEdit4, Price() * Quantity() * Discount(), htxsw);
    if (sales_) Write(AdvEdit6, Price() * Discount(), htxsw);
}

void TQuantityDialog::QuantityChanged()
{
    if (updating_) return;
    // The discounted price is per unit, so a new quantity leaves it alone.
    Write(AdvEdit4, Price() * Quantity() * Discount(), htxsw);
}

// Price and rate affect the same two results, so one handler serves both.
void TQuantityDialog::DiscountChanged() { PriceChanged(); }

void TQuantityDialog::TotalChanged()
{
    if (updating_) return;
    const double quantity = Quantity(), discount = Discount();
    // Works back from the total: 27 for quantity 3 at rate 0.9 gives price 10. A quantity or rate
    // of 0 gives price 0 instead of a division by zero.
    const double price = quantity == 0 || discount == 0 ? 0.0 : Total() / quantity / discount;
    Write(AdvEdit2, price, htxsw);
    // Uses the unrounded price, and the total stays as typed.
    if (sales_) Write(AdvEdit6, price * discount, htxsw);
}

void TQuantityDialog::DiscountedChanged()
{
    if (updating_ || !sales_) return;
    const double price = Price();
    // Price 10 and discounted price 8 give rate 0.8. With price 0 no rate can be derived, so rate
    // and total become 0.
    const double discount = price == 0 ? 0.0 : NumberIn(AdvEdit6) / price;
    Write(AdvEdit1, discount, kDiscountDecimals);
    // Takes the unrounded rate: price 3 discounted to 2 shows 0.667, yet quantity 3 totals 6, not
    // 6.003.
    Write(AdvEdit4, price * Quantity() * discount, htxsw);
}

void TQuantityDialog::UnitChanged()
{
    if (updating_) return;
    // Index 1 is the auxiliary unit; any other index, including no selection, takes the main
    // unit's price. A price typed before is replaced.
    const engine::Money price = ColumnComboBox1->currentIndex() == 1 ? A_PurchasePrice : PurchasePrice;
    AdvEdit2->setText(QString::fromStdString(price.toString(htxsw))); // recomputes the total
}

void TQuantityDialog::Save()
{
    // A rate of exactly 1 or an empty box passes. On refusal the dialog stays open with the focus
    // on the rate.
    if (Discount() > 1) {
        InfoBox(QStringLiteral("折扣率不能大于1！"));
        AdvEdit1->setFocus();
        return;
    }
    accept();
}

TF_sl::TF_sl(QWidget* parent) : TQuantityDialog(QStringLiteral("F_sl"), false, parent) { F_sl = this; }
TF_sl::~TF_sl()
{
    // Clears the global only while it still points here, so destroying an older dialog does not
    // unregister a newer one.
    if (F_sl == this) F_sl = nullptr;
}

// The sales variant keeps its own global, so it can exist beside a TF_sl without either replacing
// the other.
TF_Temp_Sl::TF_Temp_Sl(QWidget* parent) : TQuantityDialog(QStringLiteral("F_Temp_Sl"), true, parent) { F_Temp_Sl = this; }
TF_Temp_Sl::~TF_Temp_Sl()
{
    if (F_Temp_Sl == this) F_Temp_Sl = nullptr;
}

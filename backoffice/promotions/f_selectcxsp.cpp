/*
 * Edits the price setup of one product: retail and member price, retail discount, an optional
 * special price with its period, and a discount rate per member type. ShowProduct fills the form
 * and LoadMemberTypes the grid's dataset CDS_Hydj, whose BeforePost rule checks each rate and
 * derives the discounted price. Several boxes feed others through signals, retail price into
 * member price and special price into member special price, so stored values have to be set in
 * that order. Saving validates first, then sends a price packet and a member-type packet in one
 * server call, and closes only if that succeeds.
 */
#include "backoffice/promotions/f_selectcxsp.h"

#include "common/ui/numeric_key_filter.h"
#include "backoffice/promotions/promotion_save.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_routines.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/pricing/price_rule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

// Points to the dialog constructed last; the destructor resets it only if no newer dialog has
// replaced it.
TF_selectcxsp* F_selectcxsp = nullptr;

namespace {

// Upper limit for the four price boxes in CheckAmounts; the limit itself is still accepted.
constexpr double kLargestAmount = 999999999;
// Shared by the retail discount box and the grid's rate column, so both refuse a rate with the
// same message.
const QString kRateRefused = QStringLiteral("折扣必须大于0，请重新输入！");

// Fixed notation keeps large amounts out of exponent form: 1234567 gives 1234567.00.
QString MoneyText(double value) { return QString::number(value, 'f', 2); }
QString RateText(double value) { return QString::number(value, 'f', 3); }
// Empty or unreadable text counts as 0.
double NumberOf(const QLineEdit* box) { return box->text().trimmed().toDouble(); }

// The decimals passed to the key filter match how the boxes are filled: 2 for amounts, as in
// MoneyText, and 3 for rates, as in RateText.
QLineEdit* NumberBox(QWidget* parent, const char* name, int decimals, const QString& text)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    new TNumericKeyFilter(box, decimals);
    return box;
}

QLabel* SelectionValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    return label;
}

// An explanatory text; long ones wrap.
QLabel* SelectionNote(const QString& text, QWidget* parent, bool wrap = false)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(wrap);
    label->setStyleSheet(QStringLiteral("color: #555;"));
    return label;
}

// The editable rate column: red figures on a light yellow ground; editing stays the grid's own.
class TEditableRateDelegate : public QStyledItemDelegate {
public:
    // Takes the grid-wide delegate, not the one of a column, so installing this object on the rate
    // column cannot make it call itself. The grid must already have its final delegate at this
    // point, because it is fetched only once.
    explicit TEditableRateDelegate(TDBGridEh* grid) : QStyledItemDelegate(grid), base_(grid->itemDelegate()) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The ground is painted first so that the figures drawn by the grid's delegate land on top
        // of it.
        painter->fillRect(option.rect, QColor(255, 255, 210));
        QStyleOptionViewItem red(option);
        red.palette.setColor(QPalette::Text, Qt::red);
        // A selected cell is drawn with this colour instead of Text, so both are set to keep the
        // figures red.
        red.palette.setColor(QPalette::HighlightedText, Qt::red);
        base_->paint(painter, red, index);
    }
    // This and the next two functions pass editing on to the grid's delegate; without them
    // QStyledItemDelegate would supply its own standard editor for this column.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return base_->createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override { base_->setEditorData(editor, index); }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        base_->setModelData(editor, model, index);
    }

private:
    // Borrowed from the grid and not deleted here.
    QAbstractItemDelegate* base_;
};

// "该零售折扣应用于“奶粉”类别中的所有商品", 16 pixels wide per character.
void SetClassCaption(QCheckBox* box, const QString& lead, const QString& className)
{
    const QString caption = lead + QStringLiteral("“") + className + QStringLiteral("”类别中的所有商品");
    box->setText(caption);
    // The sample caption above has 20 characters, which gives 320 pixels.
    box->setMinimumWidth(16 * static_cast<int>(caption.size()));
}

} // namespace

// CDS_Hydj and its BeforePost rule are ready before BuildLayout binds the grid to it. The two
// toggle handlers are called by hand at the end because their boxes start unticked and send no
// signal for that.
TF_selectcxsp::TF_selectcxsp(QWidget* parent) : QDialog(parent)
{
    F_selectcxsp = this;
    setObjectName(QStringLiteral("F_selectcxsp"));
    setWindowTitle(QStringLiteral("选择促销商品"));
    CDS_Hydj.AddFieldDef(QStringLiteral("hylb"), engine::FieldType::String, 50);
    CDS_Hydj.AddFieldDef(QStringLiteral("dj"), engine::FieldType::Money);
    CDS_Hydj.AddFieldDef(QStringLiteral("dzl"), engine::FieldType::Float);
    CDS_Hydj.AddFieldDef(QStringLiteral("yhdj"), engine::FieldType::Money);
    CDS_Hydj.CreateDataSet();
    // A rate typed into the grid: 0 or below is refused, above 1 becomes 1; the price follows it.
    CDS_Hydj.BeforePost = [](TClientDataSet& cds) {
        // Runs for every post, whether it comes from the grid, LoadMemberTypes or
        // RetailPriceChanged, and is the only place that writes yhdj. A price of 20 at rate 0.85
        // gives 17; a typed rate of 1.5 is stored as 1 and gives 20.
        const TField rate = cds.FieldByName(QStringLiteral("dzl"));
        // The exception stops the post; on saving, CheckMemberTypeRates catches it and shows its
        // text.
        if (!engine::pricing::rateAccepted(rate.AsFloat())) throw EDatabaseError(kRateRefused);
        // Stored before the price is worked out, so that the multiplication below uses the capped
        // rate.
        rate.SetAsFloat(engine::pricing::storedRate(rate.AsFloat()));
        const double price = cds.FieldByName(QStringLiteral("dj")).AsFloat();
        cds.FieldByName(QStringLiteral("yhdj")).SetAsMoney(engine::Money::fromDouble(price * rate.AsFloat()));
    };
    BuildLayout();
    SetDBGrid(this);
    DBGridEh1->SetEditing(true);
    SpecialToggled(false);
    MemberTypesToggled(false);
}

TF_selectcxsp::~TF_selectcxsp()
{
    if (F_selectcxsp == this) F_selectcxsp = nullptr;
}

// Creates the groups and arranges them in two columns. The signals are connected at the end, so
// the starting texts of the boxes set off none of the handlers that copy prices.
void TF_selectcxsp::BuildLayout()
{
    auto* product = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* productGrid = new QGridLayout(product);
    Label_P_ID = SelectionValueLabel(product, "Label_P_ID");
    Label_P_Name = SelectionValueLabel(product, "Label_P_Name");
    Label_P_Unit = SelectionValueLabel(product, "Label_P_Unit");
    Label_Class = SelectionValueLabel(product, "Label_Class");
    Label_P_Type = SelectionValueLabel(product, "Label_P_Type");
    Label_P_Brand = SelectionValueLabel(product, "Label_P_Brand");
    const char* captions[] = {"商品编号：", "商品名称：", "商品单位：", "商品类别：", "规    格：", "型    号："};
    QLabel* values[] = {Label_P_ID, Label_P_Name, Label_P_Unit, Label_Class, Label_P_Type, Label_P_Brand};
    // Two caption and value pairs share a row. Item 3, for example, goes to row 1 with its caption
    // in column 2 and its value in column 3.
    for (int i = 0; i < 6; ++i) {
        productGrid->addWidget(new QLabel(QString::fromUtf8(captions[i]), product), i / 2, (i % 2) * 2);
        productGrid->addWidget(values[i], i / 2, (i % 2) * 2 + 1);
    }
    productGrid->setColumnStretch(1, 1);
    productGrid->setColumnStretch(3, 1);

    auto* prices = new QGroupBox(QStringLiteral("商品价格"), this);
    AdvEdit1 = NumberBox(prices, "AdvEdit1", 2, QStringLiteral("0.00"));
    AdvEdit2 = NumberBox(prices, "AdvEdit2", 2, QStringLiteral("0.00"));
    AdvEdit3 = NumberBox(prices, "AdvEdit3", 3, QStringLiteral("1.000"));
    CheckBox2 = new QCheckBox(QStringLiteral("该零售折扣应用于该类别中的所有商品"), prices);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* priceGrid = new QGridLayout(prices);
    priceGrid->addWidget(new QLabel(QStringLiteral("零售价格："), prices), 0, 0);
    priceGrid->addWidget(AdvEdit1, 0, 1);
    priceGrid->addWidget(new QLabel(QStringLiteral("会员售价："), prices), 0, 2);
    priceGrid->addWidget(AdvEdit2, 0, 3);
    priceGrid->addWidget(new QLabel(QStringLiteral("零售折扣："), prices), 1, 0);
    priceGrid->addWidget(AdvEdit3, 1, 1);
    priceGrid->addWidget(SelectionNote(QStringLiteral("非会员最终售价=零售价格*零售折扣"), prices), 1, 2, 1, 2);
    priceGrid->addWidget(CheckBox2, 2, 0, 1, 4);

    auto* special = new QGroupBox(QStringLiteral("特价商品"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("启用特价商品"), special);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    AdvEdit4 = NumberBox(special, "AdvEdit4", 2, QStringLiteral("0.00"));
    AdvEdit5 = NumberBox(special, "AdvEdit5", 2, QStringLiteral("0.00"));
    const auto radio = [](QWidget* parent, const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), parent);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    // Comes before the grid is filled because ModeRow and Notebook1 are placed in it below.
    BuildPeriod(special, Look::Annotated);
    auto* specialGrid = new QGridLayout(special);
    specialGrid->addWidget(CheckBox1, 0, 0, 1, 4);
    specialGrid->addWidget(new QLabel(QStringLiteral("普通特价："), special), 1, 0);
    specialGrid->addWidget(AdvEdit4, 1, 1);
    specialGrid->addWidget(new QLabel(QStringLiteral("会员特价："), special), 1, 2);
    specialGrid->addWidget(AdvEdit5, 1, 3);
    specialGrid->addWidget(SelectionNote(QStringLiteral("启用特价商品时非会员使用普通特价，会员使用会员特价，零售折扣不再起作用。"), special, true), 2, 0, 1, 4);
    specialGrid->addWidget(ModeRow, 3, 0, 1, 4);
    specialGrid->addWidget(Notebook1, 4, 0, 1, 4);

    auto* scheme = new QGroupBox(QStringLiteral("会员折扣方案"), this);
    RadioButton4 = radio(scheme, "RadioButton4", "按折扣率最低方式");
    RadioButton5 = radio(scheme, "RadioButton5", "按折上折方式");
    // Default until ShowProduct selects one from zsz_zt. Radio buttons exclude each other within
    // one parent widget, so these two, in their own group box, do not disturb those of the period.
    RadioButton4->setChecked(true);
    auto* schemeLayout = new QVBoxLayout(scheme);
    schemeLayout->addWidget(RadioButton4);
    schemeLayout->addWidget(SelectionNote(QStringLiteral("会员折扣与零售折扣比较，最低的折扣率乘以会员售价为该会员的最终售价。"), scheme, true));
    schemeLayout->addWidget(RadioButton5);
    schemeLayout->addWidget(SelectionNote(QStringLiteral("会员折扣乘以零售折扣乘以会员售价为该会员的最终售价。"), scheme, true));

    auto* levels = new QGroupBox(QStringLiteral("会员等级分类优惠"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("启用会员等级分类优惠方案"), levels);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox4 = new QCheckBox(QStringLiteral("该设置应用于该类别中的所有商品"), levels);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    DBGridEh1 = new TDBGridEh(levels);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(1);
    DBGridEh1->SetDataSet(&CDS_Hydj);
    DBGridEh1->AddColumn(QStringLiteral("hylb"), QStringLiteral("会员类型名称"), 100).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("dj"), QStringLiteral("原始售价"), 72).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("dzl"), QStringLiteral("优惠折扣"), 72).SetDecimals(3);
    DBGridEh1->AddColumn(QStringLiteral("yhdj"), QStringLiteral("优惠单价"), 72).SetReadOnly();
    // The column has to be added first, since its index is looked up by field name.
    DBGridEh1->setItemDelegateForColumn(DBGridEh1->ColumnOfField(QStringLiteral("dzl")), new TEditableRateDelegate(DBGridEh1));
    Button3 = NewButton(levels, QStringLiteral("详细说明"), "Button3");
    Panel_Help = new QGroupBox(levels);
    Panel_Help->setObjectName(QStringLiteral("Panel_Help"));
    Button4 = NewButton(Panel_Help, QStringLiteral("关闭"), "Button4");
    auto* helpLayout = new QVBoxLayout(Panel_Help);
    auto* help = new QLabel(QStringLiteral("说明：按会员等级分类优惠方案是指该等级的会员消费该商品时按设定的"
                                           "“优惠折扣”来消费，不同等级的会员消费该商品可以有不同的折扣。启用"
                                           "会员等级分类优惠后原始的商品折扣和会员折扣将不起作用。"),
                            Panel_Help);
    help->setWordWrap(true);
    helpLayout->addWidget(help);
    helpLayout->addLayout(ButtonRow({Button4}));
    // A hidden widget takes no room in the layout, so the grid has the space until the help is
    // opened.
    Panel_Help->hide();
    auto* levelsLayout = new QVBoxLayout(levels);
    auto* levelsTop = new QHBoxLayout;
    levelsTop->addWidget(CheckBox3);
    levelsTop->addStretch();
    levelsTop->addWidget(Button3);
    levelsLayout->addLayout(levelsTop);
    levelsLayout->addWidget(DBGridEh1, 1);
    levelsLayout->addWidget(SelectionNote(QStringLiteral("在优惠折扣下边的框中直接修改折扣。"), levels));
    levelsLayout->addWidget(CheckBox4);
    levelsLayout->addWidget(Panel_Help);

    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* columns = new QGridLayout;
    columns->addWidget(product, 0, 0);
    columns->addWidget(prices, 1, 0);
    columns->addWidget(special, 2, 0);
    columns->addWidget(scheme, 0, 1);
    columns->addWidget(levels, 1, 1, 2, 1);
    columns->setColumnStretch(0, 1);
    columns->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SelectionNote(QStringLiteral("本价格设置只针对POS销售。"), this));
    layout->addLayout(columns, 1);
    layout->addLayout(ButtonRow({Button1, Button2}));

    connect(CheckBox1, &QCheckBox::toggled, this, &TF_selectcxsp::SpecialToggled);
    // Ticking the box proposes the retail price as the special price, and through the AdvEdit4
    // connection below as the member special price too. Unticking leaves both amounts as they are.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { if (on) AdvEdit4->setText(AdvEdit1->text()); });
    connect(CheckBox3, &QCheckBox::toggled, this, &TF_selectcxsp::MemberTypesToggled);
    connect(AdvEdit1, &QLineEdit::textChanged, this, &TF_selectcxsp::RetailPriceChanged);
    // Works in one direction only: a change to the special price overwrites the member special
    // price, so a different member amount has to be entered after it.
    connect(AdvEdit4, &QLineEdit::textChanged, AdvEdit5, &QLineEdit::setText);
    connect(Button3, &QPushButton::clicked, Panel_Help, &QWidget::show);
    connect(Button4, &QPushButton::clicked, Panel_Help, &QWidget::hide);
    connect(Button1, &QPushButton::clicked, this, &TF_selectcxsp::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1);
    // Opens at 980 by 600 at least, and larger when the contents ask for more room.
    resize(std::max(980, sizeHint().width()), std::max(600, sizeHint().height()));
}

// The amounts are disabled but not cleared. PricePacket sends them in either case, and sptj tells
// whether they apply.
void TF_selectcxsp::SpecialToggled(bool on)
{
    AdvEdit4->setEnabled(on);
    AdvEdit5->setEnabled(on);
    EnablePeriod(on);
}

// Turning the scheme off keeps the rates in the grid, so ticking the box again brings them back
// unchanged.
void TF_selectcxsp::MemberTypesToggled(bool on)
{
    DBGridEh1->setEnabled(on);
    CheckBox4->setEnabled(on);
}

// The member price and the member-type grid follow the retail price.
void TF_selectcxsp::RetailPriceChanged()
{
    // Overwrites the member price on every change, so a member price of its own has to be set
    // after the retail price, as ShowProduct does.
    AdvEdit2->setText(AdvEdit1->text());
    if (CDS_Hydj.IsEmpty()) return;
    const engine::Money retail = engine::Money::fromDouble(NumberOf(AdvEdit1));
    // The loop moves the dataset's cursor, so the current row is remembered and restored.
    // Switching the controls off meanwhile keeps the grid from following each step.
    const int current = CDS_Hydj.CurrentRow();
    CDS_Hydj.DisableControls();
    for (CDS_Hydj.First(); !CDS_Hydj.Eof(); CDS_Hydj.Next()) {
        CDS_Hydj.Edit();
        CDS_Hydj.FieldByName(QStringLiteral("dj")).SetAsMoney(retail);
        // Posting runs the BeforePost rule, which works out the discounted price again: at rate
        // 0.9 a retail change from 10 to 20 moves it from 9 to 18.
        CDS_Hydj.Post();
    }
    CDS_Hydj.MoveTo(current);
    CDS_Hydj.EnableControls();
}

// Fills the form from one product row. The order of the steps matters, because setting the retail
// price, the special-price box or the special price also changes other boxes through signals.
void TF_selectcxsp::ShowProduct(const TClientDataSet& product)
{
    const auto text = [&](const char* field) { return product.FieldByName(QString::fromLatin1(field)).AsString(); };
    const auto number = [&](const char* field) { return product.FieldByName(QString::fromLatin1(field)).AsFloat(); };
    Label_P_ID->setText(text("P_ID"));
    Label_P_Name->setText(text("P_Name"));
    Label_P_Unit->setText(text("P_Unit"));
    Label_Class->setText(text("cx"));
    Label_P_Type->setText(text("P_Type"));
    Label_P_Brand->setText(text("P_Brand"));
    P_Specifications = text("P_Specifications");
    (product.FieldByName(QStringLiteral("zsz_zt")).AsInteger() != 0 ? RadioButton5 : RadioButton4)->setChecked(true);
    AdvEdit1->setText(MoneyText(number("P_RetailPrice")));
    // Set after the retail price, whose change has just copied itself into this box.
    AdvEdit2->setText(MoneyText(number("P_Member_Price")));
    AdvEdit3->setText(RateText(number("dzl")));
    if (product.FieldByName(QStringLiteral("sptj")).AsBoolean()) {
        // Ticking comes before the amounts, and the member amount comes last. With a retail price
        // of 20 and stored special prices of 15 and 12, the two boxes go from 20 and 20 to 15 and
        // 15, and then to 15 and 12. Any other order would lose a stored amount.
        CheckBox1->setChecked(true);
        AdvEdit4->setText(MoneyText(number("tjje")));
        AdvEdit5->setText(MoneyText(number("hytjje")));
        ShowPeriod(product);
    }
    SetClassCaption(CheckBox2, QStringLiteral("该零售折扣应用于"), text("cx"));
    SetClassCaption(CheckBox4, QStringLiteral("该设置应用于"), text("cx"));
    // Comes after the prices because it reads the retail price from AdvEdit1.
    LoadMemberTypes(text("P_ID"));
}

// Gives each member type a line in the grid, with the product's stored rate where there is one and
// 1 otherwise. Both queries run before the grid is emptied, so if either fails the old lines stay.
void TF_selectcxsp::LoadMemberTypes(const QString& productId)
{
    TClientDataSet types, rates;
    if (!Select_SQL(QStringLiteral("select M_T_Name from Member_Type order by id"), types)) return;
    if (!Select_SQL(QStringLiteral("select hylx,p_id,dzl from Member_dzl where P_ID=") + QuotedStr(productId), rates)) return;
    const engine::Money retail = engine::Money::fromDouble(NumberOf(AdvEdit1));
    bool anyRate = false;
    CDS_Hydj.EmptyDataSet();
    for (types.First(); !types.Eof(); types.Next()) {
        const QString name = types.Field(0).AsString();
        double rate = 1.0;
        // Stored rates are matched by the type's name, ignoring case, and not by an id.
        if (rates.Locate(QStringLiteral("hylx"), name, loCaseInsensitive)) {
            rate = rates.FieldByName(QStringLiteral("dzl")).AsFloat();
            anyRate = true;
        }
        CDS_Hydj.Append();
        CDS_Hydj.FieldByName(QStringLiteral("hylb")).SetAsString(name);
        CDS_Hydj.FieldByName(QStringLiteral("dj")).SetAsMoney(retail);
        CDS_Hydj.FieldByName(QStringLiteral("dzl")).SetAsFloat(rate);
        // The discounted price is not set here because BeforePost derives it from dj and dzl.
        CDS_Hydj.Post();
    }
    CDS_Hydj.First();
    // One stored rate is enough to tick the box, even a rate of 1. The toggled signal then enables
    // the grid and CheckBox4.
    CheckBox3->setChecked(anyRate);
}

// Tests only the upper limit. Both special prices are included even when special pricing is off,
// because PricePacket sends them anyway.
bool TF_selectcxsp::CheckAmounts()
{
    const std::pair<QLineEdit*, const char*> amounts[] = {
        {AdvEdit1, "零售价格金额过大，请重新输入！"},
        {AdvEdit2, "会员售价金额过大，请重新输入！"},
        {AdvEdit4, "普通特价金额过大，请重新输入！"},
        {AdvEdit5, "会员特价金额过大，请重新输入！"},
    };
    for (const auto& [box, message] : amounts) {
        if (NumberOf(box) <= kLargestAmount) continue;
        InfoBox(QString::fromUtf8(message));
        box->setFocus();
        return false;
    }
    return true;
}

// An empty retail discount or one above 1 becomes 1; 0 or below (or no number) is refused.
bool TF_selectcxsp::CheckRetailRate()
{
    const QString typed = AdvEdit3->text().trimmed();
    bool ok = typed.isEmpty();
    const double rate = ok ? 1.0 : typed.toDouble(&ok);
    if (!ok || !engine::pricing::rateAccepted(rate)) {
        InfoBox(kRateRefused);
        AdvEdit3->setFocus();
        AdvEdit3->selectAll();
        return false;
    }
    // PricePacket reads the rate from this box, so the capped value has to be written back: 1.2
    // becomes 1.000.
    AdvEdit3->setText(RateText(engine::pricing::storedRate(rate)));
    return true;
}

// The per-type rates in use: one still being typed is posted (and checked) first.
bool TF_selectcxsp::CheckMemberTypeRates()
{
    // Posting a refused rate throws from BeforePost. Catching it here turns it into a message and
    // keeps the exception from leaving the click handler.
    try {
        CDS_Hydj.CheckBrowseMode();
    } catch (const EDatabaseError& refused) {
        InfoBox(refused.text());
        DBGridEh1->setFocus();
        return false;
    }
    return true;
}

// The checks run before the packets are built, and CheckRetailRate also rewrites the box that
// PricePacket reads. The period and the member rates are checked only when their box is ticked.
void TF_selectcxsp::Button1Click()
{
    if (!CheckAmounts() || !CheckRetailRate()) return;
    if (CheckBox1->isChecked() && !CheckPeriod()) return;
    if (CheckBox3->isChecked() && !CheckMemberTypeRates()) return;
    const OleVariant price = OleVariant::ofPacket(PricePacket());
    const OleVariant types = OleVariant::ofPacket(MemberTypePacket());
    // If the save does not succeed the dialog stays open and keeps its entries.
    if (SaveThroughServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_cxsptj(Client_Database, message, price, types);
        }))
        accept();
}

// Builds a single row with the fields set up by Create_CDS_Pltj, read straight from the controls
// without any check. The product id comes from the label that ShowProduct filled, so a product
// must have been shown before saving.
engine::Packet TF_selectcxsp::PricePacket() const
{
    TClientDataSet cds;
    Create_CDS_Pltj(cds);
    const bool special = CheckBox1->isChecked();
    const auto set = [&](const char* field) { return cds.FieldByName(QString::fromLatin1(field)); };
    const auto money = [](const QLineEdit* box) { return engine::Money::fromDouble(NumberOf(box)); };
    cds.Append();
    set("dzl").SetAsFloat(NumberOf(AdvEdit3));
    set("sptj").SetAsBoolean(special);
    set("tjje").SetAsMoney(money(AdvEdit4));
    set("hytjje").SetAsMoney(money(AdvEdit5));
    // Called between Append and Post because it adds the period to the row being built.
    StorePeriod(cds, special);
    set("dxzk").SetAsBoolean(false);
    set("Chain_ID").SetAsString(Chain_ID);
    set("u_name").SetAsString(U_Name);
    set("P_RetailPrice").SetAsMoney(money(AdvEdit1));
    set("P_Member_Price").SetAsMoney(money(AdvEdit2));
    set("zsz_zt").SetAsInteger(RadioButton5->isChecked() ? 1 : 0);
    set("hydjyh").SetAsBoolean(CheckBox3->isChecked());
    set("hydjyh_splx").SetAsBoolean(CheckBox4->isChecked());
    set("lbtj").SetAsBoolean(CheckBox2->isChecked());
    set("P_Specifications").SetAsString(P_Specifications);
    set("p_id").SetAsString(Label_P_ID->text());
    cds.Post();
    return cds.data();
}

// Packs every member type with its rate even when CheckBox3 is unticked; hydjyh in the price
// packet tells whether the scheme is on. The pending edit is posted first so that the packet
// contains it.
engine::Packet TF_selectcxsp::MemberTypePacket()
{
    CDS_Hydj.CheckBrowseMode();
    return CDS_Hydj.data();
}

/*
 * Edits one buy-and-get-gifts scheme in a dialog and hands it to the server as two packets, a
 * one-row header and the gift lines. Products enter through one lookup panel, whose Taken signal
 * fills either the bought product or the gift; buyId_ and giftId_, not the text in the boxes,
 * decide which product is saved. Gift lines collect in the in-memory CDS_Zsmx, which the grid
 * edits directly, so a pending grid edit has to be posted before the lines are counted, summed or
 * sent. ShowScheme loads an existing scheme first, and a successful save either closes the dialog
 * or clears it for another.
 */
#include "backoffice/promotions/f_cxfa_set.h"

#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "common/ui/numeric_key_filter.h"
#include "backoffice/promotions/product_lookup_panel.h"
#include "backoffice/promotions/promotion_save.h"
#include "backoffice/promotions/promotion_sql.h"
#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

// Points to the dialog constructed last, and goes back to null when that dialog is destroyed.
TF_cxfa_set* F_cxfa_set = nullptr;

namespace {

// Used to display dates, to parse the first ten characters of stored ones and to write the dates
// sent to the server, so a change here affects all three.
const QString kDay = QStringLiteral("yyyy-MM-dd");
// Starting quantity, put back after a gift is added and when the form is cleared for the next
// scheme.
const QString kOneQuantity = QStringLiteral("1.000");

// The starting text already passes the greater-than-zero checks in AddGift and Button1Click, so a
// user who wants a quantity of one can simply move on.
QLineEdit* QuantityBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(kOneQuantity, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    new TNumericKeyFilter(box, 3);
    return box;
}

QLineEdit* TextBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

TAdvEditBtn* ProductBox(QWidget* parent, const char* name)
{
    auto* box = new TAdvEditBtn(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The labels start empty; the minimum width keeps their columns from collapsing until a product is
// chosen.
QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(90);
    label->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    return label;
}

// For display only. The gift's price is kept separately in giftPrice_, so this text with its unit
// never has to be parsed back.
QString PriceText(engine::Money price) { return QString::fromStdString(price.toString(2)) + QStringLiteral("元"); }

double Quantity(const QLineEdit* box) { return box->text().trimmed().toDouble(); }

// 商品编号 [box] 商品名称 name 单位 unit 零售价 price, on one row of the grid layout.
void AddProductRow(QGridLayout* grid, int row, QWidget* parent, QLineEdit* box, QLabel* name, QLabel* unit, QLabel* price)
{
    // Captions take the even columns and values the odd ones, eight in all, which is why the hint
    // and the grid below span 8 columns.
    grid->addWidget(new QLabel(QStringLiteral("商品编号："), parent), row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("商品名称："), parent), row, 2);
    grid->addWidget(name, row, 3);
    grid->addWidget(new QLabel(QStringLiteral("单位："), parent), row, 4);
    grid->addWidget(unit, row, 5);
    grid->addWidget(new QLabel(QStringLiteral("零售价："), parent), row, 6);
    grid->addWidget(price, row, 7);
}

} // namespace

// The gift dataset gets its fields and is created before BuildLayout binds the grid to it.
// DeclareKeys comes last because it needs the boxes, the save button and the lookup panel that
// BuildLayout creates.
TF_cxfa_set::TF_cxfa_set(QWidget* parent) : QDialog(parent)
{
    F_cxfa_set = this;
    setObjectName(QStringLiteral("F_cxfa_set"));
    setWindowTitle(QStringLiteral("买一送一设置"));
    // These fields are also the layout of the lines packet, since Button1Click sends
    // CDS_Zsmx.data() as it stands; renaming one changes what the server receives.
    CDS_Zsmx.AddFieldDef(QStringLiteral("p_id"), engine::FieldType::String, 50);
    CDS_Zsmx.AddFieldDef(QStringLiteral("p_name"), engine::FieldType::String, 100);
    CDS_Zsmx.AddFieldDef(QStringLiteral("dw"), engine::FieldType::String, 20);
    CDS_Zsmx.AddFieldDef(QStringLiteral("gg"), engine::FieldType::String, 50);
    CDS_Zsmx.AddFieldDef(QStringLiteral("sj"), engine::FieldType::Money);
    CDS_Zsmx.AddFieldDef(QStringLiteral("zssl"), engine::FieldType::Float);
    CDS_Zsmx.AddFieldDef(QStringLiteral("bz"), engine::FieldType::String, 200);
    CDS_Zsmx.CreateDataSet();
    BuildLayout();
    SetDBGrid(this);
    DBGridEh1->SetEditing(true);
    DeclareKeys();
}

TF_cxfa_set::~TF_cxfa_set()
{
    // A newer dialog may have taken over the global in the meantime, and its pointer must survive
    // this one's destruction.
    if (F_cxfa_set == this) F_cxfa_set = nullptr;
}

// Builds the bought group, the gift group and the bottom row, then connects the signals once both
// ends of each connection exist. Widgets are created with a Qt parent and nested layouts get one
// when they are added, so nothing here needs an explicit delete.
void TF_cxfa_set::BuildLayout()
{
    auto* bought = new QGroupBox(QStringLiteral("选要择购买的商品"), this);
    AdvEdit1 = ProductBox(bought, "AdvEdit1");
    Label_Name1 = ValueLabel(bought, "Label_Name1");
    Label_Unit1 = ValueLabel(bought, "Label_Unit1");
    Label_Price1 = ValueLabel(bought, "Label_Price1");
    AdvEdit2 = QuantityBox(bought, "AdvEdit2");
    CheckBox1 = new QCheckBox(QStringLiteral("有效日期"), bought);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), bought);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(QDate::currentDate(), bought);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(kDay);
        d->setCalendarPopup(true);
        // Matches the unticked CheckBox1. The toggled signal fires only on a change, so it cannot
        // set this first state.
        d->setEnabled(false);
    }
    CheckBox2 = new QCheckBox(QStringLiteral("是否启用"), bought);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // A new scheme starts enabled; for an existing one ShowScheme replaces this with the stored
    // state.
    CheckBox2->setChecked(true);
    AdvEdit3 = TextBox(bought, "AdvEdit3");
    auto* boughtGrid = new QGridLayout(bought);
    auto* hint = new QLabel(QStringLiteral("请选择要购买的商品，并输入购买数量、有效日期、是否启用、备注信息。"), bought);
    boughtGrid->addWidget(hint, 0, 0, 1, 8);
    AddProductRow(boughtGrid, 1, bought, AdvEdit1, Label_Name1, Label_Unit1, Label_Price1);
    boughtGrid->addWidget(new QLabel(QStringLiteral("购买数量："), bought), 2, 0);
    boughtGrid->addWidget(AdvEdit2, 2, 1);
    auto* validity = new QHBoxLayout;
    validity->addWidget(CheckBox1);
    validity->addWidget(DateTimePicker1);
    validity->addWidget(new QLabel(QStringLiteral("至"), bought));
    validity->addWidget(DateTimePicker2);
    validity->addSpacing(12);
    validity->addWidget(CheckBox2);
    validity->addStretch();
    boughtGrid->addLayout(validity, 2, 2, 1, 6);
    boughtGrid->addWidget(new QLabel(QStringLiteral("备注信息："), bought), 3, 0);
    boughtGrid->addWidget(AdvEdit3, 3, 1, 1, 7);
    boughtGrid->setColumnStretch(3, 1);

    auto* gifts = new QGroupBox(QStringLiteral("选择要赠送的商品"), this);
    AdvEdit4 = ProductBox(gifts, "AdvEdit4");
    Label_Name2 = ValueLabel(gifts, "Label_Name2");
    Label_Unit2 = ValueLabel(gifts, "Label_Unit2");
    Label_Price2 = ValueLabel(gifts, "Label_Price2");
    AdvEdit5 = QuantityBox(gifts, "AdvEdit5");
    AdvEdit6 = TextBox(gifts, "AdvEdit6");
    Button3 = NewButton(gifts, QStringLiteral("添加"), "Button3");
    Button4 = NewButton(gifts, QStringLiteral("删除"), "Button4");
    DBGridEh1 = new TDBGridEh(gifts);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(1);
    // The grid works on the member dataset itself, so AddGift, DeleteGift and ShowScheme only
    // change the dataset and never touch the grid.
    DBGridEh1->SetDataSet(&CDS_Zsmx);
    DBGridEh1->AddColumn(QStringLiteral("p_id"), QStringLiteral("商品编号"), 90).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("p_name"), QStringLiteral("商品名称"), 160).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("dw"), QStringLiteral("单位"), 50).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("sj"), QStringLiteral("零售价"), 70).SetReadOnly();
    // This column and the remark are the two that accept edits. The footer adds up the same field
    // that Description sums for the header.
    DBGridEh1->AddColumn(QStringLiteral("zssl"), QStringLiteral("赠送数量"), 70).SetDecimals(3).SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn(QStringLiteral("bz"), QStringLiteral("备注"), 160);
    auto* giftGrid = new QGridLayout(gifts);
    AddProductRow(giftGrid, 0, gifts, AdvEdit4, Label_Name2, Label_Unit2, Label_Price2);
    giftGrid->addWidget(new QLabel(QStringLiteral("赠送数量："), gifts), 1, 0);
    giftGrid->addWidget(AdvEdit5, 1, 1);
    giftGrid->addWidget(new QLabel(QStringLiteral("备注信息："), gifts), 1, 2);
    auto* giftNote = new QHBoxLayout;
    giftNote->addWidget(AdvEdit6, 1);
    giftNote->addWidget(Button3);
    giftNote->addWidget(Button4);
    giftGrid->addLayout(giftNote, 1, 3, 1, 5);
    giftGrid->addWidget(DBGridEh1, 2, 0, 1, 8);
    giftGrid->addWidget(new QLabel(QStringLiteral("修改信息时可以直接在表格中修改。"), gifts), 3, 0, 1, 8);
    giftGrid->setColumnStretch(3, 1);
    giftGrid->setRowStretch(2, 1);

    CheckBox3 = new QCheckBox(QStringLiteral("保存后继续添加"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox3);
    bottom->addLayout(ButtonRow({Button1, Button2}), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bought);
    layout->addWidget(gifts, 1);
    layout->addLayout(bottom);
    // The panel is not added to a layout, so the layouts here leave its size and position alone.
    // It serves both product boxes, and each call names the box it works for.
    Panel_Select = new TProductLookupPanel(this);
    resize(820, 560);

    connect(CheckBox1, &QCheckBox::toggled, DateTimePicker1, &QWidget::setEnabled);
    connect(CheckBox1, &QCheckBox::toggled, DateTimePicker2, &QWidget::setEnabled);
    connect(AdvEdit1, &TAdvEditBtn::ClickBtn, this, [this] { Panel_Select->OpenFor(AdvEdit1); });
    connect(AdvEdit4, &TAdvEditBtn::ClickBtn, this, [this] { Panel_Select->OpenFor(AdvEdit4); });
    // A product is only chosen through the lookup: typing in the box forgets the one taken before.
    connect(AdvEdit1, &QLineEdit::textEdited, this, &TF_cxfa_set::ClearBought);
    // Only the id and the labels are dropped, because clearing the box would wipe what the user is
    // typing. The old giftPrice_ can stay: AddGift stops while giftId_ is empty, and the next
    // product taken overwrites the price.
    connect(AdvEdit4, &QLineEdit::textEdited, this, [this] {
        giftId_.clear();
        for (QLabel* l : {Label_Name2, Label_Unit2, Label_Price2}) l->clear();
    });
    connect(Panel_Select, &TProductLookupPanel::Taken, this, &TF_cxfa_set::ProductTaken);
    connect(Button3, &QPushButton::clicked, this, &TF_cxfa_set::AddGift);
    connect(Button4, &QPushButton::clicked, this, &TF_cxfa_set::DeleteGift);
    connect(Button1, &QPushButton::clicked, this, &TF_cxfa_set::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Makes the form usable by keyboard alone. Enter in a product box runs the lookup, a taken product
// moves the focus to its quantity, and Enter there goes on to the remark. Enter in the gift's
// remark adds the line, after which AddGift returns to the gift box for the next one.
void TF_cxfa_set::DeclareKeys()
{
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1)
        .onEnter(AdvEdit1, [this] { Panel_Select->LookUp(AdvEdit1); })
        .onEnter(AdvEdit4, [this] { Panel_Select->LookUp(AdvEdit4); })
        .onEnter(AdvEdit2, [this] { AdvEdit3->setFocus(); })
        .onEnter(AdvEdit5, [this] { AdvEdit6->setFocus(); })
        .onEnter(AdvEdit6, [this] { AddGift(); });
    Panel_Select->BindKeys(*keys, {AdvEdit1, AdvEdit4});
}

// Runs when the panel reports a chosen product and copies the panel's current row to the side that
// asked for it. Any box other than AdvEdit1 is taken to be the gift.
void TF_cxfa_set::ProductTaken(QLineEdit* box)
{
    const TClientDataSet& row = Panel_Select->CDS_Select;
    const QString id = row.FieldByName(QStringLiteral("p_id")).AsString();
    const engine::Money price = row.FieldByName(QStringLiteral("P_RetailPrice")).AsMoney();
    const bool forBought = box == AdvEdit1;
    // setText does not raise textEdited, so writing the id here does not trigger the handlers that
    // forget the chosen product.
    box->setText(id);
    (forBought ? Label_Name1 : Label_Name2)->setText(row.FieldByName(QStringLiteral("p_name")).AsString());
    (forBought ? Label_Unit1 : Label_Unit2)->setText(row.FieldByName(QStringLiteral("P_Unit")).AsString());
    (forBought ? Label_Price1 : Label_Price2)->setText(PriceText(price));
    if (forBought) {
        buyId_ = id;
        AdvEdit2->setFocus();
        // With the text selected, typing a number replaces the old quantity instead of adding to
        // it.
        AdvEdit2->selectAll();
    } else {
        giftId_ = id;
        // Kept as Money for the gift line. The bought product needs no such copy because the
        // header packet carries no price.
        giftPrice_ = price;
        AdvEdit5->setFocus();
        AdvEdit5->selectAll();
    }
}

// Called for typing in AdvEdit1 and by ClearForNext. It leaves the box text alone; the empty
// buyId_ is what makes Button1Click refuse to save.
void TF_cxfa_set::ClearBought()
{
    buyId_.clear();
    for (QLabel* l : {Label_Name1, Label_Unit1, Label_Price1}) l->clear();
}

// Resets the whole gift entry, including the box text that the textEdited handler has to keep.
// Lines already in CDS_Zsmx are not affected.
void TF_cxfa_set::ClearGift()
{
    giftId_.clear();
    giftPrice_ = {};
    AdvEdit4->clear();
    for (QLabel* l : {Label_Name2, Label_Unit2, Label_Price2}) l->clear();
    AdvEdit5->setText(kOneQuantity);
    AdvEdit6->clear();
}

// Loads an existing scheme. Its id goes into cxfa_id and from there into the header packet. The
// gift lines are copied into CDS_Zsmx, so edits stay inside the dialog until they are saved. The
// caller's gifts dataset is not const because the loop moves its cursor, which ends up past the
// last row.
void TF_cxfa_set::ShowScheme(const TClientDataSet& scheme, TClientDataSet& gifts)
{
    const auto text = [&](const char* field) { return scheme.FieldByName(QString::fromLatin1(field)).AsString(); };
    cxfa_id = text("id");
    // Set directly because this product did not come through the lookup; without it Button1Click
    // would report that no product is chosen.
    buyId_ = text("p_id");
    AdvEdit1->setText(buyId_);
    Label_Name1->setText(text("p_name"));
    Label_Unit1->setText(text("P_Unit"));
    Label_Price1->setText(PriceText(scheme.FieldByName(QStringLiteral("P_RetailPrice")).AsMoney()));
    AdvEdit2->setText(QString::number(scheme.FieldByName(QStringLiteral("xssl")).AsFloat(), 'f', 3));
    // The start date alone decides whether the scheme has a validity period. When it is empty the
    // box is unticked and both date fields keep the values they had.
    const QString from = text("ksrq");
    CheckBox1->setChecked(!from.isEmpty());
    if (!from.isEmpty()) {
        // Taking ten characters leaves just the yyyy-MM-dd part; a time behind it would make
        // fromString fail against kDay.
        DateTimePicker1->setDate(QDate::fromString(from.left(10), kDay));
        DateTimePicker2->setDate(QDate::fromString(text("jzrq").left(10), kDay));
    }
    CheckBox2->setChecked(scheme.FieldByName(QStringLiteral("zt")).AsBoolean());
    AdvEdit3->setText(text("bz"));
    // Lines from an earlier call or typed by the user go first, so that the loop does not add to
    // them.
    CDS_Zsmx.EmptyDataSet();
    for (gifts.First(); !gifts.Eof(); gifts.Next()) {
        const auto from = [&](const char* field) { return gifts.FieldByName(QString::fromLatin1(field)); };
        CDS_Zsmx.Append();
        CDS_Zsmx.FieldByName(QStringLiteral("p_id")).SetAsString(from("p_id").AsString());
        CDS_Zsmx.FieldByName(QStringLiteral("p_name")).SetAsString(from("p_name").AsString());
        // The two sides name these fields differently: P_Unit becomes dw and P_RetailPrice becomes
        // sj.
        CDS_Zsmx.FieldByName(QStringLiteral("dw")).SetAsString(from("P_Unit").AsString());
        CDS_Zsmx.FieldByName(QStringLiteral("sj")).SetAsMoney(from("P_RetailPrice").AsMoney());
        CDS_Zsmx.FieldByName(QStringLiteral("zssl")).SetAsFloat(from("zssl").AsFloat());
        CDS_Zsmx.FieldByName(QStringLiteral("bz")).SetAsString(from("bz").AsString());
        CDS_Zsmx.Post();
    }
    // Appending leaves the cursor on the last line; this puts the grid back at the top.
    CDS_Zsmx.First();
    // Changing a scheme ends with its save. Hiding the box is not enough, since a hidden box that
    // is ticked still reads as checked and Button1Click would clear the form instead of closing
    // it.
    CheckBox3->setChecked(false);
    CheckBox3->hide();
}

// Turns the gift entry into a new line of CDS_Zsmx. A refused entry leaves the list unchanged and
// puts the focus on the box to correct. Lines are not merged, so adding the same product twice
// gives two lines, and both count in the total.
void TF_cxfa_set::AddGift()
{
    if (giftId_.isEmpty()) {
        InfoBox(QStringLiteral("请选择赠送的商品！"));
        AdvEdit4->setFocus();
        return;
    }
    const double quantity = Quantity(AdvEdit5);
    // Written as a negated comparison so that NaN is refused too; a test for quantity <= 0 would
    // let it through.
    if (!(quantity > 0)) {
        InfoBox(QStringLiteral("请输入正确的赠送数量！"));
        AdvEdit5->setFocus();
        AdvEdit5->selectAll();
        return;
    }
    CDS_Zsmx.Append();
    CDS_Zsmx.FieldByName(QStringLiteral("p_id")).SetAsString(giftId_);
    // Name and unit can be read from the labels because typing in the box clears them together
    // with giftId_, so they belong to the same product.
    CDS_Zsmx.FieldByName(QStringLiteral("p_name")).SetAsString(Label_Name2->text());
    CDS_Zsmx.FieldByName(QStringLiteral("dw")).SetAsString(Label_Unit2->text());
    CDS_Zsmx.FieldByName(QStringLiteral("gg")).SetAsString(QString());
    CDS_Zsmx.FieldByName(QStringLiteral("sj")).SetAsMoney(giftPrice_);
    CDS_Zsmx.FieldByName(QStringLiteral("zssl")).SetAsFloat(quantity);
    CDS_Zsmx.FieldByName(QStringLiteral("bz")).SetAsString(AdvEdit6->text());
    CDS_Zsmx.Post();
    // Comes after the post because it empties the id, labels and boxes the line was read from.
    ClearGift();
    AdvEdit4->setFocus();
}

// Removes the grid's current line without asking. With an empty list there is no current line, so
// the button does nothing.
void TF_cxfa_set::DeleteGift()
{
    if (CDS_Zsmx.Active() && !CDS_Zsmx.IsEmpty()) CDS_Zsmx.Delete();
}

// Describes the offer from the bought quantity and the total of all gift quantities. Buying 2 with
// gift lines of 1 and 0.5 passes 2 and 1.5 to GiftDescription, however many different products the
// gifts are.
QString TF_cxfa_set::Description()
{
    // Posts a quantity still being edited in the grid, which the sum would otherwise miss.
    CDS_Zsmx.CheckBrowseMode();
    return GiftDescription(Quantity(AdvEdit2), CDS_Zsmx.Sum(QStringLiteral("zssl")));
}

// Packs the form into a one-row dataset. It reads the controls as they stand and checks nothing,
// so Button1Click has to validate them first.
engine::Packet TF_cxfa_set::HeaderPacket()
{
    TClientDataSet head;
    const struct {
        const char* name;
        engine::FieldType type;
        int size;
    } fields[] = {{"id", engine::FieldType::String, 50},    {"p_id", engine::FieldType::String, 500},
                  {"yxq", engine::FieldType::Boolean, 0},   {"rq1", engine::FieldType::String, 20},
                  {"rq2", engine::FieldType::String, 20},   {"qy", engine::FieldType::Boolean, 0},
                  {"cxfs", engine::FieldType::String, 50},  {"msl", engine::FieldType::Float, 0},
                  {"u_name", engine::FieldType::String, 50}, {"bz", engine::FieldType::String, 100}};
    for (const auto& f : fields) head.AddFieldDef(QString::fromLatin1(f.name), f.type, f.size);
    head.CreateDataSet();
    head.Append();
    head.FieldByName(QStringLiteral("id")).SetAsString(cxfa_id);
    head.FieldByName(QStringLiteral("p_id")).SetAsString(buyId_);
    head.FieldByName(QStringLiteral("yxq")).SetAsBoolean(CheckBox1->isChecked());
    // Both dates are filled in even when the period is off, so yxq alone tells whether they count.
    head.FieldByName(QStringLiteral("rq1")).SetAsString(DateTimePicker1->date().toString(kDay));
    head.FieldByName(QStringLiteral("rq2")).SetAsString(DateTimePicker2->date().toString(kDay));
    head.FieldByName(QStringLiteral("qy")).SetAsBoolean(CheckBox2->isChecked());
    head.FieldByName(QStringLiteral("cxfs")).SetAsString(Description());
    head.FieldByName(QStringLiteral("msl")).SetAsFloat(Quantity(AdvEdit2));
    head.FieldByName(QStringLiteral("u_name")).SetAsString(U_Name);
    head.FieldByName(QStringLiteral("bz")).SetAsString(AdvEdit3->text());
    head.Post();
    return head.data();
}

// Checks the form from top to bottom and stops at the first failure, with the focus on the control
// to correct. No packet is built until every check has passed.
void TF_cxfa_set::Button1Click()
{
    if (buyId_.isEmpty()) {
        InfoBox(QStringLiteral("请选择要购买的商品！"));
        AdvEdit1->setFocus();
        return;
    }
    if (!(Quantity(AdvEdit2) > 0)) {
        InfoBox(QStringLiteral("请输入正确的购买数量！"));
        AdvEdit2->setFocus();
        AdvEdit2->selectAll();
        return;
    }
    // Posts the line being edited, so that the empty test, the loop and the packet all see the
    // same data.
    CDS_Zsmx.CheckBrowseMode();
    if (CDS_Zsmx.IsEmpty()) {
        InfoBox(QStringLiteral("请选择要赠送的商品！"));
        AdvEdit4->setFocus();
        return;
    }
    // A quantity changed in the grid is checked like one typed in the box.
    for (CDS_Zsmx.First(); !CDS_Zsmx.Eof(); CDS_Zsmx.Next()) {
        if (CDS_Zsmx.FieldByName(QStringLiteral("zssl")).AsFloat() > 0) continue;
        // The loop stops on the refused line, and since the grid shows this same dataset, that
        // line is the current one when the grid gets the focus.
        InfoBox(QStringLiteral("请输入正确的赠送数量！"));
        DBGridEh1->setFocus();
        return;
    }
    const OleVariant head = OleVariant::ofPacket(HeaderPacket());
    const OleVariant lines = OleVariant::ofPacket(CDS_Zsmx.data());
    // When the save does not succeed the dialog stays open with all entries in place, so the user
    // can correct them or try again.
    if (!SaveThroughServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_cxfa_m1s1(Client_Database, message, head, lines);
        }))
        return;
    if (CheckBox3->isChecked()) ClearForNext();
    else accept();
}

// Prepares the form for another new scheme; emptying cxfa_id keeps the next save from carrying the
// id of an earlier one. CheckBox3 stays ticked, so the series goes on until the user unticks it or
// leaves. The two dates and CheckBox2 also keep their values.
void TF_cxfa_set::ClearForNext()
{
    cxfa_id.clear();
    AdvEdit1->clear();
    // Needed besides clearing the box, because clear() does not raise textEdited and buyId_ would
    // keep the product just saved.
    ClearBought();
    AdvEdit2->setText(kOneQuantity);
    CheckBox1->setChecked(true);
    AdvEdit3->clear();
    // Resets only the entry row; the lines already added are emptied by the next statement.
    ClearGift();
    CDS_Zsmx.EmptyDataSet();
    AdvEdit1->setFocus();
}

/*
 * Runs the dialog that adds or changes one product, with its fields spread over six tab pages. The
 * constructor builds the pages, fills the lists and connects the dependent fields last, so that
 * filling them sets off no handler. For a change, ShowProduct loads an existing row and hides the
 * opening stock; an addition starts from the defaults. CheckFields has to come before
 * RecordPacket, because its last step leaves in openingExpiry_ the expiry that the packet carries.
 * The picture travels apart from the record: SetPicture keeps the bytes and raises
 * pictureChanged_, and AfterStore sends them in a call of their own.
 */
#include "backoffice/masterdata/products/f_part_basic.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/image.h"
#include "backoffice/core/main_window.h"
#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/masterdata/products/f_part.h"
#include "backoffice/masterdata/products/f_unit.h"
#include "common/ui/numeric_key_filter.h"
#include "backoffice/masterdata/forms/record_form_layout.h"
#include "common/calendar/pinyin_index.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/catalogue_gateway.h"
#include "common/net/server_gateway.h"
#include "common/stock/batch_product_group.h"
#include "common/stock/f_yxq.h"
#include "common/ui/dialogs.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/stock/stock_readers.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The dialog built last, or null once that one is destroyed; the constructor and destructor keep
// it.
TF_PartBasic* F_PartBasic = nullptr;

namespace {

// The limit itself still passes in CheckPrices; a price is refused when it is above this.
constexpr double kLargestPrice = 999999999;
// Indexed by the shelf-life kind, which is also the index in AdvComboBox5. The order here, the
// items of that combo and the sl constants have to agree, with the empty text standing for slNone.
const QString kShelfUnits[] = {QString(), QStringLiteral("天"), QStringLiteral("月"), QStringLiteral("年")};

// The box's text when it is a number, else "0" (a lone sign or point left by the operator).
QString NumberText(const QLineEdit* box)
{
    // Only the success flag matters here. The typed text is returned, not the converted number, so
    // its decimals reach the packet exactly as entered.
    bool ok = false;
    box->text().trimmed().toDouble(&ok);
    return ok ? box->text().trimmed() : QStringLiteral("0");
}

// Empty or unreadable text counts as 0, so callers need no test of their own before comparing.
double NumberOf(const QLineEdit* box) { return NumberText(box).toDouble(); }

// Fixed notation, so a large amount never shows an exponent: 12.5 with 2 decimals gives "12.50".
QString Amount(double value, int decimals) { return QString::number(value, 'f', decimals); }

// Filling an empty combo makes Qt select its first item. The index is therefore set back to -1 and
// the edit text emptied, so that a new product does not start with a specification or unit nobody
// chose.
void SetItems(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
}

} // namespace

// These texts are data as well as captions: RecordPacket stores the chosen one in P_Costing,
// ShowProduct finds it again by exact match, and CheckFields compares with the second one. The
// first is the default for a new product.
QStringList CostingMethodNames()
{
    return {QStringLiteral("加权平均法"), QStringLiteral("先进先出法"), QStringLiteral("手工指定法")};
}

// Shelf life is stored in days, with a month counted as 30 and a year as 365: 6 months become 180
// and 2 years 730. An unknown unit, or none, gives 0.
int ShelfLifeInDays(int number, int unit)
{
    switch (unit) {
    case slDays: return number;
    case slMonths: return number * 30;
    case slYears: return number * 365;
    default: return 0;
    }
}

// The reverse of ShelfLifeInDays, used to show a stored product. Whole division brings back 6 from
// 180 days in months, exact for values made with the same unit; 100 days shown as months would
// give 3. The factors in both functions have to change together.
int ShelfLifeNumber(int days, int unit)
{
    switch (unit) {
    case slDays: return days;
    case slMonths: return days / 30;
    case slYears: return days / 365;
    default: return 0;
    }
}

TF_PartBasic::TF_PartBasic(QWidget* parent)
    : TRecordEditDialog(QStringLiteral("F_PartBasic"), QStringLiteral("添加商品信息"), parent)
{
    // Set at the start, so code running during construction already finds the dialog through the
    // global pointer.
    F_PartBasic = this;
    CDS_Tm = new TClientDataSet(this);
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    const char* pages[] = {"基本信息", "价格信息", "辅助单位", "提成设置", "使用条码库", "商品照片"};
    QWidget* page[6];
    // The page index is relied on elsewhere: the checks switch to 0 for basic fields, 1 for prices
    // and 2 for the auxiliary unit before they refuse a field. Moving a page means changing those
    // numbers too.
    for (int i = 0; i < 6; ++i) {
        page[i] = new QWidget(RzPageControl1);
        page[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        RzPageControl1->addTab(page[i], QString::fromUtf8(pages[i]));
    }
    BuildBasicPage(page[0]);
    BuildPricePage(page[1]);
    BuildAuxiliaryPage(page[2]);
    BuildCommissionPage(page[3]);
    BuildCataloguePage(page[4]);
    BuildPicturePage(page[5]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox3);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addLayout(bottom);
    // The bottom row was made first (by the base dialog) but comes last in the tab and Enter order.
    QWidget::setTabOrder(Button5, CheckBox3);
    // Continues the chain begun at the last picture button: CheckBox3, then Button1, then Button2.
    QWidget::setTabOrder(CheckBox3, Button1);
    QWidget::setTabOrder(Button1, Button2);

    // Can only be made after BuildBasicPage, which creates AdvEditBtn1. The panel works on that
    // box and on LbID, the class code that CheckFields tests and RecordPacket stores.
    Panel_Tree = new TClassChooserPanel(this, AdvEditBtn1, LbID);
    RzTreeView1 = Panel_Tree->RzTreeView1;
    BitBtn3 = new QPushButton(QStringLiteral("编辑"), Panel_Tree);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    Panel_Tree->Layout()->addWidget(BitBtn3);
    // Works on the dialog's own copy of the class tree. The changes reach the trees of the other
    // screens when the dialog closes, in done().
    TreeEditor = new TClassTreeEditor(RzTreeView1, TClassTreeKind::ProductClasses, this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("增加子类型"), TreeEditor, [this] { TreeEditor->AddChild(); });
    PopupMenu1->addAction(QStringLiteral("修改类型"), TreeEditor, [this] { TreeEditor->BeginRename(); });
    PopupMenu1->addAction(QStringLiteral("删除类型"), TreeEditor, [this] { TreeEditor->DeleteSelected(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { PopupMenu1->popup(BitBtn3->mapToGlobal(QPoint(0, BitBtn3->height()))); });
    connect(AdvEditBtn1, &TAdvEditBtn::ClickBtn, Panel_Tree, &TClassChooserPanel::Open);

    // The lists offered, from the cached lists; the warehouse from the operator's warehouses.
    SetItems(AdvComboBox1, Type_List);
    // The main unit and the auxiliary unit offer the same list of units; OpenListEditor links both
    // combos to the unit page for the same reason.
    SetItems(AdvComboBox2, Brand_List);
    SetItems(AdvComboBox6, hjwz_List);
    SetItems(AdvComboBox3, Unit_List);
    SetItems(AdvComboBox8, Unit_List);
    SetItems(AdvComboBox7, Ware_Name);
    // With no warehouse at all the combo stays empty, and CheckFields then refuses an opening
    // quantity.
    if (AdvComboBox7->count() > 0) AdvComboBox7->setCurrentIndex(0);
    AdvComboBox4->addItems(CostingMethodNames());
    AdvComboBox4->setCurrentIndex(0);

    // Comes after the lists and defaults are set, so none of those assignments runs a handler. The
    // three state methods called below then bring the enabled boxes and captions in line with the
    // defaults. StockKindChanged needs no call, as the stock box starts enabled and RadioButton1
    // starts checked.
    ConnectCoupledFields();
    // Needs Panel_Tree, whose keys are bound in the same map.
    DeclareKeys();
    ShelfKindChanged();
    CommissionChanged();
    ClassTextChanged();
    resize(620, 520);
    FinishCreation();
}

TF_PartBasic::~TF_PartBasic()
{
    // Another dialog may have taken over the pointer in the meantime; it is cleared only while it
    // still points here.
    if (F_PartBasic == this) F_PartBasic = nullptr;
}

void TF_PartBasic::BuildBasicPage(QWidget* page)
{
    TRecordFormLayout form(this, page);
    AdvEdit1 = form.Edit("AdvEdit1", QStringLiteral("商品编码："));
    AdvEdit2 = form.Edit("AdvEdit2", QStringLiteral("商品名称："));
    AdvComboBox1 = form.Combo("AdvComboBox1", QStringLiteral("规    格："), true);
    SpeedButton1 = form.ButtonBeside(AdvComboBox1, "SpeedButton1", QStringLiteral("…"), QStringLiteral("编辑规格"));
    AdvEditBtn1 = form.EditBtn("AdvEditBtn1", QStringLiteral("商品类型："));
    AdvEdit3 = form.Edit("AdvEdit3", QStringLiteral("名称简码："));
    AdvComboBox2 = form.Combo("AdvComboBox2", QStringLiteral("型    号："), true);
    SpeedButton2 = form.ButtonBeside(AdvComboBox2, "SpeedButton2", QStringLiteral("…"), QStringLiteral("编辑型号"));
    AdvComboBox3 = form.Combo("AdvComboBox3", QStringLiteral("主单位："), true);
    SpeedButton3 = form.ButtonBeside(AdvComboBox3, "SpeedButton3", QStringLiteral("…"), QStringLiteral("编辑单位"));
    AdvEdit4 = form.Edit("AdvEdit4", QStringLiteral("商品条码："));
    AdvComboBox4 = form.Combo("AdvComboBox4", QStringLiteral("成本模式："));
    AdvEdit5 = form.Edit("AdvEdit5", QStringLiteral("库存上限："));
    AdvEdit6 = form.Edit("AdvEdit6", QStringLiteral("库存下限："));
    AdvComboBox5 = form.Combo("AdvComboBox5", QStringLiteral("保质期："));
    AdvComboBox5->addItems({QStringLiteral("无"), QStringLiteral("按天"), QStringLiteral("按月"), QStringLiteral("按年")});
    AdvComboBox5->setCurrentIndex(0);
    // The number and its unit label share one form row, so they sit in a widget of their own.
    // ShelfKindChanged fills the label and enables the number.
    auto* shelf = new QWidget(page);
    AdvEdit7 = new QLineEdit(shelf);
    AdvEdit7->setObjectName(QStringLiteral("AdvEdit7"));
    Label_bzq = new QLabel(shelf);
    Label_bzq->setObjectName(QStringLiteral("Label_bzq"));
    auto* shelfRow = new QHBoxLayout(shelf);
    shelfRow->setContentsMargins(0, 0, 0, 0);
    shelfRow->addWidget(AdvEdit7, 1);
    shelfRow->addWidget(Label_bzq);
    form.Add(shelf, QStringLiteral("保质期时长："));
    AdvEdit8 = form.Edit("AdvEdit8", QStringLiteral("生产地址："), true);
    AdvEdit9 = form.Edit("AdvEdit9", QStringLiteral("备注信息："), true);
    AdvComboBox6 = form.Combo("AdvComboBox6", QStringLiteral("货架位置："), true);
    SpeedButton4 = form.ButtonBeside(AdvComboBox6, "SpeedButton4", QStringLiteral("…"), QStringLiteral("编辑货架位置"));
    CheckBox1 = form.Check("CheckBox1", QStringLiteral("是否禁用"));

    // Radio buttons exclude each other among children of the same parent. This widget keeps the
    // pair a group of its own, apart from anything else on the page.
    auto* kinds = new QWidget(page);
    RadioButton1 = new QRadioButton(QStringLiteral("库存商品"), kinds);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("不计库存"), kinds);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    auto* kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    kindRow->addWidget(RadioButton1);
    kindRow->addWidget(RadioButton2);
    kindRow->addStretch();
    form.Add(kinds, QStringLiteral("商品性质："));

    // The opening stock of a new product. ShowProduct hides this box and StockKindChanged disables
    // it; in either case RecordPacket sends no warehouse and zero quantity and cost.
    GroupBox1 = new QGroupBox(QStringLiteral("库存信息"), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* stock = new QGridLayout(GroupBox1);
    AdvComboBox7 = new QComboBox(GroupBox1);
    AdvComboBox7->setObjectName(QStringLiteral("AdvComboBox7"));
    AdvEdit10 = new QLineEdit(QStringLiteral("0"), GroupBox1);
    AdvEdit10->setObjectName(QStringLiteral("AdvEdit10"));
    AdvEdit11 = new QLineEdit(Amount(0, htxsw), GroupBox1);
    AdvEdit11->setObjectName(QStringLiteral("AdvEdit11"));
    stock->addWidget(new QLabel(QStringLiteral("存放仓库："), GroupBox1), 0, 0);
    stock->addWidget(AdvComboBox7, 0, 1);
    stock->addWidget(new QLabel(QStringLiteral("期初库存："), GroupBox1), 0, 2);
    stock->addWidget(AdvEdit10, 0, 3);
    stock->addWidget(new QLabel(QStringLiteral("成本单价："), GroupBox1), 0, 4);
    stock->addWidget(AdvEdit11, 0, 5);
    // Placed on the next free row of the form's grid, across its four columns.
    form.Grid()->addWidget(GroupBox1, form.Grid()->rowCount(), 0, 1, 4);
    form.Finish({}, {});
    // The rows keep their height on a page made taller by the other pages; the room is left below.
    for (QWidget* row : {shelf, kinds}) row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (auto* rows = qobject_cast<QBoxLayout*>(page->layout())) rows->addStretch(1);

    // The upper limit fits in an int, so the later toInt() calls cannot overflow. An emptied box
    // is read as 0.
    auto* integers = new QIntValidator(0, 999999999, this);
    for (QLineEdit* box : {AdvEdit5, AdvEdit6, AdvEdit7}) {
        box->setValidator(integers);
        box->setText(QStringLiteral("0"));
    }
    // The quantity takes up to three decimals, while the cost follows the decimals in htxsw, like
    // the prices.
    new TNumericKeyFilter(AdvEdit10, 3);
    new TNumericKeyFilter(AdvEdit11, htxsw);
    // Keeps the small buttons out of the tab order, so moving through the fields by keyboard does
    // not stop at them.
    for (auto* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) b->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { OpenListEditor(upType); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { OpenListEditor(upBrand); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { OpenListEditor(upUnit); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { OpenListEditor(upShelfPlace); });
}

void TF_PartBasic::BuildPricePage(QWidget* page)
{
    TRecordFormLayout form(this, page);
    // Addresses of the members, so that the loop can create and assign them. Members, labels and
    // the names built from 12 + i run in step: i = 6 gives AdvEdit18, the retail price.
    // ShowProduct and RecordPacket list the boxes in this same order beside their field names.
    QLineEdit** boxes[] = {&AdvEdit12, &AdvEdit13, &AdvEdit14, &AdvEdit15, &AdvEdit16, &AdvEdit17, &AdvEdit18, &AdvEdit19, &AdvEdit20};
    const char* labels[] = {"计划进价1：", "计划进价2：", "计划进价3：", "批发价格1：", "批发价格2：", "批发价格3：", "零售价格：", "最低售价：", "会员售价："};
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "AdvEdit" + QByteArray::number(12 + i);
        *boxes[i] = form.Edit(name.constData(), QString::fromUtf8(labels[i]));
        (*boxes[i])->setText(Amount(0, htxsw));
        new TNumericKeyFilter(*boxes[i], htxsw);
    }
    form.Finish({}, {});
}

void TF_PartBasic::BuildAuxiliaryPage(QWidget* page)
{
    TRecordFormLayout form(this, page);
    AdvComboBox8 = form.Combo("AdvComboBox8", QStringLiteral("辅助单位："), true);
    AdvEdit21 = form.Edit("AdvEdit21", QStringLiteral("辅助单位条码："));
    AdvEdit22 = form.Edit("AdvEdit22", QStringLiteral("单位关系："));
    // The number of main units in one auxiliary unit. Zero is allowed while typing, but
    // CheckFields refuses it once an auxiliary unit is named.
    AdvEdit22->setValidator(new QIntValidator(0, 999999999, this));
    AdvEdit22->setText(QStringLiteral("0"));
    AdvEdit23 = form.Edit("AdvEdit23", QStringLiteral("辅助进价："));
    AdvEdit24 = form.Edit("AdvEdit24", QStringLiteral("辅助零售价："));
    AdvEdit25 = form.Edit("AdvEdit25", QStringLiteral("辅助会员价："));
    // The auxiliary prices have two decimals whatever htxsw says; ShowProduct and
    // ClearForNextRecord format them the same way.
    for (QLineEdit* box : {AdvEdit23, AdvEdit24, AdvEdit25}) {
        box->setText(Amount(0, 2));
        new TNumericKeyFilter(box, 2);
    }
    form.Finish({}, {});
}

void TF_PartBasic::BuildCommissionPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    // The four radio buttons all have the page as parent, which makes them one exclusive group.
    // CommissionKind relies on at most one being checked.
    auto radio = [page](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, page);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    // The amount is in yuan for the per-piece kind and a percentage for the other two.
    // RecordPacket stores it in the same field, Tc_Money, so the kind in Tc is needed to read it.
    auto box = [page](const char* name) {
        auto* b = new QLineEdit(QStringLiteral("0.00"), page);
        b->setObjectName(QString::fromLatin1(name));
        new TNumericKeyFilter(b, 2);
        return b;
    };
    RadioButton3 = radio("RadioButton3", QStringLiteral("该商品没有提成"));
    RadioButton4 = radio("RadioButton4", QStringLiteral("该商品消费一件提成"));
    AdvEdit26 = box("AdvEdit26");
    RadioButton5 = radio("RadioButton5", QStringLiteral("该商品按销售额提"));
    AdvEdit27 = box("AdvEdit27");
    RadioButton6 = radio("RadioButton6", QStringLiteral("该商品按销售利润提"));
    AdvEdit28 = box("AdvEdit28");
    CheckBox2 = new QCheckBox(QStringLiteral("该类别商品都按该提成模式"), page);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    RadioButton3->setChecked(true);
    grid->addWidget(RadioButton3, 0, 0);
    grid->addWidget(RadioButton4, 1, 0);
    grid->addWidget(AdvEdit26, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), page), 1, 2);
    grid->addWidget(RadioButton5, 2, 0);
    grid->addWidget(AdvEdit27, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), page), 2, 2);
    grid->addWidget(RadioButton6, 3, 0);
    grid->addWidget(AdvEdit28, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), page), 3, 2);
    grid->addWidget(CheckBox2, 4, 0, 1, 3, Qt::AlignLeft);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(3, 1);
}

void TF_PartBasic::BuildCataloguePage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* note = new QLabel(QStringLiteral("使用条码库，只要扫描条码，就可以下载相应的商品信息。"), page);
    auto* row = new QHBoxLayout;
    AdvEdit29 = new QLineEdit(page);
    AdvEdit29->setObjectName(QStringLiteral("AdvEdit29"));
    row->addWidget(new QLabel(QStringLiteral("商品条码："), page));
    row->addWidget(AdvEdit29, 1);
    // Where the barcode library is: kept in SysSetup.ini, used from the next look-up on.
    QString host, port;
    GetCatalogueServer(host, port);
    AdvEdit30 = new QLineEdit(host, page);
    AdvEdit30->setObjectName(QStringLiteral("AdvEdit30"));
    AdvEdit31 = new QLineEdit(port, page);
    AdvEdit31->setObjectName(QStringLiteral("AdvEdit31"));
    // Besides limiting the port, the validator holds back editingFinished while the text is empty
    // or 0, so such a port does not set off a save of the address.
    AdvEdit31->setValidator(new QIntValidator(1, 65535, this));
    auto* endpoint = new QHBoxLayout;
    endpoint->addWidget(new QLabel(QStringLiteral("条码库服务器："), page));
    endpoint->addWidget(AdvEdit30, 1);
    endpoint->addWidget(new QLabel(QStringLiteral("端口："), page));
    endpoint->addWidget(AdvEdit31);
    // Runs each time either box is left, changed or not. Without the comparison, merely tabbing
    // through would rewrite the setting and close the connection.
    auto remember = [this] {
        QString oldHost, oldPort;
        GetCatalogueServer(oldHost, oldPort);
        if (oldHost == AdvEdit30->text().trimmed() && oldPort == AdvEdit31->text().trimmed()) return;
        SetCatalogueServer(AdvEdit30->text().trimmed(), AdvEdit31->text().trimmed());
        CloseCatalogue(); // the next look-up connects to the new address
    };
    connect(AdvEdit30, &QLineEdit::editingFinished, this, remember);
    connect(AdvEdit31, &QLineEdit::editingFinished, this, remember);
    layout->addWidget(note);
    layout->addLayout(row);
    layout->addLayout(endpoint);
    layout->addStretch();
}

void TF_PartBasic::BuildPicturePage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("商品图片必须为jpg格式。"), page));
    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(240, 200);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    // eventFilter needs this to see the mouse entering, leaving and double-clicking the label,
    // which has no signals for them.
    Image1->installEventFilter(this);
    layout->addWidget(Image1, 1);
    Button3 = new QPushButton(QStringLiteral("选择图片"), page);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("放大显示"), page);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button5 = new QPushButton(QStringLiteral("清除图片"), page);
    Button5->setObjectName(QStringLiteral("Button5"));
    // In a dialog Qt lets an auto-default button react to Enter when it has the focus or comes
    // next in line; these three are to be pressed on purpose.
    for (QPushButton* b : {Button3, Button4, Button5}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addWidget(Button5);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Decodes the stored bytes again rather than enlarging the pixmap on the page, which was
    // already scaled down. Without a picture nothing opens.
    auto zoom = [this] {
        if (picture_.isEmpty()) return;
        TF_Image viewer(this);
        viewer.SetPicture(QImage::fromData(picture_));
        ShowModal(viewer);
    };
    connect(Button3, &QPushButton::clicked, this, &TF_PartBasic::ChoosePicture);
    connect(Button4, &QPushButton::clicked, this, zoom);
    connect(Button5, &QPushButton::clicked, this, &TF_PartBasic::ClearPicture);
}

void TF_PartBasic::ConnectCoupledFields()
{
    // textEdited comes from typing and not from setText. The member price therefore follows the
    // retail price while the operator types, but ShowProduct can load two different prices without
    // one overwriting the other. The member price can still be changed afterwards by itself.
    connect(AdvEdit18, &QLineEdit::textEdited, AdvEdit20, &QLineEdit::setText);
    connect(AdvEdit24, &QLineEdit::textEdited, AdvEdit25, &QLineEdit::setText);
    // The short code follows the name as it is typed, so it holds the initials when the name is left.
    connect(AdvEdit2, &QLineEdit::textEdited, this, [this] { AdvEdit3->setText(PYIndexUnit::GetStrPYIndex(AdvEdit2->text())); });
    connect(AdvComboBox5, &QComboBox::currentIndexChanged, this, &TF_PartBasic::ShelfKindChanged);
    // Unchecking one button of the pair checks the other, so this signal alone covers both
    // directions.
    connect(RadioButton1, &QRadioButton::toggled, this, &TF_PartBasic::StockKindChanged);
    // clicked is not sent by setChecked, so loading a product does not move the focus. For that
    // reason ShowProduct calls CommissionChanged itself.
    for (QRadioButton* r : {RadioButton3, RadioButton4, RadioButton5, RadioButton6})
        connect(r, &QRadioButton::clicked, this, [this] {
            CommissionChanged();
            if (QLineEdit* box = CommissionBox(CommissionKind())) box->setFocus();
        });
    // Reacts to text set by code too, so a class that is picked or loaded changes the caption of
    // CheckBox2 as well as a typed one.
    connect(AdvEditBtn1, &QLineEdit::textChanged, this, &TF_PartBasic::ClassTextChanged);
}

void TF_PartBasic::DeclareKeys()
{
    // Builds the action for an Enter key: the widget is captured now and gets the focus when the
    // key is pressed.
    auto focus = [](QWidget* w) { return [w] { w->setFocus(); }; };
    // The exceptions to the normal Enter order. The shelf place goes back up to the address; the
    // remarks, the member price and the warehouse lead straight to Button1. In the barcode box
    // Enter starts the look-up, so a scanner that ends its code with Enter needs no further key.
    Keys().onEnter(AdvComboBox6, focus(AdvEdit8))
        .onEnter(AdvEdit9, focus(Button1))
        .onEnter(AdvEdit20, focus(Button1))
        .onEnter(AdvComboBox7, focus(Button1))
        .onEnter(AdvEdit29, [this] { LookUpBarcode(); });
    Panel_Tree->BindKeys(Keys());
}

// Without a shelf life the number is disabled but keeps its text. That does no harm to the record,
// since ShelfLifeInDays gives 0 for slNone whatever the number is.
void TF_PartBasic::ShelfKindChanged()
{
    const int kind = AdvComboBox5->currentIndex();
    AdvEdit7->setEnabled(kind > slNone);
    Label_bzq->setText(kind > slNone ? kShelfUnits[kind] : QString());
}

void TF_PartBasic::StockKindChanged() { GroupBox1->setEnabled(RadioButton1->isChecked()); }

// Goes by the buttons rather than a stored value; with RadioButton3 or nothing checked the result
// is pcNone.
int TF_PartBasic::CommissionKind() const
{
    if (RadioButton4->isChecked()) return pcPerPiece;
    if (RadioButton5->isChecked()) return pcOfSales;
    if (RadioButton6->isChecked()) return pcOfProfit;
    return pcNone;
}

// Gives null for pcNone, so callers either test the result or pass a kind from pcPerPiece to
// pcOfProfit.
QLineEdit* TF_PartBasic::CommissionBox(int kind) const
{
    switch (kind) {
    case pcPerPiece: return AdvEdit26;
    case pcOfSales: return AdvEdit27;
    case pcOfProfit: return AdvEdit28;
    default: return nullptr;
    }
}

// Enables the box of the chosen kind and disables the others. The loop needs the three kinds with
// an amount to be consecutive numbers from pcPerPiece to pcOfProfit.
void TF_PartBasic::CommissionChanged()
{
    const int kind = CommissionKind();
    for (int k = pcPerPiece; k <= pcOfProfit; ++k) CommissionBox(k)->setEnabled(k == kind);
}

void TF_PartBasic::ClassTextChanged()
{
    const QString caption = QLatin1Char('"') + AdvEditBtn1->text() + QStringLiteral("\"类商品都按该提成模式");
    CheckBox2->setText(caption);
    // The width allows 12 pixels for each character plus 15. The fixed part of the caption has 12
    // characters, so a class name of two gives 14 * 12 + 15 = 183.
    CheckBox2->setFixedWidth(12 * caption.size() + 15);
}

// Opens the list editor on the page of the button pressed. All four lists are linked to their
// combos whichever page comes first, and the unit list to two of them.
void TF_PartBasic::OpenListEditor(int page)
{
    TF_Unit editor(this);
    editor.LinkLists(upUnit, {AdvComboBox3, AdvComboBox8});
    editor.LinkLists(upType, {AdvComboBox1});
    editor.LinkLists(upBrand, {AdvComboBox2});
    editor.LinkLists(upShelfPlace, {AdvComboBox6});
    editor.SetActivePage(static_cast<TUnitPage>(page));
    ShowModal(editor);
}

// Fills the dialog from a row of the product list and turns it into change mode. The row has to
// carry the class name in cx beside the class code in P_Specifications. It is meant to run once,
// on a newly made dialog: it hides the opening stock and may lock the costing method, and nothing
// here undoes either.
void TF_PartBasic::ShowProduct(const TClientDataSet& row)
{
    auto text = [&](const char* field) { return row.FieldByName(QString::fromLatin1(field)).AsString(); };
    // Goes from the money type straight to text, without passing through a double, so no rounding
    // creeps into the amounts shown.
    auto money = [&](const char* field, int decimals) {
        return QString::fromStdString(row.FieldByName(QString::fromLatin1(field)).AsMoney().toString(decimals));
    };
    AdvEdit1->setText(text("P_ID"));
    AdvEdit2->setText(text("P_Name"));
    AdvEdit3->setText(text("P_NameShort"));
    AdvComboBox1->setEditText(text("P_Type"));
    AdvEditBtn1->setText(text("cx"));
    LbID = text("P_Specifications");
    AdvEdit4->setText(text("P_Tm"));
    AdvEdit21->setText(text("P_Tm1"));
    AdvComboBox2->setEditText(text("P_Brand"));
    AdvComboBox3->setEditText(text("P_Unit"));
    AdvComboBox8->setEditText(text("P_A_Unit"));
    AdvEdit22->setText(QString::number(row.FieldByName(QStringLiteral("Unit_Connec")).AsInteger()));
    AdvEdit23->setText(money("P_A_Purchase_Price", 2));
    AdvEdit24->setText(money("P_A_RetailPrice", 2));
    AdvEdit25->setText(money("P_A_Member_Price", 2));
    // A stored text outside CostingMethodNames gives -1, which leaves the combo without a
    // selection.
    AdvComboBox4->setCurrentIndex(AdvComboBox4->findText(text("P_Costing"), Qt::MatchExactly));
    AdvEdit5->setText(QString::number(row.FieldByName(QStringLiteral("P_StockUp")).AsInteger()));
    AdvEdit6->setText(QString::number(row.FieldByName(QStringLiteral("P_StockDown")).AsInteger()));
    // A kind outside the known range is shown as no shelf life, and ShelfLifeNumber then gives 0.
    // For a valid one, 180 days with slMonths appear as 6.
    const int kind = row.FieldByName(QStringLiteral("P_Useful_Life_zt")).AsInteger();
    AdvComboBox5->setCurrentIndex(kind >= slNone && kind <= slYears ? kind : slNone);
    AdvEdit7->setText(QString::number(ShelfLifeNumber(row.FieldByName(QStringLiteral("P_Useful_Life")).AsInteger(), kind)));
    AdvEdit8->setText(text("P_Address"));
    AdvComboBox6->setEditText(text("hjwz"));
    AdvEdit9->setText(text("P_BZ"));
    const char* prices[] = {"P_PurchasePrice1", "P_PurchasePrice2", "P_PurchasePrice3", "P_TradePrice1", "P_TradePrice2",
                            "P_TradePrice3", "P_RetailPrice", "P_MinimumPrice", "P_Member_Price"};
    QLineEdit* boxes[] = {AdvEdit12, AdvEdit13, AdvEdit14, AdvEdit15, AdvEdit16, AdvEdit17, AdvEdit18, AdvEdit19, AdvEdit20};
    for (int i = 0; i < 9; ++i) boxes[i]->setText(money(prices[i], htxsw));
    CheckBox1->setChecked(row.FieldByName(QStringLiteral("P_StopUse")).AsBoolean());
    (row.FieldByName(QStringLiteral("Kc_SP")).AsInteger() != 0 ? RadioButton2 : RadioButton1)->setChecked(true);
    const int commission = row.FieldByName(QStringLiteral("tc")).AsInteger();
    QRadioButton* radios[] = {RadioButton3, RadioButton4, RadioButton5, RadioButton6};
    // An unknown commission kind falls back to no commission, which also keeps the array index in
    // range.
    radios[commission >= pcNone && commission <= pcOfProfit ? commission : pcNone]->setChecked(true);
    CommissionChanged();
    // The single stored amount goes to the box of its kind; with pcNone there is no box and the
    // amount is not shown.
    if (QLineEdit* box = CommissionBox(CommissionKind())) box->setText(money("Tc_Money", 2));

    GroupBox1->hide();
    SetEditMode(QStringLiteral("修改商品信息"));

    // The picture; a failure here never stops the dialog.
    const QString id = QuotedStr(text("P_ID"));
    TClientDataSet image;
    try {
        if (Select_SQL(QStringLiteral("select p_image from Part_image where p_id = ") + id, image) && !image.IsEmpty()
            && !image.Field(0).IsNull())
            SetPicture(image.Field(0).AsBytes());
    } catch (...) {
    }
    // SetPicture has just raised the flag for the picture as loaded. Without this reset, saving
    // would send an unchanged picture back to the server.
    pictureChanged_ = false;
    TClientDataSet moves;
    // Once the product has stock ledger rows its costing method is locked. Since CheckFields ties
    // first-in first-out to a shelf life, this also fixes whether the product has a shelf life at
    // all, though not how long it is.
    if (Select_SQL(QStringLiteral("select ") + QString::fromStdString(engine::stock::sqlProductHasLedgerRows(id.toStdString())) +
                       QStringLiteral(" as n"),
                   moves)
        && !moves.IsEmpty()
        && moves.Field(0).AsInteger() > 0)
        AdvComboBox4->setEnabled(false);
}

void TF_PartBasic::SetPicture(const QByteArray& jpeg)
{
    // Keeps the file's own bytes, which are what AfterStore sends; the scaled pixmap is for
    // display. Bytes that cannot be decoded leave the label empty.
    picture_ = jpeg;
    // Raised on every call, even for the same picture. A caller that shows a stored picture has to
    // lower it again, as ShowProduct does.
    pictureChanged_ = true;
    QPixmap pixmap;
    if (!jpeg.isEmpty() && pixmap.loadFromData(jpeg))
        Image1->setPixmap(pixmap.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        Image1->clear();
}

void TF_PartBasic::ChoosePicture()
{
    QFileDialog dialog(this, QStringLiteral("选择图片"), QString(), QStringLiteral("*.jpg"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QFile file(dialog.selectedFiles().front());
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    // Tests the bytes themselves before they replace anything, so after an unreadable file the
    // previous picture and its flag stay as they were.
    if (QImage::fromData(bytes).isNull()) {
        InfoBox(QStringLiteral("商品图片必须为jpg格式。"));
        return;
    }
    SetPicture(bytes);
}

// An empty array is a change like any other: AfterStore turns it into an empty variant.
void TF_PartBasic::ClearPicture() { SetPicture(QByteArray()); }

bool TF_PartBasic::eventFilter(QObject* watched, QEvent* event)
{
    // A larger copy of the picture floats beside it while the mouse is over it.
    if (watched == Image1 && !picture_.isEmpty()) {
        if (event->type() == QEvent::Enter) {
            // Made on first use and then kept; as a child of the dialog it is destroyed with it.
            if (!zoom_) {
                zoom_ = new QLabel(this, Qt::ToolTip);
                zoom_->setObjectName(QStringLiteral("Panel_Image"));
            }
            QPixmap pixmap;
            pixmap.loadFromData(picture_);
            // Fits the picture into 480 by 400 with its proportions kept: one of 1200 by 800
            // appears as 480 by 320.
            zoom_->setPixmap(pixmap.scaled(480, 400, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            zoom_->adjustSize();
            // Eight pixels to the right of the label, in screen coordinates because the popup is a
            // window of its own.
            zoom_->move(Image1->mapToGlobal(QPoint(Image1->width() + 8, 0)));
            zoom_->show();
        } else if (event->type() == QEvent::Leave && zoom_) {
            zoom_->hide();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            Button4->click();
        }
    }
    // The event is passed on even when handled above, as the base dialog filters events through
    // the same method.
    return TRecordEditDialog::eventFilter(watched, event);
}

// Fills the fields from the barcode library. It overwrites what was typed in them, but leaves the
// product code, the class and the remaining prices alone. A failed call or an unknown barcode
// changes no field.
void TF_PartBasic::LookUpBarcode()
{
    const QString barcode = AdvEdit29->text().trimmed();
    if (barcode.isEmpty()) return;
    OleVariant packet;
    // The barcode is not among the arguments of Select_Spxx; it is put into Result_Str before the
    // call.
    Result_Str = barcode;
    if (!CallCatalogue([&](pCCU_Spxx::TServerMethods1Client& server, QString& message) { return server.Select_Spxx(message, 1, packet); }))
        return;
    // Closing the data set when no packet came keeps the rows of an earlier look-up from being
    // taken for this barcode.
    if (packet.isPacket()) CDS_Tm->setData(*packet.packet);
    else CDS_Tm->Close();
    if (!CDS_Tm->Active() || CDS_Tm->IsEmpty()) {
        InfoBox(QStringLiteral("该条码信息不存在！"));
        return;
    }
    auto field = [&](const char* name) { return CDS_Tm->FieldByName(QString::fromUtf8(name)); };
    AdvEdit2->setText(field("品名").AsString());
    // Setting text from code does not send textEdited, so the links between fields stay silent.
    // The short code here and the member price further down are therefore filled by hand.
    AdvEdit3->setText(PYIndexUnit::GetStrPYIndex(AdvEdit2->text()));
    AdvComboBox1->setEditText(field("规格").AsString());
    AdvEdit4->setText(field("条码").AsString());
    AdvEdit8->setText(field("产地").AsString());
    AdvComboBox3->setEditText(field("单位").AsString());
    AdvEdit12->setText(Amount(field("进货价").AsFloat(), htxsw));
    AdvEdit18->setText(Amount(field("零售价").AsFloat(), htxsw));
    AdvEdit20->setText(AdvEdit18->text());
    // Left empty for the next scan. When the look-up fails the barcode stays, so it can be
    // corrected.
    AdvEdit29->clear();
}

bool TF_PartBasic::CheckPrices()
{
    // Ties a box to its message and to the tab page it is on, which has to be in front before the
    // box can take the focus.
    struct Price {
        QLineEdit* box;
        const char* message;
        int page;
    } prices[] = {
        {AdvEdit12, "计划进价1金额过大，请重新输入！", 1}, {AdvEdit13, "计划进价2金额过大，请重新输入！", 1},
        {AdvEdit14, "计划进价3金额过大，请重新输入！", 1}, {AdvEdit15, "批发价格1金额过大，请重新输入！", 1},
        {AdvEdit16, "批发价格2金额过大，请重新输入！", 1}, {AdvEdit17, "批发价格3金额过大，请重新输入！", 1},
        {AdvEdit18, "零售价格金额过大，请重新输入！", 1},  {AdvEdit19, "最低售价金额过大，请重新输入！", 1},
        {AdvEdit20, "会员售价金额过大，请重新输入！", 1},  {AdvEdit23, "辅助进价金额过大，请重新输入！", 2},
        {AdvEdit24, "辅助零售价金额过大，请重新输入！", 2}, {AdvEdit25, "辅助会员价金额过大，请重新输入！", 2},
    };
    for (const Price& p : prices) {
        // Stops at the first price that is too large, in the order of the table. An empty box
        // counts as 0 and passes.
        if (NumberOf(p.box) <= kLargestPrice) continue;
        RzPageControl1->setCurrentIndex(p.page);
        return Refuse(p.box, QString::fromUtf8(p.message));
    }
    return true;
}

// The question when another product already has this text in `column`; false stops the save.
bool TF_PartBasic::AskClash(const QString& column, QLineEdit* box, const QString& question)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) return true;
    // Both values are put in by one arg() call, so a percent sign followed by a digit in the
    // operator's text is not taken for a placeholder. %1 appears twice and becomes the column both
    // times.
    QString sql = QStringLiteral("select P_ID from PartBasic where %1 = %2 and %1 <> ''").arg(column, QuotedStr(text));
    // A product being changed would otherwise clash with its own stored row.
    if (EditMode()) sql += QStringLiteral(" and P_ID <> ") + QuotedStr(AdvEdit1->text().trimmed());
    TClientDataSet rows;
    // A query that fails counts as no clash, so it does not hold up the save.
    if (!Select_SQL(sql, rows) || rows.IsEmpty()) return true;
    if (AskYesNo(question)) return true;
    // Page 0 is right for both callers, since the name and the barcode are basic fields.
    RzPageControl1->setCurrentIndex(0);
    box->setFocus();
    return false;
}

bool TF_PartBasic::ChooseOpeningBatch()
{
    // Cleared first, so an expiry chosen in an earlier attempt is not stored after the quantity or
    // the shelf life has changed. On the early return below it stays empty.
    openingExpiry_.clear();
    const int kind = AdvComboBox5->currentIndex();
    const int number = AdvEdit7->text().toInt();
    const bool openingShown = GroupBox1->isVisibleTo(this) && GroupBox1->isEnabled();
    // Any opening quantity of goods with a shelf life is a batch, a fraction of a unit too.
    if (!openingShown || number == 0 || kind == slNone || NumberOf(AdvEdit10) == 0) return true;
    // A data set of one row, made by hand, because the batch dialog takes its product from a data
    // set and a new product is not stored yet.
    TClientDataSet product;
    product.AddFieldDef(QStringLiteral("P_ID"), engine::FieldType::String, 50);
    product.AddFieldDef(QStringLiteral("P_Name"), engine::FieldType::String, 200);
    product.AddFieldDef(QStringLiteral("P_Useful_Life"), engine::FieldType::Integer);
    product.AddFieldDef(QStringLiteral("P_Type"), engine::FieldType::String, 50);
    product.AddFieldDef(QStringLiteral("P_Brand"), engine::FieldType::String, 100);
    product.CreateDataSet();
    product.Append();
    product.Field(0).SetAsString(AdvEdit1->text().trimmed());
    product.Field(1).SetAsString(AdvEdit2->text().trimmed());
    // In days, like the stored field; 6 months go in as 180.
    product.Field(2).SetAsInteger(ShelfLifeInDays(number, kind));
    product.Field(3).SetAsString(AdvComboBox1->currentText());
    product.Field(4).SetAsString(AdvComboBox2->currentText());
    product.Post();
    TF_Yxq dialog(this);
    dialog.ShowProduct(product);
    // Set after ShowProduct, in the unit the operator chose: 6 with slMonths reads "6月", not 180
    // days.
    dialog.GroupBox1->Label_yxts->setText(QString::number(number) + kShelfUnits[kind]);
    // Cancelling the batch dialog refuses the whole check, so the save stops and the operator is
    // back in the form.
    if (ShowModal(dialog) != QDialog::Accepted) return false;
    openingExpiry_ = dialog.ExpiryText();
    return true;
}

// Answers whether the record may be stored, stopping at the first failure with the focus on the
// field concerned. Plain field tests come first, then the questions that need the database, and
// the batch dialog last, so the operator is not asked for a batch while a field is still refused.
bool TF_PartBasic::CheckFields()
{
    // Brings the basic page to the front before refusing, as a field on a hidden page cannot take
    // the focus.
    auto onFirstPage = [this](QWidget* field, const QString& message) {
        RzPageControl1->setCurrentIndex(0);
        return Refuse(field, message);
    };
    const int kind = AdvComboBox5->currentIndex();
    const bool fifo = AdvComboBox4->currentText() == QStringLiteral("先进先出法");
    if (AdvEdit1->text().trimmed().isEmpty()) return onFirstPage(AdvEdit1, QStringLiteral("商品编码不能为空，请重新输入！"));
    if (AdvEdit2->text().trimmed().isEmpty()) return onFirstPage(AdvEdit2, QStringLiteral("商品名称不能为空，请重新输入！"));
    // Tests the class code, not the text of AdvEditBtn1: a name without a code behind it is not
    // enough.
    if (LbID.isEmpty()) return onFirstPage(AdvEditBtn1, QStringLiteral("商品类别不能为空，请重新输入！"));
    // Together with the next test this makes shelf life and first-in first-out go together: a
    // product has both or neither. Each half points to the field that would settle it.
    if (kind != slNone && !fifo) return onFirstPage(AdvComboBox4, QStringLiteral("该商品有保质期，必须使用先进先出模式！"));
    if (fifo && kind == slNone) return onFirstPage(AdvComboBox5, QStringLiteral("该商品是先进先出模式，必须有有保质期！"));
    if (!CheckPrices()) return false;
    if (!AskClash(QStringLiteral("P_Tm"), AdvEdit4, QStringLiteral("条码重复，是否继续保存?"))) return false;
    if (!AskClash(QStringLiteral("P_Name"), AdvEdit2, QStringLiteral("商品名称重复，是否继续保存?"))) return false;
    if (GroupBox1->isVisibleTo(this) && GroupBox1->isEnabled() && NumberOf(AdvEdit10) != 0 && AdvComboBox7->currentText().isEmpty())
        return onFirstPage(AdvComboBox7, QStringLiteral("请选择期初建账的商品存放的仓库！"));
    // An auxiliary unit without a ratio could not be converted to the main unit. With no auxiliary
    // unit the ratio is not looked at.
    if (!AdvComboBox8->currentText().trimmed().isEmpty() && AdvEdit22->text().toInt() == 0) {
        RzPageControl1->setCurrentIndex(2);
        return Refuse(AdvEdit22, QStringLiteral("辅助单位的单位关系不能为0！"));
    }
    // Having passed this, a product with a shelf life has a number of at least 1, so
    // ChooseOpeningBatch can work out its days.
    if (kind != slNone && AdvEdit7->text().toInt() == 0) return onFirstPage(AdvEdit7, QStringLiteral("保质期不能为0！"));
    return ChooseOpeningBatch();
}

// Builds a one-row packet from the boxes. It tests nothing itself and relies on CheckFields having
// passed.
engine::Packet TF_PartBasic::RecordPacket()
{
    using engine::FieldType;
    TClientDataSet cds;
    struct Def {
        const char* name;
        FieldType type;
        int size;
    };
    // Every field set further down has to be declared here first, as the setters look it up by
    // name. The size counts for strings; the other types give 0.
    const Def defs[] = {
        {"P_ID", FieldType::String, 50}, {"P_Name", FieldType::String, 200}, {"P_NameShort", FieldType::String, 200},
        {"P_Unit", FieldType::String, 50}, {"P_A_Unit", FieldType::String, 50}, {"Unit_Connec", FieldType::Integer, 0},
        {"Unit_Connec_BZ", FieldType::String, 50}, {"P_Type", FieldType::String, 50}, {"P_Specifications", FieldType::String, 50},
        {"P_Brand", FieldType::String, 100}, {"P_Address", FieldType::String, 200}, {"P_Costing", FieldType::String, 50},
        {"P_Useful_Life", FieldType::Integer, 0}, {"P_Tm", FieldType::String, 50}, {"P_Tm1", FieldType::String, 50},
        {"P_PurchasePrice1", FieldType::Money, 0}, {"P_PurchasePrice2", FieldType::Money, 0}, {"P_PurchasePrice3", FieldType::Money, 0},
        {"P_TradePrice1", FieldType::Money, 0}, {"P_TradePrice2", FieldType::Money, 0}, {"P_TradePrice3", FieldType::Money, 0},
        {"P_RetailPrice", FieldType::Money, 0}, {"P_MinimumPrice", FieldType::Money, 0}, {"P_Member_Price", FieldType::Money, 0},
        {"P_StockUp", FieldType::Integer, 0}, {"P_StockDown", FieldType::Integer, 0}, {"P_BZ", FieldType::String, 250},
        {"P_StopUse", FieldType::Boolean, 0}, {"Lately_PurchasePrice", FieldType::Money, 0}, {"Tc", FieldType::Integer, 0},
        {"Tc_Money", FieldType::Money, 0}, {"TM_sl", FieldType::Integer, 0}, {"Kc_SP", FieldType::Integer, 0},
        {"P_jf", FieldType::Integer, 0}, {"P_jf_zt", FieldType::Boolean, 0}, {"hjwz", FieldType::String, 50},
        {"P_Useful_Life_zt", FieldType::Integer, 0}, {"P_Useful_Life_bz", FieldType::String, 50},
        {"P_A_RetailPrice", FieldType::Money, 0}, {"P_A_Member_Price", FieldType::Money, 0}, {"P_A_Purchase_Price", FieldType::Money, 0},
        {"Tclb", FieldType::Boolean, 0}, {"W_Name", FieldType::String, 50}, {"Part_SL", FieldType::Float, 0},
        {"Part_Cb", FieldType::Float, 0}, {"Chain_ID", FieldType::String, 50}, {"u_name", FieldType::String, 20},
        {"Useful_Life", FieldType::String, 20},
    };
    for (const Def& d : defs) cds.AddFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    cds.CreateDataSet();
    cds.Append();
    // Numbers and amounts go through this as well, as text, which leaves the conversion to the
    // field's own type.
    auto set = [&](const char* field, const QString& value) { cds.FieldByName(QString::fromLatin1(field)).SetAsString(value); };

    const QString name = AdvEdit2->text().trimmed();
    const QString mainUnit = AdvComboBox3->currentText().trimmed();
    // Decides more than its own field: when it is empty, the auxiliary barcode is sent empty too,
    // whatever its box holds.
    const QString auxUnit = AdvComboBox8->currentText().trimmed();
    const QString ratio = AdvEdit22->text().trimmed();
    const int kind = AdvComboBox5->currentIndex();
    const int number = AdvEdit7->text().toInt();
    const bool opening = GroupBox1->isVisibleTo(this) && GroupBox1->isEnabled();
    set("P_ID", AdvEdit1->text().trimmed());
    set("P_Name", name);
    // The short code shown is the one stored: lists and pickers search it.
    const QString shortName = AdvEdit3->text().trimmed();
    set("P_NameShort", shortName.isEmpty() ? PYIndexUnit::GetStrPYIndex(name) : shortName);
    set("P_Unit", mainUnit);
    set("P_A_Unit", auxUnit);
    // The ratio is stored twice, as a number here and as readable text below. With 箱, 12 and 瓶 the
    // text is "1箱=12瓶"; if either unit is missing or the ratio is 0 it stays empty.
    cds.FieldByName(QStringLiteral("Unit_Connec")).SetAsInteger(ratio.toInt());
    set("Unit_Connec_BZ", !mainUnit.isEmpty() && !auxUnit.isEmpty() && ratio.toInt() != 0
                              ? QStringLiteral("1") + auxUnit + QLatin1Char('=') + ratio + mainUnit : QString());
    set("P_Type", AdvComboBox1->currentText());
    set("P_Specifications", LbID);
    set("P_Brand", AdvComboBox2->currentText());
    set("P_Address", AdvEdit8->text());
    set("P_Costing", AdvComboBox4->currentText());
    // Three fields describe the shelf life: the days here, the kind in P_Useful_Life_zt and the
    // text in P_Useful_Life_bz. For 6 months they hold 180, slMonths and "6月". ShowProduct needs
    // the days and the kind together to get the 6 back.
    cds.FieldByName(QStringLiteral("P_Useful_Life")).SetAsInteger(ShelfLifeInDays(number, kind));
    set("P_Tm", AdvEdit4->text());
    set("P_Tm1", auxUnit.isEmpty() ? QString() : AdvEdit21->text());
    const char* prices[] = {"P_PurchasePrice1", "P_PurchasePrice2", "P_PurchasePrice3", "P_TradePrice1", "P_TradePrice2",
                            "P_TradePrice3", "P_RetailPrice", "P_MinimumPrice", "P_Member_Price"};
    // In the same order as the field names above; a price added to one list has to go to the same
    // place in the other.
    QLineEdit* boxes[] = {AdvEdit12, AdvEdit13, AdvEdit14, AdvEdit15, AdvEdit16, AdvEdit17, AdvEdit18, AdvEdit19, AdvEdit20};
    for (int i = 0; i < 9; ++i) set(prices[i], NumberText(boxes[i]));
    cds.FieldByName(QStringLiteral("P_StockUp")).SetAsInteger(AdvEdit5->text().toInt());
    cds.FieldByName(QStringLiteral("P_StockDown")).SetAsInteger(AdvEdit6->text().toInt());
    set("P_BZ", AdvEdit9->text());
    cds.FieldByName(QStringLiteral("P_StopUse")).SetAsBoolean(CheckBox1->isChecked());
    set("Lately_PurchasePrice", QStringLiteral("0"));
    // The amount stored is that of the chosen kind. Text left in the other two boxes is ignored,
    // and without commission the amount is 0.
    const int commission = CommissionKind();
    cds.FieldByName(QStringLiteral("Tc")).SetAsInteger(commission);
    set("Tc_Money", commission == pcNone ? QStringLiteral("0") : NumberText(CommissionBox(commission)));
    cds.FieldByName(QStringLiteral("Kc_SP")).SetAsInteger(RadioButton2->isChecked() ? 1 : 0);
    set("hjwz", AdvComboBox6->currentText());
    cds.FieldByName(QStringLiteral("P_Useful_Life_zt")).SetAsInteger(kind);
    set("P_Useful_Life_bz", kind == slNone ? QStringLiteral("无") : AdvEdit7->text() + kShelfUnits[kind]);
    set("P_A_RetailPrice", NumberText(AdvEdit24));
    set("P_A_Member_Price", NumberText(AdvEdit25));
    set("P_A_Purchase_Price", NumberText(AdvEdit23));
    cds.FieldByName(QStringLiteral("Tclb")).SetAsBoolean(CheckBox2->isChecked());
    set("W_Name", opening ? AdvComboBox7->currentText() : QString());
    // The quantity and the cost are zero and the warehouse is empty for goods without stock and
    // for a product being changed, so a change books no opening stock.
    cds.FieldByName(QStringLiteral("Part_SL")).SetAsFloat(opening ? NumberOf(AdvEdit10) : 0);
    cds.FieldByName(QStringLiteral("Part_Cb")).SetAsFloat(opening ? NumberOf(AdvEdit11) : 0);
    set("Chain_ID", Chain_ID);
    set("u_name", U_Name);
    set("Useful_Life", openingExpiry_);
    cds.Post();
    return cds.data();
}

int TF_PartBasic::ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id)
{
    // The code comes back in id, the status as the return value.
    return server.Get_AutoSpid(Client_Database, message, id);
}

int TF_PartBasic::StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode)
{
    return server.Update_Spxx(Client_Database, message, packet, mode);
}

// The picture is filed under the product code, so this belongs after the record has been stored.
// It does nothing when the picture was left alone.
void TF_PartBasic::AfterStore()
{
    if (!pictureChanged_) return;
    const QString id = AdvEdit1->text().trimmed();
    // An empty variant stands for a product without a picture, which is how a cleared picture
    // reaches the server.
    const OleVariant picture = picture_.isEmpty() ? OleVariant() : OleVariant::ofBytes(picture_.toStdString());
    // The flag is lowered only when the call succeeds; after a failure the picture still counts as
    // changed.
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return server.Update_Image(Client_Database, message, id, picture); }))
        pictureChanged_ = false;
}

// Prepares the dialog for another new product. The class, the main unit, the shelf place and the
// commission are not touched here, which helps when several similar products are entered in a row.
void TF_PartBasic::ClearForNextRecord()
{
    AdvComboBox1->setEditText(QString());
    AdvComboBox2->setEditText(QString());
    for (QLineEdit* box : {AdvEdit12, AdvEdit13, AdvEdit14, AdvEdit15, AdvEdit16, AdvEdit17, AdvEdit18, AdvEdit19, AdvEdit20, AdvEdit11})
        box->setText(Amount(0, htxsw));
    for (QLineEdit* box : {AdvEdit23, AdvEdit24, AdvEdit25}) box->setText(Amount(0, 2));
    for (QLineEdit* box : {AdvEdit10, AdvEdit5, AdvEdit6, AdvEdit7, AdvEdit22}) box->setText(QStringLiteral("0"));
    // The short code is not cleared; typing the next name rewrites it through the link made in
    // ConnectCoupledFields.
    for (QLineEdit* box : {AdvEdit4, AdvEdit2, AdvEdit9, AdvEdit8, AdvEdit21}) box->clear();
    AdvComboBox8->setEditText(QString());
    AdvComboBox4->setCurrentIndex(0);
    RadioButton1->setChecked(true);
    if (AdvComboBox7->count() > 0) AdvComboBox7->setCurrentIndex(0);
    // The picture stays shown: it goes with the next product too.
    pictureChanged_ = !picture_.isEmpty();
    openingExpiry_.clear();
    // Back to the basic page, where the next entry starts.
    RzPageControl1->setCurrentIndex(0);
}

void TF_PartBasic::done(int result)
{
    // Qt closes a dialog through done() whether it was accepted or cancelled, so the class tree is
    // handed on in both cases. It happens before the base call, while this dialog's tree is still
    // complete.
    if (Form1 && Form1->RzTreeView1) CopyTreeView(RzTreeView1, Form1->RzTreeView1);
    // The product list's tree is refreshed only with Tag at 0 and while that screen is open;
    // otherwise ProductListClassTree gives null.
    if (Tag == 0)
        if (QTreeWidget* listTree = ProductListClassTree()) {
            CopyTreeView(RzTreeView1, listTree);
            if (QTreeWidgetItem* first = listTree->topLevelItem(0)) first->setExpanded(true);
        }
    TRecordEditDialog::done(result);
}

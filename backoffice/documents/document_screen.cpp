/*
 * Runs the data entry screen for sales and purchase documents, with side_ supplying the captions,
 * object names, rights and rules in which the variants differ. Build creates the controls and must
 * come before Start, which loads the lists and restores remembered choices. A change in Lines
 * reaches LinesChanged, which passes the amount due to amounts_, and ShowAmounts writes the
 * results back to the boxes. Save checks the sheet, lets the hint dialog choose a temporary or a
 * final save, and moves on only after success. Opening a stored document or an order refills the
 * same controls and remembers where the lines came from.
 */
#include "backoffice/documents/document_screen.h"

#include "backoffice/documents/hint.h"
#include "backoffice/documents/line_dialogs.h"
#include "backoffice/core/rights.h"
#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/documents/modal_screen.h"
#include "backoffice/documents/order_screen.h"
#include "backoffice/masterdata/imports/f_excel_in.h"
#include "backoffice/masterdata/organisation/f_set_personnel_add.h"
#include "backoffice/masterdata/organisation/f_set_settlement_add.h"
#include "backoffice/masterdata/pickers/document_lines.h"
#include "common/core/date_format.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/print/print_records.h"
#include "common/net/server_methods_client.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/posting/document_packets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

using engine::Money;

namespace {


// The parent owns the box, so Qt deletes it together with its group. The object name is the handle
// for lookups by name, which is why some callers take it from side_.
QLineEdit* Box(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    return box;
}

// toStdString encodes as UTF-8, so Chinese names enter the packet as UTF-8 bytes.
engine::Value Text(const QString& text) { return engine::Value(text.toStdString()); }

} // namespace

QString DocumentMoneyText(Money m) { return QString::fromStdString(m.toString(2)); }

// Text that Money::parse rejects counts as zero instead of raising an error, so a half-typed
// amount never stops the recalculation that runs on each keystroke.
Money DocumentBoxMoney(const QLineEdit* box)
{
    Money m;
    return Money::parse(box->text().trimmed().toStdString(), m) ? m : Money();
}

// findText answers -1 for a name that is not in the list, and setting index -1 leaves the combo
// with nothing chosen. A remembered warehouse that no longer exists therefore comes back as an
// empty choice, which HeaderChecks later refuses.
void SelectComboText(QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly)); }

TDocumentScreen::~TDocumentScreen() = default;

// The five groups are built first because the layout, the key bindings and the signal connections
// below all use the finished widgets. A new control that takes part in the Enter or Tab order must
// exist before DeclareKeys runs.
void TDocumentScreen::Build()
{
    // The key belongs to the sheet, not to a save attempt: it changes only here and in NextSheet.
    // Saving again after an error therefore sends the same key, and both kinds of save put it last
    // in the header row.
    docKey_ = NewDocumentKey();
    setObjectName(QString::fromLatin1(side_.formName));
    setWindowTitle(QString::fromUtf8(side_.caption));
    BuildPartnerGroup();
    BuildHeader();
    BuildLines();
    BuildAmounts();
    BuildBottom();
    layout_ = new QVBoxLayout(this);
    for (QWidget* group : {static_cast<QWidget*>(RzGroupBox1), static_cast<QWidget*>(RzGroupBox2)}) layout_->addWidget(group);
    // The lines group alone has a stretch factor, so it takes the spare height when the window
    // grows.
    layout_->addWidget(RzGroupBox3, 1);
    layout_->addWidget(RzGroupBox4);
    layout_->addWidget(RzGroupBox5);
    StatusLine = new QLabel(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->hide();
    layout_->addWidget(StatusLine);
    DeclareKeys();
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt reports this position in viewport coordinates, so the viewport has to
    // map it. Mapping through the grid itself would shift the menu by the size of the headers.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    // The point (0, height) is the button's lower left corner, so the same menu drops down below
    // the button.
    connect(SpeedButton17, &QPushButton::clicked, this,
            [this] { PopupMenu2->popup(SpeedButton17->mapToGlobal(QPoint(0, SpeedButton17->height()))); });
    // Four signals share one slot because LinesChanged works from the whole table and not from the
    // changed row. Being called twice for one edit gives the same result.
    connect(&Lines, &TClientDataSet::dataSetChanged, this, &TDocumentScreen::LinesChanged);
    connect(&Lines, &TClientDataSet::rowInserted, this, &TDocumentScreen::LinesChanged);
    connect(&Lines, &TClientDataSet::rowRemoved, this, &TDocumentScreen::LinesChanged);
    connect(&Lines, &TClientDataSet::rowChanged, this, &TDocumentScreen::LinesChanged);
}

void TDocumentScreen::BuildPartnerGroup()
{
    RzGroupBox1 = new QGroupBox(this);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    // The name is read-only because PartnerID is held apart from the text: typing here would
    // change the name and leave the id of another partner behind it.
    PartnerBox = Box(RzGroupBox1, side_.partnerBoxName, true);
    AdvEdit_lxdh = Box(RzGroupBox1, "AdvEdit_lxdh", true);
    AdvEdit_lxr = Box(RzGroupBox1, "AdvEdit_lxr", true);
    BalanceBox = Box(RzGroupBox1, side_.balanceBoxName, true);
    AdvEdit_lxdz = Box(RzGroupBox1, "AdvEdit_lxdz", true);
    BalanceLabel = new QLabel(QString::fromUtf8(side_.owedCaption), RzGroupBox1);
    BalanceLabel->setObjectName(QString::fromLatin1(side_.balanceLabelName));
    // A read-only box does nothing with a space or a double click, so eventFilter catches both and
    // opens the partner picker.
    PartnerBox->installEventFilter(this);
    SpeedButton1 = NewButton(RzGroupBox1, side_.salesSide ? QStringLiteral("查找客户") : QStringLiteral("..."), "SpeedButton1");
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { FindPartner(); });
    auto* grid = new QGridLayout(RzGroupBox1);
    grid->addWidget(new QLabel(QString::fromUtf8(side_.partnerLabel)), 0, 0);
    partnerNameRow_ = new QHBoxLayout;
    partnerNameRow_->addWidget(PartnerBox, 1);
    partnerNameRow_->addWidget(SpeedButton1);
    grid->addLayout(partnerNameRow_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("联系电话：")), 0, 2);
    grid->addWidget(AdvEdit_lxdh, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("联系人：")), 0, 4);
    grid->addWidget(AdvEdit_lxr, 0, 5);
    grid->addWidget(BalanceLabel, 1, 0);
    grid->addWidget(BalanceBox, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("联系地址：")), 1, 2);
    grid->addWidget(AdvEdit_lxdz, 1, 3, 1, 3);
}

// The date stands either before the warehouse or after the payment method, as
// side_.warehouseFirstInHeader decides. The other controls keep their order.
void TDocumentScreen::BuildHeader()
{
    RzGroupBox2 = new QGroupBox(this);
    RzGroupBox2->setObjectName(QStringLiteral("RzGroupBox2"));
    AdvComboBox_ck = new QComboBox(RzGroupBox2);
    AdvComboBox_ck->setObjectName(QStringLiteral("AdvComboBox_ck"));
    AdvComboBox_jbr = new QComboBox(RzGroupBox2);
    AdvComboBox_jbr->setObjectName(QStringLiteral("AdvComboBox_jbr"));
    AdvComboBox_fkfs = new QComboBox(RzGroupBox2);
    AdvComboBox_fkfs->setObjectName(QStringLiteral("AdvComboBox_fkfs"));
    DateTimePicker_djrq = new QDateEdit(RzGroupBox2);
    DateTimePicker_djrq->setObjectName(QStringLiteral("DateTimePicker_djrq"));
    DateTimePicker_djrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker_djrq->setCalendarPopup(true);
    SpeedButton7 = NewButton(RzGroupBox2, QStringLiteral("+"), "SpeedButton7");
    SpeedButton7->setToolTip(QStringLiteral("添加经办人"));
    SpeedButton11 = NewButton(RzGroupBox2, QStringLiteral("+"), "SpeedButton11");
    SpeedButton11->setToolTip(QStringLiteral("添加付款方式"));
    connect(SpeedButton7, &QPushButton::clicked, this, &TDocumentScreen::AddEmployee);
    connect(SpeedButton11, &QPushButton::clicked, this, &TDocumentScreen::AddPaymentMethod);
    headerRow_ = new QHBoxLayout(RzGroupBox2);
    // A horizontal layout places widgets in the order they are added, so the date pair is wrapped
    // up to be added at one of two points below. Exactly one of the two conditions holds, so it is
    // added once.
    auto addDate = [this] {
        headerRow_->addWidget(new QLabel(QStringLiteral("单据日期：")));
        headerRow_->addWidget(DateTimePicker_djrq);
    };
    if (!side_.warehouseFirstInHeader) addDate();
    headerRow_->addWidget(new QLabel(QString::fromUtf8(side_.warehouseLabel)));
    headerRow_->addWidget(AdvComboBox_ck, 1);
    headerRow_->addWidget(new QLabel(QStringLiteral("经办人：")));
    headerRow_->addWidget(AdvComboBox_jbr, 1);
    headerRow_->addWidget(SpeedButton7);
    headerRow_->addWidget(new QLabel(QStringLiteral("付款方式：")));
    headerRow_->addWidget(AdvComboBox_fkfs, 1);
    headerRow_->addWidget(SpeedButton11);
    if (side_.warehouseFirstInHeader) addDate();

    // activated fires when the user picks an entry, not when code sets the index. Start and
    // ContinueDocument therefore have to call ChoosePaymentMethod themselves after selecting a
    // method.
    connect(AdvComboBox_fkfs, &QComboBox::activated, this, [this](int index) {
        Remember("AdvComboBox_fkfs", AdvComboBox_fkfs->currentText());
        // Settlement_qk runs parallel to the combo's entries, one flag for each method. Index -1
        // or an index past the end counts as false, so an empty choice never reads outside the
        // list.
        amounts_.ChoosePaymentMethod(index >= 0 && index < Settlement_qk.size() && Settlement_qk[index]);
        ShowAmounts();
    });
    connect(AdvComboBox_ck, &QComboBox::activated, this, [this] { Remember("AdvComboBox_ck", AdvComboBox_ck->currentText()); });
    connect(AdvComboBox_jbr, &QComboBox::activated, this, [this] { Remember("AdvComboBox_jbr", AdvComboBox_jbr->currentText()); });
}

void TDocumentScreen::BuildLines()
{
    RzGroupBox3 = new QGroupBox(this);
    RzGroupBox3->setObjectName(QStringLiteral("RzGroupBox3"));
    SpeedButton2 = NewButton(RzGroupBox3, QStringLiteral("添加商品"), "SpeedButton2");
    SpeedButton2->setToolTip(QStringLiteral("快捷键F8"));
    SpeedButton3 = NewButton(RzGroupBox3, QStringLiteral("修改商品"), "SpeedButton3");
    SpeedButton3->setToolTip(QStringLiteral("快捷键F9"));
    SpeedButton4 = NewButton(RzGroupBox3, QStringLiteral("删除商品"), "SpeedButton4");
    SpeedButton4->setToolTip(QStringLiteral("快捷键F10"));
    SpeedButton5 = NewButton(RzGroupBox3, QStringLiteral("打印单据"), "SpeedButton5");
    SpeedButton17 = NewButton(RzGroupBox3, QStringLiteral("其它操作"), "SpeedButton17");
    AdvEdit_tm = Box(RzGroupBox3, "AdvEdit_tm");
    AdvEdit_tm->setToolTip(QStringLiteral("可以快速输入查询条件"));
    toolRow_ = new QHBoxLayout;
    for (QPushButton* b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton17}) toolRow_->addWidget(b);
    toolRow_->addWidget(new QLabel(QStringLiteral("编号、名称、条码、简码(F2)：")));
    toolRow_->addWidget(AdvEdit_tm, 1);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { AddGoods(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { ChangeLine(); });
    connect(SpeedButton4, &QPushButton::clicked, this, &TDocumentScreen::DeleteLine);
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { PrintDocument(); });

    DBGridEh1 = new TDBGridEh(RzGroupBox3);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(2);
    DBGridEh1->AddColumn("P_ID", QStringLiteral("商品编码"), 90).SetReadOnly().SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn("P_Name", QStringLiteral("商品名称"), 150).SetReadOnly().SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn("T_P_Unit", QStringLiteral("单位"), 50).SetReadOnly();
    DBGridEh1->AddColumn("P_Type", QStringLiteral("规格"), 70).SetReadOnly();
    DBGridEh1->AddColumn("P_Brand", QStringLiteral("型号"), 70).SetReadOnly();
    DBGridEh1->AddColumn("T_P_Tm", QStringLiteral("条码"), 100).SetReadOnly();
    DBGridEh1->AddColumn("Useful_Life", QStringLiteral("有效期"), 80).SetReadOnly().SetVisible(false);
    DBGridEh1->AddColumn("P_Address", QStringLiteral("产地"), 80).SetReadOnly().SetVisible(false);
    // Whether this column takes typing is settled in Start, from the user's right to change
    // prices.
    DBGridEh1->AddColumn("dj", QStringLiteral("单价"), 70);
    // The column exists only on sides with rateColumn, so code that looks it up has to test the
    // same flag first, as Start does.
    if (side_.rateColumn) DBGridEh1->AddColumn("dzl", QStringLiteral("折扣率"), 60);
    DBGridEh1->AddColumn("sl", QStringLiteral("数量"), 60).SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn("zje", QStringLiteral("总金额"), 80).SetReadOnly().SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn("bz", QStringLiteral("备注"), 120);
    // The button may be clicked on a row other than the current one, and ChangeLine works on the
    // table's current record. Without MoveTo first, the dialog would open on the wrong line. The
    // delete button below needs the same step.
    DBGridEh1->AddButtonColumn(QStringLiteral("Btn_Change"), QStringLiteral("修改"), [this](int row) {
        Lines.MoveTo(row);
        ChangeLine();
    }, QString(), 45);
    DBGridEh1->AddButtonColumn(QStringLiteral("Btn_Delete"), QStringLiteral("删除"), [this](int row) {
        Lines.MoveTo(row);
        DeleteLine();
    }, QString(), 45);
    // Bound after its columns are declared, so the table's own field order never becomes their layout.
    DBGridEh1->SetDataSet(&Lines);
    // A double click changes the line through the dialog; on a cell that takes typing it edits the cell.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& cell) {
        if (!(DBGridEh1->Model()->flags(cell) & Qt::ItemIsEditable)) ChangeLine();
    });
    // A double click on an empty grid hits no cell: it adds goods.
    DBGridEh1->viewport()->installEventFilter(this);

    // Holds the results of a quick search. It stays hidden until QuickEntry finds more than one
    // product, and AppendProductLine hides it again once a product is taken.
    Panel4 = new QWidget(RzGroupBox3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    DBGridEh2 = new TDBGridEh(Panel4);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->SetDataSet(&CDS_Sp);
    DBGridEh2->SetFrozenCols(2); // the product's code and name stay in sight while the rest scroll
    Button3 = NewButton(Panel4, QStringLiteral("选中"), "Button3");
    Button5 = NewButton(Panel4, QStringLiteral("取消"), "Button5");
    auto* panel = new QVBoxLayout(Panel4);
    panel->addWidget(DBGridEh2);
    panel->addLayout(ButtonRow({Button3, Button5}));
    Panel4->hide();
    connect(Button3, &QPushButton::clicked, this, [this] { TakeQuickEntryRow(); });
    // Cancelling only hides the panel: the search text stays in AdvEdit_tm, so the clerk can
    // correct it and press Enter again.
    connect(Button5, &QPushButton::clicked, Panel4, &QWidget::hide);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this] { TakeQuickEntryRow(); });
    auto* resultMenu = new QMenu(this);
    resultMenu->setObjectName(side_.salesSide ? QStringLiteral("PopupMenu3") : QStringLiteral("PopupMenu1"));
    resultMenu->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh2); });
    DBGridEh2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh2, &QWidget::customContextMenuRequested, this,
            [this, resultMenu](const QPoint& at) { resultMenu->popup(DBGridEh2->viewport()->mapToGlobal(at)); });

    auto* linesLayout = new QVBoxLayout(RzGroupBox3);
    linesLayout->addLayout(toolRow_);
    linesLayout->addWidget(Panel4);
    linesLayout->addWidget(DBGridEh1, 1);
}

// The due and owed boxes are read-only because amounts_ works them out. Typing in the paid or
// discount box goes to amounts_ first, and ShowAmounts then refreshes every box from there.
void TDocumentScreen::BuildAmounts()
{
    RzGroupBox4 = new QGroupBox(this);
    RzGroupBox4->setObjectName(QStringLiteral("RzGroupBox4"));
    DueBox = Box(RzGroupBox4, side_.dueBoxName, true);
    PaidBox = Box(RzGroupBox4, side_.paidBoxName);
    AdvEdit_yhje = Box(RzGroupBox4, "AdvEdit_yhje");
    AdvEdit_qkje = Box(RzGroupBox4, "AdvEdit_qkje", true);
    CheckBox_yfk = new QCheckBox(QStringLiteral("扣除预付款："), RzGroupBox4);
    CheckBox_yfk->setObjectName(QStringLiteral("CheckBox_yfk"));
    AdvEdit_yfk = Box(RzGroupBox4, "AdvEdit_yfk", true);
    AdvEdit_fp = Box(RzGroupBox4, "AdvEdit_fp");
    auto* amounts = new QHBoxLayout(RzGroupBox4);
    DiscountLabel = new QLabel(QStringLiteral("优惠金额："), RzGroupBox4);
    DiscountLabel->setObjectName(QStringLiteral("Label_yhje"));
    OwedLabel = new QLabel(QStringLiteral("欠款金额："), RzGroupBox4);
    OwedLabel->setObjectName(QStringLiteral("Label_qkje"));
    const std::pair<QLabel*, QWidget*> boxes[] = {{new QLabel(QString::fromUtf8(side_.dueLabel), RzGroupBox4), DueBox},
                                                  {new QLabel(QString::fromUtf8(side_.paidLabel), RzGroupBox4), PaidBox},
                                                  {DiscountLabel, AdvEdit_yhje},
                                                  {OwedLabel, AdvEdit_qkje}};
    for (const auto& [label, box] : boxes) {
        amounts->addWidget(label);
        amounts->addWidget(box);
    }
    amounts->addWidget(CheckBox_yfk);
    amounts->addWidget(AdvEdit_yfk);
    amounts->addWidget(new QLabel(QStringLiteral("发票号：")));
    amounts->addWidget(AdvEdit_fp);
    // textEdited reports typing but not setText, so the write-back in ShowAmounts doesn't call
    // this handler again. With textChanged, each refresh would feed the box's own text back into
    // the rules.
    connect(PaidBox, &QLineEdit::textEdited, this, [this] {
        amounts_.SetPaid(DocumentBoxMoney(PaidBox));
        ShowAmounts();
    });
    connect(AdvEdit_yhje, &QLineEdit::textEdited, this, [this] {
        amounts_.SetDiscount(DocumentBoxMoney(AdvEdit_yhje));
        ShowAmounts();
    });
    // clicked ignores setChecked, so ShowAmounts can set the tick without being taken for the
    // clerk. The focus then goes to the paid box, whose amount may need adjusting after the tick.
    connect(CheckBox_yfk, &QCheckBox::clicked, this, [this](bool on) {
        amounts_.SetTicked(on);
        ShowAmounts();
        PaidBox->setFocus();
    });
}

void TDocumentScreen::BuildBottom()
{
    RzGroupBox5 = new QGroupBox(this);
    RzGroupBox5->setObjectName(QStringLiteral("RzGroupBox5"));
    AdvEdit_bz = Box(RzGroupBox5, "AdvEdit_bz");
    CheckBox2 = new QCheckBox(QStringLiteral("保存后打印单据"), RzGroupBox5);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // The choice is written on each click rather than on closing, so it is kept however the screen
    // ends. Start reads it back and takes a missing entry as ticked.
    connect(CheckBox2, &QCheckBox::clicked, this,
            [this](bool on) { TIniFile(SysSetupFile()).WriteBool(QString::fromLatin1(side_.formName), QStringLiteral("CheckBox2"), on); });
    Button1 = NewButton(RzGroupBox5, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(RzGroupBox5, QStringLiteral("退出(Esc)"), "Button2");
    Button4 = NewButton(RzGroupBox5, QStringLiteral("导入Excel"), "Button4");
    Button4->setToolTip(QStringLiteral("导入编辑好的Excel文件"));
    auto* row = new QHBoxLayout(RzGroupBox5);
    row->addWidget(new QLabel(QStringLiteral("备注：")));
    row->addWidget(AdvEdit_bz, 1);
    printBoxes_ = new QHBoxLayout;
    printBoxes_->addWidget(CheckBox2);
    row->addLayout(printBoxes_);
    row->addWidget(Button1);
    row->addWidget(Button2);
    row->addWidget(Button4);
    connect(Button1, &QPushButton::clicked, this, &TDocumentScreen::Save);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    connect(Button4, &QPushButton::clicked, this, &TDocumentScreen::ImportExcel);
}

// Enter is bound control by control because it means different things: it searches in the partner
// and quick entry boxes, takes a row in the result grid, saves from the note box, and moves the
// focus elsewhere.
void TDocumentScreen::DeclareKeys()
{
    Keys().on(Qt::Key_F5, Button1)
        .on(Qt::Key_F8, [this] { AddGoods(); })
        .on(Qt::Key_F9, [this] { ChangeLine(); })
        .on(Qt::Key_F10, [this] { DeleteLine(); })
        .on(Qt::Key_F2, [this] { AdvEdit_tm->setFocus(); })
        .onEnter(PartnerBox, [this] { FindPartner(); })
        .onEnter(AdvEdit_tm, [this] { QuickEntry(); })
        .onEnter(DBGridEh2, [this] { TakeQuickEntryRow(); })
        .onEnter(AdvEdit_bz, Button1);
    // Enter moves on through the header and the amounts in the order a clerk fills them.
    const std::pair<QWidget*, QWidget*> enterOrder[] = {{AdvComboBox_ck, AdvEdit_fp}, {PaidBox, AdvEdit_yhje},
                                                        {AdvEdit_yhje, AdvComboBox_jbr}, {AdvComboBox_jbr, AdvComboBox_fkfs},
                                                        {AdvComboBox_fkfs, AdvEdit_bz}};
    // The init-capture copies the pointer. Before C++20 a structured binding can't be captured by
    // its plain name, and a reference would dangle once this function has returned and its array
    // is gone.
    for (const auto& [from, to] : enterOrder) Keys().onEnter(from, [to = to] { to->setFocus(); });
    // Tab walks the same way from the partner's name to the save button; the other controls follow.
    QWidget* const tabOrder[] = {PartnerBox, AdvComboBox_ck, AdvEdit_fp, PaidBox, AdvEdit_yhje,
                                 AdvComboBox_jbr, AdvComboBox_fkfs, AdvEdit_bz, Button1};
    // Each call places the second widget right after the first, so the pairs must run from front
    // to back. Nine widgets make eight pairs, and the test on i + 1 stops before the last element
    // would be read as a first one.
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);
}

// The order matters: the lists are loaded before the remembered names are looked up, and the
// payment rule is set before the amounts are shown. Offline the combos stay empty, so the lookups
// find nothing and leave no choice.
void TDocumentScreen::Start()
{
    SetDBGrid(this);
    const QString section = QString::fromLatin1(side_.formName);
    TIniFile ini(SysSetupFile());
    CheckBox2->setChecked(ini.ReadBool(section, QStringLiteral("CheckBox2"), true));
    // Without a connection the sheet opens empty; saving then says so.
    const bool online = Test_Net();
    if (online) LoadLists();
    SelectComboText(AdvComboBox_ck, ini.ReadString(section, QStringLiteral("AdvComboBox_ck")));
    SelectComboText(AdvComboBox_jbr, ini.ReadString(section, QStringLiteral("AdvComboBox_jbr")));
    SelectComboText(AdvComboBox_fkfs, ini.ReadString(section, QStringLiteral("AdvComboBox_fkfs")));
    const int method = AdvComboBox_fkfs->currentIndex();
    // SelectComboText doesn't emit activated, so the restored method's flag has to be handed to
    // the rules here. Otherwise the amounts would follow the default rule until the clerk picked a
    // method by hand.
    amounts_.ChoosePaymentMethod(method >= 0 && method < Settlement_qk.size() && Settlement_qk[method]);
    if (online) SelectPartner(QString());
    DateTimePicker_djrq->setDate(QDate::currentDate());
    // Without the date right the document is fixed to today, the date set just above.
    // ContinueDocument can still set another date from a stored document, because a disabled
    // editor only refuses the user.
    DateTimePicker_djrq->setEnabled(HasRight(side_.rightsModule, side_.dateRight));
    const bool pricesLocked = !PricesOpen();
    DBGridEh1->Columns(DBGridEh1->ColumnOfField("dj")).SetReadOnly(pricesLocked);
    // The discount rate is locked by the same right as the price. The test mirrors BuildLines,
    // where the column is declared only under this flag.
    if (side_.rateColumn) DBGridEh1->Columns(DBGridEh1->ColumnOfField("dzl")).SetReadOnly(pricesLocked);
    ShowAmounts();
}

// addItems on an empty combo makes its first entry current. Each list is therefore set back to -1,
// so that no warehouse, handler or payment method is taken without a choice, and the save checks
// can notice a missing one.
void TDocumentScreen::LoadLists()
{
    AdvComboBox_ck->addItems(Ware_Name);
    AdvComboBox_ck->setCurrentIndex(-1);
    Load_Ygxx(AdvComboBox_jbr, 0);
    AdvComboBox_jbr->setCurrentIndex(-1);
    // Fills the combo and Settlement_qk in one call, so that the flag at an index belongs to the
    // entry at that index.
    Load_Settlement(AdvComboBox_fkfs, Settlement_qk, side_.settlementSide);
    AdvComboBox_fkfs->setCurrentIndex(-1);
}

// The list is reloaded even when the dialog is cancelled. After an addition the new name is
// chosen, otherwise the former one again. The return value tells the caller whether a record was
// added.
bool AddHandlerOnTheSpot(QWidget* parent, QComboBox* handlers)
{
    TF_Set_PersonnelAdd dialog(parent);
    dialog.HideBranch();
    dialog.CheckBox3->setChecked(false);
    dialog.CheckBox3->hide();
    // The current text must be read before clear, which empties the combo and its text.
    const QString chosen = handlers->currentText();
    const bool added = ShowModal(dialog) == QDialog::Accepted;
    handlers->clear();
    Load_Ygxx(handlers, 0);
    // The name is trimmed to match the reloaded entry, since the lookup wants the exact text. If
    // no entry matches, the combo ends with nothing chosen.
    SelectComboText(handlers, added ? dialog.AdvEdit2->text().trimmed() : chosen);
    return added;
}

// Works like AddHandlerOnTheSpot, but the flags in onAccount are reloaded along with the names. A
// new entry can shift the indexes, and old flags would then belong to the wrong methods.
bool AddPaymentMethodOnTheSpot(QWidget* parent, QComboBox* methods, QList<bool>& onAccount, int settlementSide)
{
    TF_Set_SettlementAdd dialog(parent);
    const QString chosen = methods->currentText();
    const bool added = ShowModal(dialog) == QDialog::Accepted;
    methods->clear();
    Load_Settlement(methods, onAccount, settlementSide);
    SelectComboText(methods, added ? dialog.AdvEdit1->text().trimmed() : chosen);
    return added;
}

// A record added from the header joins its list at once and is chosen, as if the clerk chose it.
void TDocumentScreen::AddEmployee()
{
    // Setting the index in code is silent, so the signal is emitted by hand to make the normal
    // handler store the new choice. After a cancel nothing is emitted and the stored choice stays.
    if (AddHandlerOnTheSpot(this, AdvComboBox_jbr)) emit AdvComboBox_jbr->activated(AdvComboBox_jbr->currentIndex());
}

void TDocumentScreen::AddPaymentMethod()
{
    // The handler for activated also passes the new method's flag to amounts_, so the amounts
    // follow the added method at once, just as after a manual choice.
    if (AddPaymentMethodOnTheSpot(this, AdvComboBox_fkfs, Settlement_qk, side_.settlementSide))
        emit AdvComboBox_fkfs->activated(AdvComboBox_fkfs->currentIndex());
}

// Writes at once into the section named after side_.formName. Start reads the same section, so the
// key given here must match the one read there.
void TDocumentScreen::Remember(const char* key, const QString& value)
{
    TIniFile(SysSetupFile()).WriteString(QString::fromLatin1(side_.formName), QString::fromLatin1(key), value);
}

// A negative balance means the partner has paid ahead. The box shows the size without a sign and
// the caption carries the direction: -50.00 appears as 50.00 beside the prepaid caption.
// BalanceAfterDocument relies on this pairing to recover the sign.
void TDocumentScreen::ShowPartnerBalance(Money balance, bool found)
{
    const bool prepaid = balance < Money();
    BalanceLabel->setText(QString::fromUtf8(prepaid ? side_.prepaidCaption : side_.owedCaption));
    BalanceBox->setText(DocumentMoneyText(prepaid ? -balance : balance));
    if (side_.autoTickPrepayment) amounts_.SetPartnerBalanceTicked(balance, found);
    else amounts_.SetPartnerBalance(balance);
    ShowAmounts();
}

void TDocumentScreen::LinesChanged()
{
    // ShowAmounts holds this flag while it writes the boxes, so a change signal that arrives in
    // the middle doesn't start a second refresh from half-updated controls.
    if (showing_) return;
    amounts_.SetDue(lines_.Due());
    // On these sides the warehouse can't be changed while the sheet has lines; deleting the last
    // line opens it again.
    if (side_.lockWarehouseWithLines) AdvComboBox_ck->setEnabled(Lines.IsEmpty());
    // A sheet without lines no longer continues a stored document or an order. Keeping the numbers
    // would make the next final save name a source that its lines don't come from. For this reason
    // ContinueDocument sets its number only after the lines have been replaced.
    if (Lines.IsEmpty()) {
        TempNumber.clear();
        OrderNumber.clear();
    }
    ShowAmounts();
}

void TDocumentScreen::ShowAmounts()
{
    showing_ = true;
    DueBox->setText(DocumentMoneyText(amounts_.D));
    // A box the clerk is typing in keeps its text while it holds the value the rules hold.
    for (auto [box, value] : {std::pair{PaidBox, amounts_.P}, std::pair{AdvEdit_yhje, amounts_.R}}) {
        // An empty box parses as zero and so would match a zero amount and stay empty. This test
        // fills it with 0.00, but not while it has the focus, so the clerk can clear it and type a
        // new amount.
        const bool blank = box->text().trimmed().isEmpty() && !box->hasFocus();
        // The comparison is by value, not by text: a typed 12.5 equals 12.50 and is left alone.
        // Rewriting it on each keystroke would throw the cursor to the end of the box.
        if (blank || DocumentBoxMoney(box) != value) box->setText(DocumentMoneyText(value));
    }
    AdvEdit_qkje->setText(DocumentMoneyText(amounts_.O));
    AdvEdit_yfk->setText(DocumentMoneyText(amounts_.Y));
    CheckBox_yfk->setEnabled(amounts_.prepaymentEnabled);
    CheckBox_yfk->setChecked(amounts_.ticked);
    AdvEdit_yfk->setEnabled(amounts_.prepaymentEnabled);
    showing_ = false;
}

// Sets up the result grid for selling, with trade and retail prices beside the stock and the
// shelf. The field names must match the columns returned by the query from QuickEntrySql.
void TDocumentScreen::AddSalePickColumns()
{
    DBGridEh2->AddColumn("P_ID", QStringLiteral("商品编码"), 90).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh2->AddColumn("P_Name", QStringLiteral("商品名称"), 150).SetFooter(TFooterKind::Count);
    DBGridEh2->AddColumn("P_Unit", QStringLiteral("单位"), 50);
    DBGridEh2->AddColumn("P_Type", QStringLiteral("规格"), 70);
    DBGridEh2->AddColumn("P_Brand", QStringLiteral("型号"), 70);
    DBGridEh2->AddColumn("cx", QStringLiteral("商品类型"), 80);
    DBGridEh2->AddColumn("P_tm", QStringLiteral("条码"), 100);
    DBGridEh2->AddColumn("P_TradePrice1", QStringLiteral("批发价格1"), 70);
    DBGridEh2->AddColumn("P_TradePrice2", QStringLiteral("批发价格2"), 70);
    DBGridEh2->AddColumn("P_TradePrice3", QStringLiteral("批发价格3"), 70);
    DBGridEh2->AddColumn("P_RetailPrice", QStringLiteral("零售价"), 70);
    DBGridEh2->AddColumn("Part_SL", QStringLiteral("库存数量"), 70);
    DBGridEh2->AddColumn("hjwz", QStringLiteral("货架位置"), 70);
    DBGridEh2->AddColumn("P_Address", QStringLiteral("产地"), 80).SetVisible(false);
}

// Ten columns are common to both forms. With stockColumn the stock quantity is added and the
// method stops at eleven; without it the auxiliary unit, shelf, origin and note follow, which
// makes fourteen.
void TDocumentScreen::AddPurchasePickColumns(bool stockColumn)
{
    DBGridEh2->AddColumn("P_ID", QStringLiteral("商品编码"), 90).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh2->AddColumn("P_Name", QStringLiteral("商品名称"), 150).SetFooter(TFooterKind::Count);
    DBGridEh2->AddColumn("P_Unit", QStringLiteral("单位"), 50);
    DBGridEh2->AddColumn("P_Type", QStringLiteral("规格"), 70);
    DBGridEh2->AddColumn("P_Brand", QStringLiteral("型号"), 70);
    DBGridEh2->AddColumn("p_tm", QStringLiteral("条码"), 100);
    DBGridEh2->AddColumn("cx", QStringLiteral("商品类型"), 80);
    DBGridEh2->AddColumn("P_PurchasePrice1", QStringLiteral("计划进价1"), 70);
    DBGridEh2->AddColumn("P_PurchasePrice2", QStringLiteral("计划进价2"), 70);
    DBGridEh2->AddColumn("P_PurchasePrice3", QStringLiteral("计划进价3"), 70);
    if (stockColumn) {
        DBGridEh2->AddColumn("Part_SL", QStringLiteral("库存数量"), 70);
        return;
    }
    DBGridEh2->AddColumn("P_A_Unit", QStringLiteral("辅助单位"), 60);
    DBGridEh2->AddColumn("hjwz", QStringLiteral("货架位置"), 70);
    DBGridEh2->AddColumn("P_Address", QStringLiteral("产地"), 80);
    DBGridEh2->AddColumn("P_BZ", QStringLiteral("备注"), 120);
}

// Sets the id and all the texts together, so that the header never mixes two partners. The balance
// comes last because ShowPartnerBalance passes it to amounts_ and refreshes the amounts.
void TDocumentScreen::ShowPartnerHeader(const QString& id, const QString& name, const QString& linkman, const QString& tel,
                                        const QString& address, Money balance, bool found)
{
    PartnerID = id;
    PartnerBox->setText(name);
    AdvEdit_lxr->setText(linkman);
    AdvEdit_lxdh->setText(tel);
    AdvEdit_lxdz->setText(address);
    ShowPartnerBalance(balance, found);
}

// Turns the amounts row into its return form, and must run after Build because it changes existing
// widgets. The prepayment controls are hidden but not deleted, since ShowAmounts still writes to
// them. The new label texts also reach the hint dialog where side_.hintTakesScreenLabels is set.
void TDocumentScreen::ShowReturnAmounts()
{
    AdvEdit_fp->setObjectName(QStringLiteral("AdvEdit_fph"));
    DiscountLabel->setText(QStringLiteral("本单优惠金额："));
    OwedLabel->setText(QStringLiteral("本单欠款金额："));
    CheckBox_yfk->hide();
    AdvEdit_yfk->hide();
}

// Returns true when the save may go on, despite the name. It is the strict counterpart of
// ConfirmOwed, which lets the clerk accept a negative figure.
bool TDocumentScreen::RefuseNegativeOwed()
{
    if (amounts_.O >= Money()) return true;
    InfoBox(QStringLiteral("欠款金额不能为负数，请调整后再保存！"));
    PaidBox->setFocus();
    return false;
}

// Takes the server method as a pointer to member, so each document type shares the packing of
// lines and header and the error handling. The server fills number, which the caller gets back by
// reference. The header is taken by value and moved, so it isn't needed afterwards.
bool TDocumentScreen::PostFinal(TFinalSaveCall call, engine::Packet header, QString& number)
{
    const OleVariant lines = OleVariant::ofPacket(Lines.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    // A refused final save of the sales side reads "服务器返回错误：", of the purchase side "服务器返回错误！".
    return CallServer([&](TServerMethods1Client& server, QString& message) { return (server.*call)(Client_Database, message, number, lines, head); },
                      side_.salesSide ? TServerErrorText::Colon : TServerErrorText::Exclamation);
}

void TDocumentScreen::Update_CDS(TClientDataSet& source)
{
    // The leading :: is required. Inside the class the plain name finds this one-argument member
    // first, and the call with two arguments would not compile.
    lines_.Programmatic([&] { ::Update_CDS(source, Lines); });
}

// Copies the product's current record into a new line of one piece. The flag auxiliary switches
// the unit and the barcode together, to P_A_Unit and P_Tm1, so that the barcode always belongs to
// the unit sold.
void TDocumentScreen::AppendProductLine(const TClientDataSet& product, double price, const QString& expiry, const QString& note,
                                        bool auxiliary)
{
    const auto field = [&](const char* name) { return product.FieldByName(QString::fromLatin1(name)); };
    // Rounded once, before use, so that the unit price and the line total start from the same
    // figure.
    price = TDocumentLines::Round4(price);
    lines_.Programmatic([&] {
        Lines.Append();
        Lines.FieldByName("P_ID").SetAsString(field("P_ID").AsString());
        Lines.FieldByName("P_Name").SetAsString(field("P_Name").AsString());
        Lines.FieldByName("T_P_Unit").SetAsString(field(auxiliary ? "P_A_Unit" : "P_Unit").AsString());
        Lines.FieldByName("T_P_Tm").SetAsString(field(auxiliary ? "P_Tm1" : "P_tm").AsString());
        Lines.FieldByName("P_Type").SetAsString(field("P_Type").AsString());
        Lines.FieldByName("P_Brand").SetAsString(field("P_Brand").AsString());
        Lines.FieldByName("P_Address").SetAsString(field("P_Address").AsString());
        Lines.FieldByName("Useful_Life").SetAsString(expiry);
        Lines.FieldByName("bz").SetAsString(note);
        Lines.FieldByName("Kc_SP").SetAsInteger(field("Kc_SP").AsInteger());
        Lines.FieldByName("dj").SetAsFloat(price);
        Lines.FieldByName("sl").SetAsFloat(1);
        Lines.FieldByName("dzl").SetAsFloat(1);
        // With quantity 1 and rate 1 the total equals the price: a product at 12.5 gives a line of
        // 12.5. A different starting quantity or rate would need this total worked out anew.
        Lines.FieldByName("zje").SetAsFloat(price);
        Lines.Post();
    });
    // Empties the search box and gives it the focus, so the next code can be typed or scanned
    // straight away.
    AdvEdit_tm->clear();
    AdvEdit_tm->setFocus();
    Panel4->hide();
}

// The number of matches decides what follows: none gives a message, one becomes a line without
// further question, and several open the result panel for a choice. If the query fails, the typed
// text stays for another try.
void TDocumentScreen::QuickEntry()
{
    // The sales side searches for the trimmed text, while the purchase side keeps the spaces as
    // typed. Text of nothing but spaces is ignored on both.
    const QString text = side_.salesSide ? AdvEdit_tm->text().trimmed() : AdvEdit_tm->text();
    if (text.trimmed().isEmpty()) return;
    if (QuickEntryNeedsWarehouse() && AdvComboBox_ck->currentIndex() < 0) {
        InfoBox(QStringLiteral("请先选择仓库！"));
        AdvEdit_tm->clear();
        AdvComboBox_ck->setFocus();
        return;
    }
    // The percent signs are added before quoting, so they become part of the literal and ask for a
    // match anywhere in the value: 105 is searched as %105%.
    if (!Select_SQL(QuickEntrySql(QuotedStr(QStringLiteral("%") + text + QStringLiteral("%"))), CDS_Sp)) return;
    if (CDS_Sp.IsEmpty()) {
        InfoBox(QStringLiteral("商品不存在，请重新输入！"));
        AdvEdit_tm->clear();
        AdvEdit_tm->setFocus();
    } else if (CDS_Sp.RecordCount() == 1) {
        TakeQuickEntryRow();
    } else {
        Panel4->show();
        DBGridEh2->setFocus();
    }
}

// Removes the table's current record, so callers that act on a particular row must move there
// first. The empty check avoids asking about a line that doesn't exist.
void TDocumentScreen::DeleteLine()
{
    if (Lines.IsEmpty()) return;
    if (AskYesNo(QStringLiteral("是否要删除该商品信息?"))) Lines.Delete();
}

// The conditions are worked out when the list is built, so it must be built anew for each save.
// Its order is the order in which the clerk hears of problems, with missing lines first.
std::vector<TDocumentScreen::TSaveCheck> TDocumentScreen::HeaderChecks() const
{
    return {
        {Lines.IsEmpty(), QStringLiteral("请选择商品信息！"), DBGridEh1},
        {PartnerID.isEmpty(), QString::fromUtf8(side_.noPartner), PartnerBox},
        {AdvComboBox_ck->currentIndex() < 0, QString::fromUtf8(side_.noWarehouse), AdvComboBox_ck},
        {AdvComboBox_jbr->currentIndex() < 0, QStringLiteral("请选择经办人！"), AdvComboBox_jbr},
    };
}

// Stops at the first failed check, so the clerk sees one message at a time and lands in the
// control it concerns.
bool TDocumentScreen::PassChecks(const std::vector<TSaveCheck>& checks)
{
    for (const TSaveCheck& c : checks) {
        if (!c.failed) continue;
        InfoBox(c.message);
        c.focus->setFocus();
        return false;
    }
    return true;
}

// ConfirmOwed comes last because it asks a question: the clerk isn't asked to accept a prepayment
// on a sheet that a missing field would refuse anyway.
bool TDocumentScreen::Checks()
{
    std::vector<TSaveCheck> checks = HeaderChecks();
    checks.push_back({AdvComboBox_fkfs->currentIndex() < 0, QStringLiteral("请选择付款方式！"), AdvComboBox_fkfs});
    // A discount above what is due would stay with the customer as credit.
    checks.push_back({side_.refuseDiscountAboveDue && amounts_.R > amounts_.D, QStringLiteral("优惠金额不能大于应收金额！"), AdvEdit_yhje});
    if (!PassChecks(checks)) return false;
    return ConfirmOwed();
}

// A zero or positive O passes silently. At -20.00 the clerk has to agree that the surplus is kept
// as a prepayment, and a refusal stops the save.
bool TDocumentScreen::ConfirmOwed()
{
    return amounts_.O >= Money() || AskYesNo(QStringLiteral("欠款金额为负数，系统将自动保存成预付款，是否确定继续?"));
}

// A stored temporary document takes precedence over an order. With neither, the result is empty
// and the document counts as a new one.
QString TDocumentScreen::FinalOldId() const { return !TempNumber.isEmpty() ? TempNumber : OrderNumber; }

// Nothing on the sheet is cleared until a save has succeeded. A failed check, a cancelled dialog
// or a server error leaves the entries, so the clerk can correct them and save again.
void TDocumentScreen::Save()
{
    if (!Checks()) return;
    TF_Hint hint(this);
    hint.SetAmounts(amounts_.D, amounts_.P, amounts_.R, amounts_.O, amounts_.Y);
    if (side_.hintTakesScreenLabels) {
        hint.Label1->setText(QString::fromUtf8(side_.dueLabel));
        hint.Label2->setText(QString::fromUtf8(side_.paidLabel));
        hint.Label3->setText(DiscountLabel->text());
        hint.Label4->setText(OwedLabel->text());
    }
    // Without the right the dialog is still shown, but with the final save barred, so the sheet
    // can at least be kept as a temporary document.
    if (!HasRight(side_.rightsModule, side_.finalSaveRight)) hint.ForbidFinalSave();
    if (ShowModal(hint) != QDialog::Accepted) return;
    // Removes the notice of an earlier temporary save before the new attempt, so that it can't be
    // read as the result of this one.
    StatusLine->hide();
    const bool saved = hint.Choice() == TF_Hint::TemporarySave ? TemporarySave() : FinalSave();
    if (saved) Finished();
}

// A temporary save moves no stock and no money, so the screen says so where the clerk looks next.
void TDocumentScreen::ShowTemporarySaved(const QString& number)
{
    // NextSheet doesn't touch this notice, so it stays visible over the fresh sheet until the next
    // save gets past its dialog.
    StatusLine->setText(QStringLiteral("单据已临时保存，单号：%1（未影响库存和财务信息，可在“打开临时保存单”中打开后直接保存）")
                            .arg(number));
    StatusLine->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    StatusLine->show();
}

// A screen shown modally closes with OK; in a tab it shows the next sheet.
void TDocumentScreen::Finished()
{
    if (TModalScreen* host = TModalScreen::Of(this)) host->Finish();
    else NextSheet();
}

// The day comes from the picker but the time from the clock at the moment of saving, so a document
// dated back still carries the current hour and minute.
QString TDocumentScreen::DocumentTime() const
{
    return DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" ") +
           QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

// These ten values open both the temporary and the final header. The packet is read by position,
// so a change of order or number here has to match the field lists of both.
QList<engine::Value> TDocumentScreen::HeaderStart() const
{
    return {Text(PartnerID), Text(PartnerBox->text()), Text(DocumentTime()), Text(AdvComboBox_ck->currentText()),
            Text(AdvComboBox_jbr->currentText()), Text(AdvComboBox_fkfs->currentText()), Text(AdvEdit_bz->text()),
            Text(U_Name), Text(Chain_ID), Text(Uses_ID)};
}

// The row must line up with fields one to one: ten common values, nine more up to the invoice
// number, then extra, then the sheet's key. A caller that passes n extra values needs a list of 20
// + n fields.
engine::Packet TDocumentScreen::FinalHeader(const std::vector<engine::FieldDef>& fields, const QList<engine::Value>& extra) const
{
    const QString oldId = FinalOldId();
    QList<engine::Value> row = HeaderStart();
    // Y is sent as zero unless the prepayment box is ticked, even if the screen shows a figure.
    // The two empty values hold their places, so that the invoice number lands in its own field.
    row << Text(oldId) << amounts_.D.toDouble() << amounts_.P.toDouble() << amounts_.R.toDouble()
        << (amounts_.ticked ? amounts_.Y.toDouble() : 0.0) << false << engine::Value{} << engine::Value{} << Text(AdvEdit_fp->text());
    row << extra << Text(docKey_);
    engine::Packet header;
    header.fields = fields;
    header.rows.push_back(std::vector<engine::Value>(row.begin(), row.end()));
    return header;
}

// The temporary header has fifteen values: the common ten and five of its own. It holds none of
// the sums from amounts_ and no invoice number, so these are not restored when the document is
// opened again.
bool TDocumentScreen::TemporarySave()
{
    engine::Packet header;
    header.fields = engine::posting::tempHeaderFields();
    QList<engine::Value> row = HeaderStart();
    row << false << Text(TemporarySourceId()) << std::int64_t{side_.temporaryKind} << Text(TempNumber) << Text(docKey_);
    header.rows.push_back(std::vector<engine::Value>(row.begin(), row.end()));
    const OleVariant lines = OleVariant::ofPacket(Lines.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    QString number;
    const bool saved = CallServer([&](TServerMethods1Client& server, QString& message) {
        // On success the server returns the new document number through message. It is copied out
        // here because message lives only inside the call; after a failure the copy is not used.
        const int result = server.Save_Temp_Dj(Client_Database, message, lines, head);
        number = message;
        return result;
    });
    if (saved) ShowTemporarySaved(number);
    return saved;
}

// Works out the partner's balance after this document. The box holds an unsigned amount, so the
// sign is first recovered from the caption. An owed 100.00 with O at 50.00 and Y at zero gives
// 150.00 owed; a prepaid 80.00 with O at 20.00 gives -60.00, shown as 60.00 prepaid. Exactly zero
// falls on the prepaid side.
QString TDocumentScreen::BalanceAfterDocument() const
{
    const Money shown = DocumentBoxMoney(BalanceBox);
    const Money before = BalanceLabel->text() == QString::fromUtf8(side_.prepaidCaption) ? -shown : shown;
    const Money after = before + amounts_.O + amounts_.Y;
    return after > Money() ? QString::fromUtf8(side_.owedCaption) + DocumentMoneyText(after)
                           : QString::fromUtf8(side_.prepaidCaption) + DocumentMoneyText(-after);
}

// Warehouse, handler and payment method keep their choices, since the next document often shares
// them. Lines, notes, invoice number, discount and source numbers are cleared.
void TDocumentScreen::NextSheet()
{
    lines_.Programmatic([&] { Lines.EmptyDataSet(); });
    DateTimePicker_djrq->setDate(QDate::currentDate());
    AdvEdit_fp->clear();
    AdvEdit_bz->clear();
    TempNumber.clear();
    OrderNumber.clear();
    ClearExtras();
    amounts_.SetDiscount(Money());
    // A new document needs its own key; with the old one it would carry the identity of the
    // document just saved.
    docKey_ = NewDocumentKey();
    SelectPartner(QString());
    // Called explicitly after the programmatic clearing, so that the due amount falls to that of
    // an empty table and a locked warehouse opens again.
    LinesChanged();
}

void TDocumentScreen::OpenTemporaryDocument()
{
    if (!CheckRight(side_.rightsModule, side_.temporaryRight)) return;
    auto list = std::make_unique<TF_Temp_dj>();
    // The host takes ownership in the move below, so a plain pointer is kept to reach the chosen
    // row. It is valid only while host lives, which is why ContinueDocument runs before this
    // method returns.
    TF_Temp_dj* picker = list.get();
    picker->zt = side_.temporaryKind;
    TModalScreen host(std::move(list), this);
    if (ShowModal(host) == QDialog::Accepted) ContinueDocument(picker->CDS_Ddcx, false);
}

// The default for a side without orders: OpenOrder sees the null and returns without showing
// anything.
std::unique_ptr<TOrderScreen> TDocumentScreen::NewOrderPicker() const { return nullptr; }

// Follows the same path as OpenTemporaryDocument, including the pointer kept past the move, but
// the side supplies the picker, and the number is remembered as an order.
void TDocumentScreen::OpenOrder()
{
    if (!CheckRight(side_.rightsModule, side_.orderRight)) return;
    std::unique_ptr<TOrderScreen> list = NewOrderPicker();
    if (!list) return;
    TOrderScreen* picker = list.get();
    picker->ShowAsPicker();
    TModalScreen host(std::move(list), this);
    if (ShowModal(host) == QDialog::Accepted) ContinueDocument(picker->CDS_Ddcx, true);
}

// Loads a stored document or an order into the sheet. A temporary document brings its own date,
// while an order keeps the date on the sheet and brings the sum already paid.
void TDocumentScreen::ContinueDocument(const TClientDataSet& row, bool order)
{
    if (!row.Active() || row.IsEmpty()) return;
    const auto field = [&](const char* name) { return row.FieldByName(QString::fromLatin1(name)); };
    const QString number = field("id").AsString();
    TClientDataSet documentLines;
    const bool returned = side_.temporaryKind == 3 || side_.temporaryKind == 5;
    // The lines are fetched before anything on the sheet changes, so a failed query leaves the
    // current entries as they were.
    if (!Select_SQL(TempDocumentReopenSql(number, side_.salesSide, returned), documentLines)) return;
    SelectPartner(field("Provide_id").AsString());
    if (!order) {
        // The first ten characters are the day without the time. If they don't form a valid date,
        // the picker keeps what it shows.
        const QDate date = QDate::fromString(field("Date_Time").AsString().left(10), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid()) DateTimePicker_djrq->setDate(date);
    }
    SelectComboText(AdvComboBox_ck, field("W_Name").AsString());
    SelectComboText(AdvComboBox_jbr, field("Personnel_Name").AsString());
    SelectComboText(AdvComboBox_fkfs, field("Settlement").AsString());
    const int method = AdvComboBox_fkfs->currentIndex();
    // As in Start, selecting by code emits no signal, so the rule is set by hand. It also means
    // that the choices remembered for new sheets are not overwritten by those of the opened
    // document.
    amounts_.ChoosePaymentMethod(method >= 0 && method < Settlement_qk.size() && Settlement_qk[method]);
    AdvEdit_bz->setText(field("dj_bz").AsString());
    if (order) amounts_.SetPaid(field("yfje").AsMoney());
    ReplaceLines(documentLines);
    // Emptying the table forgot the other source: the document now continues this one only.
    if (order) OrderNumber = number;
    else TempNumber = number;
}

// The grid is detached while rows are replaced, so it isn't redrawn for each one, and
// EnableControls must follow to bring it back. One LinesChanged at the end then works out the
// amounts from the complete table. The loop leaves source past its last row.
void TDocumentScreen::ReplaceLines(TClientDataSet& source)
{
    Lines.DisableControls();
    lines_.Programmatic([&] {
        Lines.EmptyDataSet();
        for (source.First(); !source.Eof(); source.Next()) ::Update_CDS(source, Lines);
    });
    Lines.EnableControls();
    LinesChanged();
}

void TDocumentScreen::ImportExcel()
{
    if (!Lines.IsEmpty() && !AskYesNo(QString::fromUtf8(side_.excelQuestion))) return;
    TF_Excel_IN dialog(this);
    dialog.Tag = side_.excelTag;
    // The dialog writes straight into this screen's table, so its rows are already in place when
    // it closes and nothing has to be copied back.
    dialog.CDS = &Lines;
    lines_.Programmatic([&] { ShowModal(dialog); });
    // Runs whether the import was confirmed or cancelled, because the dialog may have changed the
    // table either way.
    LinesChanged();
}

// A priceRight of 0 means that this side has no such right, so prices are open to everyone.
bool TDocumentScreen::PricesOpen() const { return side_.priceRight == 0 || HasRight(side_.rightsModule, side_.priceRight); }

// Returns true when the screen may close. A sheet without lines closes without a question, even if
// header fields were filled in.
bool TDocumentScreen::CloseQuery()
{
    return Lines.IsEmpty() || AskYesNo(QString::fromUtf8(side_.closeQuestion));
}

// Both grids are saved under the section named after side_.formName, so the layouts are kept
// separately for each form name.
void TDocumentScreen::SaveGridLayouts()
{
    TIniFile grid(ProgramFile(QStringLiteral("Grid.ini")));
    DBGridEh1->SaveGridLayoutIni(grid, QString::fromLatin1(side_.formName));
    DBGridEh2->SaveGridLayoutIni(grid, QString::fromLatin1(side_.formName));
}

// The space bar and a double click in the partner name box open the partner picker, as Enter does.
bool TDocumentScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The grid is tested for null because PartnerBox gets this filter while the screen is still
    // being built, before the grid exists. Mouse events go to the viewport of a scroll area, so
    // that is the object to compare.
    if (DBGridEh1 && watched == DBGridEh1->viewport() && event->type() == QEvent::MouseButtonDblClick && Lines.IsEmpty()) {
        AddGoods();
        return true;
    }
    if (watched == PartnerBox) {
        // The event type is tested first, because the cast to QKeyEvent is valid only for a key
        // event. Space with Shift, Ctrl or Alt passes on untouched.
        const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
                           static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        if (space || event->type() == QEvent::MouseButtonDblClick) {
            FindPartner();
            return true;
        }
    }
    return TTabScreen::eventFilter(watched, event);
}

// One body serves both record types, which only have to share these member names. It reads the
// live controls, so it has to run before NextSheet clears them.
template <class TRecord>
void TDocumentScreen::FillPrintRecord(TRecord& r) const
{
    r.lxr = AdvEdit_lxr->text();
    r.lxdh = AdvEdit_lxdh->text();
    r.lxdz = AdvEdit_lxdz->text();
    r.djrq = DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    r.ckmc = AdvComboBox_ck->currentText();
    r.jbr = AdvComboBox_jbr->currentText();
    r.fkfs = AdvComboBox_fkfs->currentText();
    // This is the moment of filling the record, unlike djrq, which is the date chosen for the
    // document.
    r.jrrq = DateTimeToStr(QDateTime::currentDateTime());
    r.bz = AdvEdit_bz->text();
    r.czy = U_Name;
    r.fph = AdvEdit_fp->text();
    r.yfje = amounts_.D;
    r.sfje = amounts_.P;
    r.yhje = amounts_.R;
    r.qkje = amounts_.O;
    r.yfk = amounts_.Y;
}

// The template's body is in this source file, so other files can link only to the types
// instantiated here. A further record type needs its own line.
template void TDocumentScreen::FillPrintRecord<TPrintck>(TPrintck&) const;
template void TDocumentScreen::FillPrintRecord<TPrintrk>(TPrintrk&) const;

// Built anew for each edit, so the price right is checked at that moment. The lambda holds this
// screen's pointer, so the context must not outlive the screen.
TLineEditContext TDocumentScreen::LineEditContext()
{
    return {Lines, lines_, side_, PricesOpen(), [this](const QString& id) { return LastPartnerPrice(id); }};
}

// The toolbar button, F9, the row button and a double click all end here and act on the current
// line.
void TDocumentScreen::ChangeLine() { ChangeDocumentLine(this, LineEditContext()); }

void TDocumentScreen::ChoosePrice() { ChooseDocumentLinePrice(this, LineEditContext()); }

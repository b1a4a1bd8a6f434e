#include "pos/sale/form1.h"
#include "common/core/text_conversions.h"

#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/data_set_model.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/stock/f_select_yxq.h"
#include "common/sms/sms_settings.h"
#include "common/ui/dialogs.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/packet/packet.h"
#include "pos/sale/appearance.h"
#include "pos/dm.h"
#include "pos/start/f_dl_zt.h"
#include "pos/start/f_net_zt.h"
#include "pos/local/f_data_update.h"
#include "pos/local/f_update_server.h"
#include "pos/local/sale_upload.h"
#include "pos/checkout/f_jz.h"
#include "pos/checkout/qr_orders.h"
#include "pos/member/f_m_money_pos.h"
#include "pos/print/sale_receipt.h"
#include "pos/reprint/f_bdxp.h"
#include "pos/settings/f_xp.h"
#include "platform/pole_display/pole_display.h"
#include "pos/sale/f_select_unit.h"
#include "pos/sale/grid_routines.h"
#include "pos/member/member_box.h"
#include "pos/member/till_member.h"
#include "pos/sale/sale_lines.h"
#include "pos/sale/till_gifts.h"
#include "pos/till_globals.h"
#include "pos/sale/till_price.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

TForm1* Form1 = nullptr;

namespace {

const QString kHintText = QStringLiteral("切换网络状态：Ctrl+1  上传本地数据：Ctrl+2  下载服务器数据：Ctrl+3");
const QString kCaption = QStringLiteral("[澜岳] 母婴用品销售系统POS端 v8.8");
const QString kApplicationTitle = QStringLiteral("[澜岳]母婴用品销售POS端");


QLabel* NewLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The caption of a box, which a screen reader reads as the box's name.
QLabel* NewBuddyLabel(QWidget* parent, const QString& text, const char* name, QWidget* box)
{
    QLabel* label = NewLabel(parent, text, name);
    label->setBuddy(box);
    return label;
}

QLineEdit* NewTotalBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setProperty("Tag", 1);
    QFont font = box->font();
    font.setPointSize(20);
    font.setBold(true);
    box->setFont(font);
    return box;
}


constexpr int kSideBarWidth = 230;

// The widest value a line column usually shows, as the fitting of the columns measures it.
QString LineColumnSample(const QString& field)
{
    static const QHash<QString, QString> samples{
        {QStringLiteral("bz"), QStringLiteral("赠送")},          {QStringLiteral("P_id"), QStringLiteral("000000")},
        {QStringLiteral("T_P_Unit"), QStringLiteral("单位")},     {QStringLiteral("dj"), QStringLiteral("0000.00")},
        {QStringLiteral("DZL"), QStringLiteral("0.00")},          {QStringLiteral("zhj"), QStringLiteral("0000.00")},
        {QStringLiteral("sl"), QStringLiteral("0000")},           {QStringLiteral("zje"), QStringLiteral("00000.00")},
        {QStringLiteral("Part_SL"), QStringLiteral("00000")},     {QStringLiteral("p_name"), QStringLiteral("婴儿湿巾")}};
    return samples.value(field);
}


// The lookup's fields a scan reads, and the line's fields it fills, found by name once.
enum TLookupField {
    kLookupId, kLookupName, kLookupUnit, kLookupPartSl, kLookupRetail, kLookupMember, kLookupKcSp, kLookupJf, kLookupJfZt,
    kLookupAuxRetail, kLookupAuxMember, kLookupAuxUnit, kLookupAuxBarcode, kLookupBarcode, kLookupUnitConnec
};
TField LookupField(const TClientDataSet& row, TLookupField which)
{
    static TFieldsByName fields{"P_ID",    "P_Name",   "P_Unit", "Part_SL",          "P_RetailPrice",   "P_Member_Price", "Kc_SP", "P_jf",
                                "P_jf_zt", "P_A_RetailPrice", "P_A_Member_Price", "P_A_Unit", "P_tm1", "P_tm", "Unit_Connec"};
    return fields(row, which);
}

enum TLineField {
    kLineId, kLineName, kLineSoldUnit, kLineUnit, kLineBarcode, kLineDj, kLineRate, kLineZhj, kLineSl, kLineZje, kLinePartSl,
    kLineStatus, kLineNote, kLineSpecial, kLineRetail, kLineMember, kLineKcSp, kLineJf, kLineJfZt, kLineAuxRetail, kLineAuxMember,
    kLineClassJf, kLineBatch, kLineJcxf
};
TField LineField(const TClientDataSet& lines, TLineField which)
{
    static TFieldsByName fields{"P_id",    "p_name", "T_P_Unit",      "P_Unit",         "T_P_Tm", "dj",   "DZL",     "zhj",
                                "sl",      "zje",    "Part_SL",       "bz",             "spbz",   "sptj", "P_RetailPrice",
                                "P_Member_Price",    "kc_sp",         "p_jf",           "p_jf_zt", "P_A_RetailPrice",
                                "P_A_Member_Price",  "Part_Class_jf", "Useful_Life",    "Jcxf"};
    return fields(lines, which);
}

// While a scan enters its line and gifts, the totals and the big-text panel are left to the next turn
// of the event loop.
struct TScanScope {
    int& depth;
    explicit TScanScope(int& scanning) : depth(scanning) { ++depth; }
    ~TScanScope() { --depth; }
    TScanScope(const TScanScope&) = delete;
    TScanScope& operator=(const TScanScope&) = delete;
};

class TLineColours : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (Form1 && index.model() == Form1->DBGridEh1->model() && Form1->LineDrawnInRed(index.row())) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, QColor(255, 210, 210));
        }
    }
};

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    Form1 = this;
    setObjectName("Form1");
    CDS_Ls.setObjectName("CDS_Ls");
    CDS_Temp.setObjectName("CDS_Temp");
    CDS_Pick.setObjectName("CDS_Pick");
    Hyxx_SQL = MemberQuerySql();
    BuildControls();
    // After the grid's columns: columns declared over an open data set lose their widths.
    CreateLineTable(CDS_Ls);
    BuildKeys();
    ResetMember();
    UploadLocalSales = [] { scsj(); };
    TopUpDialog = [this](QString& memberId) { return TillTopUp(this, memberId); };
    SetQrPayment([this](TPayKind& kind, engine::Money amount, QString& orderNo) { return QrCheckout(*this, kind, amount, orderNo); });
    SetQrOtherPaymentCheck([this] { return QrOtherPaymentAllowed(*this); });

    Timer_Clock = new QTimer(this);
    Timer_Clock->setObjectName("Timer_Clock");
    connect(Timer_Clock, &QTimer::timeout, this, &TForm1::TickClock);
    Timer_Clock->start(1000);
    TickClock();

    connect(&CDS_Ls, &TClientDataSet::dataSetChanged, this, &TForm1::LinesChanged);
    // A posted new line becomes current right after it is inserted: the big-text panel follows it then.
    connect(&CDS_Ls, &TClientDataSet::rowInserted, this, [this] { RefreshSaleState(); });
    connect(&CDS_Ls, &TClientDataSet::rowRemoved, this, &TForm1::LinesChanged);
    connect(&CDS_Ls, &TClientDataSet::rowChanged, this, &TForm1::LinesChanged);
    connect(&CDS_Ls, &TClientDataSet::currentChanged, this, &TForm1::ShowCurrentLine);
    LinesChanged();
}

TForm1::~TForm1()
{
    if (Form1 == this) Form1 = nullptr;
}

// --- layout -----------------------------------------------------------------------------------------

void TForm1::BuildControls()
{
    Label_Title = NewLabel(this, kCaption, "Label_Title");
    Label_Title->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label_Title->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    Label_Title->setFont(titleFont);
    Label_Clock = NewLabel(this, QString(), "Label_Clock");

    auto* productCaption = NewLabel(this, QStringLiteral("商品编号或条码："), "Label_Product");
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName("AdvEdit1");
    QFont big = AdvEdit1->font();
    big.setPointSize(18);
    AdvEdit1->setFont(big);
    productCaption->setFont(big);
    Label_Hint = NewLabel(this, kHintText, "Label_Hint");
    productCaption->setBuddy(AdvEdit1); // a screen reader names the box by its caption

    BuildLineTable();

    Edit_Zje = NewTotalBox(this, "Edit_Zje");
    Edit_Zsl = NewTotalBox(this, "Edit_Zsl");
    auto* totals = new QFormLayout;
    totals->addRow(NewBuddyLabel(this, QStringLiteral("本单总额"), "Label_Zje", Edit_Zje), Edit_Zje);
    totals->addRow(NewBuddyLabel(this, QStringLiteral("本单总数"), "Label_Zsl", Edit_Zsl), Edit_Zsl);

    GroupBox_Last = new QGroupBox(QStringLiteral("上一单"), this);
    GroupBox_Last->setObjectName("GroupBox_Last");
    Label_LastId = NewLabel(GroupBox_Last, QStringLiteral("单号："), "Label_LastId");
    Label_LastZje = NewLabel(GroupBox_Last, QStringLiteral("合计："), "Label_LastZje");
    Label_LastSl = NewLabel(GroupBox_Last, QStringLiteral("数量："), "Label_LastSl");
    Label_LastSs = NewLabel(GroupBox_Last, QStringLiteral("实收："), "Label_LastSs");
    Label_LastZl = NewLabel(GroupBox_Last, QStringLiteral("找零："), "Label_LastZl");
    auto* last = new QGridLayout(GroupBox_Last);
    last->addWidget(Label_LastId, 0, 0, 1, 2);
    last->addWidget(Label_LastZje, 1, 0);
    last->addWidget(Label_LastSl, 1, 1);
    last->addWidget(Label_LastSs, 2, 0);
    last->addWidget(Label_LastZl, 2, 1);

    AdvComboBox_ck = new QComboBox(this);
    AdvComboBox_ck->setObjectName("AdvComboBox_ck");
    AdvComboBox_ck->installEventFilter(this);
    AdvComboBox_yg = new QComboBox(this);
    AdvComboBox_yg->setObjectName("AdvComboBox_yg");
    for (QLineEdit* total : {Edit_Zje, Edit_Zsl}) total->installEventFilter(this);
    connect(AdvComboBox_ck, qOverload<int>(&QComboBox::activated), this, &TForm1::WarehouseChanged);
    Label_Czy = NewLabel(this, QStringLiteral("操作员："), "Label_Czy");
    Label_Net = NewLabel(this, QStringLiteral("联网状态："), "Label_Net");
    Label_Chain = NewLabel(this, QStringLiteral("分店名称："), "Label_Chain");
    Label_Status = NewLabel(this, QStringLiteral("显示或隐藏快捷键列表：F1"), "Label_Status");
    Label_IC = NewLabel(this, QStringLiteral("读会员卡：F12"), "Label_IC");
    Label_IC->setVisible(false);
    Label_SMS = NewLabel(this, QString(), "Label_SMS");
    Label_SMS->setContentsMargins(12, 0, 12, 0); // keeps it apart from the key hint beside it
    // The gateway's log-in answers on a worker; its text arrives here on the UI thread.
    SetSmsStatusSink([label = QPointer<QLabel>(Label_SMS)](const QString& text) {
        if (label) label->setText(text);
    });

    auto* productRow = new QHBoxLayout;
    productRow->addWidget(productCaption);
    productRow->addWidget(AdvEdit1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(totals, 2);
    bottom->addWidget(GroupBox_Last, 3);
    auto* status = new QHBoxLayout;
    status->addWidget(NewBuddyLabel(this, QStringLiteral("销售仓库："), "Label_Ck", AdvComboBox_ck));
    status->addWidget(AdvComboBox_ck, 1);
    status->addWidget(NewBuddyLabel(this, QStringLiteral("经办人："), "Label_Yg", AdvComboBox_yg));
    status->addWidget(AdvComboBox_yg, 1);
    for (QLabel* l : {Label_Czy, Label_Net, Label_Chain, Label_IC}) status->addWidget(l);
    status->addStretch();
    status->addWidget(Label_SMS);
    status->addWidget(Label_Status);

    auto* main = new QVBoxLayout;
    main->addLayout(productRow);
    main->addWidget(Label_Hint);
    main->addWidget(DBGridEh1, 1);
    MemberBar = new TMemberBox(Qt::Horizontal, QStringLiteral("1"), this);
    MemberBar->setFrameShape(QFrame::StyledPanel);
    MemberBar->setVisible(false);
    main->addWidget(MemberBar);
    main->addLayout(bottom);

    auto* body = new QHBoxLayout;
    body->addLayout(main, 1);
    body->addWidget(BuildSideBar());

    auto* top = new QHBoxLayout;
    top->addWidget(Label_Title, 1);
    top->addWidget(Label_Clock);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addLayout(status);

    DBGridEh2->raise();
    Panel_Big->raise();
    pos::SetDBGrid(this);
    setFocusProxy(AdvEdit1);
}

void TForm1::BuildLineTable()
{
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->SetTag(0);
    DBGridEh1->SetDataSet(&CDS_Ls);
    DBGridEh1->AddColumn(QStringLiteral("bz"), QStringLiteral("状态"), 50);
    DBGridEh1->AddColumn(QStringLiteral("P_id"), QStringLiteral("商品编号"), 110).SetFooter(TFooterKind::Text, QStringLiteral("记录数"));
    DBGridEh1->AddColumn(QStringLiteral("p_name"), QStringLiteral("商品名称"), 220).SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn(QStringLiteral("T_P_Unit"), QStringLiteral("单位"), 50);
    DBGridEh1->AddColumn(QStringLiteral("dj"), QStringLiteral("原价"), 80).SetDecimals(2);
    DBGridEh1->AddColumn(QStringLiteral("DZL"), QStringLiteral("折扣率"), 60).SetDecimals(2);
    DBGridEh1->AddColumn(QStringLiteral("zhj"), QStringLiteral("售价"), 80).SetDecimals(2);
    DBGridEh1->AddColumn(QStringLiteral("sl"), QStringLiteral("数量"), 60).SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 90).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn(QStringLiteral("Part_SL"), QStringLiteral("库存数量"), 84);
    DBGridEh1->AddColumn(QStringLiteral("sptj"), QStringLiteral("特价"), 0).SetVisible(false);
    DBGridEh1->setItemDelegate(new TLineColours(DBGridEh1));
    QFont lineFont = DBGridEh1->font();
    lineFont.setPointSize(12);
    DBGridEh1->setFont(lineFont);
    DBGridEh1->SetRowHeight(QFontMetrics(lineFont).height() + 8);
    DBGridEh1->setFocusPolicy(Qt::ClickFocus);
    // The grid's current row follows the line table's at the grid's own delayed layout of a new line.
    DBGridEh1->SetFollowRecordLater(true);
    // The columns follow the room the rows have (it changes with the window and the scroll bar).
    DBGridEh1->viewport()->installEventFilter(this);
    // The grid never keeps the focus: the product box does.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this] { AdvEdit1->setFocus(); });

    DBGridEh2 = new TDBGridEh(this);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->SetTag(0);
    // Not bound to CDS_Temp: a grid on the lookup's rows would be rebuilt at every scan, shown or not.
    DBGridEh2->SetDataSet(&CDS_Pick);
    DBGridEh2->AddColumn(QStringLiteral("P_ID"), QStringLiteral("商品编码"), 100).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh2->AddColumn(QStringLiteral("P_Name"), QStringLiteral("商品名称"), 200).SetFooter(TFooterKind::Count);
    DBGridEh2->AddColumn(QStringLiteral("P_Unit"), QStringLiteral("单位"), 50);
    DBGridEh2->AddColumn(QStringLiteral("P_tm"), QStringLiteral("条码"), 120);
    DBGridEh2->AddColumn(QStringLiteral("P_Type"), QStringLiteral("规格"), 70);
    DBGridEh2->AddColumn(QStringLiteral("P_Brand"), QStringLiteral("型号"), 70);
    DBGridEh2->AddColumn(QStringLiteral("P_RetailPrice"), QStringLiteral("零售价"), 70).SetDecimals(2);
    DBGridEh2->AddColumn(QStringLiteral("P_Member_Price"), QStringLiteral("会员价"), 70).SetDecimals(2);
    DBGridEh2->AddColumn(QStringLiteral("Part_SL"), QStringLiteral("库存量"), 60);
    DBGridEh2->AddColumn(QStringLiteral("bz"), QStringLiteral("备注"), 80);
    DBGridEh2->setVisible(false);
    DBGridEh2->installEventFilter(this);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this] { SelectPicked(); });

    Panel_Big = new QFrame(DBGridEh1);
    Panel_Big->setObjectName("Panel_Big");
    Panel_Big->setFrameShape(QFrame::Box);
    Panel_Big->setAutoFillBackground(true);
    Panel_Big->setStyleSheet(QStringLiteral("QFrame#Panel_Big { background: #fff8dc; border: 1px solid #c8a040; } "
                                            "QLabel#Label_Big { color: #1a1a1a; }"));
    Label_Big = new TBigLineLabel(Panel_Big);
    Label_Big->setObjectName("Label_Big");
    Label_Big->setTextFormat(Qt::PlainText);
    QFont font = Label_Big->font();
    font.setPointSize(16);
    font.setBold(true);
    Label_Big->setFont(font);
    // The text is fitted to the panel: a long name never widens it past the grid.
    Label_Big->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label_Big->setMinimumWidth(1);
    auto* big = new QHBoxLayout(Panel_Big);
    big->setContentsMargins(8, 2, 8, 2);
    big->addWidget(Label_Big);
    Panel_Big->setVisible(false);
}

QWidget* TForm1::BuildSideBar()
{
    auto* side = Panel_Side = new QWidget(this);
    side->setObjectName("Panel_Side");
    GroupBox_Member = new QGroupBox(QStringLiteral("会员信息"), side);
    GroupBox_Member->setObjectName("GroupBox_Member");
    MemberBox = new TMemberBox(Qt::Vertical, QString(), GroupBox_Member);
    auto* member = new QVBoxLayout(GroupBox_Member);
    member->setContentsMargins(2, 2, 2, 2);
    member->addWidget(MemberBox);

    Panel_Keys = new QFrame(side);
    Panel_Keys->setObjectName("Panel_Keys");
    Panel_Keys->setFrameShape(QFrame::StyledPanel);
    auto* keys = new QVBoxLayout(Panel_Keys);
    keys->addWidget(NewLabel(Panel_Keys, QStringLiteral("快捷键列表"), "Label_KeysTitle"));
    const QString lines[] = {
        QStringLiteral("结    帐：/(小键盘)  =(大健盘)"), QStringLiteral("修改单价：*(小键盘)  [(大健盘)"),
        QStringLiteral("修改数量：-(小键盘)  ](大健盘)"), QStringLiteral("修改折扣：+(小键盘)  \\(大健盘)"),
        QStringLiteral("删除记录：Delete"), QStringLiteral("全部删除：Insert"), QStringLiteral("会员刷卡：Home"),
        QStringLiteral("会员充值：Ctrl+Home"), QStringLiteral("挂单取单：End"), QStringLiteral("销售方式：PageUp"),
        QStringLiteral("商品退货：Ctrl+F2"), QStringLiteral("打开钱箱：PageDown"), QStringLiteral("补打小票：F2"),
        QStringLiteral("选择仓库：F3"), QStringLiteral("经 办 人：F4"), QStringLiteral("当班销售：F5"),
        QStringLiteral("小票或其它设置：F6"), QStringLiteral("锁定屏幕：F7"), QStringLiteral("开始交班：F8"),
        QStringLiteral("清除会员：F9"), QStringLiteral("退出系统：Esc"), QStringLiteral("最小化：F10"),
        QStringLiteral("界面颜色：F11"), QStringLiteral("显示图片：Ctrl+F3")};
    // The list is long: on a short screen it scrolls instead of making the screen taller.
    QStringList shown;
    for (const QString& line : lines) shown << line;
    auto* list = NewLabel(Panel_Keys, shown.join(QLatin1Char('\n')), "Label_Keys");
    list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroller = new QScrollArea(Panel_Keys);
    scroller->setObjectName("ScrollBox_Keys");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(list);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keys->addWidget(scroller, 1);
    Panel_Keys->setVisible(SysSetupIni().ReadBool("POS", "Panel2", true));

    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupBox_Member);
    layout->addWidget(Panel_Keys, 1);
    side->setFixedWidth(kSideBarWidth);
    return side;
}

void TForm1::BuildKeys()
{
    auto* keys = new TKeyMap(this);
    keys->setEnterMovesFocus(false);
    keys->on(Qt::Key_Escape, [this] {
        if (DBGridEh2->isVisible()) {
            ShowPickList(false);
            AdvEdit1->selectAll(); // the next scan replaces the text
            AdvEdit1->setFocus();
        } else {
            close();
        }
    });
    keys->onEnter(AdvEdit1, [this] { LookUpProduct(); })
        .onEnter(DBGridEh2, [this] { SelectPicked(); })
        .onEnter(AdvComboBox_ck, [this] { AdvEdit1->setFocus(); })
        .onEnter(AdvComboBox_yg, [this] { AdvEdit1->setFocus(); })
        ;
    BuildMemberKeys(*keys);
    // The command keys of the table, after the member keys (a later declaration of a key replaces it).
    for (const TSaleKey& k : KeyTable()) {
        auto run = [this, action = k.action] { RunKey(action); };
        switch (k.modifiers) {
        case TKeyModifiers::None: keys->on(k.key, run); break;
        case TKeyModifiers::Ctrl: keys->on(k.key, run, Qt::ControlModifier); break;
        case TKeyModifiers::Any:
        case TKeyModifiers::AnyButCtrl: keys->onAnyModifiers(k.key, [run](Qt::KeyboardModifiers) { run(); }); break;
        }
    }
    RouteCommandKeys();
}

// --- creation ---------------------------------------------------------------------------------------

void TForm1::FormCreate()
{
    {
        TF_dl_zt wizard(*this);
        if (ShowModal(wizard) != QDialog::Accepted) ExitProgram();
    }
    SetBorderStyle(*this);
    SetWindowsColor(*this);
    setWindowTitle(kCaption);
    SetApplicationTitle(kApplicationTitle);
    Label_Title->setText(kCaption);
    ResetMember();
    DLsj = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    ApplyWidth();
}

void TForm1::ResetMember()
{
    hyid.clear();
    lxdh.clear();
    hylx.clear();
    hymc.clear();
    hyzk = 1;
    knje = jfje = ljxf = engine::Money();
    hyjf = 0;
    zdsj = false;
    MemberBox->Clear();
    MemberBar->Clear();
    MemberBar->setVisible(false);
    if (DM && DM->CDS_hy.Active()) DM->CDS_hy.EmptyDataSet(); // no member row is left for checkout to read
}

engine::pricing::LinePriceRequest TForm1::PriceRequest(const QString& productId, engine::Money retail, engine::Money member) const
{
    engine::pricing::LinePriceRequest r;
    r.productId = productId.toStdString();
    r.retailPrice = retail;
    r.memberPrice = member;
    if (!hyid.isEmpty()) {
        r.memberId = hyid.toStdString();
        r.memberDiscount = hyzk;
        r.memberType = hylx.toStdString();
    }
    return r;
}

bool TForm1::RepriceLines()
{
    const bool member = !hyid.isEmpty();
    auto field = [this](const char* name) { return CDS_Ls.FieldByName(QString::fromLatin1(name)); };
    struct Priced {
        int recNo;
        engine::Money dj;
        double rate;
    };
    std::vector<Priced> priced;
    const int current = CDS_Ls.RecNo();
    bool ok = true;
    for (CDS_Ls.First(); !CDS_Ls.Eof(); CDS_Ls.Next()) {
        if (field("bz").AsString() == QStringLiteral("赠送")) continue;
        if (member && field("Jcxf").AsInteger() != 0) continue;
        engine::pricing::LinePriceAnswer ruled;
        ok = LinePrice(PriceRequest(field("P_id").AsString(), field("P_RetailPrice").AsMoney(), field("P_Member_Price").AsMoney()), ruled);
        if (!ok) break;
        const bool auxiliary = field("T_P_Unit").AsString() != field("P_Unit").AsString();
        const engine::Money dj = !auxiliary ? ruled.price : field(member ? "P_A_Member_Price" : "P_A_RetailPrice").AsMoney();
        priced.push_back({CDS_Ls.RecNo(), dj, ruled.rate.toDouble()});
    }
    if (ok) {
        CDS_Ls.DisableControls();
        for (const Priced& p : priced) {
            CDS_Ls.SetRecNo(p.recNo);
            const engine::Money zhj = SalePrice(p.dj, p.rate);
            CDS_Ls.Edit();
            field("dj").SetAsMoney(p.dj);
            field("DZL").SetAsFloat(p.rate);
            field("zhj").SetAsMoney(zhj);
            field("zje").SetAsMoney(LineAmount(zhj, field("sl").AsFloat()));
            CDS_Ls.Post();
        }
        CDS_Ls.EnableControls();
    }
    if (current > 0 && current <= CDS_Ls.RecordCount()) CDS_Ls.SetRecNo(current);
    LinesChanged();
    return ok;
}

void TForm1::ClearMember()
{
    ResetMember();
    // The uses belong to the member who was on the sale; sold without that member they would be free.
    for (CDS_Ls.First(); !CDS_Ls.Eof();) {
        if (CDS_Ls.FieldByName(QStringLiteral("Jcxf")).AsInteger() != 0) CDS_Ls.Delete();
        else CDS_Ls.Next();
    }
    if (AdvEdit1->isEnabled()) AdvEdit1->setFocus();
    RepriceLines();
}

// --- lookup and line entry ------------------------------------------------------------------------------

void TForm1::LookUpProduct()
{
    EmptyProductBoxNow(); // an Enter again before the box was emptied finds it empty
    const QString text = AdvEdit1->text().trimmed();
    if (text.isEmpty()) return;
    if (LinesLocked()) return;
    if (AdvComboBox_ck->currentIndex() < 0) {
        InfoBox(QStringLiteral("请先选择仓库！"));
        AdvComboBox_ck->setFocus();
        return;
    }
    // The gateway shows the wait cursor during the query, on the server as on the local file.
    if (!Select_SQL(ProductLookupQuery(text, AdvComboBox_ck->currentText(), SelectMH), CDS_Temp)) return;
    if (CDS_Temp.IsEmpty()) {
        InfoBox(QStringLiteral("要查询的商品不存在，请重新输入！"));
        AdvEdit1->selectAll();
        AdvEdit1->setFocus();
        return;
    }
    if (CDS_Temp.RecordCount() == 1) {
        CDS_Temp.First();
        SelectSP();
        return;
    }
    CDS_Pick.CopyFrom(CDS_Temp);
    CDS_Pick.First();
    ShowPickList(true);
}

bool TForm1::SelectPicked()
{
    if (CDS_Pick.IsEmpty()) return false;
    // The pick list may be sorted by a title click: its row is found in the lookup's by the product.
    if (!CDS_Temp.Locate(QStringLiteral("P_ID"), CDS_Pick.FieldByName(QStringLiteral("P_ID")).AsString())) return false;
    return SelectSP();
}

void TForm1::ShowPickList(bool show)
{
    if (show) {
        const QRect area = DBGridEh1->geometry();
        DBGridEh2->setGeometry(area.x(), area.y(), area.width(), std::min(area.height(), 320));
        DBGridEh2->raise();
    }
    DBGridEh2->setVisible(show);
    if (show) DBGridEh2->setFocus();
}

// The sale's total of a stock item against its stock: what is on the sale already plus this line.
bool TForm1::StockAllows(double quantity)
{
    if (Fkc || LookupField(CDS_Temp, kLookupKcSp).AsInteger() != 0) return true;
    const QString id = LookupField(CDS_Temp, kLookupId).AsString();
    const double perAuxiliary = std::max(1, LookupField(CDS_Temp, kLookupUnitConnec).AsInteger());
    const double stock = LookupField(CDS_Temp, kLookupPartSl).AsFloat();
    if (stock > 0 && MainUnitsOnSale(CDS_Ls, id, perAuxiliary) + quantity <= stock + 1e-9) return true;
    InfoBox(QStringLiteral("[") + LookupField(CDS_Temp, kLookupName).AsString() + QStringLiteral("]销售数量大于库存数量，不能销售！"));
    AdvEdit1->selectAll(); // the next scan replaces the text
    if (DBGridEh2->isVisible()) DBGridEh2->setFocus();
    else AdvEdit1->setFocus();
    return false;
}

bool TForm1::SelectSP()
{
    if (!CDS_Temp.Active() || CDS_Temp.IsEmpty()) return false;
    if (!StockAllows(1)) return false;

    // Price by the member price rule, online or offline. A line whose price cannot be had is refused,
    // never entered at 0: the message has been shown, the cashier scans again.
    const bool member = !hyid.isEmpty();
    const QString productId = LookupField(CDS_Temp, kLookupId).AsString();
    engine::pricing::LinePriceAnswer ruled;
    if (!LinePrice(PriceRequest(productId, LookupField(CDS_Temp, kLookupRetail).AsMoney(), LookupField(CDS_Temp, kLookupMember).AsMoney()),
                   ruled)) {
        AdvEdit1->selectAll();
        if (DBGridEh2->isVisible()) DBGridEh2->setFocus();
        else AdvEdit1->setFocus();
        return false;
    }
    // With the other queries of the scan, while their code is still in the processor's caches.
    TGiftScheme gifts;
    const bool giftsRead = ReadGiftScheme(productId, gifts);
    const double rate = ruled.rate.toDouble();
    const engine::Money mainPrice = ruled.price;
    const bool specialPrice = ruled.special;

    // Unit.
    const QString auxiliaryUnit = LookupField(CDS_Temp, kLookupAuxUnit).AsString();
    const QString typed = AdvEdit1->text().trimmed();
    const QString auxiliaryBarcode = LookupField(CDS_Temp, kLookupAuxBarcode).AsString();
    bool sellAuxiliary = false;
    if (!typed.isEmpty() && !auxiliaryBarcode.isEmpty() && typed.compare(auxiliaryBarcode, Qt::CaseInsensitive) == 0) {
        sellAuxiliary = true;
    } else if (!auxiliaryUnit.isEmpty()) {
        TF_Select_Unit dialog(CDS_Temp, this);
        const bool chosen = ShowModal(dialog) == QDialog::Accepted;
        ScanLater(dialog.PendingScans(), dialog.LastScanComplete());
        if (!chosen) {
            AdvEdit1->selectAll();
            AdvEdit1->setFocus();
            return false;
        }
        sellAuxiliary = dialog.CDS_Unit.RecNo() == 2;
    }
    if (sellAuxiliary && !StockAllows(std::max(1, LookupField(CDS_Temp, kLookupUnitConnec).AsInteger()))) return false;

    const QString unit = sellAuxiliary ? auxiliaryUnit : LookupField(CDS_Temp, kLookupUnit).AsString();
    const QString barcode = sellAuxiliary ? auxiliaryBarcode : LookupField(CDS_Temp, kLookupBarcode).AsString();
    const engine::Money price =
        sellAuxiliary ? LookupField(CDS_Temp, member ? kLookupAuxMember : kLookupAuxRetail).AsMoney() : mainPrice;
    // The batch the goods come from, for products with a shelf life; a cancel adds nothing.
    QString batch;
    if (!Select_Yxq(CDS_Temp, batch, AdvComboBox_ck->currentText())) {
        AdvEdit1->selectAll();
        AdvEdit1->setFocus();
        return false;
    }
    {
        TScanScope scan(scanning_);
        AppendLine(unit, barcode, price, rate, specialPrice, batch);
        if (giftsRead) ApplyGifts(gifts);
    }

    EmptyProductBoxLater();
    ShowPickList(false);
    AdvEdit1->setFocus();
    return true;
}

// The box is emptied with the totals at the next turn of the event loop, before the screen is
// repainted, so that the line reaches the grid without waiting for the box's text layout, input-method
// and accessibility updates. A key typed into the box, or an Enter, before that turn empties it first.
void TForm1::EmptyProductBoxLater()
{
    scannedCode_ = AdvEdit1->text();
    ShowSaleLater();
}

// Only the text the scan left is taken away: a text put in since (by typing or by a scan taken from a
// chooser) has other data than the one held here, even when it reads the same.
void TForm1::EmptyProductBoxNow()
{
    if (scannedCode_.isNull()) return;
    const bool untouched = AdvEdit1->text().isSharedWith(scannedCode_);
    scannedCode_ = QString();
    if (untouched) AdvEdit1->clear();
}

// Codes scanned while a chooser was open: once this line is done, each complete one is looked up as
// if scanned into the product box, and a code still without its Enter waits there.
void TForm1::ScanLater(const QStringList& codes, bool lastComplete)
{
    if (codes.isEmpty()) return;
    QMetaObject::invokeMethod(
        this,
        [this, codes, lastComplete] {
            for (int i = 0; i < codes.size(); ++i) {
                AdvEdit1->setText(codes[i]);
                if (i + 1 < codes.size() || lastComplete) LookUpProduct();
            }
            AdvEdit1->setFocus();
        },
        Qt::QueuedConnection);
}

void TForm1::AppendLine(const QString& unit, const QString& barcode, engine::Money price, double rate, bool specialPrice,
                        const QString& batch)
{
    auto from = [this](TLookupField field) { return LookupField(CDS_Temp, field); };
    auto to = [this](TLineField field) { return LineField(CDS_Ls, field); };
    const engine::Money zhj = SalePrice(price, rate);
    CDS_Ls.Append();
    to(kLineId).Assign(from(kLookupId));
    to(kLineName).Assign(from(kLookupName));
    to(kLineSoldUnit).SetAsString(unit);
    to(kLineUnit).Assign(from(kLookupUnit));
    to(kLineBarcode).SetAsString(barcode);
    to(kLineDj).SetAsMoney(price);
    to(kLineRate).SetAsFloat(rate);
    to(kLineZhj).SetAsMoney(zhj);
    to(kLineSl).SetAsFloat(1);
    to(kLineZje).SetAsMoney(LineAmount(zhj, 1));
    to(kLinePartSl).Assign(from(kLookupPartSl));
    static const QString sale = QStringLiteral("销售");
    to(kLineStatus).SetAsString(sale);
    to(kLineNote).SetAsString(QString());
    to(kLineSpecial).SetAsBoolean(specialPrice);
    to(kLineRetail).Assign(from(kLookupRetail));
    to(kLineMember).Assign(from(kLookupMember));
    to(kLineKcSp).SetAsInteger(from(kLookupKcSp).AsInteger());
    to(kLineJf).SetAsInteger(from(kLookupJf).AsInteger());
    to(kLineJfZt).SetAsBoolean(from(kLookupJfZt).AsInteger() != 0);
    to(kLineAuxRetail).Assign(from(kLookupAuxRetail));
    to(kLineAuxMember).Assign(from(kLookupAuxMember));
    to(kLineClassJf).SetAsInteger(0);
    to(kLineBatch).SetAsString(batch);
    to(kLineJcxf).SetAsInteger(0);
    CDS_Ls.Post();
}

void TForm1::NextSheet()
{
    CDS_Ls.EmptyDataSet();
    Temp_id.clear();
    SaleKey.clear();
    AnswerPending = false;
    QrOrder.Clear();
    ResetMember();
    LinesChanged();
}

double TForm1::Get_Kcsl(const QString& productId, const QString& warehouse)
{
    TClientDataSet stock;
    const QString sql = QStringLiteral("select part_sl from stock where p_id=") + QuotedStr(productId) +
                        QStringLiteral(" and w_name=") + QuotedStr(warehouse) + QStringLiteral(" ");
    if (!Select_SQL(sql, stock) || stock.IsEmpty()) return 0;
    stock.First();
    return stock.Field(0).AsFloat();
}

// Lines at a special price and gift lines are drawn in red.
bool TForm1::LineDrawnInRed(int row) const
{
    const QAbstractItemModel* model = DBGridEh1->model();
    const int status = DBGridEh1->ColumnOfField(QStringLiteral("bz"));
    const int special = DBGridEh1->ColumnOfField(QStringLiteral("sptj"));
    if (row < 0 || row >= model->rowCount()) return false;
    return model->index(row, special).data(TDataSetModel::RawValueRole).toBool() ||
           model->index(row, status).data(Qt::DisplayRole).toString() == QStringLiteral("赠送");
}

// --- totals, warehouse, the big-text panel ------------------------------------------------------------

void TForm1::RefreshTotals()
{
    totalsDue_ = false;
    TDataSetModel* model = DBGridEh1->Model();
    const double quantity = model->FooterValue(model->ColumnOfField(QStringLiteral("sl"))).toDouble();
    const engine::Money amount = model->FooterMoney(model->ColumnOfField(QStringLiteral("zje")));
    // Whole quantities, nearly always, without the cost of formatting a double.
    const bool whole = std::abs(quantity) < 1e9 && quantity == std::trunc(quantity);
    Edit_Zsl->setText(whole ? QString::number(static_cast<qint64>(quantity)) : QString::number(quantity, 'g', 10));
    const QString total = Money2(amount);
    if (total == Edit_Zje->text()) return;
    Edit_Zje->setText(total);
    if (KX_Open) COM_Data(2, amount); // the customer display follows the total
}

// The totals and the warehouse choice; false while a line is being filled (they follow once it is posted).
bool TForm1::RefreshSaleState()
{
    if (CDS_Ls.State() == dsInsert || CDS_Ls.State() == dsEdit) return false;
    if (scanning_ > 0) {
        totalsDue_ = true;
        ShowSaleLater();
    } else {
        RefreshTotals();
    }
    const bool empty = CDS_Ls.IsEmpty();
    AdvComboBox_ck->setEnabled(empty);
    if (empty) Temp_id.clear();
    return true;
}

void TForm1::LinesChanged()
{
    if (RefreshSaleState()) ShowCurrentLine();
}

// Several changes in one turn of the event loop refresh the screen once.
void TForm1::ShowSaleLater()
{
    if (saleViewQueued_) return;
    saleViewQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            saleViewQueued_ = false;
            ShowSaleNow();
        },
        Qt::QueuedConnection);
}

void TForm1::ShowSaleNow()
{
    EmptyProductBoxNow();
    if (totalsDue_) RefreshTotals();
    if (panelDue_) PlaceBigPanel();
}

void TForm1::WarehouseChanged(int index) { SysSetupIni().WriteInteger("Form1", "AdvComboBox_ck", index); }

void TForm1::WarehouseEntered()
{
    if (PosRight(4)) return;
    QTimer::singleShot(0, this, [this] { AdvEdit1->setFocus(); });
    CheckPosRight(4);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (eventFilterMember(watched, event) || eventFilterLines(watched, event)) return true;
    if (event->type() == QEvent::Resize && watched == DBGridEh1->viewport()) {
        FitLineColumns();
        PlaceBigPanel();
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == AdvComboBox_ck) WarehouseEntered();
        else if (watched == Edit_Zje || watched == Edit_Zsl) QTimer::singleShot(0, this, [this] { AdvEdit1->setFocus(); });
    } else if (event->type() == QEvent::FocusOut && watched == DBGridEh2) {
        // The pick list hides whenever it loses the focus (to a dialog of its own it keeps showing).
        QTimer::singleShot(0, this, [this] {
            if (DBGridEh2->isVisible() && !DBGridEh2->hasFocus() && !QApplication::activeModalWidget()) DBGridEh2->setVisible(false);
        });
    }
    return QWidget::eventFilter(watched, event);
}

// "品名：" name " 售价：" price " 总金额：" amount of the current line, the name shortened so that the
// prices fit `room`.
void TForm1::SetBigPanelText(int room)
{
    const QString prices = QStringLiteral(" 售价：") + Money2(LineField(CDS_Ls, kLineZhj).AsMoney()) + QStringLiteral(" 总金额：") +
                           Money2(LineField(CDS_Ls, kLineZje).AsMoney());
    Label_Big->SetLine(QStringLiteral("品名："), LineField(CDS_Ls, kLineName).AsString(), prices, room);
}

// The room of the panel's text: the rows and their numbers, not the scroll bar, less the panel's edges.
int TForm1::BigPanelRoom() const
{
    const QMargins margins = Panel_Big->layout()->contentsMargins();
    return DBGridEh1->viewport()->geometry().right() + 1 - margins.left() - margins.right() - 2 * Panel_Big->frameWidth();
}

// Whenever the current line changes: the panel shows at once with the line's text (after a scan, at
// the next turn of the event loop), and takes its place over the rows once the grid has laid out its
// rows, at the next turn of the event loop (the grid lays new rows out then, as item views do); several
// changes in one turn place it once.
void TForm1::ShowCurrentLine()
{
    if (CDS_Ls.IsEmpty()) {
        Panel_Big->setVisible(false);
        return;
    }
    if (CDS_Ls.State() != dsBrowse) return;
    if (scanning_ == 0) {
        SetBigPanelText(BigPanelRoom());
        if (!Panel_Big->isVisible()) {
            Panel_Big->setVisible(true);
            Panel_Big->raise(); // over the grid's rows; it stays there while shown
        }
    }
    panelDue_ = true;
    ShowSaleLater();
}

// The big-text panel over the rows, under the current line and the gift lines that came with it; where
// there is no room under them, over the current line. It never covers the sums under the rows.
void TForm1::PlaceBigPanel()
{
    panelDue_ = false;
    if (CDS_Ls.IsEmpty() || CDS_Ls.State() != dsBrowse) {
        Panel_Big->setVisible(CDS_Ls.IsEmpty() ? false : Panel_Big->isVisible());
        return;
    }
    // The rows' places as the grid shows them.
    DBGridEh1->LayOutPendingRows();
    const int current = CDS_Ls.RecNo() - 1;
    const int status = CDS_Ls.FieldIndex(QStringLiteral("bz"));
    int last = current;
    while (last + 1 < CDS_Ls.RecordCount() && CDS_Ls.StringAt(last + 1, status) == QStringLiteral("赠送")) ++last;
    // The gifts in sight as well as the line, where the rows' room allows.
    QAbstractItemModel* model = DBGridEh1->model();
    QAbstractItemView* rows = DBGridEh1;
    const int column = DBGridEh1->ColumnsInGridOrder(true).value(0, 0);
    if (last != current) rows->scrollTo(model->index(last, column));
    rows->scrollTo(model->index(current, column));

    const QRect view = DBGridEh1->viewport()->geometry(); // in the grid's coordinates, as the panel's
    const int rowsBottom = DBGridEh1->Footer()->isVisible() ? DBGridEh1->Footer()->geometry().top() : view.bottom() + 1;
    const int currentTop = view.top() + DBGridEh1->rowViewportPosition(current);
    const int blockBottom = view.top() + DBGridEh1->rowViewportPosition(last) + DBGridEh1->rowHeight(last);
    const int panelWidth = view.right() + 1; // the rows and their numbers, not the scroll bar
    SetBigPanelText(BigPanelRoom());
    // One line of this font is as tall whatever the product: measured once.
    if (bigPanelHeight_ == 0) bigPanelHeight_ = std::max(Label_Big->sizeHint().height() + 8, 32);
    const int panelHeight = bigPanelHeight_;
    constexpr int kGap = 5;
    int top = blockBottom + kGap;
    if (top + panelHeight > rowsBottom) {
        top = currentTop - kGap - panelHeight;
        if (top < view.top()) top = rowsBottom - panelHeight; // no room either side: at the foot of the rows
    }
    Panel_Big->setGeometry(0, std::max(view.top(), top), panelWidth, panelHeight);
    if (Panel_Big->isVisible()) return;
    Panel_Big->setVisible(true);
    Panel_Big->raise(); // over the grid's rows; it stays there while shown
}

// The line columns share the rows' width: each as wide as its title and the widest value it usually
// holds; the room left over goes to the product name first, up to a long name, the rest to all columns
// in the proportions they were declared with. Nothing is left to scroll across to, at any width.
void TForm1::FitLineColumns()
{
    if (declaredWidths_.isEmpty())
        for (int c = 0; c < DBGridEh1->ColumnCount(); ++c) declaredWidths_ << (DBGridEh1->ColumnVisible(c) ? DBGridEh1->ColumnWidth(c) : 0);
    const int available = DBGridEh1->viewport()->width();
    if (available <= 0) return;
    const QFontMetrics cells(DBGridEh1->font());
    const int padding = 2 * (DBGridEh1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DBGridEh1) + 1) + 2;
    const int name = DBGridEh1->ColumnOfField(QStringLiteral("p_name"));
    QList<int> widths;
    int neededTotal = 0, declaredTotal = 0;
    for (int c = 0; c < declaredWidths_.size(); ++c) {
        const bool shown = declaredWidths_[c] > 0 && DBGridEh1->ColumnVisible(c);
        const QString sample = LineColumnSample(DBGridEh1->ColumnFieldName(c));
        const int need = shown ? std::max(DBGridEh1->horizontalHeader()->sectionSizeHint(c), cells.horizontalAdvance(sample) + padding) : 0;
        widths << need;
        neededTotal += need;
        if (shown) declaredTotal += declaredWidths_[c];
    }
    int spare = available - neededTotal;
    if (spare < 0) { // narrower than the columns need: each gives up its share
        for (int& w : widths) w = w * available / neededTotal;
    } else if (declaredTotal > 0) {
        if (name >= 0 && widths.value(name) > 0) {
            const int longName = cells.horizontalAdvance(QStringLiteral("婴儿纸尿裤（超薄透气）L码")) + padding;
            const int toName = std::min(spare, std::max(0, longName - widths[name]));
            widths[name] += toName;
            spare -= toName;
        }
        const QList<int> base = widths;
        for (int c = 0; c < widths.size(); ++c)
            if (base[c] > 0) widths[c] += spare * declaredWidths_[c] / declaredTotal;
    }
    int given = 0;
    for (int w : widths) given += w;
    if (name >= 0 && widths.value(name) > 0) widths[name] += available - given; // what the rounding left
    for (int c = 0; c < widths.size(); ++c)
        if (widths[c] > 0) DBGridEh1->SetColumnWidth(c, widths[c]);
}

// The side bar is as wide as the member box needs, and only as wide as the key list where the member box
// does not show; with neither it gives its room to the lines.
void TForm1::FitSideBar()
{
    const bool member = GroupBox_Member->isVisibleTo(Panel_Side);
    const bool keys = Panel_Keys->isVisibleTo(Panel_Side);
    Panel_Side->setVisible(member || keys);
    Panel_Side->setFixedWidth(member ? kSideBarWidth : std::min(kSideBarWidth, Panel_Keys->sizeHint().width()));
}

void TForm1::ApplyWidth()
{
    const int w = width();
    // Members are entered in the member bar on a screen 800 pixels wide.
    GroupBox_Member->setVisible(w != 800);
    FitSideBar();
    // The lines in a smaller print on the smallest screens, so that every column shows.
    QFont lineFont = DBGridEh1->font();
    const int points = w <= 800 ? 10 : 12;
    if (lineFont.pointSize() != points) {
        lineFont.setPointSize(points);
        DBGridEh1->setFont(lineFont);
        DBGridEh1->SetRowHeight(QFontMetrics(lineFont).height() + 8);
    }
    QFont bigFont = Label_Big->font();
    const int bigPoints = w <= 800 ? 14 : 16;
    if (bigFont.pointSize() != bigPoints) {
        bigFont.setPointSize(bigPoints);
        Label_Big->setFont(bigFont);
        bigPanelHeight_ = 0;
    }
    FitLineColumns();
    PlaceBigPanel();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // After the layout has given the grid its new width.
    QTimer::singleShot(0, this, &TForm1::ApplyWidth);
}

void TForm1::TickClock() { Label_Clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))); }

// --- closing ----------------------------------------------------------------------------------------------

bool TForm1::CanClose()
{
    if (!AskYesNo(QStringLiteral("是否要退出POS销售?"))) return false;
    if (!OfflineSellingExists()) return true;
    // Unsent offline sales stay in the file whatever happens here; the question only offers the upload.
    if (Net_zt != kNetOffline) {
        if (!QFileInfo::exists(TLocalDatabase::FilePath())) return true;
        QString message;
        if (!DM->Local.Connected() && !DM->Local.Conn_ClientADO(message)) {
            InfoBox(QStringLiteral("无法打开本地数据库，不能检查未上传的销售数据；这些数据仍保存在本地数据库中，不会丢失。\n") + message);
            return true;
        }
    }
    qint64 pending = 0;
    try {
        pending = PendingLocalSales();
    } catch (const std::exception& e) {
        InfoBox(QStringLiteral("无法读取本地数据库，不能检查未上传的销售数据；这些数据仍保存在本地数据库中，不会丢失。\n") +
                QString::fromUtf8(e.what()));
        return true;
    }
    if (pending > 0 && AskYesNo(QStringLiteral("本地数据库中有数据需要上传，现在需要上传吗?"))) {
        if (UploadLocalSales) UploadLocalSales();
        else InfoBox(QStringLiteral("本版本还不能上传本地数据，未上传的销售数据保存在本地数据库中，不会丢失。"));
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (CanClose()) {
        if (KX_Open) COM_Clear();
        event->accept();
        return;
    }
    event->ignore();
    AdvEdit1->setFocus();
}

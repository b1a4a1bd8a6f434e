/*
 * Runs the bulk SMS dialog on five tabs: gateway settings, member and customer recipients, free
 * sending, and the send log. The recipient tabs end in SetNumbers and ShowPage, so Memo_Tel is the
 * one list that Send reads. Gateway work goes through RunGatewayCall as two functions: a job that
 * fills an answer, and a handler that shows it in the dialog. Account and templates live in
 * globals, which ShowSettings loads and copies into the boxes. The constructor must build the
 * pages before it binds keys or shows settings.
 */
#include "backoffice/members/sms/f_sms.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/members/sms/f_sms_excel.h"
#include "backoffice/members/sms/f_sms_pass.h"
#include "backoffice/members/sms/f_sms_txt.h"
#include "backoffice/members/sms/gateway_call.h"
#include "backoffice/members/sms/sms_rules.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/save_excel.h"
#include "common/grid/select_date.h"
#include "common/grid/set_db_grid.h"
#include "common/members/member_list.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/sms_settings.h"
#include "common/sms/sms_template.h"
#include "common/sms/u_sms.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

// Points to the dialog constructed last, until that dialog is destroyed.
TF_SMS* F_SMS = nullptr;

namespace {

// Held as UTF-8 bytes, so it has to be converted with fromUtf8 when it is shown.
const char* const kSmsTemplateNote = "<>中的内容为系统参数，发送时系统会替换成相应的内容；短信内容中不要存在# % & [ ]等字符。";

QLabel* SmsNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    return label;
}

// Where the trimmed text starts inside the memo's text.
int SmsLeadingBlanks(const QString& text)
{
    // SaveTemplate adds this count to a position found in trimmed text to reach the same character
    // in the memo.
    int at = 0;
    while (at < text.length() && text.at(at).isSpace()) ++at;
    return at;
}

// The gateway address list of a network: Sys_Setup.ini [SMS] Net0 or Net1, set by the deployment;
// without one, the list in use ([SMS] Net).
QString SmsNetAddresses(int net)
{
    const TIniFile ini(ProgramFile(QStringLiteral("Sys_Setup.ini")));
    const QString own = ini.ReadString(QStringLiteral("SMS"), QStringLiteral("Net") + QString::number(net));
    // For network 1 the key read first is Net1. Net is also the key LogIn writes after a success,
    // so the fallback is the list of the last login.
    return own.isEmpty() ? ini.ReadString(QStringLiteral("SMS"), QStringLiteral("Net")) : own;
}

// Carries the results of the login job to its handler; the job touches no widget.
struct TSmsLoginAnswer {
    int code = 0;
    // Filled only when `code` is Ok, because the balance is asked for after a successful login.
    int balanceCode = 0;
    // In tenths of a message, as ShowBalanceAnswer divides it by 10.
    int points = 0;
};

struct TSmsBalanceAnswer {
    int code = 0;
    int points = 0;
};

// Result of the content check; `reason` may stay empty, and the handler then derives a text from
// `code`.
struct TSmsCheckAnswer {
    int code = 0;
    QString reason;
};

} // namespace

TF_SMS::TF_SMS(QWidget* parent) : QDialog(parent)
{
    F_SMS = this;
    setObjectName(QStringLiteral("F_SMS"));
    setWindowTitle(QStringLiteral("短信群发"));
    CDS_Kh.setObjectName(QStringLiteral("CDS_Kh"));
    CDS_Sms.setObjectName(QStringLiteral("CDS_Sms"));
    // The key map first: the shared member list binds Enter in its search box to the form's map.
    keys_ = new TKeyMap(this);

    // ShowPage casts TSmsPage to a tab index, so the tabs must be added in the order of that enum.
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->addTab(BuildSettingsPage(), QStringLiteral("短信设置"));
    RzPageControl1->addTab(BuildMembersPage(), QStringLiteral("会员短信群发"));
    RzPageControl1->addTab(BuildCustomersPage(), QStringLiteral("客户短信群发"));
    RzPageControl1->addTab(BuildCustomPage(), QStringLiteral("自定义短信群发"));
    RzPageControl1->addTab(BuildLogPage(), QStringLiteral("短信发送查询"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    resize(900, 640);

    // These bindings name boxes and a tree that the Build functions create, so they come after the
    // pages.
    keys_->onEnter(Edit_Name, [this] { Edit_Pass->setFocus(); })
        .onEnter(Edit_Pass, [this] { Button_Dl->setFocus(); })
        .onEnter(Edit_Kh, [this] { QueryCustomers(); })
        .onEnter(Edit_Log, [this] { QueryLog(); })
        .onEnter(TypePanel->RzTreeView1, [this] { TakeCustomerType(); });

    SetDBGrid(this);
    // Writes into the boxes and template groups made above, so it too depends on the pages being
    // complete.
    ShowSettings();
    ShowPage(TSmsPage::Settings);
}

TF_SMS::~TF_SMS()
{
    // If a second dialog has taken the pointer over, destroying the first leaves it alone.
    if (F_SMS == this) F_SMS = nullptr;
}

// --- pages ---------------------------------------------------------------------------------------------

QWidget* TF_SMS::BuildSettingsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* account = new QGroupBox(QStringLiteral("短信用户信息"), page);
    Edit_Name = Named(new QLineEdit(account), "Edit_Name");
    Edit_Pass = Named(new QLineEdit(account), "Edit_Pass");
    Edit_Pass->setEchoMode(QLineEdit::Password);
    ComboBox_Net = Named(new QComboBox(account), "ComboBox_Net");
    ComboBox_Net->addItems({QStringLiteral("网通用户"), QStringLiteral("电信用户")});
    Button_Dl = NewButton(account, QStringLiteral("登录"), "Button_Dl");
    Button_Ye = NewButton(account, QStringLiteral("显示余额"), "Button_Ye");
    Label_Ye = Named(new QLabel(QStringLiteral("0条"), account), "Label_Ye");
    Button_Xgmm = NewButton(account, QStringLiteral("修改密码"), "Button_Xgmm");
    CheckBox_Auto = Named(new QCheckBox(QStringLiteral("软件启动时自动登录"), account), "CheckBox_Auto");
    auto* grid = new QGridLayout(account);
    grid->addWidget(new QLabel(QStringLiteral("用户名称："), account), 0, 0);
    grid->addWidget(Edit_Name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户密码："), account), 0, 2);
    grid->addWidget(Edit_Pass, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("选择网络："), account), 0, 4);
    grid->addWidget(ComboBox_Net, 0, 5);
    grid->addWidget(Button_Dl, 0, 6);
    grid->addWidget(Button_Ye, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("剩余条数："), account), 1, 1, Qt::AlignRight);
    grid->addWidget(Label_Ye, 1, 2);
    grid->addWidget(Button_Xgmm, 1, 3);
    grid->addWidget(CheckBox_Auto, 1, 4, 1, 3);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(account);
    auto* templates = new QWidget(page);
    // The layout is installed on `templates` without being kept in a variable: AddTemplateGroup
    // fetches it from the widget and casts it to QGridLayout, so it must exist first and be of
    // this type.
    new QGridLayout(templates);
    layout->addWidget(templates, 1);
    // Each call ties one group to a flag column and a text column of SMS_SYS and to the two
    // globals that mirror them. The last argument decides whether SaveTemplate checks the
    // characters of the text.
    AddTemplateGroup(templates, QStringLiteral("会员生日提醒发送短信"), "hysr", "hysr_nr", &hysr_SMS, &hysr_nr, true);
    AddTemplateGroup(templates, QStringLiteral("会员交费时发送短信"), "hyjf", "hyjf_nr", &hyjf_SMS, &hyjf_nr, true);
    AddTemplateGroup(templates, QStringLiteral("会员消费时发送短信"), "hyxf", "hyxf_nr", &hyxf_SMS, &hyxf_nr, true);
    AddTemplateGroup(templates, QStringLiteral("客户消费时发送短信"), "khxf", "khxf_nr", &khxf_sms, &khxf_nr, false);
    // No event sends the points-redemption message: its group is kept, hidden.
    AddTemplateGroup(templates, QStringLiteral("会员兑换积分时发送短信"), "dhjf", "dhjf_nr", &dhjf_SMS, &dhjf_nr, false);
    // back() is the group added just above, so no other group may be added in between. Hidden, it
    // still takes part in ShowSettings like the others.
    Templates.back().Box->hide();

    auto* help = new QGroupBox(QStringLiteral("参数说明"), page);
    auto* helpText = new QLabel(
        QStringLiteral("<会员卡号>、<会员姓名>、<交费金额>、<赠送金额>、<消费金额>、<累计消费>、<本次积分>、<当前积分>、<卡内余额>、<当前日期>、\n"
                       "<当前时间>、<会员生日>、<兑换积分>、<客户名称>、<应收金额>、<实收金额>、<优惠金额>、<欠款金额> 以上是系统开发的参数，用户\n"
                       "可以根据自己的需要加到短信内容中，系统会替换成相应的内容。"),
        help);
    // The parameter names stand in angle brackets, which rich text would take for tags and not
    // show.
    helpText->setTextFormat(Qt::PlainText);
    helpText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(help))->addWidget(helpText);
    layout->addWidget(help);

    connect(Button_Dl, &QPushButton::clicked, this, &TF_SMS::LogIn);
    connect(Button_Ye, &QPushButton::clicked, this, &TF_SMS::ShowBalance);
    connect(Button_Xgmm, &QPushButton::clicked, this, &TF_SMS::ChangePassword);
    // The global follows only when the update succeeds, so it keeps matching the stored setting.
    connect(CheckBox_Auto, &QCheckBox::clicked, this, [this](bool on) {
        if (Exec_SQL(QStringLiteral("update SMS_SYS set Auto_dl=") + SmsFlagValue(on))) SMS_Auto_dl = on;
    });
    return page;
}

// Creates the widgets of one template group, wires them and appends the group to Templates. The
// flag column's name is also the suffix of the object names, which keeps them distinct between
// groups. The globals are kept as pointers and must outlive the dialog.
void TF_SMS::AddTemplateGroup(QWidget* page, const QString& caption, const char* flagColumn, const char* textColumn,
                              bool* flagGlobal, QString* textGlobal, bool checksCharacters)
{
    TSmsTemplateGroup group;
    const QString suffix = QString::fromLatin1(flagColumn);
    group.Box = new QGroupBox(page);
    group.Box->setObjectName(QStringLiteral("Group_") + suffix);
    group.Switch = new QCheckBox(caption, group.Box);
    group.Switch->setObjectName(QStringLiteral("CheckBox_") + suffix);
    group.Memo = new QPlainTextEdit(group.Box);
    group.Memo->setObjectName(QStringLiteral("Memo_") + suffix);
    group.Memo->setTabChangesFocus(true);
    group.Counter = new QLabel(SmsCounterText(QString()), group.Box);
    group.Counter->setObjectName(QStringLiteral("Label_") + suffix);
    group.Save = new QPushButton(QStringLiteral("保存"), group.Box);
    group.Save->setObjectName(QStringLiteral("Button_Save_") + suffix);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit could
    // then press this one.
    group.Save->setAutoDefault(false);
    group.Clear = new QPushButton(QStringLiteral("清空"), group.Box);
    group.Clear->setObjectName(QStringLiteral("Button_Clear_") + suffix);
    group.Clear->setAutoDefault(false);
    group.flagColumn = flagColumn;
    group.textColumn = textColumn;
    group.flagGlobal = flagGlobal;
    group.textGlobal = textGlobal;
    group.checksCharacters = checksCharacters;

    auto* layout = new QVBoxLayout(group.Box);
    layout->addWidget(group.Switch);
    layout->addWidget(SmsNote(QString::fromUtf8(kSmsTemplateNote), group.Box));
    layout->addWidget(group.Memo, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(group.Counter, 1);
    row->addWidget(group.Save);
    row->addWidget(group.Clear);
    layout->addLayout(row);
    // The cast relies on the caller having given the page a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(page->layout());
    const int at = static_cast<int>(Templates.size());
    // Two groups to a row, filled from the left: group 3 goes to row 1, column 1, and group 4 to
    // row 2, column 0.
    grid->addWidget(group.Box, at / 2, at % 2);

    // The size before push_back is the index this group will get. The handlers capture that index
    // and not a reference, because adding later groups may move the elements.
    const std::size_t index = Templates.size();
    connect(group.Switch, &QCheckBox::clicked, this, [this, index](bool on) {
        const TSmsTemplateGroup& g = Templates[index];
        // The switch takes effect at once, without the Save button, which stores only the text.
        StoreSwitch(g.flagColumn, on);
        *g.flagGlobal = on;
    });
    connect(group.Memo, &QPlainTextEdit::textChanged, this, [this, index] {
        Templates[index].Counter->setText(SmsCounterText(Templates[index].Memo->toPlainText()));
    });
    connect(group.Save, &QPushButton::clicked, this, [this, index] { SaveTemplate(Templates[index]); });
    connect(group.Clear, &QPushButton::clicked, this, [this, index] { Templates[index].Memo->clear(); });
    // The copy holds plain pointers; the widgets belong to their Qt parents, so copying a group
    // duplicates none of them.
    Templates.push_back(group);
}

QWidget* TF_SMS::BuildMembersPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    MemberList = new TMemberList(page, "DBGridEh_Hy", true);
    MemberList->setObjectName(QStringLiteral("MemberList"));
    MemberList->Edit1->setPlaceholderText(QStringLiteral("请输入会员编号、会员姓名、姓名简码、电话号码等信息查询"));
    MemberList->Edit1->setToolTip(MemberList->Edit1->placeholderText());
    // The label is found through its buddy, the search box, so its caption can be changed without
    // the list offering it by name.
    for (QLabel* label : MemberList->findChildren<QLabel*>())
        if (label->buddy() == MemberList->Edit1) label->setText(QStringLiteral("输入查询内容："));
    Button_HyQf = NewButton(page, QStringLiteral("群发短信"), "Button_HyQf");
    // Index 3 is the fourth place in the list's own bar, so a change to that bar's items moves
    // this button among them.
    MemberList->Bar()->insertWidget(3, Button_HyQf);
    (new QVBoxLayout(page))->addWidget(MemberList);

    PopupMenu_Hy = new QMenu(this);
    PopupMenu_Hy->setObjectName(QStringLiteral("PopupMenu_Hy"));
    PopupMenu_Hy->addAction(QStringLiteral("给当前选中的会员发短信"), this, &TF_SMS::TakeCurrentMember);
    PopupMenu_Hy->addAction(QStringLiteral("给当前查到的所有会员发短信"), this, &TF_SMS::TakeAllMembers);
    N_HyTel = PopupMenu_Hy->addAction(QStringLiteral("只显示有电话的会员"));
    TDBGridEh* grid = MemberList->Grid;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& at) { PopupMenu_Hy->popup(grid->viewport()->mapToGlobal(at)); });
    connect(Button_HyQf, &QPushButton::clicked, this, &TF_SMS::TakeAllMembers);
    connect(MemberList, &TMemberList::memberActivated, this, &TF_SMS::TakeCurrentMember);
    // A new query switches the phone filter off; otherwise its result would still hide the members
    // without a number.
    connect(MemberList, &TMemberList::queried, this, [this] { MemberList->CDS_Member.SetFiltered(false); });
    connect(N_HyTel, &QAction::triggered, this, [this] {
        TClientDataSet& members = MemberList->CDS_Member;
        if (!MemberList->HasMember()) return;
        // Keeps the rows whose phone is not blank. Setting the predicate and switching the filter
        // on are separate steps, so both calls are needed.
        members.SetFilter([](const TClientDataSet& ds) { return !FieldText(ds, "M_Tel").trimmed().isEmpty(); });
        members.SetFiltered(true);
    });
    return page;
}

QWidget* TF_SMS::BuildCustomersPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet3"));
    Edit_Kh = Named(new QLineEdit(page), "Edit_Kh");
    Edit_Kh->setPlaceholderText(QStringLiteral("请输入客户编号、客户姓名、姓名简码、电话号码等信息查询"));
    Edit_Kh->setToolTip(Edit_Kh->placeholderText());
    Button_KhCx = NewButton(page, QStringLiteral("查询"), "Button_KhCx");
    Button_KhQf = NewButton(page, QStringLiteral("群发短信"), "Button_KhQf");
    Edit_KhType = Named(new QLineEdit(QStringLiteral("所有客户"), page), "Edit_KhType");
    Edit_KhType->setReadOnly(true);
    Button_KhType = NewButton(page, QStringLiteral(">"), "Button_KhType");
    Button_KhType->setFixedWidth(28);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("输入查询内容："), page));
    bar->addWidget(Edit_Kh, 1);
    bar->addWidget(Button_KhCx);
    bar->addWidget(Button_KhQf);
    bar->addWidget(new QLabel(QStringLiteral("客户类型："), page));
    bar->addWidget(Edit_KhType);
    bar->addWidget(Button_KhType);

    DBGridEh_Kh = new TDBGridEh(page);
    DBGridEh_Kh->setObjectName(QStringLiteral("DBGridEh_Kh"));
    DBGridEh_Kh->SetTag(0);
    DBGridEh_Kh->SetDataSet(&CDS_Kh);
    DBGridEh_Kh->AddColumn(QStringLiteral("C_ID"), QStringLiteral("客户编号"), 90).SetFooter(TFooterKind::Count);
    DBGridEh_Kh->AddColumn(QStringLiteral("C_Name"), QStringLiteral("客户名称"), 150);
    DBGridEh_Kh->AddColumn(QStringLiteral("NoteName"), QStringLiteral("客户类型"), 90);
    DBGridEh_Kh->AddColumn(QStringLiteral("C_Linkman"), QStringLiteral("联系人"), 80);
    DBGridEh_Kh->AddColumn(QStringLiteral("xszk"), QStringLiteral("销售折扣"), 70);
    DBGridEh_Kh->AddColumn(QStringLiteral("C_Tel"), QStringLiteral("联系电话"), 110);
    DBGridEh_Kh->AddColumn(QStringLiteral("C_Address"), QStringLiteral("联系地址"), 160);
    DBGridEh_Kh->AddColumn(QStringLiteral("C_BZ"), QStringLiteral("备注"), 120);
    DBGridEh_Kh->AddColumn(QStringLiteral("C_Stop"), QStringLiteral("是否禁用"), 60).SetVisible(false);
    DBGridEh_Kh->SetFrozenCols(2);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh_Kh, 1);

    // The panel is given typeCode_, which the Chosen handler below reads to find the picked node.
    TypePanel = new TClassChooserPanel(page, Edit_KhType, typeCode_);
    TypePanel->setObjectName(QStringLiteral("TypePanel"));
    // With a main window open its tree is copied, which avoids loading the customer types again.
    if (Form1 && Form1->RzTreeView2) CopyTreeView(Form1->RzTreeView2, TypePanel->RzTreeView1);
    else LoadTree_Khlx(TypePanel->RzTreeView1);
    if (QTreeWidgetItem* first = TypePanel->RzTreeView1->topLevelItem(0)) first->setExpanded(true);
    connect(TypePanel, &TClassChooserPanel::Chosen, this, [this] {
        QTreeWidgetItem* node = FindNodeByCode(TypePanel->RzTreeView1, typeCode_);
        // SelectID becomes a comma-separated list: the text GetString gives for the node, then the
        // node's own quoted code. Empty, it stands for no choice of type, the state
        // TakeCustomerType sets for the root.
        SelectID = node ? GetString(node) + QLatin1Char(',') + QuotedStr(typeCode_) : QString();
        QueryCustomers();
        Edit_Kh->setFocus();
    });
    // The panel itself refuses the root ("所有客户"); here the root means every type.
    connect(TypePanel->BitBtn1, &QPushButton::clicked, this, [this] {
        // The test skips a panel that is already hidden, so one click does not take the choice
        // twice.
        if (TypePanel->isVisible()) TakeCustomerType();
    });
    connect(TypePanel->RzTreeView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (TypePanel->isVisible()) TakeCustomerType();
    });
    connect(Button_KhType, &QPushButton::clicked, this, &TF_SMS::ChooseCustomerType);

    PopupMenu_Kh = new QMenu(this);
    PopupMenu_Kh->setObjectName(QStringLiteral("PopupMenu_Kh"));
    PopupMenu_Kh->addAction(QStringLiteral("给当前选中的客户发短信"), this, &TF_SMS::TakeCurrentCustomer);
    PopupMenu_Kh->addAction(QStringLiteral("给当前查到的所有客户发短信"), this, &TF_SMS::TakeAllCustomers);
    N_KhTel = PopupMenu_Kh->addAction(QStringLiteral("只显示有电话的客户"));
    DBGridEh_Kh->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh_Kh, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu_Kh->popup(DBGridEh_Kh->viewport()->mapToGlobal(at)); });
    connect(DBGridEh_Kh, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) TakeCurrentCustomer();
    });
    connect(Button_KhCx, &QPushButton::clicked, this, &TF_SMS::QueryCustomers);
    connect(Button_KhQf, &QPushButton::clicked, this, &TF_SMS::TakeAllCustomers);
    connect(N_KhTel, &QAction::triggered, this, [this] {
        if (CDS_Kh.IsEmpty()) return;
        // The filter stays on until QueryCustomers switches it off.
        CDS_Kh.SetFilter([](const TClientDataSet& ds) { return !FieldText(ds, "C_Tel").trimmed().isEmpty(); });
        CDS_Kh.SetFiltered(true);
    });
    return page;
}

// Lays the number list beside a stack of two views, the message and the result of sending. Send
// turns to the result; the back button and ShowPage turn to the message.
QWidget* TF_SMS::BuildCustomPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto* numbers = new QGroupBox(QStringLiteral("要发送的手机号"), page);
    Memo_Tel = Named(new QPlainTextEdit(numbers), "Memo_Tel");
    Memo_Tel->setTabChangesFocus(true);
    Label_TelCount = Named(new QLabel(numbers), "Label_TelCount");
    Button_Txt = NewButton(numbers, QStringLiteral("导入文本文件"), "Button_Txt");
    Button_Excel = NewButton(numbers, QStringLiteral("导入EXCEL文件"), "Button_Excel");
    Button_CheckTel = NewButton(numbers, QStringLiteral("检查手机号"), "Button_CheckTel");
    Button_CheckTel->setFlat(true);
    Button_CheckTel->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Button_CheckTel->setCursor(Qt::PointingHandCursor);
    auto* numbersLayout = new QVBoxLayout(numbers);
    numbersLayout->addWidget(SmsNote(QStringLiteral("用户可以自己输入电话号码，一行一个号码；也可以用文本文件或EXCEL文件导入电话号码。"), numbers));
    numbersLayout->addWidget(Memo_Tel, 1);
    numbersLayout->addWidget(Label_TelCount);
    auto* numberButtons = new QHBoxLayout;
    numberButtons->addWidget(Button_Txt);
    numberButtons->addWidget(Button_Excel);
    numberButtons->addStretch();
    numberButtons->addWidget(Button_CheckTel);
    numbersLayout->addLayout(numberButtons);

    SendViews = Named(new QStackedWidget(page), "SendViews");
    auto* message = new QGroupBox(QStringLiteral("发送内容"), SendViews);
    message->setObjectName(QStringLiteral("Group_Send"));
    Memo_SMS = Named(new QPlainTextEdit(message), "Memo_SMS");
    Memo_SMS->setTabChangesFocus(true);
    Label_SmsCount = Named(new QLabel(SmsCounterText(QString()), message), "Label_SmsCount");
    Button_Send = NewButton(message, QStringLiteral("发送"), "Button_Send");
    Button_Exit = NewButton(message, QStringLiteral("退出"), "Button_Exit");
    Button_CheckContent = NewButton(message, QStringLiteral("内容检查"), "Button_CheckContent");
    auto* messageLayout = new QVBoxLayout(message);
    messageLayout->addWidget(SmsNote(QStringLiteral("群发短信的内容请不要使用参数；不要存在# % & [ ]等字符。"), message));
    messageLayout->addWidget(Memo_SMS, 1);
    auto* sendRow = new QHBoxLayout;
    sendRow->addWidget(Label_SmsCount, 1);
    sendRow->addWidget(Button_CheckContent);
    sendRow->addWidget(Button_Send);
    sendRow->addWidget(Button_Exit);
    messageLayout->addLayout(sendRow);

    auto* result = new QGroupBox(QStringLiteral("返回信息"), SendViews);
    result->setObjectName(QStringLiteral("Group_Result"));
    Memo_Resut = Named(new QPlainTextEdit(result), "Memo_Resut");
    Memo_Resut->setReadOnly(true);
    Button_Back = NewButton(result, QStringLiteral("返回"), "Button_Back");
    auto* resultLayout = new QVBoxLayout(result);
    resultLayout->addWidget(Memo_Resut, 1);
    resultLayout->addLayout(ButtonRow({Button_Back}));
    // The order fixes the indexes used elsewhere: 0 is the message, 1 the result.
    SendViews->addWidget(message);
    SendViews->addWidget(result);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(numbers, 2);
    layout->addWidget(SendViews, 3);
    // Sets the first count by hand, since textChanged is connected only below and the memo has not
    // changed yet.
    UpdateTelCount();

    connect(Memo_Tel, &QPlainTextEdit::textChanged, this, &TF_SMS::UpdateTelCount);
    connect(Memo_SMS, &QPlainTextEdit::textChanged, this,
            [this] { Label_SmsCount->setText(SmsCounterText(Memo_SMS->toPlainText())); });
    connect(Button_Txt, &QPushButton::clicked, this, &TF_SMS::ImportText);
    connect(Button_Excel, &QPushButton::clicked, this, &TF_SMS::ImportExcel);
    connect(Button_CheckTel, &QPushButton::clicked, this, &TF_SMS::CheckNumbers);
    connect(Button_CheckContent, &QPushButton::clicked, this, &TF_SMS::CheckContent);
    connect(Button_Send, &QPushButton::clicked, this, &TF_SMS::Send);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Back, &QPushButton::clicked, this, [this] { SendViews->setCurrentIndex(0); });
    return page;
}

QWidget* TF_SMS::BuildLogPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet5"));
    DateTimePicker1 = NewDateBox(page, QDate::currentDate(), "DateTimePicker1");
    DateTimePicker2 = NewDateBox(page, QDate::currentDate(), "DateTimePicker2");
    Button_Today = NewButton(page, QStringLiteral("今天"), "Button_Today");
    Button_Week = NewButton(page, QStringLiteral("本周"), "Button_Week");
    Button_Month = NewButton(page, QStringLiteral("本月"), "Button_Month");
    Button_Year = NewButton(page, QStringLiteral("本年"), "Button_Year");
    Button_All = NewButton(page, QStringLiteral("所有"), "Button_All");
    Edit_Log = Named(new QLineEdit(page), "Edit_Log");
    Edit_Log->setPlaceholderText(QStringLiteral("可以输入电话号码、短信内容查询"));
    Edit_Log->setToolTip(Edit_Log->placeholderText());
    Button_LogCx = NewButton(page, QStringLiteral("查询"), "Button_LogCx");
    Button_Export = NewButton(page, QStringLiteral("导出"), "Button_Export");
    Button_ClearLog = NewButton(page, QStringLiteral("清除"), "Button_ClearLog");

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("查询时间："), page));
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), page));
    dates->addWidget(DateTimePicker2);
    // The position in this array is the number PickLogRange hands to SmsLogRange, from 0 for today
    // to 4 for all, so buttons must not be reordered on their own.
    QPushButton* picks[] = {Button_Today, Button_Week, Button_Month, Button_Year, Button_All};
    for (int pick = 0; pick < 5; ++pick) {
        dates->addWidget(picks[pick]);
        connect(picks[pick], &QPushButton::clicked, this, [this, pick] { PickLogRange(pick); });
    }
    dates->addStretch();
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查询条件："), page));
    search->addWidget(Edit_Log, 1);
    search->addWidget(Button_LogCx);
    search->addWidget(Button_Export);
    search->addWidget(Button_ClearLog);

    DBGridEh_Log = new TDBGridEh(page);
    DBGridEh_Log->setObjectName(QStringLiteral("DBGridEh_Log"));
    DBGridEh_Log->SetTag(0);
    DBGridEh_Log->SetDataSet(&CDS_Sms);
    DBGridEh_Log->AddColumn(QStringLiteral("Date_Time"), QStringLiteral("日期"), 140);
    DBGridEh_Log->AddColumn(QStringLiteral("Tel"), QStringLiteral("电话号码"), 120).SetFooter(TFooterKind::Count);
    DBGridEh_Log->AddColumn(QStringLiteral("nr"), QStringLiteral("发送内容"), 260);
    DBGridEh_Log->AddColumn(QStringLiteral("zt"), QStringLiteral("发送状态"), 160);
    DBGridEh_Log->AddColumn(QStringLiteral("U_Name"), QStringLiteral("操作员"), 80);
    DBGridEh_Log->AddColumn(QStringLiteral("bz"), QStringLiteral("短信类型"), 90);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu_Log"));
    menu->addAction(QStringLiteral("导出"), this, &TF_SMS::ExportLog);
    menu->addAction(QStringLiteral("清除"), this, &TF_SMS::ClearLog);
    DBGridEh_Log->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh_Log, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(DBGridEh_Log->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(dates);
    layout->addLayout(search);
    layout->addWidget(DBGridEh_Log, 1);
    connect(Button_LogCx, &QPushButton::clicked, this, &TF_SMS::QueryLog);
    connect(Button_Export, &QPushButton::clicked, this, &TF_SMS::ExportLog);
    connect(Button_ClearLog, &QPushButton::clicked, this, &TF_SMS::ClearLog);
    return page;
}

// --- the public interface ---------------------------------------------------------------------------

void TF_SMS::SetNumbers(const QStringList& numbers) { Memo_Tel->setPlainText(numbers.join(QLatin1Char('\n'))); }

// Appends to the list, whereas SetNumbers replaces it. Duplicates are not removed here.
void TF_SMS::AddNumbers(const QStringList& numbers)
{
    if (numbers.isEmpty()) return;
    const QString current = Memo_Tel->toPlainText();
    // A memo holding only blanks is replaced, so the list does not begin with empty lines.
    if (current.trimmed().isEmpty()) SetNumbers(numbers);
    else Memo_Tel->appendPlainText(numbers.join(QLatin1Char('\n')));
}

QStringList TF_SMS::Numbers() const { return SmsNumbers(Memo_Tel->toPlainText()); }

void TF_SMS::ShowPage(TSmsPage page)
{
    RzPageControl1->setCurrentIndex(static_cast<int>(page));
    // Returns to the message view, so that new recipients are not met by the result of an earlier
    // send.
    if (page == TSmsPage::Custom) SendViews->setCurrentIndex(0);
}

bool TF_SMS::Busy() const { return GatewayBusy(this); }

// Opens the dialog on the sending page with the given numbers and returns when it closes. The
// numbers are set before the modal loop starts, and the dialog is destroyed on return.
int ShowSmsWithNumbers(QWidget* parent, const QStringList& numbers)
{
    TF_SMS form(parent);
    form.SetNumbers(numbers);
    form.ShowPage(TSmsPage::Custom);
    return ShowModal(form);
}

// --- settings ---------------------------------------------------------------------------------------------

void TF_SMS::ShowSettings()
{
    // Fills the globals from the stored settings first, so the boxes below do not show older
    // values.
    Load_SmsSettings();
    Edit_Name->setText(SMS_Name);
    Edit_Pass->setText(SMS_Pass);
    // A value other than 1 selects the first network.
    ComboBox_Net->setCurrentIndex(SMS_Net == 1 ? 1 : 0);
    CheckBox_Auto->setChecked(SMS_Auto_dl);
    // setChecked sends no clicked(): the switches are not stored again while they are shown.
    for (TSmsTemplateGroup& group : Templates) {
        group.Switch->setChecked(*group.flagGlobal);
        // Unlike the switch, the memo does signal this change, and that brings its character
        // counter up to date.
        group.Memo->setPlainText(*group.textGlobal);
    }
}

// The column name enters the SQL unquoted as an identifier, so callers must pass a constant of the
// code and not typed text.
void TF_SMS::StoreSwitch(const char* column, bool on)
{
    Exec_SQL(QStringLiteral("update SMS_SYS set %1=%2").arg(QString::fromLatin1(column), SmsFlagValue(on)));
}

// Logs in at the gateway with the typed account and stores it only after the gateway accepts it. A
// refused name or password leaves the stored account and the address list as they were, and brings
// the user back to the box concerned.
void TF_SMS::LogIn()
{
    const QString name = Edit_Name->text().trimmed();
    const QString password = Edit_Pass->text().trimmed();
    // The || stops at the first refusal, so two empty boxes give one message, about the name.
    if (RefuseSmsInput(name.isEmpty(), QStringLiteral("用户名称不能为空,请重新输入！"), Edit_Name)
        || RefuseSmsInput(password.isEmpty(), QStringLiteral("用户密码不能为空,请重新输入！"), Edit_Pass))
        return;
    // The inputs are copied here for both functions, so what is stored later is what was sent,
    // even if the boxes have changed meanwhile.
    const int net = ComboBox_Net->currentIndex();
    const QString addresses = SmsNetAddresses(net);
    RunGatewayCall<TSmsLoginAnswer>(
        this,
        [name, password, addresses] {
            TSmsLoginAnswer answer;
            answer.code = SMS_dl(name, password, addresses);
            // The balance needs a login, so it is fetched in the same job and only after a
            // success.
            if (answer.code == SmsCode::Ok) answer.balanceCode = SMS_Cxye(answer.points);
            return answer;
        },
        [this, name, password, net, addresses](const TSmsLoginAnswer& answer) {
            switch (answer.code) {
            case SmsCode::Ok: break;
            case SmsCode::UserNotFound:
                RefuseSmsInput(true, QStringLiteral("用户名不存在或错误，请重新输入！"), Edit_Name);
                return;
            case SmsCode::WrongPassword:
                RefuseSmsInput(true, QStringLiteral("密码错误，请重新输入！"), Edit_Pass);
                return;
            // Codes other than the two named above are reported as a network problem.
            default:
                RefuseSmsInput(true, QStringLiteral("登录出错,请检查网络！"), Edit_Name);
                return;
            }
            InfoBox(QStringLiteral("登录成功！"));
            // The database gets the password as StoredGatewayPassword returns it, while the global
            // keeps it as typed for use with the gateway. The three globals change only when the
            // update succeeds.
            if (Exec_SQL(QStringLiteral("update SMS_SYS set SMS_Name=%1, SMS_Pass=%2, Net=%3")
                             .arg(QuotedStr(name), QuotedStr(StoredGatewayPassword(password)), SqlNumber(net)))) {
                SMS_Name = name;
                SMS_Pass = password;
                SMS_Net = net;
            }
            // The address list is kept apart from the account: it goes to Net_Str for this run and
            // to Sys_Setup.ini for later ones, whether or not the database update succeeded.
            Net_Str = addresses;
            TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))).WriteString(QStringLiteral("SMS"), QStringLiteral("Net"), addresses);
            ShowBalanceAnswer(answer.balanceCode, answer.points);
        });
}

void TF_SMS::ShowBalance()
{
    // The job captures nothing: it asks for the balance of the login already in effect, whatever
    // the name and password boxes show.
    RunGatewayCall<TSmsBalanceAnswer>(
        this,
        [] {
            TSmsBalanceAnswer answer;
            answer.code = SMS_Cxye(answer.points);
            return answer;
        },
        [this](const TSmsBalanceAnswer& answer) { ShowBalanceAnswer(answer.code, answer.points); });
}

// Shared by ShowBalance and the end of LogIn, so both present a balance in the same way.
void TF_SMS::ShowBalanceAnswer(int code, int points)
{
    // Integer division drops the part of a message: 57 points show as "5条". A code other than Ok
    // or NotLoggedIn leaves the label as it was.
    if (code == SmsCode::Ok) Label_Ye->setText(QString::number(points / 10) + QStringLiteral("条"));
    else if (code == SmsCode::NotLoggedIn) InfoBox(QStringLiteral("用户未登录，请先登录！"));
}

void TF_SMS::ChangePassword()
{
    TF_SMS_Pass dialog(this);
    ShowModal(dialog);
}

// Checks and stores one template, then copies it to its global. The trimmed text is what is
// checked, stored and kept; the memo itself stays as typed.
void TF_SMS::SaveTemplate(TSmsTemplateGroup& group)
{
    const QString text = group.Memo->toPlainText();
    const QString trimmed = text.trimmed();
    if (RefuseSmsInput(trimmed.isEmpty(), QStringLiteral("短信内容不能为空,请重新输入！"), group.Memo)) return;
    if (group.checksCharacters) {
        // An empty optional means that nothing was found and the text may be stored.
        if (const auto problem = CheckSmsText(trimmed)) {
            InfoBox(problem->message);
            // The position counts from the start of the trimmed text: with two leading blanks,
            // position 5 selects character 7 of the memo. A negative position means there is no
            // single character to show.
            if (problem->position >= 0) SelectInMemo(group.Memo, SmsLeadingBlanks(text) + problem->position, 1);
            return;
        }
    }
    // On failure the global keeps the former text, in step with the database.
    if (!Exec_SQL(QStringLiteral("update SMS_SYS set %1=%2").arg(QString::fromLatin1(group.textColumn), QuotedStr(trimmed))))
        return;
    *group.textGlobal = trimmed;
    InfoBox(QStringLiteral("保存成功！"));
}

// --- members and customers ---------------------------------------------------------------------------

void TF_SMS::TakeAllMembers()
{
    if (!MemberList->HasMember()) return;
    // Replaces whatever numbers stood on the sending page; AddNumbers would be the way to keep
    // them.
    SetNumbers(MobileNumbersOf(MemberList->CDS_Member, QStringLiteral("M_Tel")));
    ShowPage(TSmsPage::Custom);
}

void TF_SMS::TakeCurrentMember()
{
    if (!MemberList->HasMember()) return;
    const QString tel = MemberList->Text("M_Tel").trimmed();
    // A member without a phone clears the list, so numbers from an earlier choice do not stay
    // behind under this one. The number is passed on as stored, without the MobileNumbersOf step
    // used for whole lists.
    SetNumbers(tel.isEmpty() ? QStringList() : QStringList{tel});
    ShowPage(TSmsPage::Custom);
}

void TF_SMS::QueryCustomers()
{
    TCursorGuard cursor;
    // SelectID narrows the result to the chosen customer types, and First() runs only when the
    // query succeeded.
    if (Select_SQL(CustomerSmsSql(Edit_Kh->text().trimmed(), SelectID), CDS_Kh)) CDS_Kh.First();
    // Ends the phone filter, so the new result is shown in full.
    CDS_Kh.SetFiltered(false);
}

void TF_SMS::TakeAllCustomers()
{
    // The set is closed until the first query, so both the closed and the empty state must be
    // caught before reading.
    if (!CDS_Kh.Active() || CDS_Kh.IsEmpty()) return;
    SetNumbers(MobileNumbersOf(CDS_Kh, QStringLiteral("C_Tel")));
    ShowPage(TSmsPage::Custom);
}

void TF_SMS::TakeCurrentCustomer()
{
    if (!CDS_Kh.Active() || CDS_Kh.IsEmpty()) return;
    const QString tel = FieldText(CDS_Kh, "C_Tel").trimmed();
    // As with a single member, a blank phone leaves an empty list and not the previous one.
    SetNumbers(tel.isEmpty() ? QStringList() : QStringList{tel});
    ShowPage(TSmsPage::Custom);
}

void TF_SMS::ChooseCustomerType() { TypePanel->Open(); }

// Takes the type selected in the tree, on Enter, on the panel's button or on a double click. An
// ordinary type is left to the panel, whose Chosen signal sets SelectID and runs the query; the
// root is dealt with here.
void TF_SMS::TakeCustomerType()
{
    QTreeWidgetItem* node = TypePanel->RzTreeView1->currentItem();
    if (!node) return;
    if (!IsRootClass(node)) {
        TypePanel->TakeSelected();
        return;
    }
    // SelectID and typeCode_ describe one choice, so they are cleared together; leaving either
    // would mix the old type with "所有客户".
    SelectID.clear();
    typeCode_.clear();
    Edit_KhType->setText(QStringLiteral("所有客户"));
    TypePanel->hide();
    QueryCustomers();
    Edit_Kh->setFocus();
}

// --- the number list and the message -------------------------------------------------------------------

void TF_SMS::UpdateTelCount() { Label_TelCount->setText(PhoneCountText(Memo_Tel->toPlainText())); }

// Selects `length` characters from `from` and focuses the memo. Both count in the document's
// characters, the same as offsets into toPlainText(), and the range must lie inside the text.
void TF_SMS::SelectInMemo(QPlainTextEdit* memo, int from, int length)
{
    memo->setFocus();
    QTextCursor cursor = memo->textCursor();
    // The first call places the anchor as well; the second moves only the free end, and that makes
    // the selection.
    cursor.setPosition(from);
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

void TF_SMS::CheckNumbers()
{
    const QString list = Memo_Tel->toPlainText();
    if (RefuseSmsInput(list.trimmed().isEmpty(), QStringLiteral("请输入发送短信手机号码！"), Memo_Tel)) return;
    // Stops at the first illegal number and shows it, so a list with several takes one run for
    // each correction.
    if (const auto illegal = FirstIllegalNumber(list)) {
        InfoBox(QStringLiteral("有非法的手机号[") + illegal->text + QStringLiteral("]，请修改后再发送短信！"));
        // `line` is used as a block number, and these count from 0. A block's length includes its
        // separator: a line of 11 digits has length 12, so one is taken off to select the digits
        // alone.
        const QTextBlock block = Memo_Tel->document()->findBlockByNumber(illegal->line);
        SelectInMemo(Memo_Tel, block.position(), block.length() - 1);
        return;
    }
    InfoBox(QStringLiteral("检查完成，所有手机号全部合法！"));
}

// Asks the gateway about the message without sending it. The recipients play no part, so the
// number list may be empty.
void TF_SMS::CheckContent()
{
    const QString message = Memo_SMS->toPlainText().trimmed();
    if (RefuseSmsInput(message.isEmpty(), QStringLiteral("请输入短信内容！"), Memo_SMS)) return;
    // Loads the stored settings before the account is taken, so a name typed on the settings page
    // but not logged in with is not used.
    Load_SmsSettings();
    const TSmsAccount account = CurrentSmsAccount();
    RunGatewayCall<TSmsCheckAnswer>(
        this,
        [account, message] {
            TSmsCheckAnswer answer;
            answer.code = CheckContentWithLogIn(account, message, answer.reason);
            return answer;
        },
        [this](const TSmsCheckAnswer& answer) {
            // A refusal shows the gateway's own reason where there is one, since it may name the
            // refused words; otherwise the text comes from the code.
            if (answer.code == SmsCode::Ok) InfoBox(QStringLiteral("检查完成，输入内容全部合法！"));
            else if (answer.code == SmsCode::NotLoggedIn) InfoBox(QStringLiteral("用户未登录，请先登录！"));
            else ShowContentRefusal(answer.reason.isEmpty() ? SmsSendResultText(answer.code) : answer.reason);
        });
}

void TF_SMS::ShowContentRefusal(const QString& reason)
{
    InfoBox(reason);
    // A reason that names no part between parentheses selects nothing.
    const auto refused = EnclosedRefusedText(reason);
    // indexOf finds an empty string at 0, so an empty part is ruled out beforehand. The search
    // runs on the untrimmed memo text, which lets the offset serve directly as a cursor position;
    // text edited out meanwhile gives -1 and selects nothing.
    const int at = refused && !refused->isEmpty() ? Memo_SMS->toPlainText().indexOf(*refused) : -1;
    if (at >= 0) SelectInMemo(Memo_SMS, at, static_cast<int>(refused->length()));
}

// Validates the input, asks about an overlong message, then has CheckAndSend do the gateway work.
// A failed check keeps the message view open for correction; otherwise the result view opens and
// the attempt is logged.
void TF_SMS::Send()
{
    const QString numbers = Memo_Tel->toPlainText().trimmed();
    const QString message = Memo_SMS->toPlainText().trimmed();
    if (RefuseSmsInput(numbers.isEmpty(), QStringLiteral("发送手机号不能为空,请重新输入！"), Memo_Tel)
        || RefuseSmsInput(message.isEmpty(), QStringLiteral("短信内容不能为空,请重新输入！"), Memo_SMS))
        return;
    // The question appears only for a message that needs it, and declining ends here, before the
    // gateway is called.
    if (MessageNeedsLengthQuestion(message) && !AskYesNo(QStringLiteral("短信内容过长，可能会导致内容接收不全，是否继续?")))
        return;
    Load_SmsSettings();
    const TSmsAccount account = CurrentSmsAccount();
    // The job and its handler both hold copies of the numbers and the message, so the log names
    // what was sent even if the memos are edited during the call.
    RunGatewayCall<TSmsJobResult>(
        this, [account, numbers, message] { return CheckAndSend(account, numbers, message); },
        [this, numbers, message](const TSmsJobResult& result) {
            if (result.checkCode == SmsCode::NotLoggedIn) {
                InfoBox(QStringLiteral("用户未登录，请先登录！"));
                return;
            }
            // This code belongs to the content check and not to the sending, so its text is shown
            // like a refusal in CheckContent and no log entry is written.
            if (result.checkCode != SmsCode::Ok) {
                ShowContentRefusal(result.resultText);
                return;
            }
            // Drops the result of the previous send, because the lines below append.
            Memo_Resut->clear();
            Memo_Resut->appendPlainText(result.resultText);
            if (!result.failedNumbers.isEmpty()) {
                Memo_Resut->appendPlainText(QStringLiteral("发送失败的号码："));
                Memo_Resut->appendPlainText(result.failedNumbers);
            }
            SendViews->setCurrentIndex(1);
            // Comes after the memo is complete, since its text is logged as the status: the result
            // and, where there are some, the failed numbers.
            Update_SMS({numbers, message, QString(), Memo_Resut->toPlainText().trimmed(), 1, QStringLiteral("自定义发送")});
        });
}

void TF_SMS::ImportText()
{
    TF_SMS_Txt dialog(this);
    // An accepted import replaces the whole list, while a cancelled one leaves it untouched.
    // ImportExcel follows the same rule.
    if (ShowModal(dialog) == QDialog::Accepted) Memo_Tel->setPlainText(dialog.Memo1->toPlainText().trimmed());
}

void TF_SMS::ImportExcel()
{
    TF_SMS_Excel dialog(this);
    if (ShowModal(dialog) == QDialog::Accepted) Memo_Tel->setPlainText(dialog.Memo1->toPlainText().trimmed());
}

// --- the send log ---------------------------------------------------------------------------------------

void TF_SMS::QueryLog()
{
    TCursorGuard cursor;
    // The date boxes and the search text are read at the time of the call, so PickLogRange has to
    // set the dates first.
    if (Select_SQL(SmsRecordSql(DateTimePicker1->date(), DateTimePicker2->date(), Edit_Log->text().trimmed()), CDS_Sms))
        CDS_Sms.First();
}

void TF_SMS::PickLogRange(int pick)
{
    QDate from, to;
    // A pick without a range returns false, and the dates and the list stay as they are.
    if (!SmsLogRange(pick, QDate::currentDate(), from, to)) return;
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
    QueryLog();
}

void TF_SMS::ExportLog() { SaveExcel(DBGridEh_Log); }

// Deletes the whole log after a confirmation; the dates and the search text on the page do not
// narrow it.
void TF_SMS::ClearLog()
{
    if (!AskYesNo(QStringLiteral("是否要清除所有的短信记录?"))) return;
    // The && keeps the shown rows when the delete fails, and a log not yet queried has no open set
    // to empty.
    if (Exec_SQL(QStringLiteral("delete from SMS_Record")) && CDS_Sms.Active()) CDS_Sms.EmptyDataSet();
}

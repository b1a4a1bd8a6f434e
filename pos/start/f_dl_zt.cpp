/*
 * Leads the cashier through the start of the till on four pages: connection, account set, refresh
 * of the local data, and login. NextClick and PrevClick dispatch on the current page, and pages
 * are skipped where they have no use: the account page when the set is clear or the till is
 * offline, the refresh page when offline selling is not allowed or was declined. Along the way the
 * globals for net mode, database and operator are set, and Login finally fills the sales screen's
 * boxes and accepts. Page numbers run from 1, one above the index in Notebook1.
 */
#include "pos/start/f_dl_zt.h"

#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/sms_settings.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/dm.h"
#include "pos/sale/form1.h"
#include "pos/sale/grid_routines.h"
#include "pos/local/data_download.h"
#include "pos/local/f_update_server.h"
#include "pos/till_globals.h"
#include "pos/start/till_login.h"
#include "pos/till_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

TF_dl_zt* F_dl_zt = nullptr;

namespace {

// Indexed by page number minus 1, so the order must match the order in which the constructor adds
// the pages to Notebook1.
const QString kPageCaptions[] = {QStringLiteral("选择联网方式"), QStringLiteral("选择账套"), QStringLiteral("更新本地数据库"),
                                 QStringLiteral("登录")};
// The pause between Open_Server and the first attempt to connect, so that a server just started
// can begin to listen.
constexpr int kServerStartWaitMs = 1500;


// [POS] Update: whether the refresh page is offered after the account set (true unless the cashier
// ticked "我不使用断网状态，以后不需要更新数据").
bool DownloadOffered() { return SysSetupIni().ReadBool("POS", "Update", true); }

QCheckBox* NewCheckBox(QWidget* parent, const QString& caption, const char* name, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

} // namespace

// Keeps a reference to the sales screen and fills its boxes at login, so that screen must outlive
// this dialog.
TF_dl_zt::TF_dl_zt(TForm1& salesScreen, QWidget* parent) : QDialog(parent), form_(salesScreen)
{
    F_dl_zt = this;
    setObjectName("F_dl_zt");
    CDS_Account.setObjectName("CDS_Account");
    GetGUID();

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName("Notebook1");
    // The order of these calls fixes the page numbers used throughout: the first is page 1.
    // ShowPage, NextClick and PrevClick depend on it.
    Notebook1->addWidget(BuildConnectionPage());
    Notebook1->addWidget(BuildAccountPage());
    Notebook1->addWidget(BuildUpdatePage());
    Notebook1->addWidget(BuildLoginPage());

    Button_Prev = NewButton(this, QStringLiteral("上一步(F3)"), "Button_Prev");
    Button_Next = NewButton(this, QStringLiteral("下一步(F4)"), "Button_Next");
    Button_Exit = NewButton(this, QStringLiteral("退出(Esc)"), "Button_Exit");
    connect(Button_Prev, &QPushButton::clicked, this, &TF_dl_zt::PrevClick);
    connect(Button_Next, &QPushButton::clicked, this, &TF_dl_zt::NextClick);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);

    Label_Caption = new QLabel(this);
    Label_Caption->setObjectName("Label_Caption");
    QFont heading = Label_Caption->font();
    heading.setPointSize(14);
    heading.setBold(true);
    Label_Caption->setFont(heading);
    Label_Caption->setStyleSheet(QStringLiteral("color: #0075bc; padding-bottom: 6px; border-bottom: 1px solid #0075bc;"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_Caption);
    layout->addWidget(Notebook1, 1);
    layout->addLayout(ButtonRow({Button_Prev, Button_Next, Button_Exit}));
    FitToTillScreen(this, {560, 420});

    pos::SetDBGrid(this);
    // Needs the widgets of all four pages, because the Enter handlers are tied to their pointers.
    BuildKeys();
    // Must come before ShowPage, which picks the first focus by whether the server field is
    // enabled.
    ApplyDeploymentMode();
    ShowPage(1);
}

TF_dl_zt::~TF_dl_zt()
{
    // Cleared only while it still points here, so a newer instance keeps its pointer.
    if (F_dl_zt == this) F_dl_zt = nullptr;
}

QWidget* TF_dl_zt::BuildConnectionPage()
{
    auto* page = new QWidget;
    page->setObjectName("1");
    RadioButton1 = new QRadioButton(QStringLiteral("使用联网状态(F5)"), page);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2 = new QRadioButton(QStringLiteral("使用断网状态(F6)"), page);
    RadioButton2->setObjectName("RadioButton2");
    Label_Notice = new QLabel(QStringLiteral("单机版不支持断网收银功能！"), page);
    Label_Notice->setObjectName("Label_Notice");
    Label_Notice->setStyleSheet(QStringLiteral("color: #c00000;"));
    GroupBox1 = new QGroupBox(QStringLiteral("联网状态配置"), page);
    GroupBox1->setObjectName("GroupBox1");
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setObjectName("Edit2");
    // Accepts up to five digits and also an empty field, so NextFromConnection has to test for a
    // missing port itself.
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), Edit2));
    Button_Test = NewButton(GroupBox1, QStringLiteral("测试连接(F9)"), "Button_Test");
    connect(Button_Test, &QPushButton::clicked, this, &TF_dl_zt::TestConnection);
    // toggled fires for the button switched off as well as for the one switched on, so each
    // handler reacts only to its own switching on. It also fires for setChecked, which is why F5,
    // F6 and ApplyDeploymentMode need not call ChooseOnline.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseOnline(true); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseOnline(false); });

    auto* fields = new QFormLayout(GroupBox1);
    fields->addRow(QStringLiteral("服务器名称(F7)："), Edit1);
    fields->addRow(QStringLiteral("服务端口号(F8)："), Edit2);
    fields->addRow(QString(), Button_Test);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addWidget(Label_Notice);
    layout->addWidget(GroupBox1);
    layout->addStretch();
    return page;
}

QWidget* TF_dl_zt::BuildAccountPage()
{
    auto* page = new QWidget;
    page->setObjectName("2");
    auto* hint = new QLabel(QStringLiteral("请在账套列表中用光标选择您要使用的账套，然后按“下一步(F4)”。"), page);
    DBGridEh1 = new TDBGridEh(page);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->SetTag(0);
    // The grid shows CDS_Account directly, so NextFromConnection only has to refill the dataset
    // and the cursor in the grid is the dataset's current row.
    DBGridEh1->SetDataSet(&CDS_Account);
    DBGridEh1->AddColumn(QStringLiteral("DB_Name"), QStringLiteral("账套名称"), 140);
    DBGridEh1->AddColumn(QStringLiteral("S_Name"), QStringLiteral("数据库名称"), 110);
    DBGridEh1->AddColumn(QStringLiteral("ztbz"), QStringLiteral("默认账套"), 80);
    DBGridEh1->AddColumn(QStringLiteral("DB_Bz"), QStringLiteral("账套备注"), 160);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_dl_zt::NextFromAccounts);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(hint);
    layout->addWidget(DBGridEh1, 1);
    return page;
}

QWidget* TF_dl_zt::BuildUpdatePage()
{
    auto* page = new QWidget;
    page->setObjectName("3");
    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    auto* choices = new QGroupBox(QStringLiteral("选择下面要更新的内容"), page);
    // All parts are ticked at first, so a run without further choice refreshes everything offered
    // here.
    CheckBox_Spxx = NewCheckBox(choices, QStringLiteral("商品基本信息"), "CheckBox_Spxx", true);
    CheckBox_Kc = NewCheckBox(choices, QStringLiteral("商品库存数量"), "CheckBox_Kc", true);
    CheckBox_Hyxx = NewCheckBox(choices, QStringLiteral("会员信息"), "CheckBox_Hyxx", true);
    CheckBox_Czy = NewCheckBox(choices, QStringLiteral("操作员信息"), "CheckBox_Czy", true);
    CheckBox_Ck = NewCheckBox(choices, QStringLiteral("仓库信息"), "CheckBox_Ck", true);
    CheckBox_Hylx = NewCheckBox(choices, QStringLiteral("会员类型"), "CheckBox_Hylx", true);
    auto* grid = new QGridLayout(choices);
    const QList<QCheckBox*> boxes{CheckBox_Spxx, CheckBox_Kc, CheckBox_Hyxx, CheckBox_Czy, CheckBox_Ck, CheckBox_Hylx};
    // Three boxes to a row: index 4 goes to row 1, column 1.
    for (int i = 0; i < boxes.size(); ++i) grid->addWidget(boxes[i], i / 3, i % 3);
    Button_Skip = NewButton(page, QStringLiteral("跳过本次更新(F4)"), "Button_Skip");
    Button_Update = NewButton(page, QStringLiteral("开始更新数据(F5)"), "Button_Update");
    CheckBox_NoUpdate = NewCheckBox(page, QStringLiteral("我不使用断网状态，以后不需要更新数据(F6)"), "CheckBox_NoUpdate", false);
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setValue(0);
    connect(Button_Skip, &QPushButton::clicked, this, &TF_dl_zt::ShowOperators);
    connect(Button_Update, &QPushButton::clicked, this, &TF_dl_zt::StartUpdate);
    // clicked comes only from the user, not from setChecked. GoOnAfterAccountSet can therefore set
    // the box from the stored value without writing it back, while ToggleNoUpdate has to write the
    // setting on its own. The stored value is the opposite of the tick.
    connect(CheckBox_NoUpdate, &QCheckBox::clicked, this, [] (bool ticked) { SysSetupIni().WriteBool("POS", "Update", !ticked); });

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Memo1, 1);
    layout->addWidget(choices);
    layout->addLayout(ButtonRow({Button_Skip, Button_Update}));
    layout->addWidget(CheckBox_NoUpdate);
    layout->addWidget(ProgressBar1);
    return page;
}

QWidget* TF_dl_zt::BuildLoginPage()
{
    auto* page = new QWidget;
    page->setObjectName("4");
    ComboBox_Czy = new QComboBox(page);
    ComboBox_Czy->setObjectName("ComboBox_Czy");
    ComboBox_Czy->setEditable(true);
    // The box is editable so that a name can be typed; NoInsert keeps Enter from adding typed text
    // to the list of operators.
    ComboBox_Czy->setInsertPolicy(QComboBox::NoInsert);
    Edit_Pass = new QLineEdit(page);
    Edit_Pass->setObjectName("Edit_Pass");
    Edit_Pass->setEchoMode(QLineEdit::Password);
    auto* hint = new QLabel(QStringLiteral("请选择或输入用户名称和密码,默认密码为空."), page);
    Link_Update = NewButton(page, QStringLiteral("更新本地数据库"), "Link_Update");
    Link_Update->setFlat(true);
    Link_Update->setStyleSheet(QStringLiteral("color: #1f5fbf; text-decoration: underline; text-align: left;"));
    Label_State = new QLabel(page);
    Label_State->setObjectName("Label_State");
    // Fires for each typed letter and while the list is being filled, so OperatorChanged has to
    // cope with empty and unfinished names.
    connect(ComboBox_Czy, &QComboBox::currentTextChanged, this, &TF_dl_zt::OperatorChanged);
    connect(Link_Update, &QPushButton::clicked, this, [this] { ShowPage(3); });

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名称："), ComboBox_Czy);
    fields->addRow(QStringLiteral("用户密码："), Edit_Pass);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addLayout(fields);
    layout->addWidget(hint);
    layout->addWidget(Link_Update, 0, Qt::AlignLeft);
    layout->addWidget(Label_State);
    layout->addStretch();
    return page;
}

void TF_dl_zt::BuildKeys()
{
    // One key has different jobs on different pages, so the handlers test CurrentPage first. Those
    // that stand for a button or field also test that it is enabled, because a key reaches them
    // even when the control is greyed out.
    auto* keys = new TKeyMap(this); // Esc cancels
    keys->on(Qt::Key_F3, [this] { if (Button_Prev->isEnabled() && Button_Prev->isVisible()) PrevClick(); })
        .on(Qt::Key_F4, [this] {
            // On the refresh page F4 means skip, as the caption of Button_Skip says, and does not
            // depend on the state of Button_Next.
            if (CurrentPage() == 3) ShowOperators();
            else if (Button_Next->isEnabled()) NextClick();
        })
        .on(Qt::Key_F5, [this] {
            // F5 chooses the online mode on page 1 and starts the refresh on page 3; on the other
            // pages it does nothing.
            if (CurrentPage() == 1) RadioButton1->setChecked(true);
            else if (CurrentPage() == 3) StartUpdate();
        })
        .on(Qt::Key_F6, [this] {
            if (CurrentPage() == 1 && RadioButton2->isEnabled()) RadioButton2->setChecked(true);
            else if (CurrentPage() == 3) ToggleNoUpdate();
        })
        .on(Qt::Key_F7, [this] { if (CurrentPage() == 1 && GroupBox1->isEnabled() && Edit1->isEnabled()) Edit1->setFocus(); })
        .on(Qt::Key_F8, [this] { if (CurrentPage() == 1 && GroupBox1->isEnabled()) Edit2->setFocus(); })
        .on(Qt::Key_F9, [this] { if (CurrentPage() == 1 && GroupBox1->isEnabled()) TestConnection(); })
        .onEnter(Edit1, [this] { Edit2->setFocus(); })
        .onEnter(Edit2, [this] { Button_Next->setFocus(); })
        .onEnter(DBGridEh1, [this] { NextFromAccounts(); })
        .onEnter(ComboBox_Czy, [this] { Edit_Pass->setFocus(); })
        .onEnter(Edit_Pass, [this] { Login(); });
}

void TF_dl_zt::ApplyDeploymentMode()
{
    // Mode 0 takes the address from the deployment's own section, mode 1 uses this machine with a
    // fixed name, and the others use the server stored by StoreServer. Offline selling exists from
    // mode 2 on; in modes 0 and 1 its button is disabled and the notice is shown instead.
    const int mode = SoftVer();
    TIniFile ini = SysSetupIni();
    offlineAllowed_ = mode >= 2;
    RadioButton1->setChecked(true);
    RadioButton2->setEnabled(offlineAllowed_);
    Label_Notice->setVisible(!offlineAllowed_);
    if (mode == 0) {
        // The hosted server: the address the deployment configured.
        Edit1->setText(ini.ReadString("user", "server_name"));
        Edit2->setText(ini.ReadString("user", "server_port", QStringLiteral("8014")));
    } else if (mode == 1) {
        Edit1->setText(QStringLiteral("127.0.0.1"));
        Edit2->setText(QStringLiteral("8080"));
        // Only the name is locked; the port can still be changed.
        Edit1->setEnabled(false);
    } else {
        Edit1->setText(ini.ReadString("Server", "S_Name"));
        Edit2->setText(ini.ReadString("Server", "S_Port", QStringLiteral("8080")));
    }
    // Covers a port that is stored but empty, where the default of the read need not apply: 8014
    // for mode 0, otherwise 8080.
    if (Edit2->text().isEmpty()) Edit2->setText(mode == 0 ? QStringLiteral("8014") : QStringLiteral("8080"));
}

int TF_dl_zt::CurrentPage() const { return Notebook1->currentIndex() + 1; }

// Takes a page number from 1 to 4; it indexes the captions without a check. It only displays a
// page, so whoever calls it must have loaded the data first.
void TF_dl_zt::ShowPage(int page)
{
    Notebook1->setCurrentIndex(page - 1);
    setWindowTitle(kPageCaptions[page - 1]);
    Label_Caption->setText(kPageCaptions[page - 1]);
    Button_Prev->setEnabled(page != 1);
    Button_Next->setText(page == 4 ? QStringLiteral("登录(F4)") : QStringLiteral("下一步(F4)"));
    // On page 1 the server field gets the focus only in online mode and when it can be edited;
    // otherwise the next button does, so Enter or F4 is enough to go on.
    if (page == 1) RadioButton1->isChecked() && Edit1->isEnabled() ? Edit1->setFocus() : Button_Next->setFocus();
    if (page == 2) DBGridEh1->setFocus();
    // With an operator already chosen, only the password is left to type.
    if (page == 4) (ComboBox_Czy->currentText().isEmpty() ? ComboBox_Czy->setFocus() : Edit_Pass->setFocus());
}

void TF_dl_zt::ChooseOnline(bool online) { GroupBox1->setEnabled(online); }

void TF_dl_zt::TestConnection()
{
    Open_Server();
    // Tries the address just as typed and writes nothing to the ini file, so a failed test leaves
    // the stored server as it was.
    const bool connected = Load_Server(Edit1->text().trimmed(), Edit2->text().trimmed());
    InfoBox(connected ? QStringLiteral("连接服务器成功！") : QStringLiteral("连接服务器失败！"));
}

void TF_dl_zt::NextClick()
{
    switch (CurrentPage()) {
    case 1: NextFromConnection(); break;
    case 2: NextFromAccounts(); break;
    case 3: ShowOperators(); break;
    default: Login(); break;
    }
}

void TF_dl_zt::PrevClick()
{
    switch (CurrentPage()) {
    case 2: ShowPage(1); break;
    // Page 2 is skipped when it would have nothing to show: offline, or with no account sets
    // loaded. With a single set the way forward skips page 2, but the way back does stop there,
    // since the list has a row.
    case 3: ShowPage(Net_zt == kNetOffline || CDS_Account.IsEmpty() ? 1 : 2); break;
    // On this page the link is visible exactly where offline selling is allowed, so it tells
    // whether there is a refresh page to go back to.
    case 4: ShowPage(Link_Update->isVisible() ? 3 : 1); break;
    default: break;
    }
}

// Called offline once the local file is open, and online only after the connection succeeded, so
// an address that failed does not replace the stored one.
void TF_dl_zt::StoreServer()
{
    TIniFile ini = SysSetupIni();
    ini.WriteString("Server", "S_Name", Edit1->text().trimmed());
    ini.WriteString("Server", "S_Port", Edit2->text().trimmed());
}

void TF_dl_zt::NextFromConnection()
{
    // Both fields are checked before the modes part, so they must be filled for the offline mode
    // too, which stores them as well.
    if (Edit1->text().trimmed().isEmpty()) {
        TMessageRequest ask{QStringLiteral("系统提示"), QStringLiteral("请输入服务器名称"), QMessageBox::Information};
        ShowMessageBox(ask);
        Edit1->setFocus();
        return;
    }
    if (Edit2->text().trimmed().isEmpty()) {
        TMessageRequest ask{QStringLiteral("系统提示"), QStringLiteral("请输入端口号"), QMessageBox::Information};
        ShowMessageBox(ask);
        Edit2->setFocus();
        return;
    }
    if (RadioButton2->isChecked() && offlineAllowed_) {
        QString message;
        // The local file is opened before anything is changed. If that fails, the net mode, the
        // database and the stored server stay as they were and the page remains.
        if (!DM->Local.Conn_ClientADO(message)) {
            InfoBox(message);
            return;
        }
        SetNetMode(kNetOffline);
        // A set chosen in an earlier online attempt must not linger; offline there is none to
        // choose. The list is closed below for the same reason.
        Client_Database.clear();
        StoreServer();
        Link_Update->setVisible(true);
        CDS_Account.Close();
        GoOnAfterAccountSet();
        return;
    }
    Open_Server();
    TillWait(kServerStartWaitMs);
    // Set before the calls that follow, so that they run in the online mode even after an earlier
    // offline choice.
    SetNetMode(kNetOnline);
    if (SoftVer() == 1) Edit1->setText(QStringLiteral("127.0.0.1"));
    if (!Load_Server(Edit1->text().trimmed(), Edit2->text().trimmed())) {
        InfoBox(QStringLiteral("连接服务器失败！"));
        return;
    }
    StoreServer();
    Link_Update->setVisible(offlineAllowed_);
    // Drops the rows of an earlier attempt, so that a list that cannot be fetched does not leave
    // another server's sets on show.
    CDS_Account.Close();
    Select_Account(CDS_Account);
    // With several sets, Locate moves to the one whose db_zt is 1, and that row is then read: of
    // three sets with the second marked, the second is taken. A single set is taken whatever its
    // mark, and as the "or" then skips Locate, First positions the cursor. No rows, or several
    // with none marked, lead to page 2.
    if (CDS_Account.Active() && (CDS_Account.RecordCount() == 1 || CDS_Account.Locate(QStringLiteral("db_zt"), QStringLiteral("1")))) {
        if (CDS_Account.RecordCount() == 1) CDS_Account.First();
        Client_Database = CDS_Account.FieldByName(QStringLiteral("S_Name")).AsString();
        GoOnAfterAccountSet();
        return;
    }
    ShowPage(2);
}

void TF_dl_zt::NextFromAccounts()
{
    // Reached when the fetch failed or the server has no sets. The page stays, and the cashier can
    // go back to the connection.
    if (!CDS_Account.Active() || CDS_Account.IsEmpty()) {
        InfoBox(QStringLiteral("没有可供选择的账套！"));
        return;
    }
    Client_Database = CDS_Account.FieldByName(QStringLiteral("S_Name")).AsString();
    GoOnAfterAccountSet();
}

// The refresh page only where offline selling exists and the cashier did not switch it off.
void TF_dl_zt::GoOnAfterAccountSet()
{
    const bool offer = offlineAllowed_ && DownloadOffered();
    // Shows the stored choice even when the refresh page is skipped, because the link on the login
    // page can still open it.
    CheckBox_NoUpdate->setChecked(!DownloadOffered());
    if (offer) ShowPage(3);
    else ShowOperators();
}

void TF_dl_zt::ShowOperators()
{
    // Runs on each way into the login page, so operators that a refresh has just brought in appear
    // in the list.
    Load_Czy(ComboBox_Czy);
    if (ComboBox_Czy->count() > 0) ComboBox_Czy->setCurrentIndex(0);
    // Called directly because selecting the first entry sends no signal when the text was already
    // the same; the branch label would then not be filled.
    OperatorChanged(ComboBox_Czy->currentText());
    ShowPage(4);
}

void TF_dl_zt::ToggleNoUpdate()
{
    CheckBox_NoUpdate->setChecked(!CheckBox_NoUpdate->isChecked());
    // Reads the box after the toggle: once ticked, Update is stored as false and
    // GoOnAfterAccountSet skips the refresh page from then on.
    SysSetupIni().WriteBool("POS", "Update", !CheckBox_NoUpdate->isChecked());
}

void TF_dl_zt::StartUpdate()
{
    if (!Button_Update->isEnabled()) return; // F5 again while a run repaints the page
    // The boxes go in by position, so their order here decides which part of the request each one
    // controls.
    const TUpdate_Client request = RequestOf({{CheckBox_Spxx, CheckBox_Kc, CheckBox_Hyxx, CheckBox_Czy, CheckBox_Ck, CheckBox_Hylx}});
    Button_Update->setEnabled(false); // the run repaints the page; one run at a time
    const TDownloadResult result = Update_Client(request, Memo1, ProgressBar1);
    Button_Update->setEnabled(true);
    // Either way the page stays open and nothing moves on by itself. A failed refresh does not
    // block the login; the cashier goes on with the next step.
    InfoBox(result == TDownloadResult::Done ? QStringLiteral("更新完成！")
                                            : QStringLiteral("更新数据时出现错误，请查看日志，或点击“下一步”忽略错误！"));
}

void TF_dl_zt::OperatorChanged(const QString& name)
{
    // LocateOperator also moves DM->CDS_Czy to the operator, which the next line reads. A name
    // that matches nobody leaves the label as it is.
    if (!name.isEmpty() && LocateOperator(name))
        Label_State->setText(QStringLiteral("所属分店：") + DM->CDS_Czy.FieldByName(QStringLiteral("Chain_Name")).AsString());
}

void TF_dl_zt::ShowStep(const QString& text)
{
    Label_State->setText(text);
    // Login runs without returning to the event loop, so a normal update would show only the last
    // text; repaint draws each step at once.
    Label_State->repaint();
}

void TF_dl_zt::Login()
{
    if (!CheckTypedLogin(ComboBox_Czy, Edit_Pass)) return;
    const QString name = ComboBox_Czy->currentText();
    // The global is set before Czy_dl, which takes no arguments, so the name has to be in place by
    // then.
    U_Name = name;
    // A refused login, like a failed Load_Sys below, returns without accept. The dialog stays on
    // the login page and the cashier can try again, with each step repeated from the start.
    if (!Czy_dl()) return;
    ShowStep(QStringLiteral("正在设置权限..."));
    Set_Czy_Qx();
    ShowStep(QStringLiteral("正在加载仓库..."));
    // The warehouse and clerk boxes belong to the sales screen, not to this dialog, so they are
    // ready when it opens after accept.
    Get_Ware(form_.AdvComboBox_ck);
    ShowStep(QStringLiteral("正在加载参数..."));
    if (!Load_Sys(form_)) return;
    ShowStep(QStringLiteral("正在加载员工..."));
    LoadLoginClerks(form_.AdvComboBox_yg);
    ShowStep(QStringLiteral("正在验证用户信息..."));
    // Only online, and in the background, so the login does not wait for the message service.
    if (Net_zt == kNetOnline) SMS_dl_InBackground();
    accept();
}

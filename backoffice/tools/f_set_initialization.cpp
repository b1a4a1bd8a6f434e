/*
 * Has the server clear the account set in one of four modes, after asking the operator to confirm.
 * SelectedMode turns the radio buttons into a number from 1 to 4; InitializationQuestion uses it
 * for the wording and Update_Initialization for the work, so the numbers must mean the same in all
 * three. The dates matter to the question in mode 4 alone. After a mode 2 run, client-side lists
 * and the main window's trees are loaded again.
 */
#include "backoffice/tools/f_set_initialization.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "common/core/public_globals.h"
#include "common/lists/cached_lists.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TF_Set_Initialization* F_Set_Initialization = nullptr;

// Picks the list of what is cleared by mode and sets it into a common sentence. Any number other
// than 1 to 3 gets the date-range wording, so a new mode needs its own case. Keep each text in
// step with what the server clears, as this is the operator's last warning.
QString InitializationQuestion(int mode, const QString& from, const QString& to)
{
    QString cleared;
    switch (mode) {
    case 1:
        cleared = QStringLiteral("所有单据、往来账款（含客户和供货商的期初金额）、库存及库存变动、会员储值、积分和消费金额、"
                                 "会员充值记录、短信记录和日志；付款方式的余额恢复为期初金额（保留商品、客户、供货商、会员、"
                                 "员工等基本信息）");
        break;
    case 2:
        cleared = QStringLiteral("所有单据、往来账款、库存及库存变动、会员充值记录、短信记录和日志，以及商品、客户（默认客户除外）、"
                                 "供货商、会员、员工、商品类型、客户类型、供货商类型和admin以外的操作员；付款方式的余额恢复为期初金额");
        break;
    case 3:
        cleared = QStringLiteral("所有单据、往来账款（含客户和供货商的期初金额）、会员储值、积分和消费金额、会员充值记录、"
                                 "短信记录和日志；付款方式的余额恢复为期初金额（保留库存数据：现有库存及批次转为期初库存）");
        break;
    default:
        // The two-argument arg fills both places in one pass and replaces every %2, so the end
        // date appears three times: as the end of the range and twice as the day of the opening
        // data.
        cleared = QStringLiteral("%1至%2之间的单据、收付款、库存变动、会员充值记录、短信记录和日志；这些记录留下的往来余额、"
                                 "付款方式余额、会员储值、库存及批次转为%2的期初数据，各项余额保持不变")
                      .arg(from, to);
        break;
    }
    return QStringLiteral("系统初始化将清除：%1。\n清除后不能恢复，是否继续？").arg(cleared);
}

TF_Set_Initialization::TF_Set_Initialization(QWidget* parent) : QDialog(parent)
{
    F_Set_Initialization = this;
    setObjectName("F_Set_Initialization");
    setWindowTitle(QStringLiteral("系统初始化"));
    const auto radio = [this](const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    RadioButton1 = radio("RadioButton1", "清除所有信息，只保留基本信息");
    RadioButton2 = radio("RadioButton2", "清除所有信息，只保留admin用户");
    RadioButton3 = radio("RadioButton3", "清除所有营业数据，保留库存数据");
    RadioButton4 = radio("RadioButton4", "清除指定时间段的营业数据");
    // One button is checked from the start. The four share this dialog as parent, so Qt keeps them
    // exclusive and a mode is always chosen.
    RadioButton1->setChecked(true);
    const auto picker = [this](const char* name) {
        auto* d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        // Disabled to match the default mode; the toggled handler below enables both pickers while
        // RadioButton4 is checked.
        d->setEnabled(false);
        return d;
    };
    DateTimePicker1 = picker("DateTimePicker1");
    DateTimePicker2 = picker("DateTimePicker2");
    connect(RadioButton4, &QRadioButton::toggled, this, [this](bool on) {
        DateTimePicker1->setEnabled(on);
        DateTimePicker2->setEnabled(on);
    });
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_Set_Initialization::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("营业时间"), this));
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(DateTimePicker2);
    auto* layout = new QVBoxLayout(this);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) layout->addWidget(r);
    layout->addLayout(dates);
    auto* warning = new QLabel(QStringLiteral("初始化数据库之前请先备份数据库"), this);
    warning->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(warning);
    layout->addLayout(ButtonRow({Button1, Button2}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new TKeyMap(this);
}

TF_Set_Initialization::~TF_Set_Initialization()
{
    if (F_Set_Initialization == this) F_Set_Initialization = nullptr;
}

// Mode 1 is the fallback and isn't tested, so the result stays within 1 to 4.
int TF_Set_Initialization::SelectedMode() const
{
    if (RadioButton2->isChecked()) return 2;
    if (RadioButton3->isChecked()) return 3;
    if (RadioButton4->isChecked()) return 4;
    return 1;
}

void TF_Set_Initialization::Button1Click()
{
    // Mode and dates are read once, before the question, so what the operator confirms is exactly
    // what is sent.
    const int mode = SelectedMode();
    const QString from = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!AskYesNo(InitializationQuestion(mode, from, to))) return;
    // The dates go along in every mode, also when their pickers are disabled; they then hold
    // today's date unless changed earlier. U_Name tells the server which operator asked.
    const bool done = CallServer([&](TServerMethods1Client& server, QString& message) {
        return server.Update_Initialization(Client_Database, message, mode, from, to, U_Name);
    });
    // Runs before the result is checked, so these lists are loaded again even after a failed call.
    // Mode 2 is the one whose question names customers, suppliers and goods among the things
    // cleared.
    if (mode == 2) {
        Get_dwxx();
        Get_Ware();
    }
    // A failed call ends here with the dialog open, so another attempt can be made.
    if (!done) return;
    // Form1 can be null, in which case there are no trees to refill and the rest goes on as usual.
    if (mode == 2 && Form1) {
        LoadTree_Ghslx(Form1->RzTreeView3);
        LoadTree_Khlx(Form1->RzTreeView2);
        LoadTree_Splx(Form1->RzTreeView1);
        Get_Ware();
    }
    InfoBox(QStringLiteral("初始化数据库完成，请重新启动软件，以免数据出错！"));
    accept();
}

/*
 * Asks for an operator's name and password and makes that operator the current one. The names come
 * from a data set held by DM, and its current record is shared state: choosing a name moves it,
 * and the password check reads the stored hash from it. A login therefore locates the operator,
 * checks the password and calls Czy_dl(), in that order. Only after all three succeed are the
 * remaining session values set and the dialog accepted.
 */
#include "backoffice/core/login.h"

#include "backoffice/core/dm.h"
#include "backoffice/core/operator_login.h"
#include "backoffice/core/rights.h"
#include "common/core/date_format.h"
#include "common/core/public_globals.h"
#include "common/lists/cached_lists.h"
#include "common/net/server_gateway.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/common/password.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

TF_Login* F_Login = nullptr;

namespace {

// A user whose u_ht is 0 is not loaded, so typing that name by hand ends in the "does not exist"
// notice.
const QString kOperatorsQuery = QStringLiteral("select * from Users where u_ht<>0");
const QString kBranchCaption = QStringLiteral("所属分店：");

TClientDataSet& Operators() { return DM->CDS_Czy; }

} // namespace

TF_Login::TF_Login(QWidget* parent) : QDialog(parent)
{
    F_Login = this;
    setObjectName("F_Login");
    setWindowTitle(QStringLiteral("用户登录"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(420, 260);

    // The combo and its change signal must exist before the names are loaded into it.
    BuildControls();
    LoadOperators();

    auto* keys = new TKeyMap(this); // Esc acts as Cancel
    keys->onEnter(AdvComboBox1, [this] { AdvEdit1->setFocus(); }).onEnter(AdvEdit1, Button1);
    AdvEdit1->setFocus();
}

TF_Login::~TF_Login()
{
    // A newer dialog may already have taken over F_Login; its pointer must survive this one.
    if (F_Login == this)
        F_Login = nullptr;
}

void TF_Login::BuildControls()
{
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName("AdvComboBox1");
    AdvComboBox1->setEditable(true);
    // Typed text is matched against the list but never added to it.
    AdvComboBox1->setInsertPolicy(QComboBox::NoInsert);
    AdvComboBox1->completer()->setCaseSensitivity(Qt::CaseSensitive); // names are exact: "Admin" is not "admin"
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName("AdvEdit1");
    AdvEdit1->setEchoMode(QLineEdit::Password);
    Label4 = new QLabel(QStringLiteral("所属分店：总店"), this);
    Label4->setObjectName("Label4");
    Button1 = new QPushButton(QStringLiteral("登录"), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName("Button2");
    // Keeps QDialog from pressing a button on Enter by itself; the key map decides what Enter
    // does.
    for (QPushButton* b : {Button1, Button2})
        b->setAutoDefault(false);

    connect(AdvComboBox1, &QComboBox::currentTextChanged, this, &TF_Login::AdvComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TF_Login::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("操作员："), AdvComboBox1);
    fields->addRow(QStringLiteral("密  码："), AdvEdit1);
    fields->addRow(QString(), Label4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    // The top margin of 90 leaves room for the painted title, which takes y from 24 to 64.
    layout->setContentsMargins(60, 90, 60, 24);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TF_Login::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(255, 236, 242));
    background.setColorAt(1, QColor(222, 240, 255));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(214, 90, 130));
    QFont title = font();
    title.setPointSize(16);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 24, width(), 40), Qt::AlignCenter, QStringLiteral("用户登录"));
    painter.setPen(QColor(200, 200, 210));
    // One pixel less each way, since the pen draws on the far edge: at 420 by 260 the border falls
    // on x 419 and y 259.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TF_Login::LoadOperators()
{
    TClientDataSet& operators = Operators();
    if (!Select_SQL(kOperatorsQuery, operators))
        return; // the combo stays empty
    QStringList names;
    for (operators.First(); !operators.Eof(); operators.Next())
        names << operators.FieldByName(QStringLiteral("U_Name")).AsString();
    AdvComboBox1->addItems(names);
    if (!names.isEmpty())
        AdvComboBox1->setCurrentIndex(0);
    // The loop above left the data set at its end; this moves it back to the operator shown and
    // fills in the branch, even if the combo sent no signal.
    AdvComboBox1Change(AdvComboBox1->currentText());
}

bool TF_Login::LocateOperator(const QString& name)
{
    TClientDataSet& operators = Operators();
    // After a failed load the data set may be closed; every name then counts as unknown.
    return operators.Active() && operators.Locate(QStringLiteral("U_Name"), name);
}

void TF_Login::AdvComboBox1Change(const QString& name)
{
    // While a half-typed name matches nobody, the label keeps the last branch found.
    if (!name.isEmpty() && LocateOperator(name))
        Label4->setText(kBranchCaption + Operators().FieldByName(QStringLiteral("Chain_Name")).AsString());
}

// Compares the typed password with the stored Argon2id hash of the current operator. The typed text
// leaves the password box and every copy is wiped right after the check.
bool TF_Login::TypedPasswordMatches()
{
    QString typed = AdvEdit1->text();
    // Emptied before the fill below: a string still shared with the box would detach, and only the
    // new copy would be blanked.
    AdvEdit1->setText(QString());
    std::string password = typed.toStdString();
    typed.fill(QChar(0));
    const std::string stored = Operators().FieldByName(QStringLiteral("U_Pass")).AsString().toStdString();
    const bool matches = engine::verifyPassword(password, stored);
    engine::wipe(password);
    return matches;
}

void TF_Login::Button1Click()
{
    const QString name = AdvComboBox1->currentText();
    if (name.isEmpty()) {
        InfoBox(QStringLiteral("请选择要登录的操作员！"));
        AdvComboBox1->setFocus();
        return;
    }
    // Also puts the data set on this operator's record, which the password check depends on.
    if (!LocateOperator(name)) {
        InfoBox(QStringLiteral("用户名不存在，请重新输入！"));
        AdvComboBox1->setFocus();
        return;
    }
    // Nothing goes to the server before the password is right.
    if (!TypedPasswordMatches()) {
        InfoBox(QStringLiteral("密码不正确，请重新输入！"));
        AdvEdit1->setFocus();
        return;
    }
    const QString previous = U_Name;
    // The global already holds the new name while Czy_dl() runs. If it fails during a handover
    // from A to B, A is put back.
    U_Name = name;
    if (!Czy_dl()) {
        U_Name = previous;
        // The operators' data set keeps pointing at the operator who is still logged in.
        if (!previous.isEmpty())
            LocateOperator(previous);
        return;
    }
    Set_Czy_Qx();
    Get_Ware();
    Dl_Date = LoginTimeText(QDateTime::currentDateTime());
    // Comes last, so whoever waits for the dialog finds the session values set.
    accept();
}

/*
 * Signs another operator on at a running till. The typed name and password are checked against the
 * loaded operator rows, Czy_dl then decides on admission, and only after that are the rights,
 * warehouse list, clerk list and operator label replaced. The steps share the current row of
 * DM->CDS_Czy: locating the name moves it, and the rights and branch are read from it without
 * another search.
 */
#include "pos/start/f_login.h"

#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "pos/dm.h"
#include "pos/sale/form1.h"
#include "pos/till_globals.h"
#include "pos/start/till_login.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Login* F_Login = nullptr;

TF_Login::TF_Login(TForm1& salesScreen, QWidget* parent) : QDialog(parent), form_(salesScreen)
{
    F_Login = this;
    setObjectName("F_Login");
    setWindowTitle(QStringLiteral("用户登录"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog#F_Login { border: 1px solid #0075bc; background: #f4f9fd; }"));

    auto* caption = new QLabel(QStringLiteral("用户登录"), this);
    QFont heading = caption->font();
    heading.setPointSize(14);
    heading.setBold(true);
    caption->setFont(heading);
    caption->setAlignment(Qt::AlignCenter);
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName("AdvComboBox1");
    AdvComboBox1->setEditable(true);
    // Enter on typed text would otherwise add it as a new item; the list must hold loaded
    // operators only.
    AdvComboBox1->setInsertPolicy(QComboBox::NoInsert);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName("AdvEdit1");
    AdvEdit1->setEchoMode(QLineEdit::Password);
    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    Button1 = NewButton(this, QStringLiteral("登录"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_Login::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(AdvComboBox1, &QComboBox::currentTextChanged, this, &TF_Login::OperatorChanged);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名称："), AdvComboBox1);
    fields->addRow(QStringLiteral("用户密码："), AdvEdit1);
    fields->addRow(QString(), Label4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({Button1, Button2}));
    setFixedSize(380, 200);

    TClientDataSet& operators = DM->CDS_Czy;
    QStringList names;
    if (operators.Active())
        for (operators.First(); !operators.Eof(); operators.Next()) names << operators.FieldByName(QStringLiteral("U_Name")).AsString();
    AdvComboBox1->addItems(names);
    if (!names.isEmpty()) AdvComboBox1->setCurrentIndex(0);
    // Reading the names ran the cursor off the last row; this puts it on the preselected operator.
    // With no operators the name is empty and nothing happens.
    OperatorChanged(AdvComboBox1->currentText());

    auto* keys = new TKeyMap(this); // Esc cancels
    keys->onEnter(AdvComboBox1, [this] { AdvEdit1->setFocus(); }).onEnter(AdvEdit1, Button1);
    AdvEdit1->setFocus();
}

TF_Login::~TF_Login()
{
    // A newer dialog may have taken the global over; its pointer must survive.
    if (F_Login == this) F_Login = nullptr;
}

// Runs on each edit of the name too, so half-typed text that matches no operator leaves the label
// as it was.
void TF_Login::OperatorChanged(const QString& name)
{
    if (!name.isEmpty() && LocateOperator(name))
        Label4->setText(QStringLiteral("所属分店：") + DM->CDS_Czy.FieldByName(QStringLiteral("Chain_Name")).AsString());
}

void TF_Login::Button1Click()
{
    if (!CheckTypedLogin(AdvComboBox1, AdvEdit1)) return;
    // Czy_dl sends the global U_Name, so it must change before the call and be put back on
    // refusal.
    const QString previous = U_Name;
    U_Name = AdvComboBox1->currentText();
    if (!Czy_dl()) {
        U_Name = previous;
        return;
    }
    // Must precede LoadLoginClerks, which uses the Chain_Name and u_mryg set here.
    Set_Czy_Qx();
    // The new operator keeps the warehouse when allowed to use it, else gets the first of theirs.
    const QString warehouse = form_.AdvComboBox_ck->currentText();
    Get_Ware(form_.AdvComboBox_ck);
    const int kept = form_.AdvComboBox_ck->findText(warehouse);
    // With B chosen before, a new list C, B gives index 1, a list A, C gives 0, and an empty list
    // -1.
    form_.AdvComboBox_ck->setCurrentIndex(kept >= 0 ? kept : (form_.AdvComboBox_ck->count() > 0 ? 0 : -1));
    // The new operator's clerks, as the start-up login loads them (of their branch when so set).
    LoadLoginClerks(form_.AdvComboBox_yg);
    DLsj = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    form_.Label_Czy->setText(QStringLiteral("操作员：") + U_Name);
    accept();
}

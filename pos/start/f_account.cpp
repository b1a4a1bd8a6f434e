/*
 * Lets the user pick one account set from a list and leaves its S_Name in the global
 * Client_Database. ChooseAccount is the way in: it copies the caller's rows into the dialog, runs
 * it modally and turns the result into a bool. Button, F5, Enter and double click all end in
 * Button1Click, which accepts only with a row to take.
 */
#include "pos/start/f_account.h"

#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/sale/grid_routines.h"
#include "pos/till_screen.h"

#include <QHeaderView>
#include <QVBoxLayout>

TF_Account* F_Account = nullptr;

TF_Account::TF_Account(QWidget* parent) : QDialog(parent)
{
    F_Account = this;
    setObjectName("F_Account");
    setWindowTitle(QStringLiteral("选择账套"));
    ClientDataSet1.setObjectName("ClientDataSet1");
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->SetTag(0);
    // Bound while the dataset is still empty; ChooseAccount fills it after construction.
    DBGridEh1->SetDataSet(&ClientDataSet1);
    DBGridEh1->AddColumn(QStringLiteral("DB_Name"), QStringLiteral("账套名称"), 140);
    DBGridEh1->AddColumn(QStringLiteral("rq"), QStringLiteral("创建日期"), 90);
    DBGridEh1->AddColumn(QStringLiteral("S_Name"), QStringLiteral("数据库名称"), 110);
    DBGridEh1->AddColumn(QStringLiteral("ztbz"), QStringLiteral("默认账套"), 80);
    DBGridEh1->AddColumn(QStringLiteral("DB_Bz"), QStringLiteral("账套备注"), 160);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    pos::SetDBGrid(this);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Account::Button1Click);

    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_Account::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    FitToTillScreen(this, {620, 340});

    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(DBGridEh1, Button1);
    DBGridEh1->setFocus();
}

TF_Account::~TF_Account()
{
    // Leaves the pointer alone if another instance has taken it over since.
    if (F_Account == this) F_Account = nullptr;
}

void TF_Account::Button1Click()
{
    // Returns without accepting, so the dialog stays open and the user can still cancel.
    if (!ClientDataSet1.Active() || ClientDataSet1.IsEmpty()) {
        InfoBox(QStringLiteral("没有可供选择的账套！"));
        return;
    }
    Client_Database = ClientDataSet1.FieldByName(QStringLiteral("S_Name")).AsString();
    accept();
}

bool ChooseAccount(const TClientDataSet& accounts, int tag)
{
    TF_Account dialog;
    dialog.Tag = tag;
    // A copy, so moving through the rows here does not disturb the caller's own list or its
    // position.
    dialog.ClientDataSet1.CopyFrom(accounts);
    dialog.ClientDataSet1.First();
    if (ShowModal(dialog) == QDialog::Accepted) return true;
    // Tag tells how vital the choice is: with 0 a cancel ends the program, with another value the
    // caller gets false and goes on. Client_Database is not touched by a cancel.
    if (dialog.Tag == 0) ExitProgram();
    return false;
}

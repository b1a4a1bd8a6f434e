/*
 * Collects an operator's account data and stores it together with the permitted warehouses in one
 * server call. The constructor loads the warehouses and branches first; ShowOperator then ticks
 * and selects among those entries, so it must follow construction and precede showing the dialog.
 * A non-empty UsesID switches the dialog to change mode. Save validates, sends HeaderPacket and
 * WarehousePacket, and refreshes the session's own globals if the logged-in operator was edited.
 * AdvComboBox1 and ChainIds are parallel lists and must grow together.
 */
#include "backoffice/masterdata/organisation/f_set_use_add.h"

#include "backoffice/core/main_window.h"
#include "backoffice/masterdata/organisation/f_chain_add.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

TF_Set_UseAdd* F_Set_UseAdd = nullptr;

namespace {
const QString kAdminOperator = QStringLiteral("admin");

// The limit of 20 characters matches the U_Pass field in HeaderPacket; raising one calls for
// raising the other.
QLineEdit* PasswordBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(20);
    return box;
}

QCheckBox* AccessBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}
} // namespace

TF_Set_UseAdd::TF_Set_UseAdd(QWidget* parent) : QDialog(parent)
{
    F_Set_UseAdd = this;
    setObjectName(QStringLiteral("F_Set_UseAdd"));
    setWindowTitle(QStringLiteral("添加操作员"));
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    // Matches the 20 characters of U_Name in HeaderPacket.
    AdvEdit1->setMaxLength(20);
    AdvEdit2 = PasswordBox(this, "AdvEdit2");
    AdvEdit3 = PasswordBox(this, "AdvEdit3");
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("添加分店"));
    // Keeps the button out of the Tab order, so keyboard entry passes from the branch list
    // straight on.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    auto* wares = new QGroupBox(QStringLiteral("选择该操作员可操作的仓库"), this);
    CheckListBox1 = new QListWidget(wares);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setViewMode(QListView::ListMode);
    // Items run across and wrap into a grid of 150 by 22 pixel cells. At the initial dialog width
    // of 440, two columns fit (300 pixels), as three would need 450.
    CheckListBox1->setFlow(QListView::LeftToRight);
    CheckListBox1->setWrapping(true);
    CheckListBox1->setGridSize(QSize(150, 22));
    (new QVBoxLayout(wares))->addWidget(CheckListBox1);
    CheckBox1 = AccessBox(this, "CheckBox1", QStringLiteral("后台操作权限"));
    CheckBox2 = AccessBox(this, "CheckBox2", QStringLiteral("前台操作权限"));
    CheckBox3 = AccessBox(this, "CheckBox3", QStringLiteral("手机端操作权限"));
    // A new operator starts with one access flag set, because Save refuses an account with none.
    // ShowOperator overwrites it with the stored flag.
    CheckBox1->setChecked(true);
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");

    auto* branch = new QHBoxLayout;
    branch->addWidget(AdvComboBox1, 1);
    branch->addWidget(SpeedButton1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员姓名："), AdvEdit1);
    form->addRow(QStringLiteral("操作员密码："), AdvEdit2);
    form->addRow(QStringLiteral("请确认密码："), AdvEdit3);
    form->addRow(QStringLiteral("所属分店："), branch);
    auto* access = new QHBoxLayout;
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3}) access->addWidget(box);
    access->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(wares, 1);
    layout->addLayout(access);
    layout->addLayout(ButtonRow({Button1, Button2}));
    resize(440, 420);

    connect(Button1, &QPushButton::clicked, this, &TF_Set_UseAdd::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Set_UseAdd::AddBranch);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1);
    // A disabled branch list cannot take the focus, so Enter then skips to the save button.
    keys->onEnter(AdvEdit3, [this] {
        if (AdvComboBox1->isEnabled()) AdvComboBox1->setFocus();
        else Button1->setFocus();
    });
    keys->onEnter(AdvComboBox1, Button1);

    TClientDataSet list;
    // A failed query leaves the list empty. Save then cannot pass, since it demands at least one
    // ticked warehouse.
    if (Select_SQL(QStringLiteral("select * from WareBasic order by id"), list)) {
        for (list.First(); !list.Eof(); list.Next()) {
            auto* item = new QListWidgetItem(list.FieldByName(QStringLiteral("w_name")).AsString(), CheckListBox1);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    if (Select_SQL(QStringLiteral("select Chain_Name,Chain_ID from Chain"), list)) {
        // Name and id are added in the same step, so item i of the box belongs to ChainIds[i].
        // Sorting the box or skipping an entry in one of them would assign operators to the wrong
        // branch.
        for (list.First(); !list.Eof(); list.Next()) {
            AdvComboBox1->addItem(list.FieldByName(QStringLiteral("Chain_Name")).AsString());
            ChainIds << list.FieldByName(QStringLiteral("Chain_ID")).AsString();
        }
    }
    // Without branches the index is -1, which Save reports as no branch chosen.
    AdvComboBox1->setCurrentIndex(AdvComboBox1->count() > 0 ? 0 : -1);
}

TF_Set_UseAdd::~TF_Set_UseAdd()
{
    // Only the instance that the pointer still names may reset it.
    if (F_Set_UseAdd == this) F_Set_UseAdd = nullptr;
}

void TF_Set_UseAdd::ShowOperator(const TClientDataSet& row)
{
    setWindowTitle(QStringLiteral("修改操作员"));
    // Setting the id is what makes ChangeMode true, and with it the zt value of the packet.
    UsesID = row.FieldByName(QStringLiteral("id")).AsString();
    Uses_name = row.FieldByName(QStringLiteral("U_Name")).AsString();
    AdvEdit1->setText(Uses_name);
    // Locked or not, the box keeps its text, so HeaderPacket still sends the name.
    AdvEdit1->setEnabled(Uses_name != kAdminOperator);
    const QString keep = QStringLiteral("不修改密码时不用填写");
    AdvEdit2->setPlaceholderText(keep);
    AdvEdit3->setPlaceholderText(keep);
    // The flags are read as integers and any non-zero value ticks the box, while HeaderPacket
    // sends them back as booleans.
    CheckBox1->setChecked(row.FieldByName(QStringLiteral("U_Ht")).AsInteger() != 0);
    CheckBox2->setChecked(row.FieldByName(QStringLiteral("U_Qt")).AsInteger() != 0);
    CheckBox3->setChecked(row.FieldByName(QStringLiteral("U_Mobile")).AsInteger() != 0);
    TClientDataSet wares;
    if (Select_SQL(QStringLiteral("select * from U_Ware where U_Name=") + QuotedStr(Uses_name), wares)) {
        // The names are gathered first and then compared with each item, so ticks are set and
        // cleared alike. With items A, B and C and stored rows B and C, A ends up unticked. A
        // stored name without an item is not shown and so is not sent on the next save.
        QStringList names;
        for (wares.First(); !wares.Eof(); wares.Next()) names << wares.FieldByName(QStringLiteral("w_name")).AsString();
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(names.contains(CheckListBox1->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    const int branch = AdvComboBox1->findText(row.FieldByName(QStringLiteral("Chain_Name")).AsString(), Qt::MatchExactly);
    // findText returns -1 for a name that is not in the box; selecting that would clear the
    // choice, so the current index is left as it is.
    if (branch >= 0) AdvComboBox1->setCurrentIndex(branch);
}

void TF_Set_UseAdd::AddBranch()
{
    TF_ChainAdd dialog(this);
    // The box is unticked before it is hidden, so the branch is saved with it off and the user
    // cannot turn it on from here.
    dialog.CheckBox3->setChecked(false);
    dialog.CheckBox3->hide();
    if (ShowModal(dialog) != QDialog::Accepted) return;
    AdvComboBox1->addItem(dialog.AdvEdit2->text().trimmed());
    // The id follows the name into the parallel list. With three branches present, the new one
    // gets index 3 in both, and the next line selects it.
    ChainIds << dialog.AdvEdit1->text().trimmed();
    AdvComboBox1->setCurrentIndex(AdvComboBox1->count() - 1);
}

// Returns the texts in list order. Save uses them for its check and for the session's warehouse
// list, WarehousePacket for its rows.
QStringList TF_Set_UseAdd::TickedWarehouses() const
{
    QStringList out;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) out << CheckListBox1->item(i)->text();
    return out;
}

// Shows the message first and sets the focus afterwards, so the user lands in the field to
// correct. It does not end the save: the caller has to return itself.
bool TF_Set_UseAdd::Refuse(QWidget* field, const QString& message)
{
    InfoBox(message);
    field->setFocus();
    return false;
}

// Packs the boxes into a single row. Besides the new values it carries the id and the old name,
// both empty for a new operator, so that a renamed one can still be identified.
engine::Packet TF_Set_UseAdd::HeaderPacket() const
{
    using engine::FieldType;
    TClientDataSet cds;
    cds.AddFieldDef(QStringLiteral("id"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("U_Name"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("U_Pass"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("U_Ht"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("U_Qt"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("U_Mobile"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("Old_U_Name"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("zt"), FieldType::Integer);
    cds.AddFieldDef(QStringLiteral("Chain_ID"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("Chain_name"), FieldType::String, 100);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName(QStringLiteral("id")).SetAsString(UsesID);
    cds.FieldByName(QStringLiteral("U_Name")).SetAsString(AdvEdit1->text().trimmed());
    // Sent as typed, apart from outer spaces. Blank boxes give an empty string, which in change
    // mode stands for no new password.
    cds.FieldByName(QStringLiteral("U_Pass")).SetAsString(AdvEdit2->text().trimmed());
    cds.FieldByName(QStringLiteral("U_Ht")).SetAsBoolean(CheckBox1->isChecked());
    cds.FieldByName(QStringLiteral("U_Qt")).SetAsBoolean(CheckBox2->isChecked());
    cds.FieldByName(QStringLiteral("U_Mobile")).SetAsBoolean(CheckBox3->isChecked());
    cds.FieldByName(QStringLiteral("Old_U_Name")).SetAsString(Uses_name);
    // Here 1 means change and 0 means new, unlike the payment method dialog, which sends 2 and 1
    // in its own zt field.
    cds.FieldByName(QStringLiteral("zt")).SetAsInteger(ChangeMode() ? 1 : 0);
    const int branch = AdvComboBox1->currentIndex();
    // value() returns an empty string for an index outside the list, -1 included, where [] would
    // be invalid. Save has already refused -1.
    cds.FieldByName(QStringLiteral("Chain_ID")).SetAsString(ChainIds.value(branch));
    cds.FieldByName(QStringLiteral("Chain_name")).SetAsString(AdvComboBox1->currentText());
    cds.Post();
    return cds.data();
}

// Makes one row per ticked warehouse: two ticks among five items give two rows. Without ticks the
// packet has no rows, a case Save stops beforehand.
engine::Packet TF_Set_UseAdd::WarehousePacket() const
{
    TClientDataSet cds;
    cds.AddFieldDef(QStringLiteral("W_Name"), engine::FieldType::String, 50);
    cds.CreateDataSet();
    for (const QString& ware : TickedWarehouses()) {
        cds.Append();
        cds.FieldByName(QStringLiteral("W_Name")).SetAsString(ware);
        cds.Post();
    }
    return cds.data();
}

void TF_Set_UseAdd::Save()
{
    if (AdvEdit1->text().trimmed().isEmpty()) {
        Refuse(AdvEdit1, QStringLiteral("操作员名称不能为空！"));
        return;
    }
    // Both sides are trimmed as in HeaderPacket, so "abc" and "abc " count as equal and "abc" is
    // sent. Two empty boxes also match, which lets a change leave the password alone.
    if (AdvEdit2->text().trimmed() != AdvEdit3->text().trimmed()) {
        Refuse(AdvEdit2, QStringLiteral("两次输入的密码不相同，请重新输入！"));
        return;
    }
    if (AdvComboBox1->currentIndex() < 0) {
        Refuse(AdvComboBox1, QStringLiteral("请选择所属分店！"));
        return;
    }
    if (!CheckBox1->isChecked() && !CheckBox2->isChecked() && !CheckBox3->isChecked()) {
        Refuse(AdvEdit2, QStringLiteral("请选择操作权限！"));
        return;
    }
    // Read once before the call, so the list that was checked is also the one stored in Ware_Name
    // later.
    const QStringList wares = TickedWarehouses();
    if (wares.isEmpty()) {
        Refuse(CheckListBox1, QStringLiteral("请选择可操作的仓库！"));
        return;
    }
    // Both packets go in the same call, so the account and its warehouses are not sent separately.
    const OleVariant header = OleVariant::ofPacket(HeaderPacket());
    const OleVariant warePacket = OleVariant::ofPacket(WarehousePacket());
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_User(Client_Database, message, header, warePacket);
        }))
        return;
    // The old name is compared, because the box may already hold a new one. If the operator "li"
    // is logged in and renamed "li2", Uses_name is still "li" and matches. This runs only after
    // the server has accepted the change; otherwise the session would show a name that was not
    // stored.
    if (ChangeMode() && Uses_name == U_Name) {
        Ware_Name = wares;
        U_Name = AdvEdit1->text().trimmed();
        // The main window may not exist, so it is tested before its status bar is updated.
        if (Form1) Form1->SetStatusPane(1, QStringLiteral("当前操作员：") + U_Name);
    }
    accept();
}

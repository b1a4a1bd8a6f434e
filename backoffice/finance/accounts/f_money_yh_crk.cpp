/*
 * Asks for one deposit or withdrawal and sends it to the server as a packet with a single row. The
 * tag given to the constructor sets the captions and later the sign of the amount. A caller that
 * changes an existing movement fills the boxes, Hint and T_je between construction and showing the
 * dialog. Save checks the input, lets MovementPacket read the boxes and closes the dialog only
 * when the server accepts.
 */
#include "backoffice/finance/accounts/f_money_yh_crk.h"

#include "backoffice/core/rights.h"
#include "backoffice/documents/document_lines.h"
#include "backoffice/finance/money_dialog_choices.h"
#include "backoffice/masterdata/organisation/f_set_settlement.h"
#include "common/core/public_globals.h"
#include "common/grid/select_date.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/number_boxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TF_Money_Yh_Crk::TF_Money_Yh_Crk(int tag, QWidget* parent) : QDialog(parent), Tag(tag), DocKey(NewDocumentKey())
{
    setObjectName(QStringLiteral("F_Money_Yh_Crk"));
    // The word becomes the window title, which MovementPacket appends to the account name for
    // `sm`; another title would therefore change the stored text.
    const QString word = tag == 2 ? QStringLiteral("入款") : QStringLiteral("出款");
    setWindowTitle(word);
    GroupBox1 = Named(new QGroupBox(word + QStringLiteral("金额"), this), "GroupBox1");
    AdvComboBox1 = Named(new QComboBox(GroupBox1), "AdvComboBox1");
    SpeedButton1 = Named(new QToolButton(GroupBox1), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    AdvEdit1 = NewNumberBox(GroupBox1, "AdvEdit1", 2, QStringLiteral("0.00"));
    AdvComboBox2 = Named(new QComboBox(GroupBox1), "AdvComboBox2");
    DateTimePicker1 = NewDateBox(GroupBox1, SelectDateToday(), "DateTimePicker1");
    Edit1 = Named(new QLineEdit(GroupBox1), "Edit1");
    // Matches the size of `bz` in the packet.
    Edit1->setMaxLength(100);
    Label2 = Named(new QLabel(word + QStringLiteral("金额："), GroupBox1), "Label2");
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");

    auto* grid = new QGridLayout(GroupBox1);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(AdvComboBox1, 1);
    accountRow->addWidget(SpeedButton1);
    grid->addWidget(new QLabel(QStringLiteral("账户名称："), GroupBox1), 0, 0);
    grid->addLayout(accountRow, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(AdvEdit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("经办人："), GroupBox1), 2, 0);
    grid->addWidget(AdvComboBox2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("日    期："), GroupBox1), 3, 0);
    grid->addWidget(DateTimePicker1, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("备注信息："), GroupBox1), 4, 0);
    grid->addWidget(Edit1, 4, 1);
    // Tab runs from the account over the amount and the handler to the remark and the save button;
    // the date and the small account button are left out of this run.
    setTabOrder(AdvComboBox1, AdvEdit1);
    setTabOrder(AdvEdit1, AdvComboBox2);
    setTabOrder(AdvComboBox2, Edit1);
    setTabOrder(Edit1, Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(ButtonRow({Button1, Button2}));

    // Lists and remembered choices are set up in the constructor, so the values a caller sets for
    // a change come later and win.
    LoadAccounts(AdvComboBox1);
    Load_Ygxx(AdvComboBox2, 0);
    for (QComboBox* combo : {AdvComboBox1, AdvComboBox2}) RememberMoneyChoice(this, combo);
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Money_Yh_Crk::EditPaymentMethods);
    connect(Button1, &QPushButton::clicked, this, &TF_Money_Yh_Crk::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    // Enter in the remark moves to the save button and does not save yet.
    keys->onEnter(Edit1, [this] { Button1->setFocus(); });
}

TF_Money_Yh_Crk::~TF_Money_Yh_Crk() = default;

void TF_Money_Yh_Crk::EditPaymentMethods()
{
    if (!CheckRight(qxSetup, 26)) return;
    const QString shown = AdvComboBox1->currentText();
    TF_Set_Settlement methods(this);
    ShowModal(methods);
    // The list is read again however the dialog was closed, and the earlier choice is found by its
    // text. If that account was renamed or removed, the box ends up without a choice.
    LoadAccounts(AdvComboBox1);
    AdvComboBox1->setCurrentIndex(AdvComboBox1->findText(shown));
}

engine::Packet TF_Money_Yh_Crk::MovementPacket() const
{
    using engine::FieldType;
    engine::Packet p;
    // The row below is matched to these fields by position, so a new field needs its value at the
    // same place in both lists.
    p.fields = {{"mc", FieldType::String, 50},  {"je", FieldType::Money, 0},          {"rq", FieldType::String, 20},
                {"Personnel_Name", FieldType::String, 20}, {"bz", FieldType::String, 100}, {"U_Name", FieldType::String, 20},
                {"sm", FieldType::String, 100}, {"t_id", FieldType::String, 20},      {"Chain_name", FieldType::String, 100},
                {"t_je", FieldType::Money, 0},  {"Doc_Key", FieldType::String, 40}};
    // An unreadable amount would become zero here; Save has already refused it through ReadMoney.
    const engine::Money amount = MoneyIn(AdvEdit1).value_or(engine::Money());
    // Withdrawals travel as negative amounts. Changing one from 80 to 100 sends je = -100 and t_je
    // = -80, while a new movement has an empty `t_id` and a zero `t_je`.
    p.rows.push_back({AdvComboBox1->currentText().toStdString(), Tag == 1 ? -amount : amount,
                      DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString(), AdvComboBox2->currentText().toStdString(),
                      Edit1->text().toStdString(), U_Name.toStdString(), (AdvComboBox1->currentText() + windowTitle()).toStdString(),
                      Hint.toStdString(), std::string(), Hint.isEmpty() ? engine::Money() : T_je, DocKey.toStdString()});
    return p;
}

void TF_Money_Yh_Crk::Save()
{
    // The checks run from the account to the handler and the amount, and the first that fails ends
    // the save.
    if (!RequireMoneyChoice(AdvComboBox1, QStringLiteral("账户名称不能为空，请选择！")) ||
        !RequireMoneyChoice(AdvComboBox2, QStringLiteral("经办人不能为空，请选择！")))
        return;
    engine::Money amount;
    // The amount is read here as a check; the packet takes it from the box again.
    if (!ReadMoney(AdvEdit1, amount)) return;
    const OleVariant packet = OleVariant::ofPacket(MovementPacket());
    // After a failure the dialog stays open with its input, and the next attempt sends the same
    // DocKey.
    if (CallServer([&](TServerMethods1Client& s, QString& message) { return s.Update_Money_XjYh(Client_Database, message, packet); }))
        accept();
}

/*
 * Asks for a transfer between two accounts and sends both sides to the server in one packet row.
 * The constructor fills the two account lists from the same source and leaves them unselected. For
 * a change, the caller sets the boxes and Hint before showing the dialog. Save demands two
 * different accounts, a handler and a readable amount, then has TransferPacket build the row and
 * closes once the server accepts it.
 */
#include "backoffice/finance/accounts/f_money_yh_zz.h"

#include "backoffice/documents/document_lines.h"
#include "backoffice/finance/money_dialog_choices.h"
#include "common/core/public_globals.h"
#include "common/grid/select_date.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/number_boxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Money_Yh_Zz::TF_Money_Yh_Zz(QWidget* parent) : QDialog(parent), DocKey(NewDocumentKey())
{
    setObjectName(QStringLiteral("F_Money_Yh_Zz"));
    setWindowTitle(QStringLiteral("转账"));
    auto* group = Named(new QGroupBox(QStringLiteral("转账金额"), this), "GroupBox1");
    AdvComboBox1 = Named(new QComboBox(group), "AdvComboBox1");
    AdvComboBox3 = Named(new QComboBox(group), "AdvComboBox3");
    AdvEdit1 = NewNumberBox(group, "AdvEdit1", 2, QStringLiteral("0.00"));
    AdvComboBox2 = Named(new QComboBox(group), "AdvComboBox2");
    DateTimePicker1 = NewDateBox(group, SelectDateToday(), "DateTimePicker1");
    Edit1 = Named(new QLineEdit(group), "Edit1");
    // Keeps the remark within the 100 characters that the packet's `bz` field declares.
    Edit1->setMaxLength(100);
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* grid = new QGridLayout(group);
    // The order of the pairs is the order on screen; AdvComboBox3 stands second although its
    // number suggests otherwise.
    const std::pair<const char*, QWidget*> rows[] = {{"出款账户：", AdvComboBox1}, {"入款账户：", AdvComboBox3}, {"出款金额：", AdvEdit1},
                                                     {"经办人：", AdvComboBox2},   {"日    期：", DateTimePicker1}, {"备注信息：", Edit1}};
    int row = 0;
    for (const auto& [caption, control] : rows) {
        auto* label = new QLabel(QString::fromUtf8(caption), group);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    }
    // Tab follows the entry order but goes from the handler straight to the remark, leaving out
    // the date.
    setTabOrder(AdvComboBox1, AdvComboBox3);
    setTabOrder(AdvComboBox3, AdvEdit1);
    setTabOrder(AdvEdit1, AdvComboBox2);
    setTabOrder(AdvComboBox2, Edit1);
    setTabOrder(Edit1, Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ButtonRow({Button1, Button2}));

    LoadAccounts(AdvComboBox1);
    LoadAccounts(AdvComboBox3);
    // Neither account is preselected, so the clerk has to pick both and a transfer cannot go out
    // on a default. Only the handler's choice is remembered.
    for (QComboBox* combo : {AdvComboBox1, AdvComboBox3}) combo->setCurrentIndex(-1);
    Load_Ygxx(AdvComboBox2, 0);
    RememberMoneyChoice(this, AdvComboBox2);
    connect(Button1, &QPushButton::clicked, this, &TF_Money_Yh_Zz::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    // Enter in the last box leads to the save button, and a further key press is needed to save.
    keys->onEnter(Edit1, [this] { Button1->setFocus(); });
}

TF_Money_Yh_Zz::~TF_Money_Yh_Zz() = default;

engine::Packet TF_Money_Yh_Zz::TransferPacket() const
{
    using engine::FieldType;
    // One row holds both sides, with the suffix _c for the paying account and _r for the receiving
    // one. The values below follow the field list by position, so both must change together.
    engine::Packet p;
    // The receiving account travels at the size of a payment method's name, as the paying one does.
    p.fields = {{"mc_c", FieldType::String, 50}, {"mc_r", FieldType::String, 50}, {"je_c", FieldType::Money, 0},
                {"je_r", FieldType::Money, 0},   {"rq", FieldType::String, 20},   {"Personnel_Name", FieldType::String, 20},
                {"bz", FieldType::String, 100},  {"U_Name", FieldType::String, 20}, {"sm", FieldType::String, 100},
                {"t_id", FieldType::String, 20}, {"Chain_name", FieldType::String, 100}, {"Doc_Key", FieldType::String, 40}};
    // Zero is merely a fallback, as Save reads the amount successfully before it asks for the
    // packet.
    const engine::Money amount = MoneyIn(AdvEdit1).value_or(engine::Money());
    // The box holds one amount and the packet two: 50 goes out as je_c = -50 and je_r = 50, so the
    // two sides cancel out. An empty Hint sends an empty `t_id` for a new transfer. Unlike a
    // deposit's packet, this one carries no previous amount.
    p.rows.push_back({AdvComboBox1->currentText().toStdString(), AdvComboBox3->currentText().toStdString(), -amount, amount,
                      DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString(), AdvComboBox2->currentText().toStdString(),
                      Edit1->text().toStdString(), U_Name.toStdString(), std::string(), Hint.toStdString(), std::string(), DocKey.toStdString()});
    return p;
}

void TF_Money_Yh_Zz::Save()
{
    // Both accounts must be chosen before they are compared; two empty boxes would otherwise be
    // reported as the same account.
    if (!RequireMoneyChoice(AdvComboBox1, QStringLiteral("出款账户不能为空，请选择！")) ||
        !RequireMoneyChoice(AdvComboBox3, QStringLiteral("入款账户不能为空，请选择！")))
        return;
    // Accounts are told apart by name, the same text that the packet sends.
    if (AdvComboBox1->currentText() == AdvComboBox3->currentText()) {
        ShowMessageBox({QStringLiteral("系统信息"), QStringLiteral("出款账户与入款账户不能相同，请选择！"), QMessageBox::Information});
        AdvComboBox1->setFocus();
        return;
    }
    if (!RequireMoneyChoice(AdvComboBox2, QStringLiteral("经办人不能为空，请选择！"))) return;
    engine::Money amount;
    // Stops on an unreadable amount before anything is sent.
    if (!ReadMoney(AdvEdit1, amount)) return;
    const OleVariant packet = OleVariant::ofPacket(TransferPacket());
    // Success closes the dialog as accepted, which makes the caller query again. On failure it
    // stays open, and a retry repeats the same DocKey.
    if (CallServer([&](TServerMethods1Client& s, QString& message) { return s.Update_Money_XjYh_zz(Client_Database, message, packet); }))
        accept();
}

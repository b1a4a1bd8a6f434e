/*
 * Builds the entry dialog for one expense or other-income record and sends it to the server as a
 * packet of a single row. The constructor fills the combos and brings back the remembered choices;
 * for a change, ShowRecord then replaces them with the record's own values and sets Tag. Save
 * checks the input, has RecordPacket read the controls again, and accepts the dialog only when the
 * server call succeeds. Tag alone decides whether the packet stands for a new record or a change.
 */
#include "backoffice/finance/expenses/f_money_outadd.h"

#include "backoffice/documents/document_lines.h"
#include "backoffice/finance/expenses/f_set_fy_sr.h"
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
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QComboBox* newEntryCombo(QWidget* parent, const char* name)
{
    auto* combo = Named(new QComboBox(parent), name);
    combo->setMinimumWidth(180);
    return combo;
}

} // namespace

// The kind number picks the class, and each class brings its own twin, so the argument serves only
// for the comparison. The caller owns the returned dialog even though it has a parent;
// TF_Money_Out holds it in a unique_ptr, which deletes it before the parent goes.
TF_Money_OutAdd* NewMoneyEntryDialog(const TMoneyEntryTwin& twin, QWidget* parent)
{
    if (twin.zt == kIncomeTwin.zt) return new TF_Money_InAdd(parent);
    return new TF_Money_OutAdd(parent);
}

TF_Money_OutAdd::TF_Money_OutAdd(const TMoneyEntryTwin& twin, QWidget* parent) : QDialog(parent), Twin(twin), DocKey(NewDocumentKey())
{
    // The remembered combo choices are filed under this name, so it must be set before
    // RememberMoneyChoice runs further down.
    setObjectName(twin.Text(twin.entryForm));
    setWindowTitle(twin.Text(twin.entryNew));
    GroupBox1 = Named(new QGroupBox(twin.Text(twin.entryGroup), this), "GroupBox1");
    AdvComboBox1 = newEntryCombo(GroupBox1, "AdvComboBox1");
    SpeedButton1 = Named(new QToolButton(GroupBox1), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(twin.Text(twin.namesCaption));
    AdvEdit1 = NewNumberBox(GroupBox1, "AdvEdit1", 2, QStringLiteral("0.00"));
    AdvComboBox2 = newEntryCombo(GroupBox1, "AdvComboBox2");
    AdvComboBox3 = newEntryCombo(GroupBox1, "AdvComboBox3");
    DateTimePicker1 = NewDateBox(GroupBox1, SelectDateToday(), "DateTimePicker1");
    Edit1 = Named(new QLineEdit(GroupBox1), "Edit1");
    // Matches the width of 100 that RecordPacket gives the bz field.
    Edit1->setMaxLength(100);
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");

    auto* grid = new QGridLayout(GroupBox1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(AdvComboBox1, 1);
    nameRow->addWidget(SpeedButton1);
    const std::pair<QString, QWidget*> rows[] = {{twin.Text(twin.nameLabel), AdvComboBox1}, {twin.Text(twin.amountLabel), AdvEdit1},
                                                 {QStringLiteral("经 办 人："), AdvComboBox2}, {twin.Text(twin.methodLabel), AdvComboBox3},
                                                 {QStringLiteral("单据日期："), DateTimePicker1}, {QStringLiteral("备    注："), Edit1}};
    int row = 0;
    for (const auto& [caption, control] : rows) {
        auto* label = new QLabel(caption, GroupBox1);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        // The name combo shares its cell with the "..." button, so the row layout goes into the
        // grid instead of the combo itself. Both branches advance the row.
        if (control == AdvComboBox1)
            grid->addLayout(nameRow, row++, 1);
        else
            grid->addWidget(control, row++, 1);
    }
    setTabOrder(AdvComboBox1, AdvEdit1);
    setTabOrder(AdvEdit1, AdvComboBox2);
    setTabOrder(AdvComboBox2, AdvComboBox3);
    // The tab chain runs from the method straight to the remark, without a stop at the date box.
    setTabOrder(AdvComboBox3, Edit1);
    setTabOrder(Edit1, Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(ButtonRow({Button1, Button2}));

    // The lists are loaded before the remembered choices are applied, since a choice can only be
    // selected among items that are already there.
    Load_FyZc(AdvComboBox1, twin.zt);
    Load_Ygxx(AdvComboBox2, 0);
    LoadAccounts(AdvComboBox3);
    for (QComboBox* combo : {AdvComboBox1, AdvComboBox2, AdvComboBox3}) RememberMoneyChoice(this, combo);

    // The names list refills AdvComboBox1 when it closes, so a name added there can be picked at
    // once.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { OpenItemNames(this, Twin.zt, AdvComboBox1); });
    connect(Button1, &QPushButton::clicked, this, &TF_Money_OutAdd::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->onEnter(Edit1, [this] { Button1->setFocus(); });
}

TF_Money_OutAdd::~TF_Money_OutAdd() = default;

void TF_Money_OutAdd::ShowRecord(qint64 id, const QString& name, const QString& amount, const QString& remark, const QString& handler,
                                 const QString& method, const QString& date)
{
    // A Tag other than 0 makes RecordPacket send a change: id 57 gives add = 1 and id = 57, while
    // an untouched Tag gives 0 for both.
    Tag = id;
    setWindowTitle(Twin.Text(Twin.entryChange));
    // A name that is no longer in the list gives -1, which leaves the combo without a choice. The
    // same holds for the employee and the method below.
    AdvComboBox1->setCurrentIndex(AdvComboBox1->findText(name));
    AdvEdit1->setText(amount);
    Edit1->setText(remark);
    AdvComboBox2->setCurrentIndex(AdvComboBox2->findText(handler));
    AdvComboBox3->setCurrentIndex(AdvComboBox3->findText(method));
    ShowMoneyDate(DateTimePicker1, date);
}

engine::Packet TF_Money_OutAdd::RecordPacket() const
{
    using engine::FieldType;
    engine::Packet p;
    // The values pushed below are matched to these fields by position, thirteen of each, so a
    // field added or moved here needs the same change in the row.
    p.fields = {{"add", FieldType::Integer, 0},    {"mc", FieldType::String, 50},           {"je", FieldType::Money, 0},
                {"rq", FieldType::String, 20},     {"Personnel_Name", FieldType::String, 20}, {"Settlement", FieldType::String, 50},
                {"bz", FieldType::String, 100},    {"zt", FieldType::Integer, 0},           {"U_Name", FieldType::String, 20},
                {"dqje", FieldType::Money, 0},     {"Chain_name", FieldType::String, 100},  {"id", FieldType::Integer, 0},
                {"Doc_Key", FieldType::String, 40}};
    // Text that is not an amount would count as zero here. Save has already stopped on such text,
    // so a packet built from there carries the amount the user typed.
    const engine::Money amount = MoneyIn(AdvEdit1).value_or(engine::Money());
    // The tenth value, dqje, is sent as an empty Value, because the dialog has no figure for it.
    p.rows.push_back({std::int64_t{Tag != 0 ? 1 : 0}, AdvComboBox1->currentText().toStdString(), amount,
                      DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
                      AdvComboBox2->currentText().toStdString(), AdvComboBox3->currentText().toStdString(), Edit1->text().toStdString(),
                      std::int64_t{Twin.zt}, U_Name.toStdString(), engine::Value(), Chain_Name.toStdString(), std::int64_t{Tag},
                      DocKey.toStdString()});
    return p;
}

void TF_Money_OutAdd::Save()
{
    // An empty amount box is taken as 0 and shown that way before the check.
    if (AdvEdit1->text().trimmed().isEmpty()) AdvEdit1->setText(QStringLiteral("0"));
    engine::Money amount;
    // Only the success of the reading matters here, as RecordPacket reads the box again for
    // itself.
    if (!ReadMoney(AdvEdit1, amount)) return;
    const std::pair<QComboBox*, QString> required[] = {{AdvComboBox1, Twin.Text(Twin.missingName)},
                                                       {AdvComboBox2, QStringLiteral("经办人不能为空，请选择！")},
                                                       {AdvComboBox3, Twin.Text(Twin.missingMethod)}};
    // The checks run in the order of the controls on screen, and the first missing choice ends the
    // save with the dialog still open.
    for (const auto& [combo, message] : required)
        if (!RequireMoneyChoice(combo, message)) return;
    const OleVariant packet = OleVariant::ofPacket(RecordPacket());
    if (CallServer([&](TServerMethods1Client& s, QString& message) { return s.Update_Money_FyZc(Client_Database, message, packet); }))
        accept();
}

/*
 * Edits one payment method and stores it with a single server call. The caller sets T_ZT, and for
 * a change Old_Settlement and the boxes, before showing the dialog. Save checks the name, packs
 * the boxes through SettlementPacket and accepts only when the server call succeeds. Callers can
 * therefore read the boxes after acceptance as the values that were sent.
 */
#include "backoffice/masterdata/organisation/f_set_settlement_add.h"

#include "common/ui/numeric_key_filter.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Set_SettlementAdd* F_Set_SettlementAdd = nullptr;

TF_Set_SettlementAdd::TF_Set_SettlementAdd(QWidget* parent) : QDialog(parent)
{
    F_Set_SettlementAdd = this;
    setObjectName(QStringLiteral("F_Set_SettlementAdd"));
    setWindowTitle(QStringLiteral("付款方式"));
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    // The same length as the Settlement field in the packet; the two have to change together.
    AdvEdit1->setMaxLength(50);
    AdvEdit2 = new QLineEdit(QStringLiteral("0.00"), this);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    new TNumericKeyFilter(AdvEdit2, 2, QStringLiteral("0.00"));
    CheckBox_jhqk = new QCheckBox(QStringLiteral("进货时默认为欠款"), this);
    CheckBox_jhqk->setObjectName(QStringLiteral("CheckBox_jhqk"));
    CheckBox_xsqk = new QCheckBox(QStringLiteral("销售时默认为欠款"), this);
    CheckBox_xsqk->setObjectName(QStringLiteral("CheckBox_xsqk"));
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("付款方式："), AdvEdit1);
    form->addRow(QStringLiteral("期初金额："), AdvEdit2);
    form->addRow(CheckBox_jhqk);
    form->addRow(CheckBox_xsqk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({Button1, Button2}));
    setMinimumWidth(320);

    connect(Button1, &QPushButton::clicked, this, &TF_Set_SettlementAdd::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    // Enter in the name goes on to the opening balance while it may change, else saves.
    keys->onEnter(AdvEdit1, [this] {
        // Tested at each key press, not once here, because the list dialog may disable the box
        // after construction.
        if (AdvEdit2->isEnabled()) AdvEdit2->setFocus();
        else Button1->setFocus();
    });
    keys->onEnter(AdvEdit2, Button1);
}

TF_Set_SettlementAdd::~TF_Set_SettlementAdd()
{
    // Leaves the pointer alone when a newer dialog has already replaced it.
    if (F_Set_SettlementAdd == this) F_Set_SettlementAdd = nullptr;
}

// Builds a data set of one row in memory. The fields must be defined before CreateDataSet, and the
// row posted before its data is taken.
engine::Packet TF_Set_SettlementAdd::SettlementPacket() const
{
    using engine::FieldType;
    TClientDataSet cds;
    cds.AddFieldDef(QStringLiteral("Settlement"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("S_Money"), FieldType::Money);
    cds.AddFieldDef(QStringLiteral("zt"), FieldType::Integer);
    cds.AddFieldDef(QStringLiteral("Old_Settlement"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("jhqk"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("xsqk"), FieldType::Boolean);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName(QStringLiteral("Settlement")).SetAsString(AdvEdit1->text().trimmed());
    const QString opening = AdvEdit2->text().trimmed();
    // A cleared box counts as a zero balance, so the money field gets a number: "" becomes "0",
    // while " 12.50 " is sent as "12.50".
    cds.FieldByName(QStringLiteral("S_Money")).SetAsString(opening.isEmpty() ? QStringLiteral("0") : opening);
    cds.FieldByName(QStringLiteral("zt")).SetAsInteger(T_ZT);
    // The changed name may differ from the stored one, so the old name travels along to identify
    // the method. It stays empty for a new one.
    cds.FieldByName(QStringLiteral("Old_Settlement")).SetAsString(Old_Settlement);
    cds.FieldByName(QStringLiteral("jhqk")).SetAsBoolean(CheckBox_jhqk->isChecked());
    cds.FieldByName(QStringLiteral("xsqk")).SetAsBoolean(CheckBox_xsqk->isChecked());
    cds.Post();
    return cds.data();
}

void TF_Set_SettlementAdd::Save()
{
    if (AdvEdit1->text().trimmed().isEmpty()) {
        InfoBox(QStringLiteral("付款方式不能为空！"));
        AdvEdit1->setFocus();
        return;
    }
    const OleVariant packet = OleVariant::ofPacket(SettlementPacket());
    // When the call fails the dialog stays open with its input intact, so the user can correct it
    // or try again.
    if (CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_Settlement(Client_Database, message, packet);
        }))
        accept();
}

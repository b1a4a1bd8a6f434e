/*
 * Edits one member type and sends it to the server as a one-row data set. A fresh dialog has Tag 0
 * and adds a type; ShowType loads an existing row and sets Tag to its id, which turns the same
 * Save into a change. Save lets CheckFields validate the boxes and convert them to numbers, builds
 * the row with a readable text of the upgrade range, and closes the dialog only if the server call
 * succeeds. ChangeMemberType wraps the change mode for other screens.
 */
#include "backoffice/members/f_m_typebasic.h"

#include "common/ui/number_boxes.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_M_TypeBasic* F_M_TypeBasic = nullptr;

namespace {

// Fixed notation with two places, so a stored 0.5 appears as 0.50, the same form as the defaults
// of the number boxes.
QString TwoDecimals(double value) { return QString::number(value, 'f', 2); }

} // namespace

TF_M_TypeBasic::TF_M_TypeBasic(QWidget* parent) : QDialog(parent)
{
    F_M_TypeBasic = this;
    setObjectName(QStringLiteral("F_M_TypeBasic"));
    setWindowTitle(QStringLiteral("添加会员类型"));

    auto* group = new QGroupBox(QStringLiteral("会员类型"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    // The default rate of 1.00 is the highest that CheckFields accepts, and a range left at 0.00
    // to 0.00 is stored with the text 无.
    Edit2 = NewNumberBox(group, "Edit2", 2, QStringLiteral("1.00"));
    Edit3 = NewNumberBox(group, "Edit3", 2, QStringLiteral("0.00"));
    Edit4 = NewNumberBox(group, "Edit4", 2, QStringLiteral("0.00"));
    Edit5 = NewNumberBox(group, "Edit5", 2, QStringLiteral("0.00"));
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");

    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("类型名称："), group), 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("折 扣 率："), group), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("该类型会员消费"), group), 2, 0);
    grid->addWidget(Edit5, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("元积一分"), group), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("升级区间："), group), 3, 0);
    grid->addWidget(Edit3, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), group), 3, 2);
    grid->addWidget(Edit4, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("元"), group), 3, 4);
    auto* note = new QLabel(QStringLiteral("注：会员消费金额达到升级区间时，只有勾选了会员资料中的“该会员根据消费金额自动升级”，"
                                           "该会员才会自动升级为该类型。"),
                            group);
    note->setObjectName(QStringLiteral("Label7"));
    note->setWordWrap(true);
    grid->addWidget(note, 4, 0, 1, 5);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ButtonRow({Button1, Button2}));

    // Enter goes name, rate, lower end, upper end, yuan per point, then saves.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Edit5);
    setTabOrder(Edit5, Button1);
    keys_ = new TKeyMap(this);
    keys_->onEnter(Edit5, Button1);
    connect(Button1, &QPushButton::clicked, this, &TF_M_TypeBasic::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TF_M_TypeBasic::~TF_M_TypeBasic()
{
    // Clears the global pointer only while it still refers to this dialog; a newer one may have
    // replaced it.
    if (F_M_TypeBasic == this) F_M_TypeBasic = nullptr;
}

// Has to run before the dialog is shown. Without it the title, the boxes and Tag stay in add mode,
// and Save would send the entry as a new type.
void TF_M_TypeBasic::ShowType(const TClientDataSet& row)
{
    auto number = [&](const char* field) { return TwoDecimals(row.FieldByName(QLatin1String(field)).AsFloat()); };
    setWindowTitle(QStringLiteral("修改会员类型"));
    M_T_Name = row.FieldByName(QStringLiteral("M_T_Name")).AsString();
    Edit1->setText(M_T_Name);
    Edit2->setText(number("Dzl"));
    Edit5->setText(number("M_T_Jf"));
    // The column sx feeds the lower end and xx the upper end. Save writes them back in the same
    // pairing, so a change to one side must be made on the other too.
    Edit3->setText(number("sx"));
    Edit4->setText(number("xx"));
    Tag = row.FieldByName(QStringLiteral("id")).AsLargeInt();
}

// Stops at the first bad box and returns false. The four results are written only after all checks
// have passed, so a caller never sees a half-filled set.
bool TF_M_TypeBasic::CheckFields(double& rate, double& pointsRate, double& lower, double& upper)
{
    // Gives false as its result, so a check can show the message, move the focus and leave the
    // method in a single return statement.
    auto refuse = [](QLineEdit* box, const QString& message) {
        InfoBox(message);
        box->setFocus();
        return false;
    };
    if (Edit1->text().trimmed().isEmpty()) return refuse(Edit1, QStringLiteral("会员类型不能为空！"));
    // A rate of 0 would give the type's members everything for nothing: the rate lies above 0, up to 1.
    const auto typedRate = MoneyIn(Edit2);
    // The upper bound is included: 0.01 and 1.00 pass, while 0.00, 1.01 and a box without a
    // readable amount are refused.
    if (!typedRate || *typedRate <= engine::Money() || *typedRate > engine::Money::fromUnits(1))
        return refuse(Edit2, QStringLiteral("折扣率应该大于0小于1，请重新输入！"));
    engine::Money low, high, perPoint;
    if (!ReadMoney(Edit3, low) || !ReadMoney(Edit4, high) || !ReadMoney(Edit5, perPoint)) return false;
    // Equal ends are allowed, which lets 0.00 to 0.00 through as a type without an upgrade range.
    if (high < low) return refuse(Edit3, QStringLiteral("升级区间上限不能大于下限，请重新输入！"));
    rate = typedRate->toDouble();
    pointsRate = perPoint.toDouble();
    lower = low.toDouble();
    upper = high.toDouble();
    return true;
}

void TF_M_TypeBasic::Save()
{
    double rate = 1, pointsRate = 0, lower = 0, upper = 0;
    if (!CheckFields(rate, pointsRate, lower, upper)) return;
    // The range text repeats the boxes as typed: 1000.00 and 5000.00 give 升级区间为：1000.00元至5000.00元.
    // One end other than zero is enough for this form; 无 needs both to be zero.
    const QString range = lower != 0 || upper != 0
                              ? QStringLiteral("升级区间为：") + Edit3->text().trimmed() + QStringLiteral("元至") + Edit4->text().trimmed()
                                    + QStringLiteral("元")
                              : QStringLiteral("无");
    using engine::FieldType;
    TClientDataSet cds;
    cds.AddFieldDef(QStringLiteral("id"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("M_T_Name"), FieldType::String, 50);
    for (const char* field : {"Dzl", "M_T_Jf", "sx", "xx"}) cds.AddFieldDef(QString::fromLatin1(field), FieldType::Float);
    cds.AddFieldDef(QStringLiteral("sjbz"), FieldType::String, 100);
    cds.CreateDataSet();
    cds.Append();
    // The id travels as text, so a new type sends "0".
    cds.FieldByName(QStringLiteral("id")).SetAsString(QString::number(Tag));
    cds.FieldByName(QStringLiteral("M_T_Name")).SetAsString(Edit1->text().trimmed());
    cds.FieldByName(QStringLiteral("Dzl")).SetAsFloat(rate);
    cds.FieldByName(QStringLiteral("M_T_Jf")).SetAsFloat(pointsRate);
    cds.FieldByName(QStringLiteral("sx")).SetAsFloat(lower);
    cds.FieldByName(QStringLiteral("xx")).SetAsFloat(upper);
    cds.FieldByName(QStringLiteral("sjbz")).SetAsString(range);
    // The appended row has to be posted before data() packs the set, or it would still be a
    // pending edit.
    cds.Post();
    const OleVariant packet = OleVariant::ofPacket(cds.data());
    // The mode follows from Tag alone: 1 changes the type with that id, 0 adds one.
    const int mode = Tag != 0 ? 1 : 0;
    // A failed call leaves the dialog open with its input, ready for another attempt.
    if (CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_hylx(Client_Database, message, packet, mode);
        }))
        accept();
}

bool ChangeMemberType(QWidget* parent, const TClientDataSet& row)
{
    // With a closed or empty data set there is no row to load, so the caller gets false, the same
    // answer as for a cancelled dialog.
    if (!row.Active() || row.IsEmpty()) return false;
    TF_M_TypeBasic dialog(parent);
    dialog.ShowType(row);
    return ShowModal(dialog) == QDialog::Accepted;
}

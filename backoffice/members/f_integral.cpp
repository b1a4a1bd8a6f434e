/*
 * Adjusts a member's points by hand, with one dialog class for both credit and debit. A constant
 * side record supplies the captions, the setup column with the stock remarks, and a sign that
 * turns the typed number into the change. SetMember supplies the member and the current points,
 * UpdateLeft shows the result while the user types, and Save checks the number and sends one
 * signed row to the server. The stock remarks live in Sys_Setup and can be edited in a panel
 * inside the dialog.
 */
#include "backoffice/members/f_integral.h"

#include "backoffice/documents/document_lines.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/members/member_info_group.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/number_boxes.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

// Refer to the live dialog of each kind, or are null; maintained by the constructors and
// destructors at the end.
TF_Integral_Add* F_Integral_Add = nullptr;
TF_Integral_Dec* F_Integral_Dec = nullptr;

namespace {

// The last value is the sign applied to the typed points. Each side has its own remarks column, so
// editing the remarks for credits leaves those for debits alone.
const TPointsSide kCredit{"F_Integral_Add", "会员积分增加", "积分增加：", "jfbz_add", 1};
const TPointsSide kDebit{"F_Integral_Dec", "会员积分减少", "积分减少：", "jfbz_dec", -1};

// Expects points with the sign already applied, so a debit of 30 arrives as -30. The result is a
// single row, and its field names are what the server call receives.
engine::Packet AdjustmentPacket(const QString& memberId, int points, const QString& remark, const QString& key)
{
    using engine::FieldType;
    TClientDataSet cds;
    cds.AddFieldDef(QStringLiteral("M_id"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("M_Integral"), FieldType::Integer);
    cds.AddFieldDef(QStringLiteral("Integral_bz"), FieldType::String, 100);
    cds.AddFieldDef(QStringLiteral("U_Name"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("Doc_Key"), FieldType::String, 40);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName(QStringLiteral("M_id")).SetAsString(memberId);
    cds.FieldByName(QStringLiteral("M_Integral")).SetAsInteger(points);
    cds.FieldByName(QStringLiteral("Integral_bz")).SetAsString(remark);
    cds.FieldByName(QStringLiteral("U_Name")).SetAsString(U_Name);
    cds.FieldByName(QStringLiteral("Doc_Key")).SetAsString(key);
    cds.Post();
    return cds.data();
}

} // namespace

// Creates the document key once per dialog, so a save repeated after a failed call carries the
// same key. The side record is held by reference and must outlive the dialog, as the two constants
// above do.
TIntegralDialog::TIntegralDialog(const TPointsSide& side, QWidget* parent) : QDialog(parent), side_(side), docKey_(NewDocumentKey())
{
    setObjectName(QString::fromLatin1(side.formName));
    setWindowTitle(QString::fromUtf8(side.caption));

    QGroupBox* member = NewMemberInfoGroup(this, {{"会员卡号：", "Label_hyid", &Label_hyid},
                                                  {"会员姓名：", "Label_hymc", &Label_hymc},
                                                  {"累计消费：", "Label_ljxf", &Label_ljxf},
                                                  {"当前积分：", "Label_dqjf", &Label_dqjf}});

    auto* points = new QGroupBox(QStringLiteral("积分信息"), this);
    points->setObjectName(QStringLiteral("RzGroupBox2"));
    Edit1 = NewNumberBox(points, "Edit1", 0, QString());
    Edit2 = NewNumberBox(points, "Edit2", 0, QStringLiteral("0"));
    // The remaining points are a calculated display, so the box takes neither typing nor focus.
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::NoFocus);
    ComboBox1 = new QComboBox(points);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable, so the stock remarks are suggestions and any other text can be entered as well.
    ComboBox1->setEditable(true);
    SpeedButton1 = new QToolButton(points);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("…"));
    SpeedButton1->setToolTip(QStringLiteral("编辑备注信息"));
    SpeedButton1->setAccessibleName(QStringLiteral("编辑备注信息"));
    auto* pointsGrid = new QGridLayout(points);
    auto* pointsLabel = new QLabel(QString::fromUtf8(side.pointsCaption), points);
    pointsLabel->setBuddy(Edit1);
    auto* leftLabel = new QLabel(QStringLiteral("剩余积分："), points);
    leftLabel->setBuddy(Edit2);
    auto* remarkLabel = new QLabel(QStringLiteral("积分备注："), points);
    remarkLabel->setBuddy(ComboBox1);
    pointsGrid->addWidget(pointsLabel, 0, 0);
    pointsGrid->addWidget(Edit1, 0, 1);
    pointsGrid->addWidget(leftLabel, 1, 0);
    pointsGrid->addWidget(Edit2, 1, 1);
    pointsGrid->addWidget(remarkLabel, 2, 0);
    pointsGrid->addWidget(ComboBox1, 2, 1);
    pointsGrid->addWidget(SpeedButton1, 2, 2);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("备注信息"));
    Button3 = NewButton(Panel1, QStringLiteral("保存"), "Button3");
    Button4 = NewButton(Panel1, QStringLiteral("退出"), "Button4");
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addWidget(Memo1);
    panelLayout->addLayout(ButtonRow({Button3, Button4}));
    // The remark editor stays hidden until its button is pressed; the dialog has no separate
    // window for it.
    Panel1->hide();

    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(member);
    layout->addWidget(points);
    layout->addWidget(Panel1);
    layout->addLayout(ButtonRow({Button1, Button2}));

    connect(Edit1, &QLineEdit::textChanged, this, &TIntegralDialog::UpdateLeft);
    connect(Button1, &QPushButton::clicked, this, &TIntegralDialog::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Refills the memo from the list at each opening, one remark per line, so changes dropped with
    // the panel's exit button don't reappear.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        QStringList lines;
        for (int i = 0; i < ComboBox1->count(); ++i) lines << ComboBox1->itemText(i);
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        Panel1->show();
        Memo1->setFocus();
    });
    connect(Button3, &QPushButton::clicked, this, &TIntegralDialog::SaveRemarks);
    connect(Button4, &QPushButton::clicked, Panel1, &QWidget::hide);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(Edit1, [this] { ComboBox1->setFocus(); });
    // Comes after the combo box has been created, as it fills that box.
    LoadRemarks();
}

// Reads the side's column from the first row of the setup table. If the query fails or finds no
// row, the list is left as it is.
void TIntegralDialog::LoadRemarks()
{
    TClientDataSet setup;
    if (!Select_SQL(QStringLiteral("select %1 from Sys_Setup").arg(QString::fromLatin1(side_.remarksColumn)), setup) || setup.IsEmpty())
        return;
    const QString text = setup.Field(0).AsString();
    ComboBox1->clear();
    // Accepts the line endings of several systems and drops empty lines, so text stored with
    // either ending gives the same list.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts)) ComboBox1->addItem(line);
    // Qt selects the first item added to an empty combo box; this undoes it, so no remark is sent
    // that the user didn't choose.
    ComboBox1->setCurrentIndex(-1);
}

// Rebuilds the list from the memo and stores the text for later dialogs. Both the list and the
// stored text take effect without saving a points change.
void TIntegralDialog::SaveRemarks()
{
    const QString text = Memo1->toPlainText().trimmed();
    ComboBox1->clear();
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) ComboBox1->addItem(line.trimmed());
    ComboBox1->setCurrentIndex(-1);
    // The column name comes from the constant side record and can stand in the statement as it is,
    // while the typed text goes through QuotedStr. There is no where clause, so the value goes to
    // every row of Sys_Setup.
    Exec_SQL(QStringLiteral("update Sys_Setup set %1 = %2").arg(QString::fromLatin1(side_.remarksColumn), QuotedStr(text)));
    Panel1->hide();
}

// To be called before the dialog is used: both the preview and the debit limit rely on points_.
// The points are those the caller passes in and are not read again here.
void TIntegralDialog::SetMember(const QString& id, const QString& name, double spending, int points)
{
    memberId_ = id;
    points_ = points;
    Label_hyid->setText(id);
    Label_hymc->setText(name);
    Label_ljxf->setText(QString::number(spending, 'f', 2) + QStringLiteral("元"));
    Label_dqjf->setText(QString::number(points) + QStringLiteral("分"));
    UpdateLeft();
    Edit1->setFocus();
}

// Empty or unreadable input counts as 0. With 120 points and 30 typed, a credit shows 150 and a
// debit 90. The preview may go below zero, as 150 typed for a debit shows -30; Save is where that
// is refused.
void TIntegralDialog::UpdateLeft()
{
    const int typed = CountIn(Edit1).value_or(0);
    Edit2->setText(QString::number(points_ + side_.sign * typed));
}

// Each refusal leaves the dialog open for correction, and only a successful server call closes it
// as accepted.
void TIntegralDialog::Save()
{
    int typed = 0;
    if (!ReadCount(Edit1, typed)) return;
    // A negative number would turn a credit into a debit behind the operator's back.
    if (typed < 0) {
        InfoBox(QStringLiteral("积分不能为负数，请重新输入！"));
        Edit1->setFocus();
        return;
    }
    // Only a debit has an upper limit: with 120 points, 120 may be taken and 121 is refused.
    if (side_.sign < 0 && typed > points_) {
        InfoBox(QStringLiteral("会员积分小于要减少的积分，请重新输入！"));
        Edit1->setFocus();
        return;
    }
    // Zero changes nothing, so no row is sent and the dialog simply stays open.
    if (typed == 0) return;
    // The sign is applied here and nowhere later, so the server receives a plain signed change,
    // such as -30 for a debit of 30.
    const OleVariant packet = OleVariant::ofPacket(AdjustmentPacket(memberId_, side_.sign * typed, ComboBox1->currentText(), docKey_));
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return server.Update_Hyjf_BD(Client_Database, message, packet); }))
        accept();
}

TF_Integral_Add::TF_Integral_Add(QWidget* parent) : TIntegralDialog(kCredit, parent) { F_Integral_Add = this; }
TF_Integral_Add::~TF_Integral_Add()
{
    // Reset only if no later dialog has taken the pointer over.
    if (F_Integral_Add == this) F_Integral_Add = nullptr;
}

TF_Integral_Dec::TF_Integral_Dec(QWidget* parent) : TIntegralDialog(kDebit, parent) { F_Integral_Dec = this; }
TF_Integral_Dec::~TF_Integral_Dec()
{
    // Follows the same rule as the credit dialog.
    if (F_Integral_Dec == this) F_Integral_Dec = nullptr;
}

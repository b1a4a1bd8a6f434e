/*
 * Builds the member editor, loads the member types and turns the filled boxes into one save
 * packet. For a change, ShowMember fills the boxes from the stored row; for a new member they
 * start with defaults. On saving, CheckFields must pass before RecordPacket runs, because it
 * leaves the birthday, the money received and the account in fields that the packet takes over.
 * Two more fields hold stored dates that could not be parsed, so that saving returns them as they
 * were.
 */
#include "common/members/f_memberbasic.h"

#include "common/members/member_save_packet.h"

#include "common/card/read_ic.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/members/f_m_basicmoney.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/number_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

// Points to the dialog constructed last; the destructor resets it only when it still points to the
// dialog being destroyed.
TF_MemberBasic* F_MemberBasic = nullptr;
std::function<bool(QWidget* parent, QString& name, double& rate)> AddMemberTypeOnTheSpot;

namespace {

// Used to show, parse and send dates alike. FillDate cuts stored text to 10 characters, the length
// of this format, so the two must change together.
const QString kMemberDateFormat = QStringLiteral("yyyy-MM-dd");

QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QDateEdit* NewDatePicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(kMemberDateFormat);
    picker->setCalendarPopup(true);
    return picker;
}

// Shows a rate as tenths of the full price with at most 4 significant digits: 0.85 becomes "8.5折"
// and 1 becomes "10折".
QString RateText(double rate) { return QString::number(rate * 10, 'g', 4) + QStringLiteral("折"); }

// Appends one row with the name in column 0 and the rate text in column 1. The combo takes its
// current text from column 0, so currentText and findText work on the bare name. The cast needs
// the combo to hold a QStandardItemModel, as the constructor sets it.
void AddType(QComboBox* combo, const QString& name, double rate)
{
    auto* model = static_cast<QStandardItemModel*>(combo->model());
    model->appendRow({new QStandardItem(name), new QStandardItem(RateText(rate))});
}

// Fills a picker from a stored date; answers the stored text when it reads as no date (the picker
// then keeps what it showed).
QString FillDate(QDateEdit* picker, const QString& stored)
{
    // Only the date part is parsed, so "2024-03-05 00:00:00" gives 2024-03-05.
    const QDate date = QDate::fromString(stored.left(10), kMemberDateFormat);
    if (!date.isValid()) return stored;
    // This can fire dateChanged, whose handler clears the stored text. Callers assign the answer
    // after the call, so their value is the one that remains.
    picker->setDate(date);
    return QString();
}

} // namespace

std::optional<QString> MemberBirthday(int month, int day)
{
    // Both 0 means that no birthday was given, which is valid. A single 0, such as month 5 with
    // day 0, falls through and is refused as no date.
    if (month == 0 && day == 0) return QString();
    if (!QDate(2000, month, day).isValid()) return std::nullopt;
    // Both parts are padded to two digits, so 3 and 7 give "03-07". ShowMember relies on these
    // fixed positions when it splits the text again.
    return QStringLiteral("%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

TF_MemberBasic::TF_MemberBasic(QWidget* parent)
    : TRecordEditDialog(QStringLiteral("F_MemberBasic"), QStringLiteral("添加会员信息"), parent)
{
    F_MemberBasic = this;
    auto* basic = new QGroupBox(QStringLiteral("会员基本信息"), this);
    basic->setObjectName(QStringLiteral("RzGroupBox1"));
    Edit1 = NewEdit(basic, "Edit1", 50);
    Edit2 = NewEdit(basic, "Edit2", 200);
    ComboBox1 = new QComboBox(basic);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Two columns, name and rate, filled by AddType. The tree view set below shows both side by
    // side in the drop-down, where the default list would show one column.
    auto* typeModel = new QStandardItemModel(0, 2, ComboBox1);
    ComboBox1->setModel(typeModel);
    auto* typeView = new QTreeView(ComboBox1);
    typeView->setHeaderHidden(true);
    typeView->setRootIsDecorated(false);
    typeView->setMinimumWidth(220);
    ComboBox1->setView(typeView);
    Button3 = NewButton(basic, QStringLiteral("设置会员类型"), "Button3");
    // Decided once, here: the hook has to be set before the dialog is constructed for the button
    // to appear.
    Button3->setVisible(static_cast<bool>(AddMemberTypeOnTheSpot));
    Edit3 = NewNumberBox(basic, "Edit3", 0, QStringLiteral("0"));
    Edit4 = NewNumberBox(basic, "Edit4", 2, QStringLiteral("0.00"));
    Edit5 = NewNumberBox(basic, "Edit5", 2, QStringLiteral("0.00"));
    Edit6 = NewEdit(basic, "Edit6", 50);
    Edit6->setEchoMode(QLineEdit::Password);
    Edit7 = NewEdit(basic, "Edit7", 50);
    Edit7->setEchoMode(QLineEdit::Password);
    DateEdit1 = NewDatePicker(basic, "DateEdit1");
    RadioButton1 = new QRadioButton(QStringLiteral("可用"), basic);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("禁用"), basic);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    CheckBox1 = new QCheckBox(QStringLiteral("到期日期"), basic);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DateEdit2 = NewDatePicker(basic, "DateEdit2");
    // The expiry proposed is 365 days from today. It stays disabled, and is not sent, until
    // CheckBox1 is ticked.
    DateEdit2->setDate(QDate::currentDate().addDays(365));
    DateEdit2->setEnabled(false);
    ComboBox2 = new QComboBox(basic);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CheckBox2 = new QCheckBox(QStringLiteral("该会员根据消费金额自动升级"), basic);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* note = new QLabel(QStringLiteral("在会员等级中必须设置消费金额的下限和上限。"), basic);
    note->setObjectName(QStringLiteral("Label_Note"));

    auto* basicGrid = new QGridLayout(basic);
    // Makes a caption whose buddy is the box it names; the state row passes nullptr because its
    // two radio buttons share one caption.
    auto label = [](QWidget* parent, const char* caption, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(caption), parent);
        if (buddy) l->setBuddy(buddy);
        return l;
    };
    basicGrid->addWidget(label(basic, "会员编号：", Edit1), 0, 0);
    basicGrid->addWidget(Edit1, 0, 1);
    basicGrid->addWidget(label(basic, "会员姓名：", Edit2), 0, 2);
    basicGrid->addWidget(Edit2, 0, 3);
    basicGrid->addWidget(label(basic, "会员类型：", ComboBox1), 1, 0);
    basicGrid->addWidget(ComboBox1, 1, 1);
    basicGrid->addWidget(Button3, 1, 2);
    basicGrid->addWidget(label(basic, "会员积分：", Edit3), 2, 0);
    basicGrid->addWidget(Edit3, 2, 1);
    basicGrid->addWidget(label(basic, "卡内金额：", Edit4), 2, 2);
    basicGrid->addWidget(Edit4, 2, 3);
    basicGrid->addWidget(label(basic, "累计消费：", Edit5), 3, 0);
    basicGrid->addWidget(Edit5, 3, 1);
    basicGrid->addWidget(label(basic, "消费密码：", Edit6), 4, 0);
    basicGrid->addWidget(Edit6, 4, 1);
    basicGrid->addWidget(label(basic, "确认密码：", Edit7), 4, 2);
    basicGrid->addWidget(Edit7, 4, 3);
    basicGrid->addWidget(label(basic, "加入日期：", DateEdit1), 5, 0);
    basicGrid->addWidget(DateEdit1, 5, 1);
    auto* state = new QHBoxLayout;
    state->addWidget(RadioButton1);
    state->addWidget(RadioButton2);
    basicGrid->addWidget(label(basic, "会员状态：", nullptr), 5, 2);
    basicGrid->addLayout(state, 5, 3);
    basicGrid->addWidget(CheckBox1, 6, 0);
    basicGrid->addWidget(DateEdit2, 6, 1);
    basicGrid->addWidget(label(basic, "性    别：", ComboBox2), 6, 2);
    basicGrid->addWidget(ComboBox2, 6, 3);
    basicGrid->addWidget(CheckBox2, 7, 0, 1, 2);
    basicGrid->addWidget(note, 7, 2, 1, 2);

    auto* other = new QGroupBox(QStringLiteral("会员其它信息"), this);
    other->setObjectName(QStringLiteral("RzGroupBox2"));
    ComboBox3 = new QComboBox(other);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems({QStringLiteral("公历"), QStringLiteral("农历")});
    Edit8 = NewNumberBox(other, "Edit8", 0, QStringLiteral("0"));
    Edit8->setMaxLength(2);
    // Month and day share one caption, whose buddy is the calendar combo, so each box gets an
    // accessible name of its own.
    Edit8->setAccessibleName(QStringLiteral("生日月份"));
    Edit9 = NewNumberBox(other, "Edit9", 0, QStringLiteral("0"));
    Edit9->setMaxLength(2);
    Edit9->setAccessibleName(QStringLiteral("生日日期"));
    for (QLineEdit* box : {Edit8, Edit9}) box->setFixedWidth(44);
    Edit10 = NewEdit(other, "Edit10", 50);
    Edit11 = NewEdit(other, "Edit11", 50);
    Edit12 = NewEdit(other, "Edit12", 250);
    Edit13 = NewEdit(other, "Edit13", 250);
    auto* otherGrid = new QGridLayout(other);
    auto* birthday = new QHBoxLayout;
    birthday->addWidget(ComboBox3);
    birthday->addWidget(Edit8);
    birthday->addWidget(new QLabel(QStringLiteral("月"), other));
    birthday->addWidget(Edit9);
    birthday->addWidget(new QLabel(QStringLiteral("日"), other));
    birthday->addStretch();
    otherGrid->addWidget(label(other, "会员生日：", ComboBox3), 0, 0);
    otherGrid->addLayout(birthday, 0, 1);
    otherGrid->addWidget(label(other, "联系电话：", Edit10), 0, 2);
    otherGrid->addWidget(Edit10, 0, 3);
    otherGrid->addWidget(label(other, "证件号码：", Edit11), 1, 0);
    otherGrid->addWidget(Edit11, 1, 1);
    otherGrid->addWidget(label(other, "联系地址：", Edit12), 1, 2);
    otherGrid->addWidget(Edit12, 1, 3);
    otherGrid->addWidget(label(other, "备注信息：", Edit13), 2, 0);
    otherGrid->addWidget(Edit13, 2, 1, 1, 3);
    otherGrid->setColumnStretch(1, 1);
    otherGrid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(basic);
    layout->addWidget(other);
    auto* bottom = new QHBoxLayout;
    // CheckBox3, Button1 and Button2 are not created here; they come from the base class, whose
    // constructor has already run.
    bottom->addWidget(CheckBox3);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addLayout(bottom);

    // Button1 comes right after the basic fields, so a keyboard user reaches it before the
    // optional second group.
    QWidget* order[] = {Edit1, Edit2, ComboBox1, Edit3, Edit4, Edit5, Edit6, Edit7, DateEdit1, ComboBox2, Button1,
                        ComboBox3, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // These take focus by mouse only, which keeps Tab on the chain above.
    for (QWidget* w : {static_cast<QWidget*>(Button3), static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2),
                       static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(DateEdit2), static_cast<QWidget*>(CheckBox2),
                       static_cast<QWidget*>(Button2), static_cast<QWidget*>(CheckBox3)})
        w->setFocusPolicy(Qt::ClickFocus);

    // Connected after the defaults are set, hence the explicit setEnabled(false) above for the
    // initial state.
    connect(CheckBox1, &QCheckBox::toggled, DateEdit2, &QWidget::setEnabled);
    connect(Button3, &QPushButton::clicked, this, &TF_MemberBasic::AddTypeOnTheSpot);
    // Once the picker changes, its date replaces the unparsable stored text; without this DateText
    // would go on sending the old text.
    connect(DateEdit1, &QDateEdit::dateChanged, this, [this] { storedJoin_.clear(); });
    connect(DateEdit2, &QDateEdit::dateChanged, this, [this] { storedExpiry_.clear(); });
    Keys().on(Qt::Key_F12, [this] {
        // A disabled number box ignores the card reader. After a successful read the cursor moves
        // on to the name.
        if (Edit1->isEnabled() && Read_IC(this, Edit1)) Edit2->setFocus();
    });

    LoadTypes();
    // Called here and not from the base constructor, where the overrides of this class would not
    // be in effect and its boxes would not exist.
    FinishCreation();
}

TF_MemberBasic::~TF_MemberBasic()
{
    if (F_MemberBasic == this) F_MemberBasic = nullptr;
}

void TF_MemberBasic::LoadTypes()
{
    TClientDataSet types;
    // A failed query leaves the list empty. CheckFields then refuses to save until a type has been
    // added and chosen.
    if (!Select_SQL(QStringLiteral("select M_T_Name, dzl from Member_Type order by id"), types)) return;
    for (types.First(); !types.Eof(); types.Next())
        AddType(ComboBox1, types.FieldByName(QStringLiteral("M_T_Name")).AsString(), types.FieldByName(QStringLiteral("dzl")).AsFloat());
    // An empty list gets index -1, no selection, which CheckFields sees as an empty type.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

// Appends the type made by the hook and selects it without reloading the list, so the other
// entries stay as they are. If the hook is unset or answers false, nothing changes.
void TF_MemberBasic::AddTypeOnTheSpot()
{
    QString name;
    double rate = 1;
    if (!AddMemberTypeOnTheSpot || !AddMemberTypeOnTheSpot(this, name, rate)) return;
    AddType(ComboBox1, name, rate);
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
}

// Fills the boxes so that saving without edits passes the checks that compare or parse them. It
// expects the constructor to have loaded the types already.
void TF_MemberBasic::ShowMember(const TClientDataSet& member)
{
    auto text = [&](const char* field) { return member.FieldByName(QString::fromLatin1(field)).AsString(); };
    Edit1->setText(text("M_ID"));
    Edit2->setText(text("M_Name"));
    // A type missing from the list gives -1 and an empty combo, so the user must choose one before
    // saving.
    ComboBox1->setCurrentIndex(ComboBox1->findText(text("M_Type")));
    Edit3->setText(QString::number(member.FieldByName(QStringLiteral("M_Integral")).AsInteger()));
    Edit4->setText(QString::fromStdString(member.FieldByName(QStringLiteral("M_Money")).AsMoney().toString(2)));
    Edit5->setText(QString::fromStdString(member.FieldByName(QStringLiteral("M_Consume")).AsMoney().toString(2)));
    // Points, balance and spending can only be viewed in a change, so RecordPacket reads back the
    // values loaded here.
    for (QLineEdit* box : {Edit3, Edit4, Edit5}) box->setReadOnly(true);
    Edit6->setText(text("M_Pass"));
    // The confirmation gets the stored password too; otherwise an unchanged member would fail the
    // comparison in CheckFields.
    Edit7->setText(text("M_Pass"));
    // The assignment comes after FillDate has moved the picker, so the dateChanged handler cannot
    // wipe the text kept here.
    storedJoin_ = FillDate(DateEdit1, text("Add_RQ"));
    (member.FieldByName(QStringLiteral("M_State")).AsBoolean() ? RadioButton2 : RadioButton1)->setChecked(true);
    const QString expiry = text("End_Data").trimmed();
    CheckBox1->setChecked(!expiry.isEmpty());
    // Set directly because toggled fires only when the tick really changes.
    DateEdit2->setEnabled(!expiry.isEmpty());
    // Without an expiry the old text is dropped and the picker keeps its proposed date, ready
    // should the box be ticked.
    storedExpiry_ = expiry.isEmpty() ? QString() : FillDate(DateEdit2, expiry);
    const int sex = ComboBox2->findText(text("M_Sex"));
    // An unknown value leaves the current choice instead of emptying the combo.
    if (sex >= 0) ComboBox2->setCurrentIndex(sex);
    ComboBox3->setCurrentIndex(member.FieldByName(QStringLiteral("BirState")).AsInteger() == 1 ? 1 : 0);
    const QString birthday = text("M_Birthday");
    // Splits "03-07" into "03" and "07". A missing part becomes "0", so an empty birthday shows as
    // 0 and 0, which MemberBirthday turns back into empty.
    Edit8->setText(birthday.mid(0, 2).isEmpty() ? QStringLiteral("0") : birthday.mid(0, 2));
    Edit9->setText(birthday.mid(3, 2).isEmpty() ? QStringLiteral("0") : birthday.mid(3, 2));
    Edit10->setText(text("M_Tel"));
    Edit11->setText(text("M_Credentials"));
    Edit12->setText(text("M_Address"));
    Edit13->setText(text("M_Bz"));
    CheckBox2->setChecked(member.FieldByName(QStringLiteral("zdsj")).AsBoolean());
    SetEditMode(QStringLiteral("修改会员信息"));
}

// Turns the two boxes into the stored form and keeps it in birthday_ for RecordPacket. A box that
// cannot be read is refused just like an impossible day such as 2 and 30; the cursor goes by way
// of Edit8 in both cases.
bool TF_MemberBasic::CheckBirthday()
{
    const auto month = CountIn(Edit8), day = CountIn(Edit9);
    const auto birthday = month && day ? MemberBirthday(*month, *day) : std::nullopt;
    if (!birthday) return Refuse(Edit8, QStringLiteral("请输入正确的会员生日！"));
    birthday_ = *birthday;
    return true;
}

// For a new member with an opening balance, asks how much was received and into which account.
// Cancelling that dialog answers false and so stops the save. A balance of 0 and a change both
// pass without asking.
bool TF_MemberBasic::AskOpeningBalance()
{
    // Cleared first, so that an amount or account from an earlier attempt cannot end up in this
    // packet.
    received_ = engine::Money();
    account_.clear();
    if (EditMode()) return true;
    engine::Money balance;
    if (!ReadMoney(Edit4, balance)) return false;
    if (balance == engine::Money()) return true;
    TF_M_BasicMoney dialog(this);
    dialog.SetMember(Edit1->text().trimmed(), Edit2->text().trimmed(), ComboBox1->currentText(), balance);
    if (ShowModal(dialog) != QDialog::Accepted) return false;
    received_ = dialog.Received();
    account_ = dialog.Account();
    return true;
}

// Checks run in screen order and stop at the first failure.
bool TF_MemberBasic::CheckFields()
{
    if (!Require(Edit1, QStringLiteral("会员编号不能为空，请重新输入！"))) return false;
    if (!Require(Edit2, QStringLiteral("会员姓名不能为空，请重新输入！"))) return false;
    if (ComboBox1->currentText().isEmpty()) return Refuse(ComboBox1, QStringLiteral("会员类型不能为空，请重新输入！"));
    if (Edit6->text().trimmed() != Edit7->text().trimmed()) return Refuse(Edit6, QStringLiteral("两次输入的密码不相同，请重新输入！"));
    // The two values are discarded: this only proves that the boxes can be read, so that
    // RecordPacket's fallbacks to 0 do not hide bad input. The balance in Edit4 is read in
    // AskOpeningBalance.
    int points = 0;
    engine::Money amount;
    if (!ReadCount(Edit3, points) || !ReadMoney(Edit5, amount)) return false;
    // The balance question comes last because it opens a dialog, which should appear only when
    // nothing else is left to correct.
    return CheckBirthday() && AskOpeningBalance();
}

// Prefers the unparsable stored text, if there is one, to the picker, which in that case shows
// some unrelated date.
QString TF_MemberBasic::DateText(const QDateEdit* picker, const QString& stored) const
{
    return stored.isEmpty() ? picker->date().toString(kMemberDateFormat) : stored;
}

// Collects the boxes and the results of CheckFields, which must have succeeded just before.
// Amounts are converted from Money to double only here, on their way into the packet.
engine::Packet TF_MemberBasic::RecordPacket()
{
    TMemberSave m;
    m.M_ID = Edit1->text().trimmed();
    m.M_Name = Edit2->text().trimmed();
    m.M_Type = ComboBox1->currentText();
    m.Add_RQ = DateText(DateEdit1, storedJoin_);
    m.M_Integral = CountIn(Edit3).value_or(0);
    m.M_Money = MoneyIn(Edit4).value_or(engine::Money()).toDouble();
    m.M_Consume = MoneyIn(Edit5).value_or(engine::Money()).toDouble();
    m.M_Pass = Edit6->text();
    // True means disabled, the same sense in which ShowMember reads the field.
    m.M_State = RadioButton2->isChecked();
    // An unticked box sends an empty expiry, even when an unparsable stored text is still held.
    m.End_Data = CheckBox1->isChecked() ? DateText(DateEdit2, storedExpiry_) : QString();
    m.M_Sex = ComboBox2->currentText();
    m.BirState = ComboBox3->currentIndex();
    m.M_Birthday = birthday_;
    m.M_Tel = Edit10->text();
    m.M_Credentials = Edit11->text();
    m.M_Address = Edit12->text();
    m.u_name = U_Name;
    m.M_Bz = Edit13->text().trimmed();
    m.zdsj = CheckBox2->isChecked();
    m.Chain_ID = Chain_ID;
    // Both stay at zero and empty unless AskOpeningBalance was answered in this save.
    m.ssje = received_.toDouble();
    m.fkfs = account_;
    return MemberSavePacket(m);
}

int TF_MemberBasic::ProposeIdCall(TServerMethods1Client& server, QString& message, QString& id)
{
    return server.Get_Autohyid(Client_Database, message, id);
}

int TF_MemberBasic::StoreRecord(TServerMethods1Client& server, QString& message, const OleVariant& packet, int mode)
{
    return server.Update_hyxx(Client_Database, message, packet, mode);
}

// Keeps the number in the trimmed form that was sent, since the box may hold another number by the
// time SavedId is called.
void TF_MemberBasic::AfterStore() { savedId_ = Edit1->text().trimmed(); }

// Resets what belongs to one person. The number, the member type, both dates and the upgrade tick
// are left alone, so they carry over to the next entry unless changed elsewhere.
void TF_MemberBasic::ClearForNextRecord()
{
    Edit3->setText(QStringLiteral("0"));
    for (QLineEdit* box : {Edit4, Edit5}) box->setText(QStringLiteral("0.00"));
    for (QLineEdit* box : {Edit2, Edit6, Edit7, Edit10, Edit11, Edit12, Edit13}) box->clear();
    RadioButton1->setChecked(true);
    // Also disables the expiry picker, through the toggled connection.
    CheckBox1->setChecked(false);
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(0);
    Edit8->setText(QStringLiteral("0"));
    Edit9->setText(QStringLiteral("0"));
}

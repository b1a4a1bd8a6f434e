/*
 * Runs the purchase and the refund of counted uses through one dialog class, steered by a constant
 * side record. SetMember must come before the dialog is shown, since the first show loads the
 * lines for that member into the in-memory set CDS_Mx. Each posted line passes CheckLine, which
 * checks the count and derives the amount, and UpdateTotals adds the amounts up into the payment
 * boxes. Save checks everything again, sends a one-row header with all the lines to the server,
 * and only after success prints, sends the fee message and accepts.
 */
#include "backoffice/members/f_hygl_hyjc_dialogs.h"

#include "backoffice/documents/document_lines.h"
#include "backoffice/members/member_queries.h"
#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/members/payment_controls.h"
#include "common/members/member_fees.h"
#include "common/members/member_info_group.h"
#include "common/members/remembered_choices.h"
#include "common/net/server_gateway.h"
#include "common/print/print_records.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/number_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the constructors of the two dialog classes and reset by their destructors, so each is
// null when no such dialog exists.
TF_Hygl_HyjcAdd* F_Hygl_HyjcAdd = nullptr;
TF_Hygl_HyjcDec* F_Hygl_HyjcDec = nullptr;

// Everything in which purchase and refund differ as data. The two records below are filled by
// position, so a new field or a changed order must be carried through both of them. The texts are
// UTF-8; formName and countField are plain Latin names used for the object name and the field
// lookup.
struct TCountedServiceSide {
    bool refund;
    const char* formName;
    const char* caption;
    const char* itemsGroup;
    const char* note;
    const char* paymentGroup;
    const char* dueCaption;
    const char* paidCaption;
    const char* accountCaption;
    const char* remarkCaption;
    const char* storedValueCaption;
    const char* countField; // the count the grid takes
};

namespace {

// A purchase types straight into Cs, the number of uses being bought.
const TCountedServiceSide kPurchase{false, "F_Hygl_HyjcAdd", "会员计次交费", "选择要计次的项目",
                                    "在下表中输入可用次数和备注，只显示不记库存的商品。", "收款信息", "应收金额：", "实收金额：",
                                    "收款账户：", "收款备注：", "使用储值卡付款", "Cs"};
// A refund types into Tcs, while Cs holds the uses still available and acts as the upper limit.
const TCountedServiceSide kRefund{true, "F_Hygl_HyjcDec", "会员计次退费", "选择要退费的项目",
                                  "下表中显示的该会员的可用计次项目，请输入退费的次数。", "退款信息", "应退金额：", "实退金额：",
                                  "退款账户：", "退款备注：", "金额退到储值卡中", "Tcs"};

QString TwoDecimals(engine::Money m) { return QString::fromStdString(m.toString(2)); }
QString Utf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

// Keeps only a reference to the side record, which works because both records are constants that
// live as long as the program. The window is the same for both sides apart from captions, line
// fields and a few rules that test side.refund.
TCountedServiceDialog::TCountedServiceDialog(const TCountedServiceSide& side, QWidget* parent) : QDialog(parent), side_(side)
{
    setObjectName(QString::fromLatin1(side.formName));
    setWindowTitle(Utf8(side.caption));
    CDS_Mx.setObjectName(QStringLiteral("CDS_Mx"));

    QGroupBox* member = NewMemberInfoGroup(this, {{"会员编号：", "Label_hyid", &Label_hyid},
                                                  {"会员姓名：", "Label_hymc", &Label_hymc},
                                                  {"会员类型：", "Label_hylx", &Label_hylx},
                                                  {"卡内金额：", "Label_knje", &Label_knje}});

    auto* items = new QGroupBox(Utf8(side.itemsGroup), this);
    items->setObjectName(QStringLiteral("RzGroupBox2"));
    Edit1 = new QLineEdit(items);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("可以输入商品编号、名称、名称简码进行查询"));
    DBGridEh1 = new TDBGridEh(items);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // Needs DBGridEh1 to exist already, as it binds the line set and adds the columns to that
    // grid.
    BuildLines();
    auto* itemsLayout = new QVBoxLayout(items);
    itemsLayout->addWidget(new QLabel(Utf8(side.note), items));
    auto* search = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("商品编号或名称："), items);
    searchLabel->setBuddy(Edit1);
    search->addWidget(searchLabel);
    search->addWidget(Edit1, 1);
    itemsLayout->addLayout(search);
    itemsLayout->addWidget(DBGridEh1, 1);

    auto* payment = new QGroupBox(Utf8(side.paymentGroup), this);
    payment->setObjectName(QStringLiteral("RzGroupBox3"));
    Edit_ys = NewNumberBox(payment, "Edit_ys", 2, QStringLiteral("0.00"));
    // The due amount is derived from the lines, so it can't be typed; the amount actually paid,
    // next to it, can.
    Edit_ys->setReadOnly(true);
    Edit_ss = NewNumberBox(payment, "Edit_ss", 2, QStringLiteral("0.00"));
    const TPaymentControls controls = NewPaymentControls(this, payment, "AdvComboBox_Fkfs", QStringLiteral("AdvComboBox_Fkfs"));
    AdvComboBox_Fkfs = controls.account;
    SpeedButton1 = controls.addAccount;
    CheckBox1 = controls.print;
    Label_Print = controls.printSetup;
    Edit_bz = new QLineEdit(payment);
    Edit_bz->setObjectName(QStringLiteral("Edit_bz"));
    // Matches the length of 100 that HeaderPacket gives the Bz field.
    Edit_bz->setMaxLength(100);
    CheckBox_Czk = new QCheckBox(Utf8(side.storedValueCaption), payment);
    CheckBox_Czk->setObjectName(QStringLiteral("CheckBox_Czk"));
    auto* paymentGrid = new QGridLayout(payment);
    const std::pair<const char*, QWidget*> paymentFields[] = {{side.dueCaption, Edit_ys}, {side.paidCaption, Edit_ss},
                                                              {side.accountCaption, AdvComboBox_Fkfs}, {side.remarkCaption, Edit_bz}};
    // Lays the four fields out two to a row, each pair of label and box starting at column 0 or 3.
    // Field 2, the account, gets row 1 and columns 0 and 1; field 3, the remark, gets row 1 and
    // columns 3 and 4. Column 2 stays free, and the button that adds an account goes there, right
    // beside the account box.
    int row = 0;
    for (const auto& [caption, box] : paymentFields) {
        auto* label = new QLabel(Utf8(caption), payment);
        label->setBuddy(box);
        paymentGrid->addWidget(label, row / 2, (row % 2) * 3);
        paymentGrid->addWidget(box, row / 2, (row % 2) * 3 + 1);
        ++row;
    }
    paymentGrid->addWidget(SpeedButton1, 1, 2);
    paymentGrid->addWidget(CheckBox_Czk, 2, 1);

    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(member);
    layout->addWidget(items, 1);
    layout->addWidget(payment);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addWidget(Label_Print);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addLayout(bottom);
    resize(760, 560);

    if (side.refund) RestoreCheckBox(this, CheckBox1, QStringLiteral("CheckBox1"), false);
    else RememberCheckBox(this, CheckBox1, QStringLiteral("CheckBox1"), false);

    connect(Edit1, &QLineEdit::textChanged, this, &TCountedServiceDialog::FilterLines);
    connect(Button1, &QPushButton::clicked, this, &TCountedServiceDialog::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // F5 goes through the confirm button. Enter in the search box moves on to the grid if there
    // are lines, or else selects the text so that the next typing replaces it. Enter in the
    // remark, the last field of the tab order set below, saves at once.
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1)
        .onEnter(Edit1, [this] {
            if (!CDS_Mx.IsEmpty()) DBGridEh1->setFocus();
            else Edit1->selectAll();
        })
        .onEnter(Edit_bz, [this] { Save(); });
    setTabOrder(Edit_ys, Edit_ss);
    setTabOrder(Edit_ss, AdvComboBox_Fkfs);
    setTabOrder(AdvComboBox_Fkfs, Edit_bz);
    SetDBGrid(this);
}

// Defines the in-memory lines and their columns. Tcs and ID exist only for a refund, so code that
// reads them must test side_.refund first. Only the count and the remark can be edited; the rest
// is read-only because it comes from the query or is calculated.
void TCountedServiceDialog::BuildLines()
{
    using engine::FieldType;
    for (const char* name : {"P_ID", "P_Name", "P_NameShort"}) CDS_Mx.AddFieldDef(QString::fromLatin1(name), FieldType::String, 50);
    CDS_Mx.AddFieldDef(QStringLiteral("P_Unit"), FieldType::String, 20);
    CDS_Mx.AddFieldDef(QStringLiteral("P_RetailPrice"), FieldType::Money);
    CDS_Mx.AddFieldDef(QStringLiteral("Cs"), FieldType::Integer);
    if (side_.refund) CDS_Mx.AddFieldDef(QStringLiteral("Tcs"), FieldType::Integer);
    CDS_Mx.AddFieldDef(QStringLiteral("zje"), FieldType::Money);
    CDS_Mx.AddFieldDef(QStringLiteral("Bz"), FieldType::String, 100);
    if (side_.refund) CDS_Mx.AddFieldDef(QStringLiteral("ID"), FieldType::Integer);
    CDS_Mx.CreateDataSet();
    // CheckLine runs before a line is posted, so the amount is stored together with its count, and
    // a thrown error stops a bad count from being posted.
    CDS_Mx.BeforePost = [this](TClientDataSet& line) { CheckLine(line); };
    // Recalculates the payment boxes when the line set reports a change.
    connect(&CDS_Mx, &TClientDataSet::rowChanged, this, &TCountedServiceDialog::UpdateTotals);

    DBGridEh1->SetDataSet(&CDS_Mx);
    DBGridEh1->AddColumn(QStringLiteral("P_ID"), QStringLiteral("商品编号"), 90).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("P_Name"), QStringLiteral("商品名称"), 140).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("P_Unit"), QStringLiteral("单位"), 50).SetReadOnly();
    DBGridEh1->AddColumn(QStringLiteral("P_RetailPrice"), QStringLiteral("单价/次"), 70).SetDecimals(2).SetReadOnly();
    // In a purchase this column takes the typing and shows the sum. In a refund it is fixed, and
    // the extra Tcs column takes over both roles.
    TColumnEh uses = DBGridEh1->AddColumn(QStringLiteral("Cs"), QStringLiteral("可用次数"), 70);
    if (side_.refund) {
        uses.SetReadOnly();
        DBGridEh1->AddColumn(QStringLiteral("Tcs"), QStringLiteral("退回次数"), 70).SetFooter(TFooterKind::Sum);
    } else {
        uses.SetFooter(TFooterKind::Sum);
    }
    DBGridEh1->AddColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 80).SetDecimals(2).SetReadOnly().SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn(QStringLiteral("Bz"), QStringLiteral("备注"), 140);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->SetTag(1); // a line grid: SetDBGrid keeps it open for typing
    DBGridEh1->SetEditing(true);
}

// A typed count: below 0 refused; a refund gives back no more than remain. The line's amount follows.
void TCountedServiceDialog::CheckLine(TClientDataSet& line)
{
    // countField names the typed column, so one check serves both sides. Zero is allowed and is
    // the normal state of a line that isn't chosen.
    const qint64 count = line.FieldByName(QString::fromLatin1(side_.countField)).AsLargeInt();
    if (count < 0) throw EDatabaseError(QStringLiteral("次数不能小于0！"));
    if (side_.refund && count > line.FieldByName(QStringLiteral("Cs")).AsLargeInt()) throw EDatabaseError(QStringLiteral("退回次数不能大于可用次数！"));
    const engine::Money price = line.FieldByName(QStringLiteral("P_RetailPrice")).AsMoney();
    // Multiplies the raw integer of the price, so no floating-point rounding comes in: 4 uses at
    // 25.00 give 100.00, and a count of 0 sets the amount back to 0.00.
    line.FieldByName(QStringLiteral("zje")).SetAsMoney(engine::Money::fromRaw(price.raw() * count));
}

// Sums zje over a packet of the line set instead of moving the cursor, so the current row in the
// grid stays where the user is typing.
void TCountedServiceDialog::UpdateTotals()
{
    // Every line counts, also those the search filter hides.
    engine::Money total;
    const engine::Packet lines = CDS_Mx.data();
    const int amount = lines.fieldIndex("zje");
    // get_if passes over a line whose amount holds no money value, such as a null, and so adds
    // nothing for it.
    for (const engine::Row& line : lines.rows)
        if (const auto* m = std::get_if<engine::Money>(&line[static_cast<std::size_t>(amount)])) total += *m;
    Edit_ys->setText(TwoDecimals(total));
    // The paid amount starts out equal to the due amount. Each run overwrites it, so a different
    // amount typed by hand lasts only until the next recalculation.
    Edit_ss->setText(TwoDecimals(total));
}

// Narrows the grid as the user types. A line stays if its number, name or short name contains the
// text anywhere, regardless of case; blank input shows all lines again. Counts on hidden lines are
// kept.
void TCountedServiceDialog::FilterLines()
{
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) {
        CDS_Mx.SetFiltered(false);
        return;
    }
    // The text is captured by value because the filter is used after this method has returned.
    CDS_Mx.SetFilter([text](const TClientDataSet& line) {
        for (const char* field : {"P_ID", "P_Name", "P_NameShort"})
            if (line.FieldByName(QString::fromLatin1(field)).AsString().contains(text, Qt::CaseInsensitive)) return true;
        return false;
    });
    CDS_Mx.SetFiltered(true);
}

// Prepares the dialog for one member and must run before the first show. It doesn't reload lines
// that are already there.
void TCountedServiceDialog::SetMember(const QString& id, const QString& name, const QString& type, engine::Money balance)
{
    // Compares with the old memberId_, so it has to stand before the assignment. Calling again for
    // the same member keeps the key, which lets a repeated save carry the same Doc_Key; a
    // different member gets a new one.
    if (docKey_.isEmpty() || id != memberId_) docKey_ = NewDocumentKey();
    memberId_ = id;
    balance_ = balance;
    Label_hyid->setText(id);
    Label_hymc->setText(name);
    Label_hylx->setText(type);
    Label_knje->setText(TwoDecimals(balance));
    // A refund can go to the card whatever its balance, but a purchase can't be paid from a card
    // holding 0.00, so the box is then disabled.
    CheckBox_Czk->setEnabled(side_.refund || balance > engine::Money());
}

// Loads on the first show and not in the constructor, because the member is unknown until
// SetMember has run. Showing the dialog again leaves counts already typed in place.
void TCountedServiceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded_) LoadLines();
    loaded_ = true;
}

// Copies the query result into CDS_Mx, since the lines need typed counts and amounts the query
// doesn't have. A purchase lists the service products for any member; a refund lists what this
// member can give back. If the query fails, the grid stays empty.
void TCountedServiceDialog::LoadLines()
{
    TClientDataSet found;
    if (!Select_SQL(side_.refund ? RefundableItemsSql(memberId_) : ServiceProductsSql(), found)) return;
    // Copies one text field from the current result row to the line being appended; the names may
    // differ, as with JcBz and Bz.
    auto put = [&](const char* field, const char* from) {
        CDS_Mx.FieldByName(QString::fromLatin1(field)).SetAsString(found.FieldByName(QString::fromLatin1(from)).AsString());
    };
    // Paired with EnableControls after the loop, so the grid doesn't follow every appended row. An
    // early return added in between would have to restore it.
    CDS_Mx.DisableControls();
    for (found.First(); !found.Eof(); found.Next()) {
        CDS_Mx.Append();
        put("P_ID", "P_ID");
        put("P_Name", "P_Name");
        put("P_NameShort", "P_NameShort");
        put("P_Unit", "P_Unit");
        CDS_Mx.FieldByName(QStringLiteral("P_RetailPrice")).SetAsMoney(found.FieldByName(QStringLiteral("P_RetailPrice")).AsMoney());
        CDS_Mx.FieldByName(QStringLiteral("zje")).SetAsMoney(engine::Money());
        if (side_.refund) {
            // The uses left become the limit that CheckLine holds Tcs to: with SyCs 8, a Tcs of 8
            // is accepted and 9 refused.
            CDS_Mx.FieldByName(QStringLiteral("Cs")).SetAsInteger(found.FieldByName(QStringLiteral("SyCs")).AsLargeInt());
            CDS_Mx.FieldByName(QStringLiteral("Tcs")).SetAsInteger(0);
            put("Bz", "JcBz");
            // The row id from the query travels with the line to the server, next to the product
            // number.
            CDS_Mx.FieldByName(QStringLiteral("ID")).SetAsInteger(found.FieldByName(QStringLiteral("id")).AsLargeInt());
        } else {
            CDS_Mx.FieldByName(QStringLiteral("Cs")).SetAsInteger(0);
        }
        // Posting runs CheckLine here too; the count set above is 0, so the amount comes out as
        // 0.00.
        CDS_Mx.Post();
    }
    // Puts the cursor back on the first line, as appending leaves it on the last.
    CDS_Mx.First();
    CDS_Mx.EnableControls();
}

// Both conditions count: a box that was ticked and then disabled by SetMember for an empty card
// must not pass as payment by card.
bool TCountedServiceDialog::UsedStoredValue() const { return CheckBox_Czk->isEnabled() && CheckBox_Czk->isChecked(); }

// Returns true only if the document may be sent. The first failed check ends it with the focus on
// the field to correct, so the order of the checks decides which message the user sees.
bool TCountedServiceDialog::CheckSave()
{
    auto refuse = [](QWidget* field, const QString& message) {
        InfoBox(message);
        field->setFocus();
        return false;
    };
    // The loop below moves through the visible rows, so the search is cleared first; otherwise
    // counts on hidden lines would be missing from the sum and from the limit check.
    Edit1->clear();
    CDS_Mx.SetFiltered(false);
    qint64 counts = 0;
    bool tooMany = false;
    for (CDS_Mx.First(); !CDS_Mx.Eof(); CDS_Mx.Next()) {
        counts += CDS_Mx.FieldByName(QString::fromLatin1(side_.countField)).AsLargeInt();
        // Repeats the limit of CheckLine over all lines, so the refusal doesn't depend on the
        // check at posting alone.
        if (side_.refund) tooMany = tooMany || CDS_Mx.FieldByName(QStringLiteral("Tcs")).AsLargeInt() > CDS_Mx.FieldByName(QStringLiteral("Cs")).AsLargeInt();
    }
    CDS_Mx.First();
    // A purchase needs at least one use in total. A refund has no such rule and is tested by its
    // amounts further down.
    if (!side_.refund && counts == 0) return refuse(Edit1, QStringLiteral("请选择要计次的项目！"));
    if (AdvComboBox_Fkfs->currentText().trimmed().isEmpty()) return refuse(AdvComboBox_Fkfs, QStringLiteral("请先选择收款账户！"));
    engine::Money paid;
    // A paid amount that can't be read ends the check here, so the comparisons below work on a
    // valid number.
    if (!ReadMoney(Edit_ss, paid)) return false;
    if (paid < engine::Money()) return refuse(Edit_ss, QStringLiteral("金额不能小于0！"));
    if (side_.refund) {
        // Refused only when both amounts are zero. Due 30.00 with 0.00 paid back passes, so uses
        // can be returned without money.
        if (MoneyIn(Edit_ys).value_or(engine::Money()) == engine::Money() && paid == engine::Money())
            return refuse(Edit_ss, QStringLiteral("请输入退款金额！"));
        if (tooMany) return refuse(DBGridEh1, QStringLiteral("退回次数不能大于可用次数！"));
    } else if (UsedStoredValue() && paid > balance_) {
        return refuse(Edit_ss, QStringLiteral("卡内余额不足，请选择其它支付方式！"));
    }
    return true;
}

// Packs the document header as a single row by filling a temporary data set. The field names and
// types form the contract with the server call, so a change here needs the matching change there.
// Operator and shop come from the globals, the member and key from SetMember, and the rest from
// the boxes.
engine::Packet TCountedServiceDialog::HeaderPacket(engine::Money due, engine::Money paid) const
{
    using engine::FieldType;
    TClientDataSet cds;
    cds.AddFieldDef(QStringLiteral("Uses_ID"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("U_Name"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("M_ID"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Ysje"), FieldType::Money);
    cds.AddFieldDef(QStringLiteral("Ssje"), FieldType::Money);
    cds.AddFieldDef(QStringLiteral("Settlement"), FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("CzkFk"), FieldType::Boolean);
    cds.AddFieldDef(QStringLiteral("Chain_ID"), FieldType::String, 20);
    cds.AddFieldDef(QStringLiteral("Bz"), FieldType::String, 100);
    cds.AddFieldDef(QStringLiteral("Doc_Key"), FieldType::String, 40);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName(QStringLiteral("Uses_ID")).SetAsString(Uses_ID);
    cds.FieldByName(QStringLiteral("U_Name")).SetAsString(U_Name);
    cds.FieldByName(QStringLiteral("M_ID")).SetAsString(memberId_);
    cds.FieldByName(QStringLiteral("Ysje")).SetAsMoney(due);
    cds.FieldByName(QStringLiteral("Ssje")).SetAsMoney(paid);
    cds.FieldByName(QStringLiteral("Settlement")).SetAsString(AdvComboBox_Fkfs->currentText());
    // The server learns about card payment from this flag, not from the account name, which is
    // sent as well.
    cds.FieldByName(QStringLiteral("CzkFk")).SetAsBoolean(UsedStoredValue());
    cds.FieldByName(QStringLiteral("Chain_ID")).SetAsString(Chain_ID);
    cds.FieldByName(QStringLiteral("Bz")).SetAsString(Edit_bz->text());
    cds.FieldByName(QStringLiteral("Doc_Key")).SetAsString(docKey_);
    cds.Post();
    return cds.data();
}

// Needs the document number, so it can run only after the server has saved. The names and remark
// are read from the still open dialog.
void TCountedServiceDialog::PrintReceipt(const QString& number, engine::Money due, engine::Money paid)
{
    TPrint_Hycz receipt;
    receipt.hykh = memberId_;
    receipt.hymc = Label_hymc->text();
    receipt.Ysje = due;
    receipt.Ssje = paid;
    receipt.ID = number;
    receipt.czy = U_Name;
    receipt.fkfs = AdvComboBox_Fkfs->currentText();
    receipt.bz = Edit_bz->text();
    receipt.CzkFk = UsedStoredValue();
    // Only a refund lists its items, and only those with a returned count above 0. The loop relies
    // on CheckSave having removed the filter, or hidden lines would be missing from the receipt.
    if (side_.refund)
        for (CDS_Mx.First(); !CDS_Mx.Eof(); CDS_Mx.Next())
            if (const int returned = CDS_Mx.FieldByName(QStringLiteral("Tcs")).AsInteger(); returned > 0)
                receipt.Tcs.push_back({CDS_Mx.FieldByName(QStringLiteral("P_ID")).AsString(),
                                       CDS_Mx.FieldByName(QStringLiteral("P_Name")).AsString(), returned});
    PrintCountedServiceReceipt(receipt, side_.refund);
}

// Leaves the dialog open with all input if a check or the server call fails, and docKey_ stays the
// same, so the user can correct or retry under the same key.
void TCountedServiceDialog::Save()
{
    if (!CheckSave()) return;
    const engine::Money due = MoneyIn(Edit_ys).value_or(engine::Money());
    const engine::Money paid = MoneyIn(Edit_ss).value_or(engine::Money());
    const OleVariant header = OleVariant::ofPacket(HeaderPacket(due, paid));
    // Sends every line, including those with a count of 0, so the receiving side has to tell the
    // chosen lines by their counts.
    const OleVariant lines = OleVariant::ofPacket(CDS_Mx.data());
    QString number;
    const bool saved = CallServer(
        [&](TServerMethods1Client& server, QString& message) {
            // The side picks the server method; both take the same header and lines and fill in
            // number, which the receipt uses.
            return side_.refund ? server.Update_Hyjc_Tf(Client_Database, message, number, header, lines)
                                : server.Update_Hyjc(Client_Database, message, number, header, lines);
        },
        TServerErrorText::Colon);
    if (!saved) return;
    if (CheckBox1->isChecked()) PrintReceipt(number, due, paid);
    if (!side_.refund) SendFeeMessage(memberId_, paid, engine::Money());
    // Comes last, because the screen that opened the dialog refreshes itself on Accepted.
    accept();
}

// Fixes the side for good: a dialog object can't change from purchase to refund.
TF_Hygl_HyjcAdd::TF_Hygl_HyjcAdd(QWidget* parent) : TCountedServiceDialog(kPurchase, parent) { F_Hygl_HyjcAdd = this; }
TF_Hygl_HyjcAdd::~TF_Hygl_HyjcAdd()
{
    // Clears the pointer only if it still refers to this object, so destroying an older dialog
    // doesn't erase the pointer to a newer one.
    if (F_Hygl_HyjcAdd == this) F_Hygl_HyjcAdd = nullptr;
}

TF_Hygl_HyjcDec::TF_Hygl_HyjcDec(QWidget* parent) : TCountedServiceDialog(kRefund, parent) { F_Hygl_HyjcDec = this; }
TF_Hygl_HyjcDec::~TF_Hygl_HyjcDec()
{
    // Same guard as in the purchase dialog.
    if (F_Hygl_HyjcDec == this) F_Hygl_HyjcDec = nullptr;
}

/*
 * Settles a partner's open documents with one amount and one discount. Loading a partner fills the
 * balance and CDS_mx, where fk_zt carries the ticks. Tick changes arrive through rowChanged and
 * rewrite the count, the total and the amount box; bulkTicking_ holds that back while many rows
 * change at once. Save runs Checks, the confirmation and Post, each of which can stop the rest,
 * then prints if wanted and closes. An ini section named after the form keeps the last clerk,
 * payment method and print choice. The side is held by reference and must outlive the dialog.
 */
#include "backoffice/settlement/settlement_voucher.h"
#include "common/core/text_conversions.h"

#include "backoffice/documents/document_lines.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "common/ui/numeric_key_filter.h"
#include "common/core/date_format.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/print/document_print.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/posting/settlement_posting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using engine::Money;


// The box becomes a child of parent, which deletes it. Read-only boxes still take text from
// setText, which is how the balance and contact boxes are filled.
QLineEdit* Box(QWidget* parent, const char* name, bool readOnly)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    return box;
}

QString MoneyText(Money m) { return QString::fromStdString(m.toString(2)); }

// A number as plain text: "150", "-80", "12.5".
QString PlainNumber(Money m)
{
    // Up to four decimals survive here, against the fixed two of MoneyText. "12.5000" loses three
    // zeros; "150.0000" loses four and then its dot. The test for a dot protects the last zero of
    // a text such as "150".
    QString text = QString::fromStdString(m.toString(4));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

// Reads a dataset value as money whichever numeric type it arrived in. A null, a text or another
// type counts as zero, so such a row adds nothing to a total.
Money MoneyOf(const engine::Value& v)
{
    if (const auto* m = std::get_if<Money>(&v)) return *m;
    if (const auto* d = std::get_if<double>(&v)) return Money::fromDouble(*d);
    if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::fromUnits(*i);
    return Money();
}

// Only a boolean true counts as ticked. A null or a number does not, which is why WithTicks turns
// the column into a boolean one before the rows are used.
bool Ticked(const engine::Value& v)
{
    const auto* on = std::get_if<bool>(&v);
    return on && *on;
}

// A text that is not in the list gives index -1 and so clears the selection; Checks later refuses
// to save until something is chosen.
void SelectText(QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly)); }

// The open documents as the grid ticks them: fk_zt as a check box, unticked after loading.
engine::Packet WithTicks(engine::Packet packet)
{
    // The field type and the row values have to change together, or the column would be declared
    // boolean while still holding the loaded values. A packet without fk_zt comes back unchanged,
    // and a row too short to reach the column is skipped. The packet is taken by value, so the
    // caller's own data stays as it was.
    const int tick = packet.fieldIndex("fk_zt");
    if (tick < 0) return packet;
    packet.fields[static_cast<std::size_t>(tick)].type = engine::FieldType::Boolean;
    packet.fields[static_cast<std::size_t>(tick)].size = 0;
    for (auto& row : packet.rows)
        if (static_cast<std::size_t>(tick) < row.size()) row[static_cast<std::size_t>(tick)] = false;
    return packet;
}

} // namespace

// The order matters. BuildLayout creates the widgets that the later steps use, the lists are
// loaded before the remembered texts are looked up in them, and the handlers that write settings
// are connected last. Connected earlier, they would store the cleared combos of LoadLists over the
// remembered choices. docKey_ is drawn once per dialog, so a second Save after a failed call sends
// the same key.
TSettlementVoucher::TSettlementVoucher(const TVoucherSide& side, QWidget* parent)
    : QDialog(parent), side_(side), docKey_(NewDocumentKey())
{
    setObjectName(U8(side.formName));
    setWindowTitle(U8(side.caption));
    BuildLayout();
    DeclareKeys();
    if (side.sharedGridStyling) {
        DBGridEh2->SetTag(2);
        SetDBGrid(this);
    }
    const QString section = U8(side.formName);
    TIniFile ini(SysSetupFile());
    CheckBox1->setChecked(ini.ReadBool(section, QStringLiteral("CheckBox1"), true));
    // When Test_Net returns false the combos stay empty, the remembered texts find no match and
    // nothing is selected.
    if (Test_Net()) LoadLists();
    SelectText(AdvComboBox_jbr, ini.ReadString(section, QStringLiteral("AdvComboBox_jbr")));
    SelectText(AdvComboBox_fkfs, ini.ReadString(section, QStringLiteral("AdvComboBox_fkfs")));
    // The section name is captured by value because the handlers run long after the constructor's
    // local has gone. Each change is written at once, so the choices are remembered even if the
    // voucher is cancelled.
    auto remember = [section](const char* key, const QString& value) {
        TIniFile(SysSetupFile()).WriteString(section, QString::fromLatin1(key), value);
    };
    connect(AdvComboBox_jbr, &QComboBox::currentTextChanged, this, [remember](const QString& t) { remember("AdvComboBox_jbr", t); });
    connect(AdvComboBox_fkfs, &QComboBox::currentTextChanged, this, [remember](const QString& t) { remember("AdvComboBox_fkfs", t); });
    connect(CheckBox1, &QCheckBox::toggled, this,
            [section](bool on) { TIniFile(SysSetupFile()).WriteBool(section, QStringLiteral("CheckBox1"), on); });
    // This is the link from a tick in the grid to the totals. Loading and "select all" raise
    // bulkTicking_ and set the figures themselves.
    connect(&CDS_mx, &TClientDataSet::rowChanged, this, [this] {
        if (!bulkTicking_) TicksChanged();
    });
}

TSettlementVoucher::~TSettlementVoucher() = default;

void TSettlementVoucher::BuildLayout()
{
    RzGroupBox1 = new QGroupBox(U8(side_.partnerGroup), this);
    RzGroupBox1->setObjectName("RzGroupBox1");
    AdvEdit1 = Box(RzGroupBox1, "AdvEdit1", false);
    AdvEdit1->installEventFilter(this);
    PartnerButton = NewButton(RzGroupBox1, QStringLiteral("..."), "AdvEdit1Button");
    PartnerButton->setFixedWidth(32);
    PartnerButton->setFocusPolicy(Qt::NoFocus);
    connect(PartnerButton, &QPushButton::clicked, this, &TSettlementVoucher::FindPartner);
    PartnerPicker = new TPartnerQuickPicker(this, AdvEdit1, side_.quickPicker());
    connect(PartnerPicker, &TPartnerQuickPicker::EmptyEnter, this, &TSettlementVoucher::FindPartner);
    // An empty id means nothing usable was taken, and the present partner stays. AmountBox is
    // created further down; the handler reads it through this when it runs, by which time it
    // exists.
    connect(PartnerPicker, &TPartnerQuickPicker::Taken, this, [this] {
        const QString id = PartnerPicker->TakenId();
        if (id.isEmpty()) return;
        LoadPartner(id);
        AmountBox->setFocus();
    });
    AdvEdit2 = Box(RzGroupBox1, "AdvEdit2", true);
    AdvEdit3 = Box(RzGroupBox1, "AdvEdit3", true);
    // Holds the addresses of the member pointers, so that the loop can create each box and store
    // it in its member. The order must match balanceNames: due, paid, discount, prepaid, open.
    QLineEdit** balances[] = {&BalanceDue, &BalancePaid, &BalanceDiscount, &BalancePrepaid, &BalanceOpen};
    for (int i = 0; i < 5; ++i) {
        *balances[i] = Box(RzGroupBox1, side_.balanceNames[i], true);
        (*balances[i])->setFocusPolicy(Qt::NoFocus);
        (*balances[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*balances[i])->setText(QStringLiteral("0.00"));
    }
    AdvEdit2->setFocusPolicy(Qt::NoFocus);
    AdvEdit3->setFocusPolicy(Qt::NoFocus);
    BalanceLabel = new QLabel(U8(side_.debtLabel), RzGroupBox1);
    BalanceLabel->setObjectName("BalanceLabel");
    auto* g1 = new QGridLayout(RzGroupBox1);
    auto* name = new QHBoxLayout;
    name->addWidget(AdvEdit1, 1);
    name->addWidget(PartnerButton);
    g1->addWidget(new QLabel(U8(side_.partnerLabel), RzGroupBox1), 0, 0);
    g1->addLayout(name, 0, 1, 1, 3);
    g1->addWidget(new QLabel(QStringLiteral("联系电话："), RzGroupBox1), 0, 4);
    g1->addWidget(AdvEdit2, 0, 5);
    g1->addWidget(new QLabel(QStringLiteral("联系人："), RzGroupBox1), 0, 6);
    g1->addWidget(AdvEdit3, 0, 7);
    // The first four balances share one row, label and box side by side: i = 2 takes columns 4 and
    // 5. The open balance stands apart below, since its label changes with its sign.
    for (int i = 0; i < 4; ++i) {
        g1->addWidget(new QLabel(U8(side_.balanceLabels[i]), RzGroupBox1), 1, 2 * i);
        g1->addWidget(*balances[i], 1, 2 * i + 1);
    }
    g1->addWidget(BalanceLabel, 2, 0);
    g1->addWidget(BalanceOpen, 2, 1);

    RzGroupBox2 = new QGroupBox(U8(side_.voucherGroup), this);
    RzGroupBox2->setObjectName("RzGroupBox2");
    Label2 = new QLabel(QStringLiteral("共选择了0个单据"), RzGroupBox2);
    Label2->setObjectName("Label2");
    Label3 = new QLabel(QStringLiteral("需要还款的金额合计："), RzGroupBox2);
    Label3->setObjectName("Label3");
    Label4 = new QLabel(QStringLiteral("0.00元"), RzGroupBox2);
    Label4->setObjectName("Label4");
    Label6 = new QLabel(QStringLiteral("选中要付款总额："), RzGroupBox2);
    Label6->setObjectName("Label6");
    Label7 = new QLabel(QStringLiteral("0.00元"), RzGroupBox2);
    Label7->setObjectName("Label7");
    for (QLabel* l : {Label4, Label7}) l->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    DateTimePicker_rq = new QDateEdit(QDate::currentDate(), RzGroupBox2);
    DateTimePicker_rq->setObjectName("DateTimePicker_rq");
    DateTimePicker_rq->setCalendarPopup(true);
    DateTimePicker_rq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    AmountBox = Box(RzGroupBox2, side_.amountName, false);
    AmountBox->setText(QStringLiteral("0.00"));
    AdvEdit_yhje = Box(RzGroupBox2, "AdvEdit_yhje", false);
    AdvEdit_yhje->setText(QStringLiteral("0.00"));
    for (QLineEdit* b : {AmountBox, AdvEdit_yhje}) {
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        new TNumericKeyFilter(b, 2);
    }
    AdvComboBox_fkfs = new QComboBox(RzGroupBox2);
    AdvComboBox_fkfs->setObjectName("AdvComboBox_fkfs");
    AdvComboBox_jbr = new QComboBox(RzGroupBox2);
    AdvComboBox_jbr->setObjectName("AdvComboBox_jbr");
    AdvEdit_bz = Box(RzGroupBox2, "AdvEdit_bz", false);
    for (QComboBox* c : {AdvComboBox_fkfs, AdvComboBox_jbr}) c->setMinimumWidth(140);
    auto* g2 = new QGridLayout(RzGroupBox2);
    g2->addWidget(Label2, 0, 0, 1, 2);
    g2->addWidget(Label3, 0, 2);
    g2->addWidget(Label4, 0, 3);
    g2->addWidget(Label6, 0, 4);
    g2->addWidget(Label7, 0, 5);
    auto* dateLabel = new QLabel(U8(side_.dateLabel), RzGroupBox2);
    dateLabel->setObjectName("Label5");
    g2->addWidget(dateLabel, 1, 0);
    g2->addWidget(DateTimePicker_rq, 1, 1);
    g2->addWidget(new QLabel(U8(side_.amountLabel), RzGroupBox2), 1, 2);
    g2->addWidget(AmountBox, 1, 3);
    g2->addWidget(new QLabel(QStringLiteral("付款方式："), RzGroupBox2), 1, 4);
    g2->addWidget(AdvComboBox_fkfs, 1, 5);
    g2->addWidget(new QLabel(QStringLiteral("经办人："), RzGroupBox2), 2, 0);
    g2->addWidget(AdvComboBox_jbr, 2, 1);
    g2->addWidget(new QLabel(QStringLiteral("优惠金额："), RzGroupBox2), 2, 2);
    g2->addWidget(AdvEdit_yhje, 2, 3);
    g2->addWidget(new QLabel(QStringLiteral("附加内容："), RzGroupBox2), 3, 0);
    g2->addWidget(AdvEdit_bz, 3, 1, 1, 5);
    // The columns that hold the input boxes take up the spare width.
    for (int column : {1, 3, 5}) g2->setColumnStretch(column, 1);

    RzGroupBox3 = new QGroupBox(U8(side_.documentsGroup), this);
    RzGroupBox3->setObjectName("RzGroupBox3");
    DBGridEh2 = new TDBGridEh(RzGroupBox3);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->SetDataSet(&CDS_mx);
    // This is the one column not set read-only, so the ticks can be changed here but the
    // documents' figures cannot.
    DBGridEh2->AddColumn("fk_zt", QStringLiteral("状态"), 60).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh2->AddColumn("id", QStringLiteral("单据号"), 130).SetReadOnly();
    DBGridEh2->AddColumn("Date_Time", QStringLiteral("日期"), 120).SetReadOnly().SetFooter(TFooterKind::Count);
    // chopped(1) removes the last character of the balance label to make a column title, so each
    // label used this way must end in one character the title can lose, such as a colon.
    DBGridEh2->AddColumn(U8(side_.posting.ledger.due), U8(side_.balanceLabels[0]).chopped(1), 80).SetReadOnly().SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn(U8(side_.gridPaid), U8(side_.balanceLabels[1]).chopped(1), 80).SetReadOnly().SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn(U8(side_.gridDiscount), QStringLiteral("优惠金额"), 80).SetReadOnly().SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn("yfk_je", QStringLiteral("预付款扣除"), 80).SetReadOnly().SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn("T_QK_je", QStringLiteral("欠款金额"), 80).SetReadOnly().SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh2->AddColumn("Settlement", QStringLiteral("结算方式"), 80).SetReadOnly();
    DBGridEh2->AddColumn("BZ", QStringLiteral("备注"), 150).SetReadOnly();
    DBGridEh2->AddColumn("qk", QStringLiteral("qk"), 60).SetReadOnly().SetFooter(TFooterKind::Sum).SetVisible(false);
    DBGridEh2->SetRowSelect(true);
    DBGridEh2->SetFrozenCols(2);
    CheckBox3 = new QCheckBox(QStringLiteral("选择全部欠款单据"), RzGroupBox3);
    CheckBox3->setObjectName("CheckBox3");
    // Connected to clicked and not to toggled, so that the setChecked(false) in LoadOpenDocuments
    // does not start a pass over all rows.
    connect(CheckBox3, &QCheckBox::clicked, this, [this](bool on) {
        // SetTicked moves the current row, so the position is saved here and restored after the
        // loop. With the flag raised the totals are worked out once at the end and not for every
        // row.
        const int current = CDS_mx.CurrentRow();
        bulkTicking_ = true;
        for (int r = 0; r < CDS_mx.RecordCount(); ++r) SetTicked(r, on);
        bulkTicking_ = false;
        CDS_mx.MoveTo(current);
        TicksChanged();
    });
    auto* g3 = new QVBoxLayout(RzGroupBox3);
    g3->addWidget(DBGridEh2, 1);
    g3->addWidget(CheckBox3);

    Button1 = NewButton(this, U8(side_.designCaption), "Button1");
    Button2 = NewButton(this, QStringLiteral("保存(F5)"), "Button2");
    Button3 = NewButton(this, QStringLiteral("取消(Esc)"), "Button3");
    CheckBox1 = new QCheckBox(QStringLiteral("保存后打印付款单"), this);
    CheckBox1->setObjectName("CheckBox1");
    connect(Button1, &QPushButton::clicked, this, [this] { DesignDocumentTemplate(U8(side_.templateName), this); });
    connect(Button2, &QPushButton::clicked, this, &TSettlementVoucher::Save);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Button1);
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(Button2);
    bottom->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzGroupBox1);
    layout->addWidget(RzGroupBox2);
    layout->addWidget(RzGroupBox3, 1);
    layout->addLayout(bottom);
    resize(900, 620);
}

// Enter walks through the voucher: amount, discount, remark, save button; and payment method,
// clerk, then discount or remark as the side asks. F5 only moves the focus to the save button.
// PartnerPicker and all the boxes must exist before this runs.
void TSettlementVoucher::DeclareKeys()
{
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, [this] { Button2->setFocus(); })
        .onEnter(AdvEdit1, [this] { PartnerPicker->EnterInBox(); })
        .onEnter(AmountBox, [this] { AdvEdit_yhje->setFocus(); })
        .onEnter(AdvEdit_yhje, [this] { AdvEdit_bz->setFocus(); })
        .onEnter(AdvEdit_bz, [this] { Button2->setFocus(); })
        .onEnter(AdvComboBox_fkfs, [this] { AdvComboBox_jbr->setFocus(); })
        .onEnter(AdvComboBox_jbr, [this] { (side_.clerkEnterToDiscount ? AdvEdit_yhje : AdvEdit_bz)->setFocus(); });
    // The quick picker adds its own keys to the same map, so one object handles the keys of the
    // whole dialog.
    PartnerPicker->BindKeys(*keys);
}

// Both combos are left without a selection after filling, so a clerk or payment method is either
// the remembered one or a deliberate choice. The onAccount flags come with the list but are not
// used here.
void TSettlementVoucher::LoadLists()
{
    QList<bool> onAccount;
    Load_Settlement(AdvComboBox_fkfs, onAccount, side_.settlementSide);
    AdvComboBox_fkfs->setCurrentIndex(-1);
    Load_Ygxx(AdvComboBox_jbr, 0);
    AdvComboBox_jbr->setCurrentIndex(-1);
}

// Space and a double click in the name box open the picker, as Enter does.
bool TSettlementVoucher::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the event: the space is not typed into the name and the double click
    // does not select a word. Other events go on to the base class.
    if (watched == AdvEdit1) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            FindPartner();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            FindPartner();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSettlementVoucher::FindPartner()
{
    PartnerPicker->ShowAll();
}

// A failed query or an unknown id returns before anything is changed, so the partner shown before
// stays in place.
void TSettlementVoucher::LoadPartner(const QString& id)
{
    TCursorGuard hourglass;
    TClientDataSet partner;
    if (!Select_SQL(U8(side_.partnerQuery) + QuotedStr(id), partner) || partner.IsEmpty()) return;
    // The columns are read by position, so partnerQuery must select name, id, contact and
    // telephone in this order. PartnerID is taken from the row found, not from the argument.
    AdvEdit1->setText(partner.Field(0).AsString());
    PartnerID = partner.Field(1).AsString();
    AdvEdit3->setText(partner.Field(2).AsString());
    AdvEdit2->setText(partner.Field(3).AsString());
    if (!LoadBalance(PartnerID)) return;
    LoadOpenDocuments(PartnerID);
}

// Sums the partner's whole ledger, not just the documents listed as open. When the query fails it
// returns false with the boxes unchanged.
bool TSettlementVoucher::LoadBalance(const QString& id)
{
    const auto& l = side_.posting.ledger;
    TClientDataSet sums;
    if (!Select_SQL(QStringLiteral("select sum(%1), sum(%2), sum(YH_je), sum(yfk_je) from %3 where %4 = ")
                            .arg(U8(l.due), U8(l.paid), U8(l.table), U8(l.partner)) +
                        QuotedStr(id),
                    sums))
        return false;
    // The figures start at zero, so a result without rows shows zeros. Their order follows the
    // select list and the boxes array below.
    Money figures[4];
    if (!sums.IsEmpty())
        for (int i = 0; i < 4; ++i) figures[i] = sums.Field(i).AsMoney();
    QLineEdit* boxes[] = {BalanceDue, BalancePaid, BalanceDiscount, BalancePrepaid};
    for (int i = 0; i < 4; ++i) boxes[i]->setText(MoneyText(figures[i]));
    // A negative rest is credit, shown as a positive figure under the credit label. Due 1000, paid
    // 600, discount 50 and prepaid 400 leave -50, so the box reads 50.00 beside creditLabel.
    const Money open = figures[0] - figures[1] - figures[2] - figures[3];
    BalanceLabel->setText(U8(open < Money() ? side_.creditLabel : side_.debtLabel));
    BalanceOpen->setText(MoneyText(open < Money() ? -open : open));
    return true;
}

// The quoted id goes between the two query parts of the side, so the first must end where the id
// belongs and the second must continue the condition. A failed query leaves the list and the
// figures as they were.
void TSettlementVoucher::LoadOpenDocuments(const QString& id)
{
    TClientDataSet found;
    if (!Select_SQL(U8(side_.openDocumentsQuery) + QuotedStr(id) + U8(side_.openDocumentsKinds), found)) return;
    // Keeps row signals raised by the new data from running TicksChanged; the lines below reset
    // the figures instead.
    bulkTicking_ = true;
    CDS_mx.setData(WithTicks(found.data()));
    bulkTicking_ = false;
    AmountBox->setText(QStringLiteral("0"));
    AdvEdit_yhje->setText(QStringLiteral("0"));
    CheckBox3->setChecked(false);
    Label2->setText(QStringLiteral("共选择了0个单据"));
    // Sums every listed document, ticked or not, so this figure stays the same until the next
    // load.
    Label4->setText(PlainNumber(CDS_mx.SumMoney(QStringLiteral("T_QK_je"))) + QStringLiteral("元"));
    Label7->setText(QStringLiteral("0.00元"));
}

// A row outside the list is ignored. The dataset is left standing on the given row, so a caller
// that goes through several rows must restore the position itself.
void TSettlementVoucher::SetTicked(int row, bool ticked)
{
    if (row < 0 || row >= CDS_mx.RecordCount()) return;
    CDS_mx.MoveTo(row);
    CDS_mx.Edit();
    CDS_mx.FieldByName(QStringLiteral("fk_zt")).SetAsBoolean(ticked);
    CDS_mx.Post();
}

// Reads the cells by row number and leaves the current row alone, so it can be called at any time,
// even from the row handler. A list without fk_zt counts as zero.
int TSettlementVoucher::TickedCount() const
{
    const int tick = CDS_mx.FieldIndex(QStringLiteral("fk_zt"));
    int n = 0;
    for (int r = 0; tick >= 0 && r < CDS_mx.RecordCount(); ++r)
        if (Ticked(CDS_mx.value(r, tick))) ++n;
    return n;
}

// Open amounts keep their sign, so credits offset debts: ticked documents of 100 and -30 give 70.
// The result can therefore be negative, and Checks depends on that sign.
Money TSettlementVoucher::TickedTotal() const
{
    const int tick = CDS_mx.FieldIndex(QStringLiteral("fk_zt"));
    const int open = CDS_mx.FieldIndex(QStringLiteral("T_QK_je"));
    Money total;
    for (int r = 0; tick >= 0 && open >= 0 && r < CDS_mx.RecordCount(); ++r)
        if (Ticked(CDS_mx.value(r, tick))) total += MoneyOf(CDS_mx.value(r, open));
    return total;
}

// Rewrites the amount box on every call, so an amount typed by hand is lost when a tick changes
// afterwards. The discount is left alone.
void TSettlementVoucher::TicksChanged()
{
    const Money total = TickedTotal();
    Label2->setText(QStringLiteral("共选择了%1个单据").arg(TickedCount()));
    Label7->setText(PlainNumber(total) + QStringLiteral("元"));
    AmountBox->setText(PlainNumber(total));
}

// The focus is set after the message, so the cursor ends up in the field to be corrected.
void TSettlementVoucher::Refuse(const QString& message, QWidget* focus)
{
    InfoBox(message);
    focus->setFocus();
}

// Tests run from the plain to the involved: readable numbers, required choices, then the posting
// rules. amount and discount are filled on the way and may be used only when the result is true.
bool TSettlementVoucher::Checks(Money& amount, Money& discount)
{
    // The zero is written back into an empty box, so the confirmation shows a figure there too.
    for (QLineEdit* box : {AmountBox, AdvEdit_yhje})
        if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
    if (!Money::parse(AmountBox->text().trimmed().toStdString(), amount)) {
        // The label without its final colon names the field: 收款金额： becomes 收款金额不正确！
        Refuse(U8(side_.amountLabel).chopped(1) + QStringLiteral("不正确！"), AmountBox);
        return false;
    }
    if (!Money::parse(AdvEdit_yhje->text().trimmed().toStdString(), discount)) {
        Refuse(QStringLiteral("优惠金额不正确！"), AdvEdit_yhje);
        return false;
    }
    const QString noPartner = QStringLiteral("请选择%1！").arg(U8(side_.posting.partnerWord));
    const QString noneTicked = QStringLiteral("请选择要%1的单据！").arg(U8(side_.posting.moneyWord));
    struct Check {
        bool failed;
        QString message;
        QWidget* focus;
    };
    // The whole table is evaluated first, then the loop reports only the first failure, so the
    // order of the rows decides which message appears. An amount of zero passes if there is a
    // discount. Missing ticks are refused only when documents are listed, since a partner with
    // none may still pay in advance.
    const Check first[] = {
        {PartnerID.isEmpty(), noPartner, AdvEdit1},
        {AdvComboBox_fkfs->currentIndex() < 0, QStringLiteral("请选择付款方式！"), AdvComboBox_fkfs},
        {AdvComboBox_jbr->currentIndex() < 0, QStringLiteral("请选择经办人！"), AdvComboBox_jbr},
        {amount == Money() && discount == Money(), QStringLiteral("付款金额与优惠金额不能同时为零！"), AmountBox},
        {!CDS_mx.IsEmpty() && TickedCount() == 0, noneTicked, AmountBox},
    };
    for (const Check& c : first)
        if (c.failed) {
            Refuse(c.message, c.focus);
            return false;
        }
    // With nothing listed the whole amount becomes credit; the sign rules still hold.
    const auto check = engine::posting::checkSettlement(CDS_mx.IsEmpty() ? Money() : TickedTotal(), amount, discount);
    using C = engine::posting::SettlementCheck;
    switch (check) {
    case C::Fine:
        return true;
    case C::Excess:
        // The user is asked about an excess only when documents are listed. With an empty list all
        // the money is an advance anyway, so the question is skipped.
        if (CDS_mx.IsEmpty() || AskYesNo(U8(side_.excessQuestion))) return true;
        AmountBox->setFocus();
        return false;
    case C::DiscountAboveOpen:
        Refuse(QString::fromStdString(settlementCheckMessage(side_.posting, check)), AdvEdit_yhje);
        return false;
    case C::NegativeAgainstDebts:
    case C::PositiveAgainstCredits:
    case C::AmountAboveCredits: {
        // Picks the box to correct. With a ticked total of 100, an amount of 80 has the right
        // sign, so a sign error must come from the discount; an amount of -80 is itself wrong. A
        // zero amount also leaves only the discount to blame. AmountAboveCredits goes to the
        // amount box.
        const bool discountWrong = check != C::AmountAboveCredits && (amount == Money() || (amount < Money()) == (TickedTotal() < Money()));
        Refuse(QString::fromStdString(settlementCheckMessage(side_.posting, check)), discountWrong ? AdvEdit_yhje : AmountBox);
        return false;
    }
    }
    // Every case above returns, so this is reached only by a value outside them, which counts as
    // refused.
    return false;
}

// A refused check, a "no" or a failed call returns early and leaves the dialog open with
// everything entered. Printing comes after posting, so no paper exists for a voucher that was not
// stored.
void TSettlementVoucher::Save()
{
    Money amount, discount;
    if (!Checks(amount, discount)) return;
    // Shows the amounts as the boxes hold them, not the parsed values. QChar(13) breaks the lines.
    const QString confirm = U8(side_.confirmText) + QChar(13) + U8(side_.amountLabel) + AmountBox->text() + QStringLiteral("元    优惠金额：") +
                            AdvEdit_yhje->text() + U8(side_.discountUnit) + QChar(13) + QStringLiteral("付款方式：") +
                            AdvComboBox_fkfs->currentText() + QStringLiteral("    经办人：") + AdvComboBox_jbr->currentText();
    if (!AskYesNo(confirm)) return;
    if (!Post(amount, discount)) return;
    if (CheckBox1->isChecked()) PrintVoucher(amount);
    accept();
}

// Builds the one-row header and sends it with the document list; the result of the server call
// decides whether Save goes on.
bool TSettlementVoucher::Post(Money amount, Money discount)
{
    auto s = [](const QString& text) { return engine::Value(text.toStdString()); };
    engine::Packet header;
    header.fields = engine::posting::voucherHeaderFields(side_.posting);
    // The values are matched to voucherHeaderFields by position, so a field added or moved there
    // needs the same change here. Amount and discount travel as Money, the date as yyyy-MM-dd
    // text.
    header.rows.push_back({s(PartnerID), s(AdvEdit1->text()), amount, discount, s(AdvComboBox_fkfs->currentText()),
                           s(AdvComboBox_jbr->currentText()), s(DateTimePicker_rq->date().toString(QStringLiteral("yyyy-MM-dd"))),
                           s(AdvEdit_bz->text()), s(U_Name), s(docKey_)});
    CDS_DJ.setData(header);
    const OleVariant head = OleVariant::ofPacket(CDS_DJ.data());
    // The whole list goes along, unticked rows included; fk_zt tells the server which documents
    // were chosen.
    const OleVariant documents = OleVariant::ofPacket(CDS_mx.data());
    // A positive accountSign selects the customer call, anything else the supplier call.
    // PrintVoucher uses the same test and must stay in step with it.
    const bool receipt = side_.posting.accountSign > 0;
    return CallServer([&](TServerMethods1Client& server, QString& message) {
        return receipt ? server.Update_Khzw(Client_Database, message, head, documents)
                       : server.Update_Ghszw(Client_Database, message, head, documents);
    });
}

// Takes its texts from the boxes, so it has to run before they are changed or reloaded. The
// discount is not passed to the printout, and the date goes through DateToStr, not the fixed
// format used for posting.
void TSettlementVoucher::PrintVoucher(Money amount)
{
    const QString date = DateToStr(DateTimePicker_rq->date());
    if (side_.posting.accountSign > 0)
        Print_Khskd({AdvEdit_bz->text(), amount, AdvEdit1->text(), AdvComboBox_jbr->currentText(), AdvComboBox_fkfs->currentText(), U_Name, date});
    else
        Print_Ghsfkd({AdvEdit_bz->text(), amount, AdvEdit1->text(), AdvComboBox_jbr->currentText(), AdvComboBox_fkfs->currentText(), U_Name, date});
}

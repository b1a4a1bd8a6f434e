/*
 * Shows the stored points scheme in four groups of boxes and writes it back group by group.
 * LoadScheme reads the scheme row, ShowScheme spreads it over the boxes, and each save method
 * turns its own group into a list of SQL assignments for SaveScheme, so one save leaves the other
 * groups' columns alone. The rates of member types and product classes go another way: a double
 * click opens a dialog, and the type grid or class tree is brought up to date after it. CDS_Hylx
 * is shared by the type grid, ReloadTypes and ChangeTypeRate. The builder methods must run before
 * the signals are connected, because they create the widgets.
 */
#include "backoffice/members/f_member_jffa.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/members/f_m_typebasic.h"
#include "backoffice/members/f_member_hylx.h"
#include "backoffice/members/f_splxjf.h"
#include "backoffice/members/f_tssp.h"
#include "common/ui/number_boxes.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The builders, the loading and the saving use the member pointers; here the variable is just
// handed to the TTabScreen base.
TF_member_jffa* F_member_jffa = nullptr;

// Position i of the text is ticked[i], so with Sunday and Wednesday ticked ([0] and [3]) the
// result is "1001000". WeekdaysOf reads the same layout back; change both together.
QString WeekdayText(const std::array<bool, 7>& ticked)
{
    QString text;
    for (bool on : ticked) text += on ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// Accepts text of any length: missing positions stay false and characters after the seventh are
// ignored. Anything but "1" counts as not ticked, so "01" gives Monday alone and an empty text
// gives no day.
std::array<bool, 7> WeekdaysOf(const QString& rq3)
{
    std::array<bool, 7> ticked{};
    for (int i = 0; i < 7 && i < rq3.size(); ++i) ticked[static_cast<std::size_t>(i)] = rq3.at(i) == QLatin1Char('1');
    return ticked;
}

namespace {

// The result goes into the SQL text unquoted, as a number: -1 for ticked, 0 for not. ShowScheme
// reads these columns back with AsBoolean.
QString Flag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"); }

// The width is a maximum, which keeps the box short inside the sentence its labels form around it.
QLineEdit* NumberBox(QWidget* parent, const char* name, int decimals, int width = 70)
{
    QLineEdit* box = NewNumberBox(parent, name, decimals, QString());
    box->setMaximumWidth(width);
    return box;
}

// Fixed at two decimals, the same number that Edit1 and Edit2 are created with.
QString Amount(const TField& field) { return QString::fromStdString(field.AsMoney().toString(2)); }

// Only the first ten characters are parsed, so a time after the day does no harm. Empty or
// unreadable text gives the fallback, which keeps an invalid QDate out of the pickers.
QDate DateOr(const QString& text, const QDate& fallback)
{
    const QDate date = QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date : fallback;
}

// Starts at today, so the picker holds a valid date even before a scheme is shown.
QDateEdit* DatePicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

// The caller still has to give the group its layout; each builder does so at its end.
QGroupBox* Group(QWidget* parent, const char* name, const QString& title)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

} // namespace

// The four builders fill the member pointers, so they come before the connections, and LoadScheme
// comes last because it writes into the finished widgets.
TF_member_jffa::TF_member_jffa() : TTabScreen(F_member_jffa, this)
{
    setObjectName(QStringLiteral("F_member_jffa"));
    setWindowTitle(QStringLiteral("积分方案设置"));
    Button5 = NewButton(this, QStringLiteral("特殊商品积分设置"), "Button5");
    Button6 = NewButton(this, QStringLiteral("退出"), "Button6");

    // The lower half is split 3 to 2: the multiple-points group on the left, payment above
    // clearing on the right.
    auto* lower = new QHBoxLayout;
    lower->addWidget(BuildMultipleGroup(), 3);
    auto* right = new QVBoxLayout;
    right->addWidget(BuildPaymentGroup());
    right->addWidget(BuildClearingGroup());
    lower->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildEarningGroup(), 1);
    layout->addLayout(lower);
    layout->addLayout(ButtonRow({Button5, Button6}));

    connect(Button1, &QPushButton::clicked, this, &TF_member_jffa::SaveEarningRule);
    connect(Button2, &QPushButton::clicked, this, &TF_member_jffa::SaveMultiplePoints);
    connect(Button3, &QPushButton::clicked, this, &TF_member_jffa::SavePointsPayment);
    connect(Button4, &QPushButton::clicked, this, &TF_member_jffa::ClearMembers);
    connect(Button5, &QPushButton::clicked, this, &TF_member_jffa::OpenSpecialProducts);
    connect(Button6, &QPushButton::clicked, this, &QWidget::close);
    // toggled also fires when code changes a button, so ShowScheme reaches EnableBoxes through
    // these connections as well as a click does. RadioButton4 and RadioButton5 are left out
    // because they enable nothing.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{RadioButton1, RadioButton2, RadioButton3, CheckBox11})
        connect(b, &QAbstractButton::toggled, this, &TF_member_jffa::EnableBoxes);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) ChangeTypeRate();
    });
    // The signal also carries the column; the lambda drops it, so a double click on the name and
    // one on the rate do the same.
    connect(TreeList1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { ChangeClassRate(node); });

    SetDBGrid(this);
    LoadScheme();
}

TF_member_jffa::~TF_member_jffa() = default;

QWidget* TF_member_jffa::BuildEarningGroup()
{
    QGroupBox* group = Group(this, "GroupBox1", QStringLiteral("积分设置"));
    // The three rule buttons have this group box as parent, and Qt makes radio buttons of one
    // parent exclude each other. Moving one to another parent would allow two rules to be ticked
    // at once.
    RadioButton1 = new QRadioButton(QStringLiteral("每消费"), group);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    Edit1 = NumberBox(group, "Edit1", 2);
    Edit2 = NumberBox(group, "Edit2", 2);
    RadioButton2 = new QRadioButton(QStringLiteral("根据会员类型积分(双击修改积分规则)"), group);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("根据商品类别积分(双击修改积分规则)"), group);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    DBGridEh1 = new TDBGridEh(group);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(0);
    // The grid is given the address of the screen's own data set, so ReloadTypes fills the very
    // object the grid was bound to and needs no new binding.
    DBGridEh1->SetDataSet(&CDS_Hylx);
    AddMemberTypeColumns(DBGridEh1, false);
    TreeList1 = new QTreeWidget(group);
    TreeList1->setObjectName(QStringLiteral("TreeList1"));
    TreeList1->setColumnCount(2);
    // Column 1 holds the rate; ShowClassRate writes its text there after a change.
    TreeList1->setHeaderLabels({QStringLiteral("类型名称"), QStringLiteral("多少元积一分")});
    TreeList1->header()->resizeSection(0, 200);
    CheckBox1 = new QCheckBox(QStringLiteral("特价商品不参与积分"), group);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* note = new QLabel(QStringLiteral("即是特价商品又是特殊商品的商品也不参与积分。"), group);
    note->setObjectName(QStringLiteral("Label3"));
    Button1 = NewButton(group, QStringLiteral("保存"), "Button1");

    auto* perAmount = new QHBoxLayout;
    perAmount->addWidget(RadioButton1);
    perAmount->addWidget(Edit1);
    perAmount->addWidget(new QLabel(QStringLiteral("元积"), group));
    perAmount->addWidget(Edit2);
    perAmount->addWidget(new QLabel(QStringLiteral("分"), group));
    perAmount->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(RadioButton2, 0, 0);
    lists->addWidget(RadioButton3, 0, 1);
    lists->addWidget(DBGridEh1, 1, 0);
    lists->addWidget(TreeList1, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addWidget(note);
    bottom->addStretch();
    bottom->addWidget(Button1);
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(perAmount);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    return group;
}

QWidget* TF_member_jffa::BuildMultipleGroup()
{
    QGroupBox* group = Group(this, "GroupBox2", QString());
    CheckBox2 = new QCheckBox(QStringLiteral("启用双倍积分"), group);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    RadioButton4 = new QRadioButton(QStringLiteral("指定日期"), group);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    // A scheme without a multiple-points period ticks neither this button nor RadioButton5, so one
    // of them is chosen from the start. Both sit in this group box and so stay independent of the
    // three rule buttons.
    RadioButton4->setChecked(true);
    DateTimePicker1 = DatePicker(group, "DateTimePicker1");
    DateTimePicker2 = DatePicker(group, "DateTimePicker2");
    RadioButton5 = new QRadioButton(QStringLiteral("指定星期"), group);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    // The order is that of rq3, Sunday at index 0, because the index becomes the position in
    // Weekday. Reordering the names would change which day a stored "1" means.
    const char* days[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    for (int i = 0; i < 7; ++i) {
        // Shown Monday first; named CheckBox3 (星期一) to CheckBox9 (星期日).
        auto* box = new QCheckBox(QString::fromUtf8(days[i]), group);
        // Index 0 becomes CheckBox9, index 1 becomes CheckBox3 and index 6 becomes CheckBox8.
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i == 0 ? 9 : i + 2));
        Weekday[static_cast<std::size_t>(i)] = box;
    }
    CheckBox10 = new QCheckBox(QStringLiteral("会员生日当天成倍积分"), group);
    CheckBox10->setObjectName(QStringLiteral("CheckBox10"));
    Edit3 = NumberBox(group, "Edit3", 0, 50);
    Button2 = NewButton(group, QStringLiteral("保存"), "Button2");

    auto* dates = new QHBoxLayout;
    dates->addWidget(RadioButton4);
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), group));
    dates->addWidget(DateTimePicker2);
    dates->addStretch();
    // The week in two rows beside its choice, so that the group fits the smallest screens.
    auto* weekdays = new QGridLayout;
    weekdays->addWidget(RadioButton5, 0, 0);
    // Runs Monday to Sunday, four boxes to a row: i = 1 puts Weekday[1] in row 0, column 1; i = 5
    // starts row 1 at column 1; i = 7 wraps to Weekday[0], Sunday, in row 1, column 3. Column 0 is
    // left to the radio button.
    for (int i = 1; i <= 7; ++i) weekdays->addWidget(Weekday[static_cast<std::size_t>(i % 7)], (i - 1) / 4, 1 + (i - 1) % 4);
    // Column 5 holds nothing and takes the spare width, which keeps the day boxes together on the
    // left.
    weekdays->setColumnStretch(5, 1);
    auto* multiple = new QHBoxLayout;
    multiple->addWidget(CheckBox10);
    multiple->addSpacing(20);
    multiple->addWidget(new QLabel(QStringLiteral("满足以上条件的会员积"), group));
    multiple->addWidget(Edit3);
    multiple->addWidget(new QLabel(QStringLiteral("倍积分"), group));
    multiple->addStretch();
    multiple->addWidget(Button2);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(CheckBox2);
    layout->addLayout(dates);
    layout->addLayout(weekdays);
    layout->addLayout(multiple);
    return group;
}

QWidget* TF_member_jffa::BuildPaymentGroup()
{
    QGroupBox* group = Group(this, "GroupBox3", QStringLiteral("会员积分消费"));
    CheckBox11 = new QCheckBox(QStringLiteral("启用POS端会员使用积分消费"), group);
    CheckBox11->setObjectName(QStringLiteral("CheckBox11"));
    // A whole number, since ShowScheme and SavePointsPayment handle the rate as an int.
    // EnableBoxes opens the box only while CheckBox11 is ticked.
    Edit4 = NumberBox(group, "Edit4", 0);
    Button3 = NewButton(group, QStringLiteral("保存"), "Button3");
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(CheckBox11);
    layout->addWidget(Edit4);
    layout->addWidget(new QLabel(QStringLiteral("积分抵一元"), group));
    layout->addStretch();
    layout->addWidget(Button3);
    return group;
}

QWidget* TF_member_jffa::BuildClearingGroup()
{
    // These boxes are no part of the scheme: loading does not set them, and ClearMembers reads
    // them when its button is pressed. The button is not disabled for other users; the name is
    // tested on the click.
    QGroupBox* group = Group(this, "GroupBox4", QStringLiteral("清除会员信息"));
    auto* note = new QLabel(QStringLiteral("该功能只能admin用户操作"), group);
    note->setObjectName(QStringLiteral("Label9"));
    CheckBox12 = new QCheckBox(QStringLiteral("清除会员积分"), group);
    CheckBox12->setObjectName(QStringLiteral("CheckBox12"));
    CheckBox13 = new QCheckBox(QStringLiteral("清除会员消费金额"), group);
    CheckBox13->setObjectName(QStringLiteral("CheckBox13"));
    Button4 = NewButton(group, QStringLiteral("清除"), "Button4");
    auto* choices = new QHBoxLayout;
    choices->addWidget(CheckBox12);
    choices->addWidget(CheckBox13);
    choices->addStretch();
    choices->addWidget(Button4);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(note);
    layout->addLayout(choices);
    return group;
}

// --- loading -------------------------------------------------------------------------------------

bool TF_member_jffa::LoadScheme()
{
    // The result speaks for the Member_JF query alone. If that fails, the boxes, the type grid and
    // the class tree keep what they held.
    TClientDataSet scheme;
    if (!Select_SQL(QStringLiteral("select * from Member_JF"), scheme)) return false;
    ShowScheme(scheme);
    ReloadTypes();
    TreeList1->clear();
    LoadTree_Hyjf(TreeList1);
    return true;
}

void TF_member_jffa::ShowScheme(const TClientDataSet& scheme)
{
    // With no scheme row the widgets stay as they were built or last shown.
    if (scheme.IsEmpty()) return;
    auto field = [&](const char* name) { return scheme.FieldByName(QLatin1String(name)); };
    // A stored rule outside 0..2 shows as the member-type rule, which the next save writes.
    const int rule = field("jf_zt").AsInteger();
    (rule == 0 ? RadioButton1 : rule == 2 ? RadioButton3 : RadioButton2)->setChecked(true);
    Edit1->setText(Amount(field("jf_je")));
    Edit2->setText(Amount(field("jf_jf")));
    CheckBox1->setChecked(field("jf_tjsp").AsBoolean());

    // The codes are those SaveMultiplePoints writes: 1 for a date range, 2 for weekdays, 0 for
    // none. Any other value shows as switched off.
    const int period = field("jf_Double_zt").AsInteger();
    CheckBox2->setChecked(period == 1 || period == 2);
    const QDate today = QDate::currentDate();
    // Both pickers go back to today first; the stored dates replace that only for period 1, and an
    // unreadable one leaves today standing.
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    if (period == 1) {
        RadioButton4->setChecked(true);
        DateTimePicker1->setDate(DateOr(field("rq1").AsString(), today));
        DateTimePicker2->setDate(DateOr(field("rq2").AsString(), today));
    } else if (period == 2) {
        RadioButton5->setChecked(true);
        const std::array<bool, 7> ticked = WeekdaysOf(field("rq3").AsString());
        for (std::size_t i = 0; i < 7; ++i) Weekday[i]->setChecked(ticked[i]);
    }
    CheckBox10->setChecked(field("jf_Double_sr").AsBoolean());
    Edit3->setText(QString::number(field("jf_Double_sl").AsInteger()));

    // One number is both switch and rate: 0 means points cannot be used as payment, while 100
    // ticks the box and shows 100 points for one yuan.
    const int pointsPerYuan = field("jfxf").AsInteger();
    CheckBox11->setChecked(pointsPerYuan != 0);
    Edit4->setText(QString::number(pointsPerYuan));
    // toggled comes only when a button really changes, so this direct call settles the boxes
    // whatever was shown before.
    EnableBoxes();
}

// Disabling keeps the text. SaveEarningRule reads Edit1 and Edit2 under every rule, so the amounts
// survive a switch to another rule and back.
void TF_member_jffa::EnableBoxes()
{
    Edit1->setEnabled(RadioButton1->isChecked());
    Edit2->setEnabled(RadioButton1->isChecked());
    Edit4->setEnabled(CheckBox11->isChecked());
}

// --- saving --------------------------------------------------------------------------------------

bool TF_member_jffa::SaveScheme(const QString& assignments)
{
    // The assignments go into the statement as they are, so callers must build each value with
    // SqlNumber, QuotedStr or Flag. There is no where clause: the update relies on Member_JF
    // holding the one scheme row.
    if (!Exec_SQL(QStringLiteral("update Member_JF set ") + assignments)) return false;
    InfoBox(QStringLiteral("保存完成！"));
    return true;
}

void TF_member_jffa::SaveEarningRule()
{
    // Both boxes are read before anything is sent, so a number that cannot be read ends the save
    // with the stored rule unchanged.
    engine::Money perAmount, points;
    if (!ReadMoney(Edit1, perAmount) || !ReadMoney(Edit2, points)) return;
    // Points for every 0 yuan would be points without end.
    if (RadioButton1->isChecked() && perAmount <= engine::Money()) {
        InfoBox(QStringLiteral("消费金额必须大于0，请重新输入！"));
        Edit1->setFocus();
        return;
    }
    // The same codes ShowScheme reads: 0 per amount, 2 by product class, 1 by member type. The
    // last is also the result when none of the buttons is ticked.
    const int rule = RadioButton1->isChecked() ? 0 : RadioButton3->isChecked() ? 2 : 1;
    SaveScheme(QStringLiteral("jf_zt=") + SqlNumber(rule) + QStringLiteral(",jf_je=") + SqlNumber(perAmount)
               + QStringLiteral(",jf_jf=") + SqlNumber(points) + QStringLiteral(",jf_tjsp=") + Flag(CheckBox1));
}

void TF_member_jffa::SaveMultiplePoints()
{
    int multiple = 0;
    if (!ReadCount(Edit3, multiple)) return;
    // The check box outranks the radio buttons: unticked gives 0 whichever is chosen. Ticked with
    // RadioButton5, Monday and Saturday, the save writes jf_Double_zt=2 and rq3 as "0100001".
    const int period = !CheckBox2->isChecked() ? 0 : RadioButton4->isChecked() ? 1 : 2;
    std::array<bool, 7> ticked{};
    for (std::size_t i = 0; i < 7; ++i) ticked[i] = Weekday[i]->isChecked();
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    // The dates, the weekdays, the birthday flag and the multiple are written whatever the period
    // is. The birthday flag does not depend on the period, so it can be on while jf_Double_zt is
    // 0.
    SaveScheme(QStringLiteral("jf_Double_zt=") + SqlNumber(period) + QStringLiteral(",rq1=")
               + QuotedStr(DateTimePicker1->date().toString(dateFormat)) + QStringLiteral(",rq2=")
               + QuotedStr(DateTimePicker2->date().toString(dateFormat)) + QStringLiteral(",rq3=") + QuotedStr(WeekdayText(ticked))
               + QStringLiteral(",jf_Double_sr=") + Flag(CheckBox10) + QStringLiteral(",jf_Double_sl=") + SqlNumber(multiple));
}

void TF_member_jffa::SavePointsPayment()
{
    int pointsPerYuan = 0;
    // With the box unticked Edit4 is not read at all, so its content cannot stop the save, and the
    // 0 set above is stored as "off".
    if (CheckBox11->isChecked() && !ReadCount(Edit4, pointsPerYuan)) return;
    SaveScheme(QStringLiteral("jfxf=") + SqlNumber(pointsPerYuan));
}

// --- rates ---------------------------------------------------------------------------------------

bool TF_member_jffa::ReloadTypes() { return Select_SQL(MemberTypesQuery(), CDS_Hylx); }

void TF_member_jffa::ChangeTypeRate()
{
    if (!CDS_Hylx.Active() || CDS_Hylx.IsEmpty()) return;
    // Row number and old name are taken before the dialog, because afterwards the name may be
    // changed and the reload replaces the rows.
    const int row = CDS_Hylx.RecNo();
    const QString oldName = CDS_Hylx.FieldByName(QStringLiteral("M_T_Name")).AsString();
    if (!ChangeMemberType(this, CDS_Hylx)) return;
    if (!ReloadTypes()) return;
    // Must come before the signal, which reads the new name from the current row. Returning by
    // number relies on MemberTypesQuery giving the types in the same order each time.
    CDS_Hylx.SetRecNo(row);
    emit typeChanged(oldName, CDS_Hylx.FieldByName(QStringLiteral("M_T_Name")).AsString());
}

// Changes the tree alone; ChangeClassRate has stored the rate by then. The node's data is a copy
// here, so it must be written back with SetNodeData. For a class "Tea" and a rate of 12.50 the
// caption becomes "Tea;12.50" and column 1 shows "12.50".
void TF_member_jffa::ShowClassRate(QTreeWidgetItem* node, engine::Money rate)
{
    TTree_NodeDate data = NodeData(node);
    const QString text = QString::fromStdString(rate.toString(2));
    data.jf = rate;
    data.Caption = data.splx + QLatin1Char(';') + text;
    SetNodeData(node, data);
    node->setText(1, text);
}

void TF_member_jffa::ChangeClassRate(QTreeWidgetItem* node)
{
    if (!node) return;
    const TTree_NodeDate data = NodeData(node);
    TF_splxjf dialog(this);
    // The dialog starts with the rate kept in the node, which is why ShowClassRate has to update
    // that data and not just the visible text.
    dialog.ShowClass(data.splx, data.jf);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // The class, and with the box its direct sub-classes; classes further down keep their rates.
    QList<QTreeWidgetItem*> nodes{node};
    if (dialog.CheckBox1->isChecked())
        for (int i = 0; i < node->childCount(); ++i) nodes << node->child(i);
    // The clicked class is in the list from the start, so the "in" list cannot be empty. For class
    // 7 with direct sub-classes 9 and 12 and the box ticked, the condition is "id in (7,9,12)".
    QStringList ids;
    for (QTreeWidgetItem* n : nodes) ids << SqlNumber(NodeId(n));
    // One statement sets the same rate for the whole list. The tree follows only after it
    // succeeds, so on failure it goes on showing the old rates.
    if (!Exec_SQL(QStringLiteral("update Part_Class set jf=") + SqlNumber(dialog.Rate()) + QStringLiteral(" where id in (")
                  + ids.join(QLatin1Char(',')) + QLatin1Char(')')))
        return;
    for (QTreeWidgetItem* n : nodes) ShowClassRate(n, dialog.Rate());
}

void TF_member_jffa::OpenSpecialProducts()
{
    // The first test is for an unset function: calling an empty std::function would throw.
    if (MayOpenSpecialProducts && !MayOpenSpecialProducts()) return;
    TF_tssp dialog(this);
    ShowModal(dialog);
}

// --- clearing ------------------------------------------------------------------------------------

void TF_member_jffa::ClearMembers()
{
    // The server checks it again for the operator this program logged in.
    if (U_Name != QStringLiteral("admin")) {
        InfoBox(QStringLiteral("该功能只能admin用户操作！"));
        return;
    }
    // Asked before the boxes are read, and a "no" ends here without a server call.
    if (!AskYesNo(QStringLiteral("确定要执行该功能吗?"))) return;
    const bool points = CheckBox12->isChecked();
    const bool spending = CheckBox13->isChecked();
    // Both choices travel in one call, and the closing message appears only if CallServer reports
    // success.
    if (CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Delete_Hy_jf_je(Client_Database, message, points, spending);
        }))
        InfoBox(QStringLiteral("清除完成！"));
}

/*
 * Sets how one employee earns commission: one of five modes, two of which have a table of tiers.
 * The mode number ties everything together, selecting the radio button, the page and, for tiers,
 * the data set and grid. ShowEmployee loads the stored mode with its details; tiers are then
 * edited in memory through Panel1, where AddTier or ChangeTier opens the panel and SaveTier writes
 * the row. Nothing reaches the server until Save sends the header and the tiers together in one
 * call.
 */
#include "backoffice/masterdata/organisation/f_ygtc.h"

#include "common/ui/numeric_key_filter.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Points to the dialog constructed last, or null when that one has been destroyed.
TF_ygtc* F_ygtc = nullptr;

namespace {

// These numbers are at once the radio button ids, the page indexes, the positions in kModeCaptions
// and the values stored in Personnel_Tc. Renumbering one of these uses alone would show or save
// the wrong mode.
constexpr int kPercentageTiers = 2;
constexpr int kProfitShare = 3;
constexpr int kFixedTiers = 4;

// The position is the mode number, and the constructor reads exactly five entries.
const char* const kModeCaptions[] = {"该员不参与提成", "按商品销售提成", "按销售额分等级百分比提成", "按销售利润百分比提成",
                                     "按销售额分等级固定金额提成"};

// Brings typed text to two decimals, so "12.5" becomes "12.50".
QString Amount2(const QString& text)
{
    engine::Money m;
    // Reset so that nothing a failed parse may have left in m is shown.
    if (!engine::Money::parse(text.trimmed().toStdString(), m)) m = engine::Money();
    return QString::fromStdString(m.toString(2));
}

// The same tolerant reading as in Amount2, for calculating and storing: text that cannot be parsed
// counts as a default amount instead of stopping the save.
engine::Money MoneyOf(const QString& text)
{
    engine::Money m;
    return engine::Money::parse(text.trimmed().toStdString(), m) ? m : engine::Money();
}

// Leaves an open, empty tier table. Closing and clearing come first because LoadTiers calls this
// again on a set that is already defined, and the fields would otherwise be added a second time.
void DefineTiers(TClientDataSet& cds)
{
    cds.Close();
    cds.ClearFieldDefs();
    cds.AddFieldDef(QStringLiteral("Tc_SX"), engine::FieldType::Money);
    cds.AddFieldDef(QStringLiteral("Tc_XX"), engine::FieldType::Money);
    cds.AddFieldDef(QStringLiteral("Tc_zt"), engine::FieldType::Integer);
    cds.AddFieldDef(QStringLiteral("Tc_JE"), engine::FieldType::Money);
    cds.AddFieldDef(QStringLiteral("Tc_bz"), engine::FieldType::String, 100);
    cds.CreateDataSet();
}

TDBGridEh* TierGrid(QWidget* parent, const char* name, TClientDataSet* tiers)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetTag(0);
    grid->SetDataSet(tiers);
    // Tc_SX is where the tier's range starts and Tc_XX where it ends; SaveTier refuses an end
    // below the start.
    grid->AddColumn(QStringLiteral("Tc_SX"), QStringLiteral("提成上限"), 90).SetDecimals(2);
    grid->AddColumn(QStringLiteral("Tc_XX"), QStringLiteral("提成下限"), 90).SetDecimals(2);
    grid->AddColumn(QStringLiteral("Tc_JE"), QStringLiteral("提成比例(%)"), 90).SetDecimals(2);
    grid->AddColumn(QStringLiteral("Tc_bz"), QStringLiteral("提成说明"), 220);
    return grid;
}

QLineEdit* AmountBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(QStringLiteral("0.00"), parent);
    box->setObjectName(QString::fromLatin1(name));
    new TNumericKeyFilter(box, 2, QStringLiteral("0.00"));
    return box;
}

} // namespace

// Writes the wording stored with a tier. From 0 to 100 at 5 gives "0.00至100.00元提成5.00%" with
// percentage set, and the same ending in "5.00元" without it.
QString TierDescription(const QString& from, const QString& to, const QString& amount, bool percentage)
{
    return Amount2(from) + QStringLiteral("至") + Amount2(to) + QStringLiteral("元提成") + Amount2(amount)
         + (percentage ? QStringLiteral("%") : QStringLiteral("元"));
}

TF_ygtc::TF_ygtc(QWidget* parent) : QDialog(parent)
{
    F_ygtc = this;
    setObjectName(QStringLiteral("F_ygtc"));
    setWindowTitle(QStringLiteral("员工提成设置"));
    // Both tables are open from the start, even if no tiers are ever loaded, so the grids have
    // fields to bind to and TierPacket finds its columns.
    DefineTiers(CDS_Tc1);
    DefineTiers(CDS_Tc2);

    Label_id = new QLabel(this);
    Label_name = new QLabel(this);
    Label_section = new QLabel(this);
    auto* who = new QFormLayout;
    who->addRow(QStringLiteral("员工编号："), Label_id);
    who->addRow(QStringLiteral("员工姓名："), Label_name);
    who->addRow(QStringLiteral("所在部门："), Label_section);

    auto* modes = new QVBoxLayout;
    auto* group = new QButtonGroup(this);
    for (int m = 0; m < 5; ++m) {
        RadioButton[m] = new QRadioButton(QString::fromUtf8(kModeCaptions[m]), this);
        RadioButton[m]->setObjectName(QStringLiteral("RadioButton%1").arg(m + 1));
        // The id is the mode number, which lets the click signal go straight to SetMode.
        group->addButton(RadioButton[m], m);
        modes->addWidget(RadioButton[m]);
    }

    GroupBox1 = new QGroupBox(this);
    Pages = new QStackedWidget(GroupBox1);
    (new QVBoxLayout(GroupBox1))->addWidget(Pages);
    // Pages must be added in mode order, because SetMode uses the mode as the page index.
    Pages->addWidget(new QLabel(QStringLiteral("该员工不参与任何提成"), Pages));
    auto* perProduct = new QLabel(QStringLiteral("该员工按每个商品设置的提成方式计算提成。\n"
                                                 "商品的提成方式在：系统设置-->商品设置-->添加或修改商品中设置"),
                                  Pages);
    Pages->addWidget(perProduct);
    // Builds one tier page and stores its widgets through the reference parameters. Both pages
    // connect to the same slots; these find the right table from the current mode, not from the
    // button clicked.
    const auto tierPage = [&](TDBGridEh*& grid, const char* gridName, TClientDataSet* tiers, QPushButton*& add,
                              const char* addName, QPushButton*& change, const char* changeName, QPushButton*& remove,
                              const char* removeName) {
        auto* page = new QWidget(Pages);
        grid = TierGrid(page, gridName, tiers);
        add = NewButton(page, QStringLiteral("添加"), addName);
        change = NewButton(page, QStringLiteral("修改"), changeName);
        remove = NewButton(page, QStringLiteral("删除"), removeName);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(grid, 1);
        layout->addLayout(ButtonRow({add, change, remove}));
        connect(add, &QPushButton::clicked, this, &TF_ygtc::AddTier);
        connect(change, &QPushButton::clicked, this, &TF_ygtc::ChangeTier);
        connect(remove, &QPushButton::clicked, this, &TF_ygtc::DeleteTier);
        // The clicked index is checked but not passed on, since ChangeTier works on the data set's
        // current row.
        connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (index.isValid()) ChangeTier();
        });
        return page;
    };
    Pages->addWidget(tierPage(DBGridEh1, "DBGridEh1", &CDS_Tc1, Button3, "Button3", Button4, "Button4", Button5, "Button5"));
    // The profit page goes between the two tier pages, as it is mode 3.
    auto* profit = new QWidget(Pages);
    AdvEdit1 = AmountBox(profit, "AdvEdit1");
    auto* profitRow = new QHBoxLayout(profit);
    profitRow->addWidget(new QLabel(QStringLiteral("按销售利润的"), profit));
    profitRow->addWidget(AdvEdit1);
    profitRow->addWidget(new QLabel(QStringLiteral("%提成"), profit));
    profitRow->addStretch();
    Pages->addWidget(profit);
    Pages->addWidget(tierPage(DBGridEh2, "DBGridEh2", &CDS_Tc2, Button6, "Button6", Button7, "Button7", Button8, "Button8"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    AdvEdit2 = AmountBox(Panel1, "AdvEdit2");
    AdvEdit3 = AmountBox(Panel1, "AdvEdit3");
    AdvEdit4 = AmountBox(Panel1, "AdvEdit4");
    Label_amount = new QLabel(QStringLiteral("提成比例："), Panel1);
    Label_unit = new QLabel(QStringLiteral("%"), Panel1);
    Button9 = NewButton(Panel1, QStringLiteral("保存"), "Button9");
    Button10 = NewButton(Panel1, QStringLiteral("取消"), "Button10");
    auto* panel = new QHBoxLayout(Panel1);
    panel->addWidget(new QLabel(QStringLiteral("等级上限："), Panel1));
    panel->addWidget(AdvEdit2);
    panel->addWidget(new QLabel(QStringLiteral("等级下限："), Panel1));
    panel->addWidget(AdvEdit3);
    panel->addWidget(Label_amount);
    panel->addWidget(AdvEdit4);
    panel->addWidget(Label_unit);
    panel->addWidget(Button9);
    panel->addWidget(Button10);
    Panel1->hide();

    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* top = new QHBoxLayout;
    top->addLayout(who);
    top->addLayout(modes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(Panel1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    resize(620, 460);

    // idClicked is emitted for clicks by the user, so the setChecked inside SetMode does not call
    // it again.
    connect(group, &QButtonGroup::idClicked, this, &TF_ygtc::SetMode);
    // Leaving the tier panel for another control of the dialog hides it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The new focus widget is null when the application loses focus, and a message box is a
        // window of its own and not inside this dialog. In both cases the panel stays open with
        // its input, for instance after SaveTier has refused the bounds.
        if (Panel1->isVisible() && now && isAncestorOf(now) && !Panel1->isAncestorOf(now)) Panel1->hide();
    });
    connect(Button9, &QPushButton::clicked, this, &TF_ygtc::SaveTier);
    connect(Button10, &QPushButton::clicked, Panel1, &QWidget::hide);
    connect(Button1, &QPushButton::clicked, this, &TF_ygtc::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(AdvEdit4, Button9);
    // Called once the grids exist as children of the dialog.
    SetDBGrid(this);
    SetMode(0);
}

TF_ygtc::~TF_ygtc()
{
    if (F_ygtc == this) F_ygtc = nullptr;
}

// The radio buttons are the sole record of the mode. Without a checked one it reads as 0, no
// commission.
int TF_ygtc::Mode() const
{
    for (int m = 0; m < 5; ++m)
        if (RadioButton[m]->isChecked()) return m;
    return 0;
}

// Used for clicks and for stored values, so a number outside 0 to 4, such as 7, is treated as 0.
void TF_ygtc::SetMode(int mode)
{
    if (mode < 0 || mode > 4) mode = 0;
    RadioButton[mode]->setChecked(true);
    Pages->setCurrentIndex(mode);
    if (mode != 0) GroupBox1->setTitle(RadioButton[mode]->text());
    // A tier still being entered belongs to the mode that is being left, so the panel is closed
    // without saving it.
    Panel1->hide();
}

// Every mode but the percentage one yields the fixed-amount table. Code that writes must therefore
// check the mode itself, as SaveTier does.
TClientDataSet& TF_ygtc::ModeTiers() { return Mode() == kPercentageTiers ? CDS_Tc1 : CDS_Tc2; }
TDBGridEh* TF_ygtc::ModeGrid() { return Mode() == kPercentageTiers ? DBGridEh1 : DBGridEh2; }

// Replaces the table with the stored tiers of one kind, 0 for percentages and 1 for fixed amounts.
// The employee is taken from Label_id, so that label has to be set beforehand.
void TF_ygtc::LoadTiers(TClientDataSet& tiers, int kind)
{
    TClientDataSet stored;
    if (!Select_SQL(QStringLiteral("select * from Personnel_Tc where Personnel_id=") + QuotedStr(Label_id->text())
                        + QStringLiteral(" and tc_zt=") + SqlNumber(kind),
                    stored))
        return;
    // Emptied after the query has succeeded; a failed query leaves the present rows in place.
    DefineTiers(tiers);
    for (stored.First(); !stored.Eof(); stored.Next()) {
        tiers.Append();
        for (const char* field : {"Tc_SX", "Tc_XX", "Tc_JE", "Tc_bz"})
            tiers.FieldByName(QLatin1String(field)).SetRawValue(stored.FieldByName(QLatin1String(field)).RawValue());
        tiers.FieldByName(QStringLiteral("Tc_zt")).SetAsInteger(kind);
        tiers.Post();
    }
    // Appending leaves the cursor on the last row; going back to the first makes that the tier a
    // change or delete would act on.
    tiers.First();
}

// The labels are filled first because LoadTiers builds its query from Label_id. Details are loaded
// for the stored mode alone, and a value SetMode would replace with 0 matches none of the cases.
void TF_ygtc::ShowEmployee(const TClientDataSet& row)
{
    Label_id->setText(row.FieldByName(QStringLiteral("Personnel_id")).AsString());
    Label_name->setText(row.FieldByName(QStringLiteral("Personnel_Name")).AsString());
    Label_section->setText(row.FieldByName(QStringLiteral("Personnel_Section")).AsString());
    const int mode = row.FieldByName(QStringLiteral("Personnel_Tc")).AsInteger();
    SetMode(mode);
    if (mode == kPercentageTiers) LoadTiers(CDS_Tc1, 0);
    if (mode == kFixedTiers) LoadTiers(CDS_Tc2, 1);
    if (mode == kProfitShare)
        AdvEdit1->setText(QString::fromStdString(row.FieldByName(QStringLiteral("Personnel_Tc_Je")).AsMoney().toString(2)));
}

// Opens the panel for a new tier, with cleared boxes and the caption and unit of the current mode.
// ChangeTier calls it too and then puts in its own values.
void TF_ygtc::AddTier()
{
    changing_ = false;
    for (QLineEdit* box : {AdvEdit2, AdvEdit3, AdvEdit4}) box->setText(QStringLiteral("0.00"));
    const bool percentage = Mode() == kPercentageTiers;
    Label_amount->setText(percentage ? QStringLiteral("提成比例：") : QStringLiteral("提成金额："));
    Label_unit->setText(percentage ? QStringLiteral("%") : QStringLiteral("元"));
    Panel1->show();
    AdvEdit2->setFocus();
}

// Edits the table's current row; with no rows there is nothing to change and the panel stays
// closed.
void TF_ygtc::ChangeTier()
{
    TClientDataSet& tiers = ModeTiers();
    if (tiers.IsEmpty()) return;
    AddTier();
    // Has to follow AddTier, which sets the flag to false; set earlier, it would be lost and
    // SaveTier would append a second row.
    changing_ = true;
    AdvEdit2->setText(QString::fromStdString(tiers.FieldByName(QStringLiteral("Tc_SX")).AsMoney().toString(2)));
    AdvEdit3->setText(QString::fromStdString(tiers.FieldByName(QStringLiteral("Tc_XX")).AsMoney().toString(2)));
    AdvEdit4->setText(QString::fromStdString(tiers.FieldByName(QStringLiteral("Tc_JE")).AsMoney().toString(2)));
}

// Removes the row from the table in memory; the stored tiers stay as they are until Save.
void TF_ygtc::DeleteTier()
{
    TClientDataSet& tiers = ModeTiers();
    if (!tiers.IsEmpty()) tiers.Delete();
}

// Moves the panel's input into the current table. Equal bounds pass, so 100 to 100 is accepted,
// while 100 to 50 is refused and the panel stays open.
void TF_ygtc::SaveTier()
{
    // The bounds are compared as the amounts they are, fractions included.
    if (MoneyOf(AdvEdit3->text()) < MoneyOf(AdvEdit2->text())) {
        InfoBox(QStringLiteral("等级上限不能大于等级下限！"));
        AdvEdit2->setFocus();
        return;
    }
    // Guards against ModeTiers handing out the fixed-amount table in a mode that has no tiers.
    const int mode = Mode();
    if (mode != kPercentageTiers && mode != kFixedTiers) return;
    TClientDataSet& tiers = ModeTiers();
    // A change finds no row to edit if the table is empty by now; the input is then added as a new
    // tier.
    if (changing_ && !tiers.IsEmpty()) tiers.Edit();
    else tiers.Append();
    tiers.FieldByName(QStringLiteral("Tc_SX")).SetAsMoney(MoneyOf(AdvEdit2->text()));
    tiers.FieldByName(QStringLiteral("Tc_XX")).SetAsMoney(MoneyOf(AdvEdit3->text()));
    // The same kinds as those ShowEmployee passes to LoadTiers.
    tiers.FieldByName(QStringLiteral("Tc_zt")).SetAsInteger(mode == kPercentageTiers ? 0 : 1);
    tiers.FieldByName(QStringLiteral("Tc_JE")).SetAsMoney(MoneyOf(AdvEdit4->text()));
    // The wording is rebuilt on each save, so it matches the amounts stored beside it.
    tiers.FieldByName(QStringLiteral("Tc_bz"))
        .SetAsString(TierDescription(AdvEdit2->text(), AdvEdit3->text(), AdvEdit4->text(), mode == kPercentageTiers));
    tiers.Post();
    Panel1->hide();
    ModeGrid()->setFocus();
}

// Describes the employee and the chosen mode in one row, with zt carrying the mode number.
engine::Packet TF_ygtc::HeaderPacket() const
{
    TClientDataSet cds;
    cds.AddFieldDef(QStringLiteral("Personnel_id"), engine::FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("Personnel_Name"), engine::FieldType::String, 50);
    cds.AddFieldDef(QStringLiteral("zt"), engine::FieldType::Integer);
    cds.AddFieldDef(QStringLiteral("Personnel_Tc_Je"), engine::FieldType::Money);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName(QStringLiteral("Personnel_id")).SetAsString(Label_id->text());
    cds.FieldByName(QStringLiteral("Personnel_Name")).SetAsString(Label_name->text());
    cds.FieldByName(QStringLiteral("zt")).SetAsInteger(Mode());
    // The rate is taken from its box in profit mode; in the other modes a default amount is sent,
    // whatever the box still shows.
    cds.FieldByName(QStringLiteral("Personnel_Tc_Je")).SetAsMoney(Mode() == kProfitShare ? MoneyOf(AdvEdit1->text()) : engine::Money());
    cds.Post();
    return cds.data();
}

// Works on its own copy of the rows, so blanking a column here does not alter the table the grid
// is showing.
engine::Packet TF_ygtc::TierPacket() const
{
    engine::Packet tiers = (Mode() == kPercentageTiers ? CDS_Tc1 : CDS_Tc2).data();
    // Not checked for a missing field, because DefineTiers gives both tables a Tc_zt column.
    const int kind = tiers.fieldIndex("Tc_zt");
    for (engine::Row& row : tiers.rows) row[static_cast<std::size_t>(kind)] = engine::Value{}; // the server sets it
    return tiers;
}

// Header and tiers are built first and go in the same call, so the server receives the mode along
// with its rows. The dialog closes on success; otherwise it stays open and the edited tiers remain
// in memory.
void TF_ygtc::Save()
{
    const OleVariant header = OleVariant::ofPacket(HeaderPacket());
    const OleVariant tiers = OleVariant::ofPacket(TierPacket());
    if (CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_ygxx_tc(Client_Database, message, header, tiers);
        }))
        accept();
}

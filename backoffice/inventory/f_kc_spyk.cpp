/*
 * Lists the warehouse relocations stored in Stock_Yk and records new ones. The screen turns its
 * filters into one statement for its grid. Its dialog gathers source, target, handler and note and
 * sends them to the server as a single-row packet. The two meet in NewRelocation, which runs the
 * dialog modally and reloads the list after an accepted save. Inside the dialog, the two read-only
 * boxes are the link between ShowSourceStock, which fills them, and Save, which reads them back.
 */
#include "backoffice/inventory/f_kc_spyk.h"

#include "backoffice/documents/document_lines.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/posting/stock_document_packets.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TF_Kc_Spyk* F_Kc_Spyk = nullptr;
// Holds the dialog constructed last and goes back to null when that one is destroyed.
TF_Kc_SpykAdd* F_Kc_SpykAdd = nullptr;

namespace {

QComboBox* SpykCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumWidth(110);
    return combo;
}

QString SpykNumber(double value) { return QString::number(engine::roundMoney(value), 'g', 15); }

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The clerk box is named AdvComboBox3 because the screen gives the first two names to its
// warehouse boxes.
const TQueryFrameOptions& RelocationFrame()
{
    static const TQueryFrameOptions options{.formName = "F_Kc_Spyk", .caption = "商品移库", .tabs = {"商品移库"},
                                            .clerkCombo = "AdvComboBox3", .textLabel = "备注：", .textHint = "可以输入备注查询",
                                            .functionKeys = false, .viewButton = false, .status = "商品移库功能可以把某个仓库中的商品移到指定的仓库中。"};
    return options;
}

} // namespace

// "where 1 = 1" gives the optional conditions something to follow, whichever of them are present.
// The date order, with id settling equal times, puts the newest relocation last, and NewRelocation
// relies on that.
QString RelocationsSql(const TQueryFilters& f, const QString& from, const QString& to)
{
    return QStringLiteral("select * from Stock_Yk where 1 = 1") + DayRange(QStringLiteral("Date_Time"), f.from, f.to) +
           EqualsFilter(QStringLiteral("W_Name1"), from) + EqualsFilter(QStringLiteral("W_Name2"), to) +
           EqualsFilter(QStringLiteral("jbr"), f.clerk) + ContainsFilter({QStringLiteral("bz")}, f.text) +
           QStringLiteral(" order by Date_Time, id");
}

// The document key is made once per dialog, not once per save. Pressing save again after a failed
// call therefore sends the same key.
TF_Kc_SpykAdd::TF_Kc_SpykAdd(QWidget* parent) : QDialog(parent), docKey_(NewDocumentKey())
{
    F_Kc_SpykAdd = this;
    setObjectName(QStringLiteral("F_Kc_SpykAdd"));
    setWindowTitle(QStringLiteral("开始商品移库"));
    AdvComboBox1 = SpykCombo(this, "AdvComboBox1");
    AdvComboBox2 = SpykCombo(this, "AdvComboBox2");
    AdvComboBox3 = SpykCombo(this, "AdvComboBox3");
    for (QComboBox* combo : {AdvComboBox1, AdvComboBox2}) {
        combo->addItems(Ware_Name);
        // Adding items to an empty combo selects the first one. Resetting to -1 makes the clerk
        // choose, and the "< 0" checks in Save depend on it.
        combo->setCurrentIndex(-1);
    }
    // When Test_Net fails the list stays empty, no handler can be picked, and Save stops at its
    // handler check.
    if (Test_Net()) Load_Ygxx(AdvComboBox3, 0);
    AdvComboBox3->setCurrentIndex(-1);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit2 = new QLineEdit(QStringLiteral("0"), this);
    AdvEdit2->setObjectName(QStringLiteral("AdvEdit2"));
    AdvEdit2->setReadOnly(true);
    AdvEdit3 = new QLineEdit(QStringLiteral("0.00"), this);
    AdvEdit3->setObjectName(QStringLiteral("AdvEdit3"));
    AdvEdit3->setReadOnly(true);
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("移出仓库："), AdvComboBox1);
    form->addRow(QStringLiteral("移入仓库："), AdvComboBox2);
    form->addRow(QStringLiteral("经办人："), AdvComboBox3);
    form->addRow(QStringLiteral("备注信息："), AdvEdit1);
    form->addRow(QStringLiteral("库存数量："), AdvEdit2);
    form->addRow(QStringLiteral("库存总值："), AdvEdit3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({Button1, Button2}));
    // Connected after the combos are filled and reset, so building the dialog sends no stock
    // query.
    connect(AdvComboBox1, &QComboBox::currentIndexChanged, this, &TF_Kc_SpykAdd::ShowSourceStock);
    connect(Button1, &QPushButton::clicked, this, &TF_Kc_SpykAdd::Save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TF_Kc_SpykAdd::~TF_Kc_SpykAdd()
{
    // A dialog created later may have taken over the pointer, so it is cleared only while it still
    // names this one.
    if (F_Kc_SpykAdd == this) F_Kc_SpykAdd = nullptr;
}

// Sums quantity and quantity times Part_CB over the chosen warehouse: rows of 3 at 2.50 and 4 at
// 1.00 show 7 and 11.5. A sum over no rows would be null; coalesce turns it into 0, so a warehouse
// without stock shows zeros.
void TF_Kc_SpykAdd::ShowSourceStock()
{
    TClientDataSet stock;
    if (AdvComboBox1->currentIndex() < 0 ||
        !Select_SQL(QStringLiteral("select coalesce(sum(Part_SL), 0) as sl, coalesce(sum(Part_SL * Part_CB), 0) as je from Stock "
                                   "where W_Name = ") +
                        QuotedStr(AdvComboBox1->currentText()),
                    stock) ||
        stock.IsEmpty())
        return;
    AdvEdit2->setText(SpykNumber(stock.FieldByName(QStringLiteral("sl")).AsFloat()));
    AdvEdit3->setText(SpykNumber(stock.FieldByName(QStringLiteral("je")).AsFloat()));
}

// The server records the stock it moved, as it stood at the moment of the move; the figures shown here
// travel only as what the clerk saw.
void TF_Kc_SpykAdd::Save()
{
    // All conditions are worked out up front, but the first failing one in table order is reported
    // and gets the focus. The order matters: two unselected warehouses also have equal (empty)
    // texts, and the emptiness checks must answer before the "same warehouse" one.
    const std::pair<bool, std::pair<const char*, QWidget*>> checks[] = {
        {AdvComboBox1->currentIndex() < 0, {"移出仓库不能为空！", AdvComboBox1}},
        {AdvComboBox2->currentIndex() < 0, {"移入仓库不能为空！", AdvComboBox2}},
        {AdvComboBox3->currentIndex() < 0, {"经办人不能为空！", AdvComboBox3}},
        {AdvComboBox1->currentText() == AdvComboBox2->currentText(), {"移出仓库和移入仓库不能相同！", AdvComboBox2}},
    };
    for (const auto& [failed, check] : checks) {
        if (!failed) continue;
        InfoBox(QString::fromUtf8(check.first));
        check.second->setFocus();
        return;
    }
    engine::Packet packet;
    packet.fields = engine::posting::relocationFields();
    const auto text = [](const QString& s) { return engine::Value(s.toStdString()); };
    // Values are matched to relocationFields() by position: source, target, handler, note,
    // operator, quantity, value, document key. A change to that field list needs the same change
    // here.
    packet.rows.push_back({text(AdvComboBox1->currentText()), text(AdvComboBox2->currentText()), text(AdvComboBox3->currentText()),
                           text(AdvEdit1->text()), text(U_Name), engine::Money::fromDouble(AdvEdit2->text().toDouble()),
                           engine::Money::fromDouble(AdvEdit3->text().toDouble()), text(docKey_)});
    const OleVariant data = OleVariant::ofPacket(std::move(packet));
    // The dialog closes only when the call succeeds. Otherwise it stays open with everything the
    // clerk entered.
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return server.Update_Stock_Yk(Client_Database, message, data); }))
        accept();
}

TF_Kc_Spyk::TF_Kc_Spyk() : TQueryScreen(F_Kc_Spyk, this, RelocationFrame())
{
    DateTimePicker1->setDate(QDate::currentDate());
    AdvComboBox1 = SpykCombo(this, "AdvComboBox1");
    AdvComboBox2 = SpykCombo(this, "AdvComboBox2");
    // Entry 0 stands for all warehouses and the real names start at 1, which is what QueryTab
    // tests for. The change handler is attached last, so filling the boxes does not set it off.
    for (QComboBox* combo : {AdvComboBox1, AdvComboBox2}) {
        combo->addItem(QStringLiteral("所有仓库"));
        combo->addItems(Ware_Name);
        combo->setCurrentIndex(0);
        QueryOnChange(combo);
    }
    AddFilter(QStringLiteral("移出仓库："), AdvComboBox1);
    AddFilter(QStringLiteral("移入仓库："), AdvComboBox2);
    // The handlers of the operator's branch when the employees are kept per branch (Setup_ygxx).
    {
        // Clearing and refilling would emit a change signal at several steps; they are held back
        // until this block ends.
        const QSignalBlocker quiet(ClerkCombo);
        ClerkCombo->clear();
        if (Test_Net()) Load_Ygxx(ClerkCombo, 0);
        // Inserted after the load, so it takes position 0 and is there even when no employees
        // could be loaded.
        ClerkCombo->insertItem(0, QStringLiteral("所有经办人"));
        ClerkCombo->setCurrentIndex(0);
    }
    MoveButton = AddToolButton(QStringLiteral("商品移库"), "MoveButton");
    MoveButton->setToolTip(QStringLiteral("快捷键是：F3"));
    connect(MoveButton, &QPushButton::clicked, this, &TF_Kc_Spyk::NewRelocation);
    DBGridEh1 = NewGrid(Page(0), "DBGridEh1", &CDS_Yk,
                        {{"Date_Time", "移库时间"}, {"W_Name1", "移出仓库"}, {"W_Name2", "移入仓库"}, {"Kcsl", "库存总数"},
                         {"Kcje", "仓库总值"}, {"jbr", "经办人"}, {"bz", "备注"}, {"U_Name", "操作员"}});
    QMenu* menu = GridMenu(DBGridEh1);
    connect(menu->addAction(QStringLiteral("商品移库")), &QAction::triggered, this, &TF_Kc_Spyk::NewRelocation);
    connect(menu->addAction(QStringLiteral("导    出")), &QAction::triggered, this, &TQueryScreen::ExportList);
    connect(menu->addAction(QStringLiteral("打    印")), &QAction::triggered, this, &TQueryScreen::PrintList);
    SetDBGrid(this);
}

TF_Kc_Spyk::~TF_Kc_Spyk() = default;

// The index decides, not the text: at 0 an empty string is passed and that warehouse condition
// falls away.
void TF_Kc_Spyk::QueryTab(int)
{
    const TQueryFilters f = Filters();
    Load(RelocationsSql(f, AdvComboBox1->currentIndex() > 0 ? AdvComboBox1->currentText() : QString(),
                        AdvComboBox2->currentIndex() > 0 ? AdvComboBox2->currentText() : QString()),
         CDS_Yk);
}

// A cancelled dialog leaves the list and its current row alone. The reload keeps the filters as
// set, so the cursor lands on the latest relocation that matches them, which need not be the one
// just saved.
void TF_Kc_Spyk::NewRelocation()
{
    TF_Kc_SpykAdd dialog(this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    Query();
    CDS_Yk.Last();
}

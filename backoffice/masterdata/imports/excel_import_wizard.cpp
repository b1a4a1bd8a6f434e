/*
 * Imports customers or products from an Excel sheet, one record per row. OpenWorkbook matches the
 * titles in row 1 to the kind's fields, and the user may correct the choices. Import then reads
 * the rows from 2 on, has RowPacket turn each into a one-row packet, sends the packets through
 * StoreRows and logs every outcome. The two derived wizards supply the fields, the packet and the
 * server call. A field's position in the kind's list is also the index its packet function reads,
 * so the two must change together.
 */
#include "backoffice/masterdata/imports/excel_import_wizard.h"

#include "backoffice/masterdata/products/f_part.h"
#include "backoffice/masterdata/partners/f_set_customer.h"

#include "common/core/public_globals.h"
#include "common/excel/excel_workbook.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>
#include <stdexcept>

TF_InputCustomer* F_InputCustomer = nullptr;
TF_M_Input_new* F_M_Input_new = nullptr;

namespace {

constexpr int kMaxHeaderColumns = 50;
// Upper limit of the row loop; a blank key cell ends it earlier.
constexpr int kLastRow = 65535;

using engine::FieldType;

// A one-row packet built field by field.
class PacketRow {
public:
    void add(const char* name, FieldType type, engine::Value value, int size = 0)
    {
        // Fields and values are appended in step, so value n belongs to field n. A String without
        // a size is declared with 50, which also covers null(); other types keep the size they
        // were given.
        packet_.fields.push_back({name, type, type == FieldType::String && size == 0 ? 50 : size});
        row_.push_back(std::move(value));
    }
    // The size is only declared with the field: longer text is not cut here.
    void text(const char* name, const QString& value, int size = 50) { add(name, FieldType::String, value.toStdString(), size); }
    void money(const char* name, double value) { add(name, FieldType::Money, engine::Money::fromDouble(value)); }
    void integer(const char* name, long long value) { add(name, FieldType::Integer, static_cast<std::int64_t>(value)); }
    void flag(const char* name, bool value) { add(name, FieldType::Boolean, value); }
    void null(const char* name, FieldType type) { add(name, type, std::monostate{}); }
    engine::Packet take()
    {
        // Assigned rather than appended, so the packet holds exactly one row.
        packet_.rows = {row_};
        return packet_;
    }

private:
    engine::Packet packet_;
    engine::Row row_;
};

// How often a long import lets the window paint and answer.
constexpr int kResponsiveMs = 50;

double NumberOrZero(const QString& text)
{
    double value = 0;
    // "12.5" gives 12.5, while a blank cell, "abc" or "inf" gives 0, so a bad number does not fail
    // the row.
    return CellNumber(text, value) ? value : 0;
}

} // namespace

// Makes one server call and turns its failure into text for the log. True only when the call
// returns 0; otherwise reason is filled, also when a std::exception was thrown.
bool StoreLogged(QString& reason, bool bare, const TImportServerCall& call)
{
    try {
        // Held over both the connection test and the call, so no other holder of the lock can use
        // the connection in between.
        std::lock_guard lock(ServerLock());
        if (!Test_Net()) throw std::runtime_error("连接服务器失败！");
        QString message;
        if (call(*Server, message) == 0) return true;
        reason = bare ? message : QStringLiteral("服务器返回错误！") + message;
    } catch (const std::exception& e) {
        // Failures raised on this side, a lost connection included, carry a different prefix from
        // those the server reports. With bare, both prefixes are left out.
        reason = (bare ? QString() : QStringLiteral("本地提示：") + QChar(13)) + QString::fromStdString(e.what());
    }
    return false;
}

QStringList ImportHeaderList(const ExcelWorkbook& book, int maxColumns)
{
    // The entry for "none" takes index 0, so that every other index equals its sheet column:
    // headers[1] is column 1.
    QStringList headers{QStringLiteral("无")};
    for (int column = 1; column <= maxColumns; ++column) {
        const QString title = book.cell(1, column);
        // The first blank title ends the list. With titles A, B, blank, D only A and B can be
        // chosen.
        if (title.isEmpty()) break;
        headers << title;
    }
    return headers;
}

std::vector<int> ProposedMapping(const QStringList& fields, const QStringList& headers)
{
    std::vector<int> mapping;
    for (const QString& field : fields) {
        // Starts at 1 to skip the "none" entry. The match is exact, and of two equal titles the
        // left one wins. For headers {无, 名称, 编号} the field 编号 gives 2 and an unknown field 0.
        const int at = headers.indexOf(field, 1);
        mapping.push_back(at > 0 ? at : 0);
    }
    return mapping;
}

bool CellNumber(const QString& text, double& value)
{
    bool ok = false;
    // Surrounding blanks are accepted, but group separators are not: "1,234" is no number here. On
    // failure the caller's value stays untouched.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// The indexes into c follow the field list in the TF_InputCustomer constructor. value() yields an
// empty string for an index beyond the end.
engine::Packet CustomerImportPacket(const QStringList& c, const QString& user)
{
    // The opening amount fills both C_Money and Customer_Qcje, so the two start out equal.
    const double opening = NumberOrZero(c.value(7));
    PacketRow r;
    r.text("C_ID", c.value(0).trimmed());
    r.text("C_Name", c.value(1), 200);
    r.text("C_NameShort", QString(), 200);
    r.text("C_Type", QString(), 100);
    r.text("C_Linkman", c.value(3));
    r.text("C_Tel", c.value(4));
    r.text("C_Address", c.value(5), 200);
    r.text("C_ZT", QString());
    r.flag("C_Stop", false);
    r.money("C_Money", opening);
    r.text("C_Birthday", QString());
    r.text("C_BZ", c.value(6), 250);
    r.text("CarNO", QString(), 200);
    r.money("Customer_Qcje", opening);
    r.money("xszk", 1);
    r.text("C_Personnel_Name", c.value(8), 100);
    r.flag("mr", false);
    r.integer("mrsj", 0);
    r.text("U_Name", user);
    r.text("NoteName", c.value(2).trimmed());
    return r.take();
}

// The indexes into c follow the field list in the TF_M_Input_new constructor, from 0 for the
// product code to 23 for the auxiliary barcode.
engine::Packet ProductImportPacket(const QStringList& c, bool classMapped, const QString& warehouse, const QString& chainId,
                                   const QString& user)
{
    const QString unit = c.value(2), auxiliary = c.value(21), ratioText = c.value(22);
    double ratio = 0;
    const bool ratioIsNumber = CellNumber(ratioText, ratio);
    PacketRow r;
    r.text("P_ID", c.value(0).trimmed());
    r.text("P_Name", c.value(1).trimmed(), 200);
    r.null("P_NameShort", FieldType::String);
    r.text("P_Unit", unit);
    r.text("P_A_Unit", auxiliary);
    r.integer("Unit_Connec", ratioIsNumber ? static_cast<long long>(ratio) : 0);
    // The relation text only means something for a product that has an auxiliary unit.
    r.text("Unit_Connec_BZ", !unit.isEmpty() && !auxiliary.isEmpty()
                                 ? QStringLiteral("1") + auxiliary + QStringLiteral("=") + (ratioIsNumber ? ratioText.trimmed() : QString()) + unit
                                 : QString(), 100);
    r.text("P_Type", c.value(4));
    // classMapped tells whether the type column was chosen at all, not whether this row has a
    // type. If it was, splx carries the cell and this field stays empty; if not, this field gets
    // the fixed code and splx is empty.
    r.text("P_Specifications", classMapped ? QString() : QStringLiteral("00000001"));
    r.text("P_Brand", c.value(5));
    r.text("P_Address", c.value(17), 200);
    // Only a blank cell takes the default costing method; any other text is passed on trimmed and
    // unchecked.
    r.text("P_Costing", c.value(7).trimmed().isEmpty() ? QStringLiteral("加权平均法") : c.value(7).trimmed());
    r.integer("P_Useful_Life", 0);
    r.text("P_Tm", c.value(6));
    r.text("P_Tm1", c.value(23));
    const char* const prices[] = {"P_PurchasePrice1", "P_PurchasePrice2", "P_PurchasePrice3", "P_TradePrice1", "P_TradePrice2",
                                  "P_TradePrice3",    "P_RetailPrice",    "P_MinimumPrice",   "P_Member_Price"};
    // The names stand in the order of fields 8 to 16: i = 0 reads cell 8 into P_PurchasePrice1, i
    // = 6 reads cell 14 into P_RetailPrice, and i = 8 reads cell 16 into P_Member_Price.
    for (int i = 0; i < 9; ++i) r.money(prices[i], NumberOrZero(c.value(8 + i)));
    r.money("Lately_PurchasePrice", 0);
    r.integer("P_StockUp", 0);
    r.integer("P_StockDown", 0);
    r.text("P_BZ", c.value(18), 250);
    r.flag("P_StopUse", false);
    r.integer("Tc", 0);
    r.money("Tc_Money", 0);
    r.integer("Kc_SP", 0);
    r.text("hjwz", QString());
    r.flag("Tclb", false);
    r.text("W_Name", warehouse);
    r.add("Part_SL", FieldType::Float, NumberOrZero(c.value(19)));
    r.money("Part_Cb", NumberOrZero(c.value(20)));
    r.text("Useful_Life", QString());
    r.text("Chain_ID", chainId);
    r.text("u_name", user);
    r.integer("P_Useful_Life_zt", 0);
    r.text("P_Useful_Life_bz", QStringLiteral("无"));
    r.money("P_A_RetailPrice", 0);
    r.money("P_A_Member_Price", 0);
    r.money("P_A_Purchase_Price", 0);
    // These three are sent as null, not as 0.
    r.null("TM_sl", FieldType::Integer);
    r.null("P_jf", FieldType::Float);
    r.null("P_jf_zt", FieldType::Integer);
    r.text("splx", classMapped ? c.value(3).trimmed() : QString());
    return r.take();
}

// --- the wizard ----------------------------------------------------------------------------------

TExcelImportWizard::TExcelImportWizard(const TKind& kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    setWindowTitle(kind.caption);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");

    auto* first = new QWidget(PageControl1);
    Edit1 = new QLineEdit(first);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    Button3 = NewButton(first, QStringLiteral("..."), "Button3");
    // Table row i stands for kind.fields[i]; OpenWorkbook and Mapping find the combo boxes by that
    // row.
    StringGrid1 = new QTableWidget(int(kind.fields.size()), 2, first);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("数据库中的字段"), QStringLiteral("Excel中的字段")});
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid1->verticalHeader()->hide();
    for (int i = 0; i < kind.fields.size(); ++i) {
        auto* caption = new QTableWidgetItem(kind.fields[i]);
        // Enabled only, so the database field names can be neither selected nor edited.
        caption->setFlags(Qt::ItemIsEnabled);
        StringGrid1->setItem(i, 0, caption);
        auto* choice = new QComboBox(StringGrid1);
        // The object names count from 1, the table rows from 0.
        choice->setObjectName(QStringLiteral("Mapping%1").arg(i + 1));
        StringGrid1->setCellWidget(i, 1, choice);
        connect(choice, &QComboBox::currentIndexChanged, this, &TExcelImportWizard::MappingChanged);
    }
    Label3 = new QLabel(QStringLiteral("存放仓库："), first);
    AdvComboBox1 = new QComboBox(first);
    AdvComboBox1->setObjectName("AdvComboBox1");
    AdvComboBox1->addItems(Ware_Name);
    // addItems() selects the first warehouse by itself. Clearing the selection makes the user
    // choose, which Import checks.
    AdvComboBox1->setCurrentIndex(-1);
    // The hidden state doubles as data: Warehouse() and Import read it as "no warehouse needed".
    Label3->hide();
    AdvComboBox1->hide();
    Button1 = NewButton(first, QStringLiteral("导入"), "Button1");
    Button2 = NewButton(first, QStringLiteral("退出"), "Button2");

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("请选择文件："), first));
    fileRow->addWidget(Edit1, 1);
    fileRow->addWidget(Button3);
    auto* wareRow = new QHBoxLayout;
    wareRow->addWidget(Label3);
    wareRow->addWidget(AdvComboBox1, 1);
    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->addWidget(new QLabel(QStringLiteral("第一步：选择要导入的Excel文件"), first));
    firstLayout->addLayout(fileRow);
    firstLayout->addWidget(new QLabel(QStringLiteral("第二步：选择Excel文件中的字段与数据库中对应的字段"), first));
    firstLayout->addWidget(StringGrid1, 1);
    firstLayout->addLayout(wareRow);
    firstLayout->addLayout(ButtonRow({Button1, Button2}));

    auto* second = new QWidget(PageControl1);
    Memo1 = new QPlainTextEdit(second);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Button4 = NewButton(second, QStringLiteral("完成"), "Button4");
    auto* secondLayout = new QVBoxLayout(second);
    secondLayout->addWidget(new QLabel(QStringLiteral("第三步：导入完成"), second));
    secondLayout->addWidget(new QLabel(QStringLiteral("导入信息"), second));
    secondLayout->addWidget(Memo1, 1);
    secondLayout->addLayout(ButtonRow({Button4}));
    // The order gives the page numbers: 0 is the choice of file and fields, 1 the log that Import
    // turns to.
    PageControl1->addWidget(first);
    PageControl1->addWidget(second);
    (new QVBoxLayout(this))->addWidget(PageControl1);
    resize(520, 560);

    connect(Button3, &QPushButton::clicked, this, &TExcelImportWizard::Browse);
    connect(Button1, &QPushButton::clicked, this, &TExcelImportWizard::Import);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, &QDialog::accept);
    new TKeyMap(this);
}

TExcelImportWizard::~TExcelImportWizard() = default;

QString AskWorkbookFile(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("*.xls;*.xlsx (*.xls *.xlsx)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

void TExcelImportWizard::Browse()
{
    const QString path = AskWorkbookFile(this);
    // A cancelled file dialog returns an empty path, and the open workbook and its mapping stay as
    // they were.
    if (!path.isEmpty()) OpenWorkbook(path);
}

bool TExcelImportWizard::OpenWorkbook(const QString& path)
{
    Edit1->setText(path);
    // Opened in a local first: book_ takes over the workbook only once it could be read.
    auto book = std::make_unique<ExcelWorkbook>();
    if (!book->open(path)) {
        Button1->setEnabled(false);
        ErrorBox(QStringLiteral("打开EXCEL失败,错误信息:") + book->errorString(), QStringLiteral("系统提示"));
        book_.reset();
        return false;
    }
    book_ = std::move(book);
    headers_ = ImportHeaderList(*book_, kMaxHeaderColumns);
    const std::vector<int> proposed = ProposedMapping(kind_.fields, headers_);
    for (int i = 0; i < kind_.fields.size(); ++i) {
        auto* choice = static_cast<QComboBox*>(StringGrid1->cellWidget(i, 1));
        // Refilling a combo box changes its index several times. Without the blocker
        // MappingChanged would run while other rows still hold choices from the previous workbook;
        // it is called once after the loop instead.
        const QSignalBlocker quiet(choice);
        choice->clear();
        choice->addItems(headers_);
        // A field without a match is left blank instead of showing "none". Mapping() reads both as
        // 0.
        choice->setCurrentIndex(proposed[std::size_t(i)] > 0 ? proposed[std::size_t(i)] : -1);
    }
    MappingChanged();
    return true;
}

std::vector<int> TExcelImportWizard::Mapping() const
{
    // One sheet column per field, in field order. The index of a choice is the column itself, so 3
    // means column 3, and both -1 and 0 become 0 for "not mapped".
    std::vector<int> mapping;
    for (int i = 0; i < kind_.fields.size(); ++i)
        mapping.push_back(std::max(0, static_cast<QComboBox*>(StringGrid1->cellWidget(i, 1))->currentIndex()));
    return mapping;
}

void TExcelImportWizard::MappingChanged()
{
    // A negative index marks a kind without a warehouse. For products it is 19, the stock
    // quantity: mapping that field brings up the warehouse choice.
    if (kind_.warehouseField < 0) return;
    const bool shown = Mapping()[std::size_t(kind_.warehouseField)] > 0;
    Label3->setVisible(shown);
    AdvComboBox1->setVisible(shown);
}

QString TExcelImportWizard::Warehouse() const
{
    // isHidden() tells whether the box itself was hidden, whereas isVisible() would also be false
    // while the dialog or its page is not on screen.
    return AdvComboBox1->isHidden() ? QString() : AdvComboBox1->currentText();
}

QStringList TExcelImportWizard::RowCells(int row, const std::vector<int>& mapping) const
{
    QStringList cells;
    // An unmapped field still adds an empty cell, so the positions hold: mapping {3, 0, 1} gives
    // column 3, an empty string and column 1.
    for (int column : mapping) cells << (column > 0 ? book_->cell(row, column) : QString());
    return cells;
}

void TExcelImportWizard::Import()
{
    const std::vector<int> mapping = Mapping();
    // Field 0 is the key in both kinds. Without it no row could be recognised and the loop would
    // have no end mark.
    if (!book_ || mapping[0] == 0) {
        InfoBox(kind_.keyMissing);
        return;
    }
    if (!AdvComboBox1->isHidden() && AdvComboBox1->currentText().isEmpty()) {
        InfoBox(QStringLiteral("导入的商品有库存数量，请选择存放仓库！"));
        AdvComboBox1->setFocus();
        return;
    }
    TCursorGuard hourglass;
    // Set before the first processEvents(), because from then on Esc and the close box can arrive
    // in the middle of the loop; reject() ignores them while this is true.
    importing_ = true;
    // Disabled for the same reason: a click handled inside the loop could start a second import,
    // or replace the workbook or the mapping being read.
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, Button2, Button3, StringGrid1}) w->setEnabled(false);
    Memo1->clear();
    Memo1->appendPlainText(QStringLiteral("开始导入数据"));
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    int stored = 0, failed = 0;
    // Rows read but not yet logged, in order; those whose packet was made wait for StoreRows.
    struct TPendingRow {
        QString name;
        bool packed = false;
        QString reason;
    };
    std::vector<TPendingRow> pending;
    std::vector<engine::Packet> packets;
    // Sends the packets and logs all pending rows in sheet order. Outcomes go only to packed rows:
    // if A and C were packed and B failed, outcomes[0] belongs to A, B shows its own reason, and
    // outcomes[1] belongs to C.
    auto storePending = [&] {
        const std::vector<TImportOutcome> outcomes = packets.empty() ? std::vector<TImportOutcome>() : StoreRows(packets);
        std::size_t next = 0;
        for (const TPendingRow& row : pending) {
            TImportOutcome outcome{false, row.reason};
            // If fewer outcomes than packets come back, the remaining rows are logged as failed
            // rather than left out.
            if (row.packed) outcome = next < outcomes.size() ? outcomes[next++] : TImportOutcome{false, QStringLiteral("服务器没有返回该行的结果")};
            if (outcome.stored) {
                ++stored;
                Memo1->appendPlainText(kind_.logNoun + row.name + QStringLiteral("成功"));
            } else {
                ++failed;
                Memo1->appendPlainText(kind_.logNoun + row.name + QStringLiteral("失败，失败原因：") + outcome.reason);
            }
        }
        pending.clear();
        packets.clear();
    };
    // Row 1 holds the titles.
    for (int row = 2; row <= kLastRow; ++row) {
        const QStringList cells = RowCells(row, mapping);
        // The first row with a blank key ends the import, even if filled rows follow it.
        if (cells[0].trimmed().isEmpty()) break;
        TPendingRow entry;
        entry.name = cells.value(kind_.nameField);
        // An exception while building a packet fails this row only. packed is set after the push,
        // so it is true only for a row whose packet is in the list.
        try {
            packets.push_back(RowPacket(cells));
            entry.packed = true;
        } catch (const std::exception& e) {
            entry.reason = (kind_.bareReasons ? QString() : QStringLiteral("本地提示：") + QChar(13)) + QString::fromStdString(e.what());
        }
        pending.push_back(std::move(entry));
        // The window answers every 50 ms, and after each call that stored many rows at once.
        bool answer = false;
        // Rows that could not be packed count too, so they also wait for the batch and keep their
        // place in the log. With one row per call this runs after every row, and only the timer
        // decides when events are handled.
        if (static_cast<int>(pending.size()) >= RowsPerCall()) {
            storePending();
            answer = RowsPerCall() > 1;
        }
        if (answer || sinceEvents.elapsed() >= kResponsiveMs) {
            QCoreApplication::processEvents();
            // Restarted after the events, so that the time they took does not count towards the
            // next interval.
            sinceEvents.restart();
        }
    }
    // Stores the last, partly filled batch; with nothing pending it does nothing.
    storePending();
    // %1 takes the stored rows and %2 the failed ones. The product kind has an empty summary and
    // gets no such line.
    if (!kind_.summary.isEmpty()) Memo1->appendPlainText(kind_.summary.arg(stored).arg(failed));
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, Button2, Button3, StringGrid1}) w->setEnabled(true);
    importing_ = false;
    PageControl1->setCurrentIndex(1);
}

std::vector<TImportOutcome> TExcelImportWizard::StoreRows(const std::vector<engine::Packet>& packets)
{
    // One server call per packet and one outcome for each, in the same order, which is what
    // storePending relies on. A failed row does not stop the ones after it.
    std::vector<TImportOutcome> outcomes;
    for (const engine::Packet& packet : packets) {
        TImportOutcome outcome;
        // StoreLogged takes the server lock anew for each packet, so other users of the connection
        // can get in between two rows.
        outcome.stored = StoreLogged(outcome.reason, kind_.bareReasons,
                                     [&](TServerMethods1Client& server, QString& msg) { return StoreRow(server, msg, packet); });
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

void TExcelImportWizard::reject()
{
    // Esc or the close box while the rows are being stored waits for the import to end.
    if (!importing_) QDialog::reject();
}

// --- customers -----------------------------------------------------------------------------------

TF_InputCustomer::TF_InputCustomer(QWidget* parent)
    : TExcelImportWizard({QStringLiteral("导入客户信息"),
                          {QStringLiteral("客户编号"), QStringLiteral("客户名称"), QStringLiteral("客户类型"), QStringLiteral("联系人"),
                           QStringLiteral("联系电话"), QStringLiteral("联系地址"), QStringLiteral("备注"), QStringLiteral("期初金额"),
                           QStringLiteral("业务员")},
                          QStringLiteral("请选客户编号对应字段！"), QStringLiteral("导入客户："), 1,
                          QStringLiteral("导入客户完成；导入成功%1个，导入失败%2个"), -1, false},
                         parent)
{
    // The global points to the wizard created last.
    F_InputCustomer = this;
    setObjectName("F_InputCustomer");
}

TF_InputCustomer::~TF_InputCustomer()
{
    // Cleared only by the wizard it points to: when an older one is destroyed after a newer one
    // was made, the pointer to the newer one survives.
    if (F_InputCustomer == this) F_InputCustomer = nullptr;
}

engine::Packet TF_InputCustomer::RowPacket(const QStringList& cells) { return CustomerImportPacket(cells, U_Name); }

int TF_InputCustomer::StoreRow(TServerMethods1Client& server, QString& message, const engine::Packet& packet)
{
    // Runs inside StoreLogged, so under the server lock; a result of 0 counts as stored.
    return server.Update_Khxx(Client_Database, message, engine::Variant::ofPacket(packet), 0);
}

// --- products ------------------------------------------------------------------------------------

TF_M_Input_new::TF_M_Input_new(QWidget* parent)
    : TExcelImportWizard({QStringLiteral("导入商品信息"),
                          {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("商品类型"),
                           QStringLiteral("规格"), QStringLiteral("型号"), QStringLiteral("条码"), QStringLiteral("成本模式"),
                           QStringLiteral("计划进价1"), QStringLiteral("计划进价2"), QStringLiteral("计划进价3"),
                           QStringLiteral("批发价格1"), QStringLiteral("批发价格2"), QStringLiteral("批发价格3"),
                           QStringLiteral("零售价格"), QStringLiteral("最低售价"), QStringLiteral("会员售价"), QStringLiteral("产地"),
                           QStringLiteral("备注"), QStringLiteral("库存数量"), QStringLiteral("成本均价"), QStringLiteral("辅助单位"),
                           QStringLiteral("单位关系"), QStringLiteral("辅助条码")},
                          QStringLiteral("请选商品编码对应字段！"), QStringLiteral("导入商品："), 1, QString(), 19, false},
                         parent)
{
    F_M_Input_new = this;
    setObjectName("F_M_Input_new");
}

TF_M_Input_new::~TF_M_Input_new()
{
    if (F_M_Input_new == this) F_M_Input_new = nullptr;
}

engine::Packet TF_M_Input_new::RowPacket(const QStringList& cells)
{
    // Index 3 is the product type. The mapping table is disabled during the import, so every row
    // gets the same answer.
    return ProductImportPacket(cells, Mapping()[3] > 0, Warehouse(), Chain_ID, U_Name);
}

int TF_M_Input_new::StoreRow(TServerMethods1Client& server, QString& message, const engine::Packet& packet)
{
    return server.Update_Spxx(Client_Database, message, engine::Variant::ofPacket(packet), 0);
}

// Fills the hooks through which the customer and product screens open these wizards, so it has to
// run before either of them is used for an import.
void InstallImportScreens()
{
    NewCustomerImportDialog = [](QWidget* parent) -> QDialog* { return new TF_InputCustomer(parent); };
    TF_Part::ImportScreen = [](TF_Part& list) {
        // Lives on the stack, so the wizard and its workbook are gone, and F_M_Input_new is
        // cleared, when the hook returns.
        TF_M_Input_new wizard(&list);
        ShowModal(wizard);
        // The list is queried again however the wizard was closed, because the result of ShowModal
        // is not looked at.
        list.Query(); // the imported products appear at once
        return true;
    };
}

/*
 * Decides on stored transfers: the left grid lists the pending ones from CDS_Dsh, the right one
 * the lines of the chosen transfer in CDS_Sh. TakeTransfer fills the labels, Dbd_ID, the note, the
 * lines and a new document key; ChangeLine and DeleteLine work on that local copy alone. Save runs
 * the checks and opens TF_Kc_ChangeShTs, whose answer leads to Pass, which posts lines and header,
 * or to Reject, which sends only the id and the reason. StartOver then reloads the list and
 * empties the sheet.
 */
#include "backoffice/inventory/f_kc_changesh.h"

#include "backoffice/core/rights.h"
#include "backoffice/documents/document_lines.h"
#include "backoffice/inventory/transfer_sql.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"
#include "common/print/print_records.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/posting/stock_document_packets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QLocale>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

TF_Kc_ChangeSh* F_Kc_ChangeSh = nullptr;

namespace {

constexpr int kAuditModule = 4; // U_Kc
constexpr int kAuditChangeRight = 20;
// Serves as the window's object name and as the section in the settings file, so changing it loses
// the remembered handler and print tick.
const char* const kAuditForm = "F_Kc_ChangeSh";

QString AuditSettings() { return ProgramFile(QStringLiteral("SysSetup.ini")); }
engine::Value AuditText(const QString& text) { return engine::Value(text.toStdString()); }

QLabel* AuditLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Keeps room for the names while the label is still empty.
    label->setMinimumWidth(90);
    return label;
}

} // namespace

TF_Kc_ChangeShTs::TF_Kc_ChangeShTs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Kc_ChangeShTs"));
    setWindowTitle(QStringLiteral("调拨审核提示"));
    Label_info = AuditLabel(this, "Label_info");
    RadioButton1 = new QRadioButton(QStringLiteral("审核通过"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("审核不通过"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消(Esc)"), "Button2");
    auto* info = new QGroupBox(QStringLiteral("单据信息"), this);
    info->setObjectName(QStringLiteral("GroupBox1"));
    (new QVBoxLayout(info))->addWidget(Label_info);
    Label_info->setParent(info);
    auto* choice = new QGroupBox(QStringLiteral("保存提示"), this);
    choice->setObjectName(QStringLiteral("GroupBox2"));
    auto* choices = new QVBoxLayout(choice);
    // Qt makes radio buttons exclusive among children of the same parent, so both must belong to
    // choice.
    for (QWidget* w : {static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2), static_cast<QWidget*>(AdvEdit1)})
        w->setParent(choice);
    choices->addWidget(RadioButton1);
    choices->addWidget(new QLabel(QStringLiteral("审核通过后商品数量调入收货仓库，发货仓库减少，单据不能再修改。"), choice));
    choices->addWidget(RadioButton2);
    choices->addWidget(new QLabel(QStringLiteral("审核不通过的调拨单退回发货仓库修改。"), choice));
    auto* reason = new QHBoxLayout;
    reason->addWidget(new QLabel(QStringLiteral("不通过原因："), choice));
    reason->addWidget(AdvEdit1, 1);
    choices->addLayout(reason);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(choice);
    layout->addLayout(ButtonRow({Button1, Button2}));
    RadioButton1->setChecked(true);
    // Disabled by hand, because RadioButton2 starts unchecked and sends no toggled signal until
    // the auditor first picks it.
    AdvEdit1->setEnabled(false);
    connect(RadioButton2, &QRadioButton::toggled, AdvEdit1, &QWidget::setEnabled);
    // Passing and sending back both close with accept; the caller reads RadioButton2 and AdvEdit1
    // to tell them apart.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(AdvEdit1, Button1);
}

TF_Kc_ChangeShTs::~TF_Kc_ChangeShTs() = default;

TF_Kc_ChangeSh::TF_Kc_ChangeSh() : TTabScreen(F_Kc_ChangeSh, this)
{
    setObjectName(QString::fromLatin1(kAuditForm));
    setWindowTitle(QStringLiteral("调拨审核"));
    auto* pendingCaption = new QLabel(QStringLiteral("以下是所有未审核单据，右击鼠标选中或刷新单据"), this);
    DBGridEh2 = new TDBGridEh(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->AddColumn("Date_Time", QStringLiteral("调拔日期"), 130).SetFooter(TFooterKind::Count);
    DBGridEh2->AddColumn("W_Name", QStringLiteral("调出仓库"), 80);
    DBGridEh2->AddColumn("W_Name1", QStringLiteral("调入仓库"), 80);
    DBGridEh2->SetDataSet(&CDS_Dsh);
    auto* pendingMenu = new QMenu(DBGridEh2);
    pendingMenu->addAction(QStringLiteral("选中"), this, &TF_Kc_ChangeSh::TakeTransfer);
    pendingMenu->addAction(QStringLiteral("刷新"), this, &TF_Kc_ChangeSh::LoadPending);
    DBGridEh2->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in viewport coordinates, so it is mapped from the
    // viewport; mapped from the grid itself, the menu would be off by the size of the headers.
    connect(DBGridEh2, &QWidget::customContextMenuRequested, pendingMenu,
            [this, pendingMenu](const QPoint& at) { pendingMenu->popup(DBGridEh2->viewport()->mapToGlobal(at)); });
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TF_Kc_ChangeSh::TakeTransfer);

    DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    // Pass posts the transfer under this date, so changing it needs a right of its own.
    DateTimePicker1->setEnabled(HasRight(kAuditModule, 15));
    Label_fhck = AuditLabel(this, "Label_fhck");
    Label_shck = AuditLabel(this, "Label_shck");
    AdvComboBox_jbr = new QComboBox(this);
    AdvComboBox_jbr->setObjectName(QStringLiteral("AdvComboBox_jbr"));
    if (Test_Net()) Load_Ygxx(AdvComboBox_jbr, 0);
    AdvComboBox_jbr->setCurrentIndex(-1);
    AdvEdit_bz = new QLineEdit(this);
    AdvEdit_bz->setObjectName(QStringLiteral("AdvEdit_bz"));
    CheckBox2 = new QCheckBox(QStringLiteral("保存后打印单据"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    SpeedButton3 = NewButton(this, QStringLiteral("修改商品"), "SpeedButton3");
    SpeedButton4 = NewButton(this, QStringLiteral("删除商品"), "SpeedButton4");
    SpeedButton5 = NewButton(this, QStringLiteral("打印单据"), "SpeedButton5");

    // Decides whether quantities can be typed straight into the grid; ChangeLine and DeleteLine
    // check the same right again for themselves.
    const bool mayChange = HasRight(kAuditModule, kAuditChangeRight);
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->AddColumn("P_ID", QStringLiteral("商品编码"), 90).SetReadOnly().SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn("P_Name", QStringLiteral("商品名称"), 150).SetReadOnly().SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn("T_P_Unit", QStringLiteral("单位"), 50).SetReadOnly();
    DBGridEh1->AddColumn("p_tm", QStringLiteral("条码"), 100).SetReadOnly();
    DBGridEh1->AddColumn("P_Type", QStringLiteral("规格"), 70).SetReadOnly();
    DBGridEh1->AddColumn("sl", QStringLiteral("数量"), 60).SetReadOnly(!mayChange).SetFooter(TFooterKind::Sum);
    DBGridEh1->AddColumn("bz", QStringLiteral("备注"), 120);
    // The button reports its row, while ChangeLine works on the current record, so the data set
    // has to move there first.
    DBGridEh1->AddButtonColumn(QStringLiteral("Btn_Change"), QStringLiteral("修改"), [this](int row) {
        CDS_Sh.MoveTo(row);
        ChangeLine();
    }, QString(), 45);
    DBGridEh1->AddButtonColumn(QStringLiteral("Btn_Delete"), QStringLiteral("删除"), [this](int row) {
        CDS_Sh.MoveTo(row);
        DeleteLine();
    }, QString(), 45);
    DBGridEh1->SetDataSet(&CDS_Sh);
    // A cell that can be edited in place keeps the double click for its editor; on the others it
    // opens the dialog.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& cell) {
        if (!(DBGridEh1->Model()->flags(cell) & Qt::ItemIsEditable)) ChangeLine();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(pendingCaption);
    left->addWidget(DBGridEh2, 1);
    auto* header = new QHBoxLayout;
    for (const auto& [caption, w] : {std::pair<const char*, QWidget*>{"单据日期：", DateTimePicker1}, {"发货仓库：", Label_fhck},
                                     {"收货仓库：", Label_shck}, {"经办人：", AdvComboBox_jbr}}) {
        header->addWidget(new QLabel(QString::fromUtf8(caption), this));
        header->addWidget(w);
    }
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {SpeedButton3, SpeedButton4, SpeedButton5}) tools->addWidget(b);
    tools->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("备注："), this));
    bottom->addWidget(AdvEdit_bz, 1);
    for (QWidget* w : {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button2)}) bottom->addWidget(w);
    Label_title = NewTitleBand(this, QStringLiteral("仓库调拨审核"));
    auto* right = new QVBoxLayout;
    right->addWidget(Label_title);
    right->addLayout(header);
    right->addLayout(tools);
    right->addWidget(DBGridEh1, 1);
    right->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 3);

    connect(SpeedButton3, &QPushButton::clicked, this, &TF_Kc_ChangeSh::ChangeLine);
    connect(SpeedButton4, &QPushButton::clicked, this, &TF_Kc_ChangeSh::DeleteLine);
    connect(SpeedButton5, &QPushButton::clicked, this, &TF_Kc_ChangeSh::PrintDocument);
    connect(Button1, &QPushButton::clicked, this, &TF_Kc_ChangeSh::Save);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    Keys().on(Qt::Key_F5, Button1);
    TIniFile ini(AuditSettings());
    const QString section = QString::fromLatin1(kAuditForm);
    CheckBox2->setChecked(ini.ReadBool(section, QStringLiteral("CheckBox2"), false));
    // A remembered handler who is no longer in the list gives -1, no selection, and Save then asks
    // for one.
    AdvComboBox_jbr->setCurrentIndex(AdvComboBox_jbr->findText(ini.ReadString(section, QStringLiteral("AdvComboBox_jbr")), Qt::MatchExactly));
    // The signals clicked here and activated below fire on the user's action alone, so setting the
    // values from code writes nothing back to the file.
    connect(CheckBox2, &QCheckBox::clicked, this,
            [section](bool on) { TIniFile(AuditSettings()).WriteBool(section, QStringLiteral("CheckBox2"), on); });
    connect(AdvComboBox_jbr, &QComboBox::activated, this, [this, section] {
        TIniFile(AuditSettings()).WriteString(section, QStringLiteral("AdvComboBox_jbr"), AdvComboBox_jbr->currentText());
    });
    SetDBGrid(this);
    LoadPending();
}

TF_Kc_ChangeSh::~TF_Kc_ChangeSh() = default;

// Limits the list to the warehouses in Ware_Name: each name is quoted and the names are joined
// with commas, so A and B become 'A','B' for the query.
void TF_Kc_ChangeSh::LoadPending()
{
    QStringList quoted;
    for (const QString& w : Ware_Name) quoted << QuotedStr(w);
    Select_SQL(PendingTransfersSql(quoted.join(QLatin1Char(','))), CDS_Dsh);
}

void TF_Kc_ChangeSh::TakeTransfer()
{
    if (CDS_Dsh.IsEmpty()) return;
    const auto field = [this](const char* name) { return CDS_Dsh.FieldByName(QString::fromLatin1(name)).AsString(); };
    TClientDataSet lines;
    // Read into a local set first: if the query fails, the transfer taken before stays complete on
    // the screen, its lines, labels and Dbd_ID still belonging together.
    if (!Select_SQL(AuditLinesSql(field("id")), lines)) return;
    Label_fhck->setText(field("W_Name"));
    Label_shck->setText(field("W_Name1"));
    Dbd_ID = field("id");
    AdvEdit_bz->setText(field("dj_bz"));
    CDS_Sh.setData(lines.data());
    // One key for each taking: Pass sends it with every attempt, so a retry after a failed call
    // carries the same key, while taking the transfer again makes a new one.
    docKey_ = NewDocumentKey();
}

// Opens the quantity dialog for the current line and copies quantity and note back into CDS_Sh. A
// failed query, or a product missing from PartBasic, ends the method without a change. The edit
// stays local until Pass sends the lines.
void TF_Kc_ChangeSh::ChangeLine()
{
    if (!CheckRight(kAuditModule, kAuditChangeRight) || CDS_Sh.IsEmpty()) return;
    TClientDataSet product;
    if (!Select_SQL(QStringLiteral("select P_ID, P_Name, P_Type, P_Brand, P_Unit, P_A_Unit, Unit_Connec_BZ from PartBasic where P_ID = ") +
                        QuotedStr(CDS_Sh.FieldByName(QStringLiteral("P_ID")).AsString()),
                    product) ||
        product.IsEmpty())
        return;
    TF_sl dialog(this);
    dialog.ShowLine(product);
    dialog.Label_Price->setText(QStringLiteral("调拨单价："));
    // Preselects the line's unit; if the dialog does not offer it, its own selection stays.
    const int unit = dialog.ColumnComboBox1->findText(CDS_Sh.FieldByName(QStringLiteral("T_P_Unit")).AsString(), Qt::MatchExactly);
    if (unit >= 0) dialog.ColumnComboBox1->setCurrentIndex(unit);
    // Of the dialog's entries only the quantity and the note are taken back below, so these two
    // fields are locked.
    dialog.AdvEdit2->setText(QStringLiteral("0"));
    dialog.AdvEdit2->setEnabled(false);
    dialog.AdvEdit1->setEnabled(false);
    dialog.SpeedButton10->hide();
    // Twelve significant digits instead of the default six: 1234567.5 would otherwise show as
    // 1.23457e+06 and lose its end.
    dialog.AdvEdit3->setText(QString::number(CDS_Sh.FieldByName(QStringLiteral("sl")).AsFloat(), 'g', 12));
    dialog.AdvEdit5->setText(CDS_Sh.FieldByName(QStringLiteral("bz")).AsString());
    if (ShowModal(dialog) != QDialog::Accepted) return;
    CDS_Sh.Edit();
    CDS_Sh.FieldByName(QStringLiteral("sl")).SetAsFloat(dialog.Quantity());
    CDS_Sh.FieldByName(QStringLiteral("zje")).SetAsFloat(0);
    CDS_Sh.FieldByName(QStringLiteral("bz")).SetAsString(dialog.AdvEdit5->text());
    CDS_Sh.Post();
}

// Removes the current line from the local copy only; the deletion takes effect when Pass posts the
// remaining lines and is lost if the transfer is sent back.
void TF_Kc_ChangeSh::DeleteLine()
{
    if (!CheckRight(kAuditModule, kAuditChangeRight) || CDS_Sh.IsEmpty()) return;
    if (AskYesNo(QStringLiteral("是否要删除该商品信息?"))) CDS_Sh.Delete();
}

void TF_Kc_ChangeSh::Save()
{
    // The order matters: before a transfer is taken both labels are empty and so equal, and the
    // test for lines has to come first to give the fitting message. A null widget means there is
    // no field to put the focus on.
    const std::pair<bool, std::pair<QString, QWidget*>> checks[] = {
        {CDS_Sh.IsEmpty(), {QStringLiteral("请选择商品信息！"), DBGridEh2}},
        {Label_fhck->text() == Label_shck->text(), {QStringLiteral("发货仓库与收货仓库不能相同！"), nullptr}},
        {AdvComboBox_jbr->currentIndex() < 0, {QStringLiteral("请选择经办人！"), AdvComboBox_jbr}},
    };
    for (const auto& [failed, message] : checks) {
        if (!failed) continue;
        InfoBox(message.first);
        if (message.second) message.second->setFocus();
        return;
    }
    TF_Kc_ChangeShTs prompt(this);
    // The arg with four texts fills %1 to %4 in one pass; each later arg takes the lowest marker
    // left, so the count lands in %5 and the sum in %6.
    prompt.Label_info->setText(QStringLiteral("发货仓库：%1  收货仓库：%2  单据日期：%3  经办人：%4  商品个数：%5  数量合计：%6")
                                   .arg(Label_fhck->text(), Label_shck->text(),
                                        QLocale().toString(DateTimePicker1->date(), QLocale::ShortFormat), AdvComboBox_jbr->currentText())
                                   .arg(CDS_Sh.RecordCount())
                                   .arg(CDS_Sh.Sum(QStringLiteral("sl")), 0, 'g', 12));
    if (ShowModal(prompt) != QDialog::Accepted) return;
    if (prompt.RadioButton2->isChecked()) {
        Reject(prompt.AdvEdit1->text());
        return;
    }
    Pass();
}

// Only a transfer still waiting is sent back: one passed or sent back meanwhile (by another auditor)
// keeps its state, and the auditor is told.
void TF_Kc_ChangeSh::Reject(const QString& reason)
{
    TClientDataSet state;
    // The state is read again at this moment, as the pending list may be old: a SaveZT of 0 means
    // still waiting, and a missing row is treated like a transfer already decided. If the state
    // cannot be read, nothing is written.
    if (Select_SQL(TransferStateSql(Dbd_ID), state)) {
        if (state.IsEmpty() || state.FieldByName(QStringLiteral("SaveZT")).AsInteger() != 0)
            InfoBox(QStringLiteral("该调拨单已经审核或已被退回，不能再退回！"));
        else
            Exec_SQL(RejectTransferSql(Dbd_ID, reason));
    }
    StartOver();
}

// Posts the lines as they now stand on the screen, by the same Save_KcDb call and header fields as
// a direct save on the transfer screen. When the call fails it returns false before anything is
// cleared, so the auditor can try again.
bool TF_Kc_ChangeSh::Pass()
{
    // The picked day is joined with the present clock time, as in "2024-03-05 14:30", because the
    // picker holds only a date.
    const QString rq = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" ") +
                       QTime::currentTime().toString(QStringLiteral("HH:mm"));
    engine::Packet header;
    header.fields = engine::posting::transferHeaderFields();
    // The 21 values are matched by position with transferHeaderFields, so the empty ones must keep
    // their places. Dbd_ID names the stored transfer, as TempNumber does on the transfer screen.
    header.rows.push_back({AuditText(QString()), AuditText(QString()), AuditText(rq), AuditText(Label_fhck->text()),
                           AuditText(AdvComboBox_jbr->currentText()), AuditText(QString()), AuditText(AdvEdit_bz->text()),
                           AuditText(U_Name), AuditText(Chain_ID), AuditText(Uses_ID), AuditText(Dbd_ID), 0.0, 0.0, 0.0, 0.0, false,
                           engine::Value{}, engine::Value{}, AuditText(QString()), AuditText(Label_shck->text()), AuditText(docKey_)});
    const OleVariant lines = OleVariant::ofPacket(CDS_Sh.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    QString number;
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return server.Save_KcDb(Client_Database, message, number, lines, head); },
                    TServerErrorText::Colon))
        return false;
    // May come before the printing, since Print_Kcdb_Cx works from the number and StartOver leaves
    // CheckBox2 alone.
    StartOver();
    if (CheckBox2->isChecked()) Print_Kcdb_Cx(number, false);
    return true;
}

// The handler and the print tick stay for the next transfer. With both labels empty Save cannot go
// through until another transfer is taken, and clearing Dbd_ID keeps the old id out of later
// calls.
void TF_Kc_ChangeSh::StartOver()
{
    LoadPending();
    Label_fhck->clear();
    Label_shck->clear();
    Dbd_ID.clear();
    DateTimePicker1->setDate(QDate::currentDate());
    AdvEdit_bz->clear();
    CDS_Sh.Close();
}

// Prints the lines as they are on the screen, unposted changes included.
void TF_Kc_ChangeSh::PrintDocument()
{
    if (CDS_Sh.IsEmpty()) return;
    TPrint_Kcdb record;
    record.bz = AdvEdit_bz->text();
    record.ckmc1 = Label_fhck->text();
    record.ckmc2 = Label_shck->text();
    record.ygmc = AdvComboBox_jbr->currentText();
    record.u_name = U_Name;
    record.rq = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    Print_Kcdb(record, CDS_Sh, true);
}

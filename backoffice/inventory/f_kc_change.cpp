/*
 * Moves goods between two warehouses on a sheet inherited from TStockLossScreen, to which it adds
 * the receiving warehouse and the reopening of stored transfers. Save checks the sheet, asks how
 * to store it when Setup_Kcdb is on, and goes on to StoreForAudit or FinalSave, both of which send
 * lines and header as two packets in one server call. OpenTransfer puts a stored transfer back on
 * the sheet and keeps its id in TempNumber, which both ways of saving send along.
 */
#include "backoffice/inventory/f_kc_change.h"

#include "backoffice/core/parameters.h"
#include "backoffice/core/rights.h"
#include "backoffice/inventory/f_kc_changets.h"
#include "backoffice/inventory/f_kc_selectdb.h"
#include "backoffice/inventory/transfer_sql.h"
#include "backoffice/masterdata/pickers/picker_prices.h"
#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"
#include "common/print/print_records.h"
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
#include <QPushButton>

TF_KC_Change* F_KC_Change = nullptr;

namespace {

constexpr int kTransferModule = 4; // U_Kc

// Filled by position, so the order must follow the fields of TLossOverflowSide; the inner comments
// name flags that would otherwise be hard to tell apart.
const TLossOverflowSide kTransferSide = {
    {"F_KC_Change", "库存调拔", kTransferModule, 0, 15, 1, 0, 0, 0, 0, 0, 0,
     /*salesSide*/ false, /*rateColumn*/ true, /*autoTickPrepayment*/ false, /*refuseDiscountAboveDue*/ false,
     /*warehouseFirstInHeader*/ true, /*lockWarehouseWithLines*/ true,
     "", "AdvEdit_khmc", "AdvEdit_khqk", "Label_khqk", "", "", "AdvEdit_ysje", "", "AdvEdit_ssje", "",
     "发货仓库：", "", "请选择发货仓库！", "有商品正在进行调拔是否确认要退出?", "", /*hintTakesScreenLabels*/ false,
     "调拨单价：", "P_RetailPrice", "P_A_RetailPrice",
     {{"批发价格1：", "P_TradePrice1"}, {"批发价格2：", "P_TradePrice2"}, {"批发价格3：", "P_TradePrice3"},
      {"零售价格：", "P_RetailPrice"}},
     {{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}}},
    true, "选择商品 当前仓库(", "Lately_PurchasePrice", nullptr, sdTransfer, "仓库调拨"};

engine::Value TransferText(const QString& text) { return engine::Value(text.toStdString()); }

// Right U_Kc 18: transfers may only be stored for the audit (never for the operator "01").
bool TemporaryOnly()
{
    const QString& rights = Qx[kTransferModule];
    // Right 18 is the character at index 17. The length test comes first, so that a shorter rights
    // string counts as not set instead of being read past its end.
    return Uses_ID != QStringLiteral("01") && rights.length() >= 18 && rights.at(17) == QLatin1Char('1');
}

} // namespace

TF_KC_Change::TF_KC_Change() : TStockLossScreen(F_KC_Change, this, kTransferSide)
{
    AdvComboBox_ck1 = new QComboBox(RzGroupBox2);
    AdvComboBox_ck1->setObjectName(QStringLiteral("AdvComboBox_ck1"));
    // Without a connection the list stays empty, and Save then refuses for want of a receiving
    // warehouse.
    if (Test_Net()) Load_AllCkxx(AdvComboBox_ck1);
    // QComboBox selects the first entry when an empty box is filled; -1 undoes that, so the clerk
    // has to choose.
    AdvComboBox_ck1->setCurrentIndex(-1);
    // Counted from the sending warehouse's box: if that is at index 1, the caption goes in at 2
    // and the new box at 3, directly behind it.
    const int after = headerRow_->indexOf(AdvComboBox_ck) + 1;
    headerRow_->insertWidget(after, new QLabel(QStringLiteral("收货仓库："), RzGroupBox2));
    headerRow_->insertWidget(after + 1, AdvComboBox_ck1, 1);
    Keys().onEnter(AdvComboBox_ck, [this] { AdvComboBox_ck1->setFocus(); })
        .onEnter(AdvComboBox_ck1, [this] { AdvComboBox_jbr->setFocus(); })
        .onEnter(AdvComboBox_jbr, [this] { AdvEdit_bz->setFocus(); });
    // The warehouses are chosen afresh for every transfer.
    AdvComboBox_ck->setCurrentIndex(-1);

    SpeedButton6 = NewButton(RzGroupBox3, QStringLiteral("打开"), "SpeedButton6");
    SpeedButton6->setToolTip(QStringLiteral("打开临时保存或审核未通过的调拨单据"));
    toolRow_->insertWidget(toolRow_->indexOf(SpeedButton5) + 1, SpeedButton6);
    // The same switch makes Save offer temporary storage.
    SpeedButton6->setVisible(Setup_Kcdb);
    connect(SpeedButton6, &QPushButton::clicked, this, &TF_KC_Change::OpenTransfer);
}

TF_KC_Change::~TF_KC_Change() = default;

double TF_KC_Change::QuickEntryPrice() const
{
    return CDS_Sp.FieldByName(Setup_Kcdb_Cbj ? QStringLiteral("Part_CB") : QStringLiteral("Lately_PurchasePrice")).AsFloat();
}

void TF_KC_Change::Save()
{
    // The index checks stand before the comparison of names, because two boxes without a selection
    // both give an empty text and would count as equal. Names are compared rather than indexes,
    // which need not agree between two separate lists.
    if (!PassChecks({{Lines.IsEmpty(), QStringLiteral("请选择商品信息！"), DBGridEh1},
                     {AdvComboBox_ck->currentIndex() < 0, QStringLiteral("请选择发货仓库！"), AdvComboBox_ck},
                     {AdvComboBox_ck1->currentIndex() < 0, QStringLiteral("请选择收货仓库！"), AdvComboBox_ck1},
                     {AdvComboBox_ck->currentText() == AdvComboBox_ck1->currentText(), QStringLiteral("发货仓库与收货仓库不能相同！"),
                      AdvComboBox_ck1},
                     {AdvComboBox_jbr->currentIndex() < 0, QStringLiteral("请选择经办人！"), AdvComboBox_jbr}}))
        return;
    // Stays false without Setup_Kcdb, so the transfer is then posted directly and no prompt
    // appears.
    bool temporary = false;
    if (Setup_Kcdb) {
        TF_Kc_ChangeTs prompt(this);
        prompt.Show(AdvComboBox_ck->currentText(), AdvComboBox_ck1->currentText(), DateTimePicker_djrq->date(),
                    AdvComboBox_jbr->currentText(), Lines.RecordCount(), Lines.Sum(QStringLiteral("sl")), TemporaryOnly());
        if (ShowModal(prompt) != QDialog::Accepted) return;
        temporary = prompt.Temporary();
    }
    // The sheet is given up for the next one only after the server call succeeded; otherwise the
    // lines stay for another attempt.
    if (temporary ? StoreForAudit() : FinalSave()) NextSheet();
}

// Posting a reopened transfer names it, so that the server closes it and the audit cannot post it again.
bool TF_KC_Change::FinalSave()
{
    engine::Packet header = PostingHeader(engine::posting::transferHeaderFields(), TransferText(AdvComboBox_ck1->currentText()), TempNumber);
    const OleVariant lines = OleVariant::ofPacket(Lines.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    QString number;
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return server.Save_KcDb(Client_Database, message, number, lines, head); },
                    TServerErrorText::Colon))
        return false;
    if (CheckBox2->isChecked()) Print_Kcdb_Cx(number, false);
    return true;
}

bool TF_KC_Change::StoreForAudit()
{
    QList<engine::Value> row = HeaderStart();
    // These six values complete the row begun by HeaderStart and are matched by position with
    // temporaryTransferHeaderFields, so neither may change without the other. TempNumber carries
    // the id of a reopened transfer.
    row << false << TransferText(QString()) << std::int64_t{78} << TransferText(TempNumber) << TransferText(AdvComboBox_ck1->currentText())
        << TransferText(DocumentKey());
    engine::Packet header;
    header.fields = engine::posting::temporaryTransferHeaderFields();
    header.rows.push_back(std::vector<engine::Value>(row.begin(), row.end()));
    const OleVariant lines = OleVariant::ofPacket(Lines.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    return CallServer([&](TServerMethods1Client& server, QString& message) { return server.Save_Temp_Dj(Client_Database, message, lines, head); });
}

void TF_KC_Change::OpenTransfer()
{
    if (!Lines.IsEmpty() && !AskYesNo(QStringLiteral("有商品正在调拨，是否要打开临时保存调拨单吗?"))) return;
    TF_Kc_SelectDb dialog(this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    const auto field = [&](const char* name) { return dialog.CDS_Db.FieldByName(QString::fromLatin1(name)).AsString(); };
    const QString id = field("id");
    TClientDataSet stored;
    // Nothing on the sheet is touched until the lines have arrived, so a failed query leaves the
    // current entry as it was.
    if (!Select_SQL(TemporaryTransferLinesSql(id), stored)) return;
    ReplaceLines(stored);
    SelectComboText(AdvComboBox_ck, field("W_Name"));
    SelectComboText(AdvComboBox_ck1, field("W_Name1"));
    SelectComboText(AdvComboBox_jbr, field("Personnel_Name"));
    // Only the date part is wanted: "2024-03-05 14:30" is cut to "2024-03-05". Text that does not
    // parse leaves the picker's date unchanged.
    const QDate date = QDate::fromString(field("Date_Time").left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) DateTimePicker_djrq->setDate(date);
    AdvEdit_bz->setText(field("dj_bz"));
    // Kept for the next save: FinalSave puts it in the posting header and StoreForAudit in the
    // temporary one.
    TempNumber = id;
}

// Prints what is on the screen, stored or not; the print after posting goes by the server's number
// instead.
void TF_KC_Change::PrintDocument()
{
    if (Lines.IsEmpty()) return;
    TPrint_Kcdb record;
    record.bz = AdvEdit_bz->text();
    record.ckmc1 = AdvComboBox_ck->currentText();
    record.ckmc2 = AdvComboBox_ck1->currentText();
    record.ygmc = AdvComboBox_jbr->currentText();
    record.u_name = U_Name;
    record.rq = DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    Print_Kcdb(record, Lines, true);
}

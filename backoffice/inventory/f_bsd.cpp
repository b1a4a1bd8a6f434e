/*
 * Runs the entry screens for stock losses and overflows: goods are collected into Lines by the
 * picker or the quick entry, checked, and posted to the server in one call. The general document
 * form supplies the controls, and this class hides those for partner, payment and amounts and adds
 * its own menu and title band. A constant side description decides between the twins, above all
 * through its loss flag, which ties goods to the chosen warehouse and selects the server method
 * and the printed form. Construction has a fixed order: adapt the controls, start the form, then
 * lock the rate column.
 */
#include "backoffice/inventory/f_bsd.h"

#include "backoffice/masterdata/pickers/document_lines.h"
#include "backoffice/masterdata/pickers/f_select_sp.h"
#include "backoffice/masterdata/pickers/f_select_sp1.h"
#include "backoffice/masterdata/pickers/picker_prices.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"
#include "common/print/print_records.h"
#include "common/stock/f_select_yxq.h"
#include "common/stock/f_yxq.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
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

TF_Bsd* F_Bsd = nullptr;
TF_Byd* F_Byd = nullptr;

namespace {

constexpr int kStockModule = 4; // U_Kc in Qx

// Neither document has a partner, a payment method, amounts or an order; prices carry no right.
constexpr TDocumentSide LossOverflowDocument(const char* form, const char* caption, int saveRight, const char* warehouseLabel,
                                             const char* noWarehouse, const char* closeQuestion, const char* priceLabel,
                                             const char* mainPrice, const char* auxiliaryPrice)
{
    // The values are matched to TDocumentSide by position, so a field added there must be added
    // here at the same place. Of the numbers only the save right varies: 2 for the loss, 3 for the
    // overflow.
    return {form, caption, kStockModule, 0, 15, saveRight, 0, 0, 0, 0, 0, 0,
            /*salesSide*/ false, /*rateColumn*/ true, /*autoTickPrepayment*/ false, /*refuseDiscountAboveDue*/ false,
            /*warehouseFirstInHeader*/ true, /*lockWarehouseWithLines*/ true,
            "", "AdvEdit_khmc", "AdvEdit_khqk", "Label_khqk", "", "", "AdvEdit_ysje", "", "AdvEdit_ssje", "",
            warehouseLabel, "", noWarehouse, closeQuestion, "", /*hintTakesScreenLabels*/ false,
            priceLabel, mainPrice, auxiliaryPrice,
            {{"批发价格1：", "P_TradePrice1"}, {"批发价格2：", "P_TradePrice2"}, {"批发价格3：", "P_TradePrice3"},
             {"零售价格：", "P_RetailPrice"}},
            {{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}}};
}

// The screen holds a reference to its side, which is why both sides are constants at namespace
// level. With loss false, as in the overflow, AddGoods uses neither the picker caption nor the
// picker mode; BuildStockControls still compares the mode with sdTransfer.
const TLossOverflowSide kLossSide = {
    LossOverflowDocument("F_Bsd", "报损单", 2, "报损仓库：", "请选择报损仓库！", "有商品正在进行报损是否确认要退出?", "报损单价：",
                         "P_RetailPrice", "P_A_RetailPrice"),
    true, "选择商品 当前仓库(", "P_RetailPrice", "bsd", sdLoss, "商品报损"};

// The overflow's line dialog offers the retail prices as the loss's does; its quick entry and picker
// price the goods at the latest purchase price.
const TLossOverflowSide kOverflowSide = {
    LossOverflowDocument("F_Byd", "报溢单", 3, "报溢仓库：", "请选择报溢仓库！", "有商品正在进行报溢是否确认要退出?", "报溢单价：",
                         "P_RetailPrice", "P_A_RetailPrice"),
    false, "", "Lately_PurchasePrice", "byd", sdLoss, "商品报溢"};

// Even an empty string becomes a text value here, which differs from the default Value{} that
// PostingHeader uses for two of its cells.
engine::Value LossText(const QString& text) { return engine::Value(text.toStdString()); }

} // namespace

TStockLossScreen::~TStockLossScreen() = default;

void TStockLossScreen::BuildStockControls()
{
    // The controls are hidden, not deleted, so the pointers the base form holds to them stay
    // valid.
    RzGroupBox1->hide();
    RzGroupBox4->hide();
    Button4->hide();
    // The payment method and its add button, with the label before them.
    for (int i = 0; i < headerRow_->count(); ++i) {
        QWidget* w = headerRow_->itemAt(i)->widget();
        // The label has no member of its own, so it is found as the item just before the combo:
        // with the combo at position 4, the widget at 3 is hidden. The tests cover a combo at the
        // very start and a neighbour that is a spacer, for which widget() is null.
        if (w == AdvComboBox_fkfs && i > 0 && headerRow_->itemAt(i - 1)->widget()) headerRow_->itemAt(i - 1)->widget()->hide();
    }
    AdvComboBox_fkfs->hide();
    SpeedButton11->hide();

    // The transfer's pick list shows the plan purchase prices and the stock, the loss's the sale prices.
    if (loss_.pickerMode == sdTransfer) AddPurchasePickColumns(true);
    else if (loss_.loss) AddSalePickColumns();
    else AddPurchasePickColumns();
    // Only created here; KeepRateOutOfTheGrid puts it into the layout once Start() has run.
    Label_title = NewTitleBand(this, QString::fromUtf8(loss_.titleBand));

    PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("添加商品"), this, &TStockLossScreen::AddGoods);
    PopupMenu2->addAction(QStringLiteral("修改商品"), this, &TStockLossScreen::ChangeLine);
    PopupMenu2->addAction(QStringLiteral("删除商品"), this, &TStockLossScreen::DeleteLine);
    PopupMenu2->addAction(QStringLiteral("打印单据"), this, &TStockLossScreen::PrintDocument);
    // A side without a template gets no such item, which keeps DesignTemplate from being called
    // from this menu with a null name.
    if (loss_.templateName) PopupMenu2->addAction(QStringLiteral("单据设置"), this, &TStockLossScreen::DesignTemplate);
    PopupMenu2->addAction(QStringLiteral("保    存"), this, &TStockLossScreen::Save);
}

// The rate is the line dialog's alone: the grid shows it without letting it be typed, and a price or
// quantity typed into the grid gives the amount dj x sl.
void TStockLossScreen::KeepRateOutOfTheGrid()
{
    // Index 0 places the title band above everything else in the form.
    layout_->insertWidget(0, Label_title);
    // A negative result means the grid has no dzl column, and then there is nothing to lock.
    const int rate = DBGridEh1->ColumnOfField(QStringLiteral("dzl"));
    if (rate >= 0) DBGridEh1->Columns(rate).SetReadOnly(true);
    lines_.SetRateCell(false);
}

QString TStockLossScreen::QuickEntrySql(const QString& like) const
{
    // Both variants select the same list, so the code that takes over a row finds the same product
    // fields in either. P_ID carries its table name because Stock has a column of that name as
    // well.
    const QString columns = QStringLiteral(
        "PartBasic.P_ID, P_Name, P_NameShort, P_Unit, P_Type, P_Brand, P_tm, P_tm1, P_A_Unit, Unit_Connec, Unit_Connec_BZ, "
        "Kc_SP, P_Address, P_bz, P_Useful_Life, hjwz, NoteName as cx, P_PurchasePrice1, P_PurchasePrice2, P_PurchasePrice3, "
        "Lately_PurchasePrice, P_A_Purchase_Price, P_TradePrice1, P_TradePrice2, P_TradePrice3, P_RetailPrice, P_A_RetailPrice");
    // One arg call fills all six places. The pattern goes in as it is, without quotes being added,
    // so the caller must pass a complete SQL literal with its wildcards.
    const QString matches = QStringLiteral(" and (PartBasic.P_ID like %1 or P_Name like %1 or P_NameShort like %1 or P_Type like %1 "
                                           "or P_tm like %1 or P_tm1 like %1)")
                                .arg(like);
    // For a loss the inner join keeps only products with a stock row in the chosen warehouse and
    // adds Part_SL and Part_CB from it; Kc_SP = 0 narrows them further. The overflow below has no
    // such limit, since goods may be found that the warehouse has no row for. In both, the left
    // join keeps products without a class.
    if (loss_.loss)
        return QStringLiteral("select ") + columns + QStringLiteral(", Part_SL, Part_CB from PartBasic join Stock on Stock.P_ID = "
                                                                    "PartBasic.P_ID and Stock.W_Name = ") +
               QuotedStr(AdvComboBox_ck->currentText()) +
               QStringLiteral(" left join Part_Class on Child_Num = P_Specifications where P_StopUse = 0 and Kc_SP = 0") + matches;
    return QStringLiteral("select ") + columns +
           QStringLiteral(" from PartBasic left join Part_Class on Child_Num = P_Specifications where P_StopUse = 0") + matches;
}

void TStockLossScreen::TakeQuickEntryRow()
{
    // A search without a hit adds nothing.
    if (CDS_Sp.IsEmpty()) return;
    QString batch;
    // A loss selects among the batches of the warehouse, while an overflow obtains the batch from
    // the product row alone. If either returns false, no line is added.
    const bool chosen = loss_.loss ? Select_Yxq(CDS_Sp, batch, AdvComboBox_ck->currentText()) : Get_Yxq(CDS_Sp, batch);
    if (!chosen) return;
    // Only the loss trims the batch text before it goes into the line.
    AppendProductLine(CDS_Sp, QuickEntryPrice(), loss_.loss ? batch.trimmed() : batch, CDS_Sp.FieldByName(QStringLiteral("P_bz")).AsString());
}

double TStockLossScreen::QuickEntryPrice() const
{
    // The field comes from the side: P_RetailPrice for the loss, Lately_PurchasePrice for the
    // overflow. The function is virtual, so a derived screen can price its lines in another way.
    return CDS_Sp.FieldByName(QString::fromLatin1(loss_.quickEntryPrice)).AsFloat();
}

void TStockLossScreen::AddGoods()
{
    std::unique_ptr<TProductPicker> picker;
    if (loss_.loss) {
        // The picker lists the stock of one warehouse, so without a choice there is nothing to
        // query. The overflow skips this test, and its missing warehouse is caught only by Save.
        if (AdvComboBox_ck->currentIndex() < 0) {
            InfoBox(QString::fromUtf8(loss_.document.noWarehouse));
            AdvComboBox_ck->setFocus();
            return;
        }
        // The guard lives in this block, so the hourglass is gone before the dialog is shown.
        TCursorGuard hourglass;
        auto stock = std::make_unique<TF_SelectSP1>(this);
        // Warehouse and mode are set before Query(), which needs them to find the goods.
        stock->kcmc = AdvComboBox_ck->currentText();
        stock->Tag = loss_.pickerMode;
        stock->setWindowTitle(QString::fromUtf8(loss_.pickerCaption) + stock->kcmc + QStringLiteral(")"));
        stock->Query();
        picker = std::move(stock);
    } else {
        TCursorGuard hourglass;
        auto all = std::make_unique<TF_SelectSP>(this);
        all->DW_ID.clear();
        all->ShowPartnerPage(false);
        picker = std::move(all);
    }
    // Cancelling leaves the lines as they were; the picker is freed by its unique_ptr on either
    // path.
    if (ShowModal(*picker) != QDialog::Accepted) return;
    // The grid is detached while the chosen goods are copied in. Disable and enable must stay
    // paired, so no return may be put between them.
    Lines.DisableControls();
    lines_.Programmatic([&] { Update_CDS_All(picker->CDS_Select, Lines); });
    Lines.EnableControls();
}

void TStockLossScreen::Save()
{
    const QString noWarehouse = QString::fromUtf8(loss_.document.noWarehouse);
    // The order of the checks is goods, warehouse, then clerk, each with its message and the
    // control it concerns.
    if (!PassChecks({{Lines.IsEmpty(), QStringLiteral("请选择商品信息！"), DBGridEh1},
                     {AdvComboBox_ck->currentIndex() < 0, noWarehouse, AdvComboBox_ck},
                     {AdvComboBox_jbr->currentIndex() < 0, QStringLiteral("请选择经办人！"), AdvComboBox_jbr}}))
        return;
    // The sheet is renewed only after a successful posting; after a failure the entered document
    // stays on screen for another try.
    if (FinalSave()) NextSheet();
}

engine::Packet TStockLossScreen::PostingHeader(const std::vector<engine::FieldDef>& fields, const engine::Value& last,
                                               const QString& oldId) const
{
    // The row is positional: eleven values follow those of HeaderStart(), and together they must
    // match the order and number of the fields passed in. The four amounts are zero because these
    // documents carry none, and `last` is the one cell whose meaning the caller chooses.
    QList<engine::Value> row = HeaderStart();
    row << LossText(oldId) << 0.0 << 0.0 << 0.0 << 0.0 << false << engine::Value{} << engine::Value{} << LossText(QString()) << last
        << LossText(DocumentKey());
    engine::Packet header;
    header.fields = fields;
    header.rows.push_back(std::vector<engine::Value>(row.begin(), row.end()));
    return header;
}

bool TStockLossScreen::FinalSave()
{
    // A new posting replaces no earlier document, so the old number is empty, as is `last`.
    engine::Packet header = PostingHeader(engine::posting::lossHeaderFields(), LossText(QString()), QString());
    const OleVariant lines = OleVariant::ofPacket(Lines.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    // Filled by the server call and used afterwards to print the posted document.
    QString number;
    const bool loss = loss_.loss;
    if (!CallServer(
            [&](TServerMethods1Client& server, QString& message) {
                // Both methods take the same arguments, so the flag changes only which one is
                // called.
                return loss ? server.Save_KcBs(Client_Database, message, number, lines, head)
                            : server.Save_KcBy(Client_Database, message, number, lines, head);
            },
            TServerErrorText::Colon))
        return false;
    // Reached only after a successful posting. The false asks for printing without the preview
    // that the query screen requests with true.
    if (CheckBox2->isChecked()) loss ? Print_Kcbs_Cx(number, false) : Print_Kcby_Cx(number, false);
    return true;
}

void TStockLossScreen::ClearExtras() { AdvEdit_tm->clear(); }

void TStockLossScreen::PrintDocument()
{
    // Prints what is on screen, saved or not: the record is filled from the controls and the lines
    // come straight from Lines. No document number is set, unlike the printing after a posting,
    // which works from the number.
    if (Lines.IsEmpty()) return;
    TPrint_Kcbs_by record;
    record.bz = AdvEdit_bz->text();
    record.ckmc = AdvComboBox_ck->currentText();
    record.ygmc = AdvComboBox_jbr->currentText();
    record.u_name = U_Name;
    record.rq = DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    loss_.loss ? Print_Kcbs(record, Lines, true) : Print_Kcby(record, Lines, true);
}

void TStockLossScreen::DesignTemplate() { DesignDocumentTemplate(QString::fromLatin1(loss_.templateName), this); }

// The base constructor does all the building. While it runs, virtual calls do not reach overrides
// in this class, so anything added here takes effect only after the form has started.
TF_Bsd::TF_Bsd() : TStockLossScreen(F_Bsd, this, kLossSide) {}
TF_Bsd::~TF_Bsd() = default;

// Differs from the loss screen only in the global and the side it passes.
TF_Byd::TF_Byd() : TStockLossScreen(F_Byd, this, kOverflowSide) {}
TF_Byd::~TF_Byd() = default;

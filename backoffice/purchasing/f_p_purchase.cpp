/*
 * Takes in goods from a supplier and posts them as a receipt. The constructor describes the
 * purchase side to TDocumentScreen, adds its own controls and then starts the form. Lines reach
 * CDS_RK from the quick entry row or the product picker, and the supplier header is filled through
 * SelectGhs. FinalSave sends header and lines to the server in one call, and prints the receipt
 * and labels only once the posting has gone through. The lines must therefore stay in CDS_RK until
 * FinalSave returns.
 */
#include "backoffice/purchasing/f_p_purchase.h"

#include "backoffice/core/rights.h"
#include "backoffice/purchasing/f_p_dd.h"
#include "backoffice/purchasing/purchase_supplier.h"
#include "backoffice/documents/cell_button.h"
#include "backoffice/masterdata/labels/label_print.h"
#include "backoffice/masterdata/pickers/document_lines.h"
#include "backoffice/masterdata/pickers/f_select_sp.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/save_excel.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"
#include "common/stock/f_yxq.h"
#include "common/core/public_globals.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/posting/document_packets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

TF_P_Purchase* F_P_Purchase = nullptr;

namespace {

using engine::Money;

// Unlike the order and the return, the receipt ticks the prepayment by itself. The price fields
// are listed twice, with and without a colon in the caption; the second list has five places, and
// the empty pair fills the one left over. Keep both lists in step when a price is added.
const TDocumentSide kReceiptSide = {
    "F_P_Purchase", "商品入库单", qxPurchase, 2, 23, 8, 9, 14, 2, 22, 0, 1,
    /*salesSide*/ false, /*rateColumn*/ false, /*autoTickPrepayment*/ true, /*refuseDiscountAboveDue*/ false,
    /*warehouseFirstInHeader*/ false, /*lockWarehouseWithLines*/ false,
    "供货商名称：", "AdvEdit_ghsmc", "AdvEdit_qk", "Label_qk", "我方欠款：", "我方预付：",
    "AdvEdit_yfje", "应付金额：", "AdvEdit_sfje", "实付金额：", "入库仓库：",
    "请选择供货商！", "请选择入库仓库！", "有商品正在入库是否确认要退出?", "有商品正在入库是否要导入Excel文件?",
    /*hintTakesScreenLabels*/ false,
    "进价：", "Lately_PurchasePrice", "P_A_Purchase_Price",
    {{"计划进价1：", "P_PurchasePrice1"}, {"计划进价2：", "P_PurchasePrice2"}, {"计划进价3：", "P_PurchasePrice3"},
     {"最近进价：", "Lately_PurchasePrice"}},
    {{"计划进价1", "P_PurchasePrice1"}, {"计划进价2", "P_PurchasePrice2"}, {"计划进价3", "P_PurchasePrice3"},
     {"最近进价", "Lately_PurchasePrice"}, {nullptr, nullptr}},
};

} // namespace

TF_P_Purchase::TF_P_Purchase() : TDocumentScreen(F_P_Purchase, this, kReceiptSide)
{
    // The controls and menu must exist before Start. Both calls stand in this body because the
    // references such as DBGridEh1's dataset name CDS_RK are bound by now, and a virtual call from
    // the base constructor would not reach the overrides here.
    BuildReceiptControls();
    Start();
    // The button's row need not be the current record, so the dataset is moved there first;
    // otherwise the chosen price could land on another line. The column is looked up by field, not
    // by a fixed position.
    TCellButton::Install(DBGridEh1, DBGridEh1->ColumnOfField("dj"), [this](int row) {
        CDS_RK.MoveTo(row);
        ChoosePrice();
    });
}

TF_P_Purchase::~TF_P_Purchase() = default;

void TF_P_Purchase::BuildReceiptControls()
{
    SpeedButton1->setToolTip(QStringLiteral("查找供货商"));
    AdvEdit_ghsmc->setToolTip(QStringLiteral("可以输入供货商编号、名称或名称简拼查询"));

    CheckBox4 = new QCheckBox(QStringLiteral("保存后打印条码"), RzGroupBox5);
    CheckBox4->setObjectName("CheckBox4");
    printBoxes_->addWidget(CheckBox4);

    AddPurchasePickColumns();

    PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("添加商品"), this, &TF_P_Purchase::AddGoods);
    PopupMenu2->addAction(QStringLiteral("修改商品"), this, &TF_P_Purchase::ChangeLine);
    PopupMenu2->addAction(QStringLiteral("删除商品"), this, &TF_P_Purchase::DeleteLine);
    PopupMenu2->addAction(QStringLiteral("打印单据"), this, &TF_P_Purchase::PrintDocument);
    PopupMenu2->addAction(QStringLiteral("单据设置"), this, &TF_P_Purchase::DesignTemplate);
    PopupMenu2->addAction(QStringLiteral("导出Excel"), this, [this] { SaveExcel(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("打开临时保存单"), this, &TF_P_Purchase::OpenTemporaryDocument);
    PopupMenu2->addAction(QStringLiteral("打开采购订单"), this, &TF_P_Purchase::OpenOrder);
    PopupMenu2->addAction(QStringLiteral("保    存"), this, &TF_P_Purchase::Save);
}

void TF_P_Purchase::SelectGhs(const QString& id)
{
    const TPurchaseSupplier s = ReadPurchaseSupplier(id);
    // An id that finds no supplier is passed on too, with s.found telling the header so.
    ShowPartnerHeader(s.id, s.name, s.linkman, s.tel, s.address, s.balance, s.found);
}

void TF_P_Purchase::FindSupplier()
{
    const QString id = PickPurchaseSupplier(this);
    // An empty id means nothing was picked, and the supplier already on the form stays.
    if (!id.isEmpty()) SelectGhs(id);
}

QString TF_P_Purchase::QuickEntrySql(const QString& like) const
{
    // The brackets around the "or" terms keep P_StopUse = 0 in force for every match. The single
    // arg call fills each %1 with the same pattern. The left join keeps products without a class,
    // with cx null.
    return QStringLiteral(
               "select P_ID, P_Name, P_NameShort, P_Type, P_Specifications, P_Tm, P_Brand, P_Unit, P_Tm1, Kc_SP, P_A_Unit, "
               "Unit_Connec, Unit_Connec_BZ, P_Costing, P_StockUp, P_StockDown, P_Useful_Life, P_Address, P_BZ, P_StopUse, "
               "P_PurchasePrice1, P_PurchasePrice2, P_PurchasePrice3, P_TradePrice1, P_TradePrice2, P_TradePrice3, "
               "P_RetailPrice, P_MinimumPrice, P_Member_Price, Lately_PurchasePrice, P_A_Purchase_Price, NoteName as cx, tc, "
               "hjwz from PartBasic left join Part_Class on Child_Num = P_Specifications where P_StopUse = 0 and (P_ID like %1 "
               "or P_Name like %1 or P_NameShort like %1 or P_Type like %1 or P_Tm like %1 or P_Tm1 like %1)")
        .arg(like);
}

void TF_P_Purchase::TakeQuickEntryRow()
{
    if (CDS_Sp.IsEmpty()) return;
    QString expiry;
    // The expiry question comes before the line is added, so giving it up leaves the document as
    // it was.
    if (!Get_Yxq(CDS_Sp, expiry)) return;
    AppendProductLine(CDS_Sp, CDS_Sp.FieldByName(QStringLiteral("Lately_PurchasePrice")).AsFloat(), expiry,
                      CDS_Sp.FieldByName(QStringLiteral("P_BZ")).AsString());
}

void TF_P_Purchase::AddGoods()
{
    // Declared outside the block so that the picker outlives it, while the wait cursor ends with
    // the block, before the dialog opens.
    std::unique_ptr<TF_SelectSP> picker;
    {
        TCursorGuard hourglass;
        picker = std::make_unique<TF_SelectSP>(this);
        picker->DW_ID = GhsID;
        if (!AdvEdit_ghsmc->text().isEmpty())
            picker->setWindowTitle(picker->windowTitle() + QStringLiteral("(供货商：") + AdvEdit_ghsmc->text() + QStringLiteral(")"));
    }
    if (ShowModal(*picker) != QDialog::Accepted) return;
    // The grid is detached while the picked lines are merged, so it does not follow each row;
    // every DisableControls needs its EnableControls.
    CDS_RK.DisableControls();
    lines_.Programmatic([&] { Update_CDS_All(picker->CDS_Select, CDS_RK); });
    CDS_RK.EnableControls();
}

bool TF_P_Purchase::FinalSave()
{
    // The receipt adds no values of its own to the header, hence the empty list; a return passes
    // its receipt number there.
    engine::Packet header = FinalHeader(engine::posting::receiptHeaderFields(), {});
    QString number;
    const OleVariant lines = OleVariant::ofPacket(CDS_RK.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    // The posting answers -1 for an error, 1 for a refusal with information, anything else when posted.
    bool information = false;
    // A refusal must not be taken for a failed call. If Save_cgjh answers 1, the flag is set and
    // CallServer gets 0; the text is then shown below and FinalSave still returns false. An answer
    // of -1 is passed on as -1 and ends here without that message.
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            const int result = server.Save_cgjh(Client_Database, message, number, lines, head);
            information = result == 1;
            return result == -1 ? -1 : 0;
        }))
        return false;
    if (information) {
        ShowMessage(QStringLiteral("服务器返回信息：") + Result_Str);
        return false;
    }
    // The print uses the number the server filled in during the call. Declining the labels does
    // not change the result: the receipt is posted by then.
    if (CheckBox2->isChecked()) Print_Cgjh_Cx(number, false);
    if (CheckBox4->isChecked()) PrintLabels();
    return true;
}

// The labels of the goods received, as many as came in, from the lines as they were saved.
void TF_P_Purchase::PrintLabels()
{
    if (!AskYesNo(QStringLiteral("是否要打印条码？打印条码的数量为进货的数量。"))) return;
    std::vector<TLabelProduct> products;
    if (LabelProductsForLines(LabelLinesOf(CDS_RK), products)) PrintLabelRun(products, TLabelOutput::Preview);
}

void TF_P_Purchase::PrintDocument()
{
    if (CDS_RK.IsEmpty()) return;
    TPrintrk rk;
    rk.ghsid = GhsID;
    rk.ghsmc = AdvEdit_ghsmc->text();
    // The printed balance counts this document in, whereas a return prints the balance from before
    // it.
    rk.ghsqk = BalanceAfterDocument();
    FillPrintRecord(rk);
    Print_Cgjh(rk, CDS_RK, true);
}

void TF_P_Purchase::DesignTemplate() { DesignDocumentTemplate(QStringLiteral("rkd"), this); }

void TF_P_Purchase::ClearExtras() { AdvEdit_tm->clear(); }

std::unique_ptr<TOrderScreen> TF_P_Purchase::NewOrderPicker() const { return std::make_unique<TF_p_DD>(); }

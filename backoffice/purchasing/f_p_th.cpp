/*
 * Sends goods back to a supplier, either picked by hand or taken over from a posted receipt.
 * Hand-picked and imported goods need a warehouse first, since they are chosen from its stock.
 * OpenReceipt lets the user pick a receipt, and LoadReceipt copies its header and lines and keeps
 * its number in TH_ID. That number links the later steps: ConfirmOwed checks the lines against it
 * and FinalSave sends it with the header. All lines live in CDS_TH, whichever way they came in.
 */
#include "backoffice/purchasing/f_p_th.h"

#include "backoffice/core/rights.h"
#include "backoffice/documents/cell_button.h"
#include "backoffice/documents/modal_screen.h"
#include "backoffice/documents/returnable_lines.h"
#include "backoffice/masterdata/pickers/document_lines.h"
#include "backoffice/masterdata/pickers/f_select_sp1.h"
#include "backoffice/purchasing/f_p_rkth.h"
#include "backoffice/purchasing/purchase_supplier.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/save_excel.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"
#include "common/stock/f_select_yxq.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "engine/posting/document_packets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

TF_P_TH* F_P_TH = nullptr;

namespace {

// The warehouse is locked once there are lines, because products and batches were chosen from that
// warehouse's stock and would not fit another one.
const TDocumentSide kPurchaseReturnSide = {
    "F_P_TH", "商品退货", qxPurchase, 4, 23, 10, 11, 0, 3, 0, 0, 2,
    /*salesSide*/ false, /*rateColumn*/ false, /*autoTickPrepayment*/ false, /*refuseDiscountAboveDue*/ false,
    /*warehouseFirstInHeader*/ false, /*lockWarehouseWithLines*/ true,
    "供货商名称：", "AdvEdit_ghsmc", "AdvEdit_ghsqk", "Label_qk", "我方欠款：", "我方预付：",
    "AdvEdit_ysje", "本单应收金额：", "AdvEdit_ssje", "本单实收金额：", "退货仓库：",
    "请选择供货商！", "请选择出货仓库！", "有商品正在退货是否确认要退出?", "有商品正在退货是否要导入Excel文件?",
    /*hintTakesScreenLabels*/ true,
    "进价：", "Lately_PurchasePrice", "P_A_Purchase_Price",
    {{"计划进价1：", "P_PurchasePrice1"}, {"计划进价2：", "P_PurchasePrice2"}, {"计划进价3：", "P_PurchasePrice3"},
     {"最近进价：", "Lately_PurchasePrice"}},
    {{"计划进价1", "P_PurchasePrice1"}, {"计划进价2", "P_PurchasePrice2"}, {"计划进价3", "P_PurchasePrice3"},
     {"最近进价", "Lately_PurchasePrice"}, {nullptr, nullptr}},
};

} // namespace

TF_P_TH::TF_P_TH() : TDocumentScreen(F_P_TH, this, kPurchaseReturnSide)
{
    // As in the receipt form, the controls come before Start, and both run here so that the
    // overrides and the reference members are in place.
    BuildReturnControls();
    Start();
    TCellButton::Install(DBGridEh1, DBGridEh1->ColumnOfField("dj"), [this](int row) {
        // Makes the row of the pressed button current, as ChoosePrice is given no row of its own.
        CDS_TH.MoveTo(row);
        ChoosePrice();
    });
}

TF_P_TH::~TF_P_TH() = default;

void TF_P_TH::BuildReturnControls()
{
    ShowReturnAmounts();
    SpeedButton1->setToolTip(QStringLiteral("查找供货商"));
    AdvEdit_ghsmc->setToolTip(QStringLiteral("可以输入供货商编号、名称或名称简拼查询"));

    AddPurchasePickColumns(true);

    PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("添加商品"), this, &TF_P_TH::AddGoods);
    PopupMenu2->addAction(QStringLiteral("修改商品"), this, &TF_P_TH::ChangeLine);
    PopupMenu2->addAction(QStringLiteral("删除商品"), this, &TF_P_TH::DeleteLine);
    PopupMenu2->addAction(QStringLiteral("打印单据"), this, &TF_P_TH::PrintDocument);
    // The return's template setting has no action.
    PopupMenu2->addAction(QStringLiteral("单据设置"));
    PopupMenu2->addAction(QStringLiteral("导出Excel"), this, [this] { SaveExcel(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("打开临时保存单"), this, &TF_P_TH::OpenTemporaryDocument);
    PopupMenu2->addAction(QStringLiteral("打开入库单"), this, &TF_P_TH::OpenReceipt);
    PopupMenu2->addAction(QStringLiteral("保    存"), this, &TF_P_TH::Save);
}

void TF_P_TH::SelectGhs(const QString& id)
{
    const TPurchaseSupplier s = ReadPurchaseSupplier(id);
    ShowPartnerHeader(s.id, s.name, s.linkman, s.tel, s.address, s.balance, s.found);
}

void TF_P_TH::FindSupplier()
{
    const QString id = PickPurchaseSupplier(this);
    if (!id.isEmpty()) SelectGhs(id);
}

bool TF_P_TH::WarehouseChosen()
{
    // A combo box without a selection has index -1, so 0, the first warehouse, already counts as
    // chosen. On a refusal the focus goes to the box and the caller must stop.
    if (AdvComboBox_ck->currentIndex() >= 0) return true;
    InfoBox(QStringLiteral("请先选择仓库！"));
    AdvComboBox_ck->setFocus();
    return false;
}

// Only stock items the chosen warehouse holds can go back out of it.
QString TF_P_TH::QuickEntrySql(const QString& like) const
{
    // The join on Stock is an inner one: a product without a stock row for this warehouse drops
    // out, while the left join keeps products without a class. P_ID needs its prefix because both
    // PartBasic and Stock have it. Both values go into one arg call, so a "%2" inside a warehouse
    // name is not replaced by the pattern.
    return QStringLiteral(
               "select p.P_ID, P_Name, P_NameShort, P_Type, P_Specifications, p.P_Tm, P_Brand, P_Unit, P_Tm1, Kc_SP, P_A_Unit, "
               "Unit_Connec, Unit_Connec_BZ, P_Address, hjwz, NoteName as cx, s.Part_SL, s.Part_CB, P_PurchasePrice1, "
               "P_PurchasePrice2, P_PurchasePrice3, Lately_PurchasePrice, P_A_Purchase_Price, P_Useful_Life, P_bz "
               "from PartBasic p left join Part_Class on Child_Num = P_Specifications join Stock s on s.P_ID = p.P_ID and "
               "s.W_Name = %1 where P_StopUse = 0 and Kc_SP = 0 and (p.P_ID like %2 or P_Name like %2 or P_NameShort like %2 "
               "or P_Type like %2 or p.P_tm like %2 or P_tm1 like %2)")
        .arg(QuotedStr(AdvComboBox_ck->currentText()), like);
}

void TF_P_TH::TakeQuickEntryRow()
{
    if (CDS_Sp.IsEmpty()) return;
    QString expiry;
    // The warehouse is passed along so that the batch is picked from its stock. If no batch is
    // picked, no line is added.
    if (!Select_Yxq(CDS_Sp, expiry, AdvComboBox_ck->currentText())) return;
    AppendProductLine(CDS_Sp, CDS_Sp.FieldByName(QStringLiteral("Lately_PurchasePrice")).AsFloat(), expiry,
                      CDS_Sp.FieldByName(QStringLiteral("P_bz")).AsString());
}

void TF_P_TH::AddGoods()
{
    if (!WarehouseChosen()) return;
    TF_SelectSP1 picker(this);
    QString caption = QStringLiteral("选择商品 当前仓库(") + AdvComboBox_ck->currentText() + QStringLiteral(")");
    if (!AdvEdit_ghsmc->text().isEmpty()) caption += QStringLiteral("(供货商：") + AdvEdit_ghsmc->text() + QStringLiteral(")");
    picker.setWindowTitle(caption);
    picker.kcmc = AdvComboBox_ck->currentText();
    picker.dw_id = GhsID;
    picker.ShowPartnerPage(true);
    // Without the right to change prices, the picker's price column is locked too; otherwise a
    // price could be typed there and carried into the return. ColumnOfField gives a negative
    // number when the column is missing, hence the test.
    if (!PricesOpen()) {
        const int column = picker.DBGridEh3->ColumnOfField(QStringLiteral("dj"));
        if (column >= 0) picker.DBGridEh3->Columns(column).SetReadOnly(true);
    }
    if (ShowModal(picker) != QDialog::Accepted) return;
    CDS_TH.DisableControls();
    // The picker's selection is merged in one go with the grid detached, and only after OK.
    lines_.Programmatic([&] { Update_CDS_All(picker.CDS_Select, CDS_TH); });
    CDS_TH.EnableControls();
}

void TF_P_TH::ImportExcel()
{
    if (!WarehouseChosen()) return;
    TDocumentScreen::ImportExcel();
}

bool TF_P_TH::ConfirmOwed()
{
    // The amount is checked first. If it is refused, the comparison with the receipt is skipped,
    // so the user has one problem to mend at a time.
    return RefuseNegativeOwed() && LinesWithinReturnable(CDS_TH, TH_ID, 2);
}

bool TF_P_TH::FinalSave()
{
    QString number;
    // TH_ID is the one extra header value and must match the place returnHeaderFields gives it.
    // PostFinal fills in the number of the posted return, which the print below needs; on failure
    // nothing is printed.
    if (!PostFinal(&TServerMethods1Client::Save_cgth,
                   FinalHeader(engine::posting::returnHeaderFields(), {engine::Value(TH_ID.toStdString())}), number))
        return false;
    if (CheckBox2->isChecked()) Print_Cgth_Cx(number, false);
    return true;
}

void TF_P_TH::PrintDocument()
{
    if (CDS_TH.IsEmpty()) return;
    TPrintrk rk;
    // These fields are set one by one because the balance has to wait until FillPrintRecord is
    // done.
    rk.ghsid = GhsID;
    rk.ghsmc = AdvEdit_ghsmc->text();
    FillPrintRecord(rk);
    // The supplier's balance before the return, as the screen shows it.
    rk.ghsqk = Label_qk->text() + AdvEdit_ghsqk->text();
    // A return deducts no prepayment, so the amount is cleared after FillPrintRecord; set earlier,
    // it could be filled again.
    rk.yfk = engine::Money();
    Print_Cgth(rk, CDS_TH, true);
}

void TF_P_TH::OpenReceipt()
{
    // The receipt is loaded from the query's own dataset inside the callback, while the query
    // screen still exists.
    PickThroughQuery<TF_P_RKTH>(this, [this](TF_P_RKTH& query) { LoadReceipt(query.CDS_DJ); });
}

void TF_P_TH::LoadReceipt(const TClientDataSet& document)
{
    // Works on the current record of the given dataset. A closed or empty one leaves the form
    // unchanged.
    if (!document.Active() || document.IsEmpty()) return;
    const auto field = [&](const char* name) { return document.FieldByName(QString::fromLatin1(name)).AsString(); };
    const QString number = field("id");
    TClientDataSet receiptLines;
    // The lines are read before anything on the form is touched, so a failed query leaves the
    // return as it was. Lines with quantity 0 are skipped as there is nothing to send back, and
    // Auto_ID gives a fixed order. The amount is worked out here: 3 pieces at 12.5 give a zje of
    // 37.5.
    if (!Select_SQL(QStringLiteral("select s.P_ID, p.P_Name, s.SL, s.DJ, s.bz, s.T_P_Unit, s.dzl, s.DJ * s.SL as zje, p.Kc_SP, "
                                   "s.Useful_Life, s.T_P_tm, p.P_Type, p.P_Brand, p.P_Address from StockChange s join PartBasic p "
                                   "on p.P_ID = s.P_ID where s.id = %1 and s.SL <> 0 order by s.Auto_ID")
                        .arg(QuotedStr(number)),
                    receiptLines))
        return;
    // Reads the supplier afresh, so the header shows the present balance and not the one at the
    // time of the receipt.
    SelectGhs(field("Provide_id"));
    // Only the first ten characters, the day without the time, are parsed. If they are no date,
    // the date on the form stays.
    const QDate date = QDate::fromString(field("Date_Time").left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) DateTimePicker_djrq->setDate(date);
    SelectComboText(AdvComboBox_ck, field("W_Name"));
    SelectComboText(AdvComboBox_jbr, field("Personnel_Name"));
    SelectComboText(AdvComboBox_fkfs, field("Settlement"));
    const int method = AdvComboBox_fkfs->currentIndex();
    // Settlement_qk is indexed like the payment box. An unknown method gives index -1, and a list
    // shorter than the box is caught as well; both count as false instead of reading outside the
    // list.
    amounts_.ChoosePaymentMethod(method >= 0 && method < Settlement_qk.size() && Settlement_qk[method]);
    AdvEdit_bz->setText(field("BZ"));
    ReplaceLines(receiptLines);
    // Set last, when header and lines are in place; from here on the return is checked and posted
    // against this receipt.
    TH_ID = number;
}

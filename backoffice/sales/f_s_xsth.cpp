/*
 * Enters goods a customer brings back, either picked freely or loaded from an earlier sale, and
 * posts them as a sales return. It shares the document screen with the sale, set up by
 * kSalesReturnSide and completed by the overridden methods here. OpenSale lets the user pick a
 * posted sale, and LoadSale copies its customer, header choices and lines and notes its number in
 * TH_ID. ConfirmOwed later checks the lines against that number, and FinalSave sends it along in
 * the header.
 */
#include "backoffice/sales/f_s_xsth.h"

#include "backoffice/core/rights.h"
#include "backoffice/documents/cell_button.h"
#include "backoffice/documents/modal_screen.h"
#include "backoffice/documents/returnable_lines.h"
#include "backoffice/masterdata/pickers/document_lines.h"
#include "backoffice/masterdata/pickers/f_select_spck.h"
#include "backoffice/sales/f_bdzk.h"
#include "backoffice/sales/f_s_xs_th.h"
#include "backoffice/sales/sale_customer.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/save_excel.h"
#include "common/lists/latest_price.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"
#include "common/stock/f_yxq.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "engine/posting/document_packets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

TF_S_XSTH* F_S_XSTH = nullptr;

namespace {

// Matched largely by position, in the same order as the sale's table. Here a discount above the
// due amount is not refused and the warehouse stays changeable while there are lines.
const TDocumentSide kSalesReturnSide = {
    "F_S_XSTH", "销售退货", qxSale, 4, 32, 11, 12, 0, 5, 0, 1, 4,
    /*salesSide*/ true, /*rateColumn*/ true, /*autoTickPrepayment*/ false, /*refuseDiscountAboveDue*/ false,
    /*warehouseFirstInHeader*/ true, /*lockWarehouseWithLines*/ false,
    "客户名称：", "AdvEdit_khmc", "AdvEdit_khqk", "Label_khqk", "客户欠款：", "客户预付：",
    "AdvEdit_yfje", "本单应付金额：", "AdvEdit_sfje", "本单实付金额：", "退货仓库：",
    "请选择客户！", "请选择退货仓库！", "有商品正在退货是否确认要退出?", "有商品正在退货是否要导入Excel文件?",
    /*hintTakesScreenLabels*/ true,
    "售价：", "P_RetailPrice", "P_A_RetailPrice",
    {{"批发价格1：", "P_TradePrice1"}, {"批发价格2：", "P_TradePrice2"}, {"批发价格3：", "P_TradePrice3"}, {"零售价格：", "P_RetailPrice"}},
    {{"批发价格1", "P_TradePrice1"}, {"批发价格2", "P_TradePrice2"}, {"批发价格3", "P_TradePrice3"}, {"零售价格", "P_RetailPrice"},
     {"最近售价", nullptr}},
};

} // namespace

QString SaleLinesToReturnSql(const QString& saleId)
{
    // The line total is worked out as price times quantity times rate, the rate being a factor: 3
    // pieces at 10.00 with rate 0.9 give 27.00. Lines with quantity zero are left out, and Auto_ID
    // keeps the rows in one fixed order.
    return QStringLiteral("select s.P_ID, p.P_Name, s.SL, s.DJ, s.bz, s.T_P_Unit, s.dzl, s.DJ * s.SL * s.dzl as zje, p.Kc_SP, "
                          "s.Useful_Life, s.T_P_tm, p.P_Type, p.P_Brand, p.P_Address from StockChange s join PartBasic p "
                          "on p.P_ID = s.P_ID where s.id = %1 and s.SL <> 0 order by s.Auto_ID")
        .arg(QuotedStr(saleId));
}

TF_S_XSTH::TF_S_XSTH() : TDocumentScreen(F_S_XSTH, this, kSalesReturnSide)
{
    BuildReturnControls();
    Start();
    // Enter in the note box does nothing here: a return is saved only by its button or F5.
    Keys().onEnter(AdvEdit_bz, [] {});
    // The pressed button's row is made current first, since ChoosePrice works on the current line.
    TCellButton::Install(DBGridEh1, DBGridEh1->ColumnOfField("dj"), [this](int row) {
        CDS_XSTH.MoveTo(row);
        ChoosePrice();
    });
}

TF_S_XSTH::~TF_S_XSTH() = default;

void TF_S_XSTH::BuildReturnControls()
{
    ShowReturnAmounts();
    // The account entry has no action on a return.
    BuildCustomerDetails(this, RzGroupBox1, partnerNameRow_, RzGroupBox2, layout_, [] {});
    AdvEdit_khmc->setToolTip(QStringLiteral("可以输入客户编号、名称或名称简拼查询"));
    AddSalePickColumns();

    PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("添加商品"), this, &TF_S_XSTH::AddGoods);
    PopupMenu2->addAction(QStringLiteral("修改商品"), this, &TF_S_XSTH::ChangeLine);
    PopupMenu2->addAction(QStringLiteral("删除商品"), this, &TF_S_XSTH::DeleteLine);
    QAction* discount = PopupMenu2->addAction(QStringLiteral("本单折扣"), this, &TF_S_XSTH::WholeDocumentDiscount);
    discount->setObjectName("N_bdzk");
    PopupMenu2->addAction(QStringLiteral("打印单据"), this, &TF_S_XSTH::PrintDocument);
    PopupMenu2->addAction(QStringLiteral("导出Excel"), this, [this] { SaveExcel(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("打开临时保存单"), this, &TF_S_XSTH::OpenTemporaryDocument);
    PopupMenu2->addAction(QStringLiteral("打开销售单"), this, &TF_S_XSTH::OpenSale);
    PopupMenu2->addAction(QStringLiteral("保    存"), this, &TF_S_XSTH::Save);
    // PricesOpen is asked at each opening of the menu, so the entry reflects the state at that
    // moment. WholeDocumentDiscount makes the same test itself.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this, discount] { discount->setEnabled(PricesOpen()); });
}

// Serves both the customer search and LoadSale. It may change the clerk to the customer's
// salesman, so a caller that wants another clerk has to select one afterwards.
void TF_S_XSTH::SelectKH(const QString& id)
{
    const TSaleCustomer c = ReadSaleCustomer(id);
    lxdz = c.address;
    ShowCustomerFields(c);
    khmrsj = c.priceKind;
    xszk = c.rate;
    if (c.found && !c.salesman.isEmpty()) SelectComboText(AdvComboBox_jbr, c.salesman);
    ShowPartnerHeader(c.id, c.name, c.linkman, c.tel, c.address, c.balance, c.found);
}

void TF_S_XSTH::FindCustomer()
{
    const QString id = PickSaleCustomer(this);
    if (!id.isEmpty()) SelectKH(id);
}

// Goods come back whatever they are: stock items and services alike, without a warehouse.
QString TF_S_XSTH::QuickEntrySql(const QString& like) const
{
    // One marker stands for all seven comparisons, and the pattern must arrive already quoted. The
    // left join keeps products whose class is missing, which the sale's inner join would drop.
    return QStringLiteral(
               "select P_SelectZt, P_ID, P_Name, P_NameShort, P_Type, P_Specifications, P_Tm, P_Brand, P_Unit, P_Tm1, Kc_SP, "
               "P_Useful_Life_bz, P_Useful_Life_zt, P_A_Unit, Unit_Connec, Unit_Connec_BZ, P_Costing, P_StockUp, P_StockDown, "
               "P_Useful_Life, P_Address, hjwz, P_BZ, P_StopUse, P_PurchasePrice1, P_PurchasePrice2, P_PurchasePrice3, "
               "P_TradePrice1, P_TradePrice2, P_TradePrice3, P_RetailPrice, P_MinimumPrice, P_Member_Price, Lately_PurchasePrice, "
               "NoteName as cx, tc, Tc_Money, P_A_RetailPrice from PartBasic left join Part_Class on Child_Num = P_Specifications "
               "where P_StopUse = 0 and (P_ID like %1 or P_Name like %1 or P_NameShort like %1 or P_Type like %1 or "
               "P_Brand like %1 or P_tm like %1 or P_tm1 like %1)")
        .arg(like);
}

void TF_S_XSTH::TakeQuickEntryRow()
{
    if (CDS_Sp.IsEmpty()) return;
    QString expiry;
    // The expiry is asked without a warehouse, unlike in the sale. A false result abandons the
    // entry and adds no line.
    if (!Get_Yxq(CDS_Sp, expiry)) return;
    AppendProductLine(CDS_Sp, SaleStartingPrice(CDS_Sp, khmrsj, KhID), expiry, CDS_Sp.FieldByName(QStringLiteral("P_BZ")).AsString());
}

// Opens the goods picker without asking for a warehouse first, since stock on hand does not limit
// what can come back. Chosen rows join the return only on OK.
void TF_S_XSTH::AddGoods()
{
    TF_SelectSPck picker(this);
    QString caption = picker.windowTitle();
    if (!AdvEdit_khmc->text().isEmpty()) caption += QStringLiteral(" 客户：") + AdvEdit_khmc->text();
    picker.setWindowTitle(caption);
    // The stock column is hidden because no warehouse is handed to the picker. The index is tested
    // first, as the column may not be in the grid.
    const int stockColumn = picker.DBGridEh1->ColumnOfField(QStringLiteral("Part_SL"));
    if (stockColumn >= 0) picker.DBGridEh1->Columns(stockColumn).SetVisible(false);
    picker.kcmc.clear();
    picker.dw_id = KhID;
    picker.khmrsj = khmrsj;
    picker.xszk = xszk;
    // When prices are not open to the user, price and rate are locked in the picker as well;
    // otherwise they could be altered there before the lines reach this screen.
    if (!PricesOpen()) {
        for (const char* field : {"dj", "dzl"}) {
            const int column = picker.DBGridEh3->ColumnOfField(QString::fromLatin1(field));
            if (column >= 0) picker.DBGridEh3->Columns(column).SetReadOnly(true);
        }
    }
    if (ShowModal(picker) != QDialog::Accepted) return;
    // The grid is detached during the merge and attached again straight after; the cancel path has
    // already returned by then.
    CDS_XSTH.DisableControls();
    lines_.Programmatic([&] { Update_CDS_All(picker.CDS_Select, CDS_XSTH); });
    CDS_XSTH.EnableControls();
}

std::optional<engine::Money> TF_S_XSTH::LastPartnerPrice(const QString& productId) const
{
    // No customer means no earlier price, reported as an empty optional.
    return KhID.isEmpty() ? std::nullopt : Get_khxsje(KhID, productId, 1);
}

void TF_S_XSTH::WholeDocumentDiscount()
{
    if (CDS_XSTH.IsEmpty() || !PricesOpen()) return;
    TF_bdzk dialog(this);
    if (ShowModal(dialog) == QDialog::Accepted) {
        // The hourglass starts only after the dialog has closed, so it covers the recalculation
        // and not the user's typing.
        TCursorGuard hourglass;
        lines_.SetRateOfEveryLine(dialog.Rate());
    }
}

bool TF_S_XSTH::ConfirmOwed()
{
    // The amount is tested first, and if that fails the comparison with the returnable quantities
    // is not run. TH_ID ties the second test to the sale loaded by LoadSale.
    return RefuseNegativeOwed() && LinesWithinReturnable(CDS_XSTH, TH_ID, 4);
}

bool TF_S_XSTH::FinalSave()
{
    QString number;
    // The number of the returned sale goes along as an extra header value, which must agree with
    // the list from returnHeaderFields. On failure the method leaves before printing; on success
    // number holds the new document's number for the printout.
    if (!PostFinal(&TServerMethods1Client::Save_XsTh,
                   FinalHeader(engine::posting::returnHeaderFields(), {engine::Value(TH_ID.toStdString())}), number))
        return false;
    if (CheckBox2->isChecked()) Print_Xsth_Cx(number, false);
    return true;
}

void TF_S_XSTH::PrintDocument()
{
    if (CDS_XSTH.IsEmpty()) return;
    TPrintck ck;
    ck.khid = KhID;
    ck.khmc = AdvEdit_khmc->text();
    ck.khqk = BalanceAfterDocument();
    FillPrintRecord(ck);
    // Has to come after FillPrintRecord, so that a prepayment amount put in there does not appear
    // on the printed return.
    ck.yfk = engine::Money();
    Print_Xsth(ck, CDS_XSTH, true);
}

void TF_S_XSTH::OpenSale()
{
    // The sales query serves as picker, and its current document is read inside the callback,
    // while the query screen still exists.
    PickThroughQuery<TF_S_XS_TH>(this, [this](TF_S_XS_TH& query) { LoadSale(query.CDS_XSTHD); });
}

// Fills the return from a posted sale. The sale's lines are fetched before anything on the screen
// changes, so a failed query leaves the return as it was.
void TF_S_XSTH::LoadSale(const TClientDataSet& document)
{
    if (!document.Active() || document.IsEmpty()) return;
    const auto field = [&](const char* name) { return document.FieldByName(QString::fromLatin1(name)).AsString(); };
    const QString number = field("id");
    TClientDataSet saleLines;
    if (!Select_SQL(SaleLinesToReturnSql(number), saleLines)) return;
    // Comes before the clerk is selected below: SelectKH may set the customer's usual salesman,
    // and the clerk of the sale itself should win.
    SelectKH(field("c_id"));
    // Only the first ten characters are parsed, so "2024-03-05 14:20:00" gives 5 March 2024. If
    // they form no valid date, the date already shown stays.
    const QDate date = QDate::fromString(field("Date_Time").left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) DateTimePicker_djrq->setDate(date);
    SelectComboText(AdvComboBox_ck, field("W_Name"));
    SelectComboText(AdvComboBox_jbr, field("Personnel_Name"));
    SelectComboText(AdvComboBox_fkfs, field("Settlement"));
    const int method = AdvComboBox_fkfs->currentIndex();
    // Settlement_qk runs parallel to the payment combo, one flag per entry. With nothing selected
    // the index is -1, and the range test then passes false instead of reading outside the list.
    amounts_.ChoosePaymentMethod(method >= 0 && method < Settlement_qk.size() && Settlement_qk[method]);
    AdvEdit_bz->setText(field("BZ"));
    ReplaceLines(saleLines);
    // Noted last, once the lines are in place, so the number belongs to the lines now on the
    // screen.
    TH_ID = number;
}

/*
 * Enters a sale to one customer and posts its header and lines in a single server call. The
 * document screen it derives from runs the general flow, steered by kSaleSide, and reaches the
 * sale's own steps through the overridden methods here. Choosing a customer loads a price kind and
 * a rate, which the quick entry and the goods picker then use for lines added afterwards. Lines
 * from both routes land in CDS_XS, which the discount, the printout and the posting all read.
 * After a successful post, the printout and the customer's text message are made from the sale
 * still on the screen.
 */
#include "backoffice/sales/f_s_xs.h"

#include "backoffice/documents/hint.h"
#include "backoffice/core/rights.h"
#include "backoffice/sales/f_s_dd.h"
#include "backoffice/documents/cell_button.h"
#include "backoffice/masterdata/partners/f_select_kh.h"
#include "backoffice/masterdata/organisation/f_set_personnel_add.h"
#include "backoffice/masterdata/organisation/f_set_settlement_add.h"
#include "backoffice/masterdata/pickers/document_lines.h"
#include "backoffice/masterdata/pickers/f_select_spck.h"
#include "backoffice/sales/f_bdzk.h"
#include "backoffice/sales/sale_customer.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/save_excel.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/lists/latest_price.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/f_send_sms.h"
#include "common/stock/f_select_yxq.h"
#include "common/sms/sms_settings.h"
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
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TF_S_XS* F_S_XS = nullptr;

namespace {

using engine::Money;

// The values without a field comment are matched purely by position, so an entry inserted or
// swapped here shifts the meaning of what follows. Compared with the sales return's table, this
// one refuses a discount above the due amount and locks the warehouse once there are lines. The
// last price choice has no product column behind it, unlike the four before it.
const TDocumentSide kSaleSide = {
    "F_S_XS", "商品销售", qxSale, 2, 32, 9, 10, 17, 4, 44, 1, 3,
    /*salesSide*/ true, /*rateColumn*/ true, /*autoTickPrepayment*/ false, /*refuseDiscountAboveDue*/ true,
    /*warehouseFirstInHeader*/ true, /*lockWarehouseWithLines*/ true,
    "客户名称：", "AdvEdit_khmc", "AdvEdit_khqk", "Label_khqk", "客户欠款：", "客户预付：",
    "AdvEdit_ysje", "应收金额：", "AdvEdit_ssje", "实收金额：", "出货仓库：",
    "请选择客户！", "请选择出货仓库！", "有商品正在销售是否确认要退出?", "有商品正在销售是否要导入Excel文件?",
    /*hintTakesScreenLabels*/ true,
    "售价：", "P_RetailPrice", "P_A_RetailPrice",
    {{"批发价格1：", "P_TradePrice1"}, {"批发价格2：", "P_TradePrice2"}, {"批发价格3：", "P_TradePrice3"}, {"零售价格：", "P_RetailPrice"}},
    {{"批发价格1", "P_TradePrice1"}, {"批发价格2", "P_TradePrice2"}, {"批发价格3", "P_TradePrice3"}, {"零售价格", "P_RetailPrice"},
     {"最近售价", nullptr}},
};

} // namespace

TF_S_XS::TF_S_XS() : TDocumentScreen(F_S_XS, this, kSaleSide)
{
    BuildSaleControls();
    Start();
    // addMonths keeps to valid dates: a sale entered on 31 January proposes the last day of
    // February, not a day in March.
    DateTimePicker_hkrq->setDate(QDate::currentDate().addMonths(1));
    // ChoosePrice takes no row and works on the current line, so the data set must first move to
    // the row whose button was pressed. Without MoveTo the price of another line could be changed.
    TCellButton::Install(DBGridEh1, DBGridEh1->ColumnOfField("dj"), [this](int row) {
        CDS_XS.MoveTo(row);
        ChoosePrice();
    });
}

TF_S_XS::~TF_S_XS() = default;

void TF_S_XS::BuildSaleControls()
{
    // What the account entry shows is not settled; the screen checks the right that guards it.
    BuildCustomerDetails(this, RzGroupBox1, partnerNameRow_, RzGroupBox2, layout_, [] { CheckRight(qxSale, 6); });

    CheckBox_hk = new QCheckBox(QStringLiteral("还款日期"), RzGroupBox2);
    CheckBox_hk->setObjectName("CheckBox_hk");
    DateTimePicker_hkrq = new QDateEdit(RzGroupBox2);
    DateTimePicker_hkrq->setObjectName("DateTimePicker_hkrq");
    DateTimePicker_hkrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Starts disabled to match the unticked box; from then on the toggled signal keeps the two in
    // step, so code that changes the tick need not touch the date box.
    DateTimePicker_hkrq->setEnabled(false);
    connect(CheckBox_hk, &QCheckBox::toggled, DateTimePicker_hkrq, &QWidget::setEnabled);
    headerRow_->addWidget(CheckBox_hk);
    headerRow_->addWidget(DateTimePicker_hkrq);

    AddSalePickColumns();

    PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("添加商品"), this, &TF_S_XS::AddGoods);
    PopupMenu2->addAction(QStringLiteral("修改商品"), this, &TF_S_XS::ChangeLine);
    PopupMenu2->addAction(QStringLiteral("删除商品"), this, &TF_S_XS::DeleteLine);
    QAction* discount = PopupMenu2->addAction(QStringLiteral("本单折扣"), this, &TF_S_XS::WholeDocumentDiscount);
    discount->setObjectName("N_bdzk");
    PopupMenu2->addAction(QStringLiteral("打印单据"), this, &TF_S_XS::PrintDocument);
    PopupMenu2->addAction(QStringLiteral("导出Excel"), this, [this] { SaveExcel(DBGridEh1); });
    PopupMenu2->addAction(QStringLiteral("打开临时保存单"), this, &TF_S_XS::OpenTemporaryDocument);
    PopupMenu2->addAction(QStringLiteral("打开销售订单"), this, &TF_S_XS::OpenOrder);
    PopupMenu2->addAction(QStringLiteral("保    存"), this, &TF_S_XS::Save);
    // The right is asked each time the menu opens, not once at construction, so the entry follows
    // the rights in force at that moment.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [discount] { discount->setEnabled(HasRight(qxSale, 2)); });
}

// Loads the customer and keeps its price kind and rate for goods added later. Everything comes
// from one ReadSaleCustomer result, and its found flag is handed on so that the header can tell an
// unknown id from a customer with empty fields.
void TF_S_XS::SelectKH(const QString& id)
{
    const TSaleCustomer c = ReadSaleCustomer(id);
    lxdz = c.address;
    ShowCustomerFields(c);
    khmrsj = c.priceKind;
    xszk = c.rate;
    // The clerk is replaced only when the customer has a salesman of its own; otherwise the clerk
    // already chosen stays.
    if (c.found && !c.salesman.isEmpty()) SelectComboText(AdvComboBox_jbr, c.salesman);
    ShowPartnerHeader(c.id, c.name, c.linkman, c.tel, c.address, c.balance, c.found);
}

void TF_S_XS::FindCustomer()
{
    // An empty id means nobody was picked, and the present customer stays as it is.
    const QString id = PickSaleCustomer(this);
    if (!id.isEmpty()) SelectKH(id);
}

QString TF_S_XS::QuickEntrySql(const QString& like) const
{
    // The like argument is inserted as it stands, so it must arrive as a complete quoted pattern,
    // while the warehouse name is quoted here. Both go into one arg call on purpose: it fills the
    // markers in a single pass, so a pattern such as '%12%' is not mistaken for a marker, as it
    // could be with chained calls. The inner joins leave out products with no stock row in the
    // chosen warehouse or no matching class.
    return QStringLiteral(
               "select p.P_ID, P_Name, P_Unit, P_Type, P_Specifications, Part_SL, Part_CB, NoteName as cx, P_Brand, P_Address, "
               "P_RetailPrice, Kc_SP, P_tm, P_A_Unit, Unit_Connec, P_tm1, P_TradePrice1, P_TradePrice2, P_TradePrice3, "
               "Unit_Connec_BZ, hjwz, P_Useful_Life, p_bz from PartBasic p join Part_Class on Child_Num = P_Specifications "
               "join Stock s on s.P_ID = p.P_ID and s.W_Name = %1 where P_StopUse = 0 and Kc_SP = 0 and (p.P_ID like %2 or "
               "P_Name like %2 or P_NameShort like %2 or P_Type like %2 or P_tm like %2 or P_Brand like %2 or P_tm1 like %2)")
        .arg(QuotedStr(AdvComboBox_ck->currentText()), like);
}

void TF_S_XS::TakeQuickEntryRow()
{
    if (CDS_Sp.IsEmpty()) return;
    const auto field = [&](const char* name) { return CDS_Sp.FieldByName(QString::fromLatin1(name)); };
    QString expiry;
    // Select_Yxq looks in the chosen warehouse for the expiry batch. When it returns false the
    // entry is dropped before any line is added.
    if (!Select_Yxq(CDS_Sp, expiry, AdvComboBox_ck->currentText())) return;
    // The starting price depends on the customer's price kind and id, so the same product can
    // start at different prices for two customers.
    const double price = SaleStartingPrice(CDS_Sp, khmrsj, KhID);
    AppendProductLine(CDS_Sp, price, expiry, field("p_bz").AsString());
}

// Needs a warehouse, because the picker is told which stock to work with. The picker receives
// warehouse, customer, price kind and rate before it is shown, and its chosen rows are merged into
// the sale only on OK.
void TF_S_XS::AddGoods()
{
    if (AdvComboBox_ck->currentIndex() < 0) {
        InfoBox(QStringLiteral("请先选择仓库！"));
        AdvComboBox_ck->setFocus();
        return;
    }
    TF_SelectSPck picker(this);
    QString caption = QStringLiteral("选择商品 当前仓库(") + AdvComboBox_ck->currentText() + QStringLiteral(")");
    if (!AdvEdit_khmc->text().isEmpty()) caption += QStringLiteral(" 客户：") + AdvEdit_khmc->text();
    picker.setWindowTitle(caption);
    picker.kcmc = AdvComboBox_ck->currentText();
    picker.dw_id = KhID;
    picker.khmrsj = khmrsj;
    picker.xszk = xszk;
    if (ShowModal(picker) != QDialog::Accepted) return;
    // The grid is detached while the rows are merged, so it does not redraw for each one. The
    // cancel path returns before this point, so DisableControls is matched by EnableControls
    // below.
    CDS_XS.DisableControls();
    lines_.Programmatic([&] { Update_CDS_All(picker.CDS_Select, CDS_XS); });
    CDS_XS.EnableControls();
}

std::optional<Money> TF_S_XS::LastPartnerPrice(const QString& productId) const
{
    // Without a customer there is no last price to look up, and the caller gets an empty optional
    // rather than a zero price.
    return KhID.isEmpty() ? std::nullopt : Get_khxsje(KhID, productId, 1);
}

void TF_S_XS::WholeDocumentDiscount()
{
    // The right is tested again here because greying the menu entry guards only that one way in.
    if (CDS_XS.IsEmpty() || !HasRight(qxSale, 2)) return;
    TF_bdzk dialog(this);
    if (ShowModal(dialog) == QDialog::Accepted) Update_Bdzk(dialog.Rate());
}

// Posts the sale and returns false if the server call fails, before anything is printed or sent.
bool TF_S_XS::FinalSave()
{
    // The repayment date is sent only when the box is ticked and amounts_.O is not zero; a tick
    // with a zero amount still sends an empty string.
    const QString repayment =
        CheckBox_hk->isChecked() && amounts_.O != Money() ? DateTimePicker_hkrq->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    // The repayment date travels as an extra value beside the common header values, so it has to
    // agree with the field list from saleHeaderFields.
    engine::Packet header = FinalHeader(engine::posting::saleHeaderFields(), {engine::Value(repayment.toStdString())});
    QString number;
    const OleVariant lines = OleVariant::ofPacket(CDS_XS.data());
    const OleVariant head = OleVariant::ofPacket(std::move(header));
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Save_PfXs(Client_Database, message, number, lines, head);
        }, TServerErrorText::Colon))
        return false;
    // The number was filled in by the server call, so the printout can be made only after it
    // succeeded.
    if (CheckBox2->isChecked()) Print_Xsck_Cx(number, false);
    SendCustomerMessage();
    return true;
}

// Prints from the lines on the screen and so works before the sale is posted, whereas FinalSave
// prints by document number.
void TF_S_XS::PrintDocument()
{
    if (CDS_XS.IsEmpty()) return;
    TPrintck ck;
    ck.khid = KhID;
    ck.khmc = AdvEdit_khmc->text();
    ck.khqk = BalanceAfterSale();
    FillPrintRecord(ck);
    Print_Xsck(ck, CDS_XS, true);
}

// Does nothing while khxf_sms is off. It reads the customer boxes and amounts_ directly, so it
// must run before the screen is cleared for the next sale.
void TF_S_XS::SendCustomerMessage()
{
    if (!khxf_sms) return;
    Thyxx_SMS sms;
    sms.hymc = AdvEdit_khmc->text();
    sms.lxdh = AdvEdit_lxdh->text();
    sms.khmc = AdvEdit_khmc->text();
    sms.ysje = amounts_.D;
    sms.ssje = amounts_.P;
    sms.yhje = amounts_.R;
    sms.qkje = amounts_.O;
    sms.SMS_nr = khxf_nr;
    sms.Sms_lx = QStringLiteral("客户消费");
    sms.Send_zt = true;
    SMS_Send_ts(sms);
}

void TF_S_XS::ClearExtras()
{
    DateTimePicker_hkrq->setDate(QDate::currentDate().addMonths(1));
    // Clearing the tick also disables the date box through the toggled connection.
    CheckBox_hk->setChecked(false);
}

void TF_S_XS::Update_Bdzk(double rate)
{
    TCursorGuard hourglass;
    // Gives all lines the same rate, replacing rates set on single lines before. The hourglass
    // lasts until the method returns.
    lines_.SetRateOfEveryLine(rate);
}

// Each call builds a new order screen, owned by the caller.
std::unique_ptr<TOrderScreen> TF_S_XS::NewOrderPicker() const { return std::make_unique<TF_S_DD>(); }

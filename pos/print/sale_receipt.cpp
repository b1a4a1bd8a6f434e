/*
 * Prints the receipt of a stored sale, either as raw printer bytes or through a report template,
 * and can open the cash drawer on its own. PrintXP drives it: the mode from SysSetup.ini decides
 * the path, ReadSaleReceipt fetches the sale, its lines and the member, and then PrintTemplate or
 * SaleReceiptBytes uses them. The raw path is built from blocks that append to one TRawReceipt, on
 * lines of 32 bytes. Amounts per line are calculated again from price, rate and quantity rather
 * than taken from the query.
 */
#include "pos/print/sale_receipt.h"

#include "common/core/sql_text.h"
#include "common/net/server_gateway.h"
#include "common/print/report_job.h"
#include "common/print/report_renderer.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/cursor_guard.h"
#include "engine/pricing/line_price.h"
#include "platform/raw_print/gbk_text.h"
#include "platform/raw_print/raw_printer.h"
#include "pos/print/pos_print_bmp.h"

using engine::Money;

namespace {

// ESC p for the first drawer connector, followed by the on and off times. The length is given
// because the third byte is zero and would otherwise end the text.
const QByteArray kSaleDrawerPulse("\x1B\x70\x00\x3C\x3F", 5);

// Opened anew for each use, so no settings are held between receipts.
TIniFile TillSetup() { return TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))); }

QString SaleMoney2(Money m) { return QString::fromStdString(m.toString(2)); }

// The plain text of a quantity: 2, 1.5.
QString QuantityText(double quantity) { return QString::number(quantity, 'g', 12); }

// Reads fields of one row of a receipt data set by name.
class TReceiptRow {
public:
    // Holds a reference, so the data set has to outlive the row. A field the query did not return
    // reads as empty text or zero instead of failing, so a misspelt name shows up only as a blank
    // on the receipt.
    TReceiptRow(const TClientDataSet& set, int row) : set_(set), row_(row) {}
    QString Text(const char* field) const { return Index(field) < 0 ? QString() : set_.StringAt(row_, Index(field)); }
    Money Amount(const char* field) const { return Index(field) < 0 ? Money() : set_.MoneyAt(row_, Index(field)); }
    double Number(const char* field) const { return Index(field) < 0 ? 0 : set_.FloatAt(row_, Index(field)); }

private:
    int Index(const char* field) const { return set_.FieldIndex(QString::fromLatin1(field)); }
    const TClientDataSet& set_;
    int row_;
};

// Collects the receipt in order. Text is converted to GBK, in which a Chinese character takes two
// bytes and two columns, so byte lengths can serve as widths; Raw adds printer commands and
// pictures unchanged.
class TRawReceipt {
public:
    void Line(const QString& text) { bytes_ += ToGbk(text) + '\n'; }
    void Raw(const QByteArray& bytes) { bytes_ += bytes; }
    void Stars() { bytes_ += QByteArray(32, '*') + '\n'; }
    void Dashes() { bytes_ += QByteArray(32, '-') + '\n'; }
    // A title preceded by `centre` - n/2 spaces, n its length in GBK bytes.
    void Title(const QString& title, int centre)
    {
        if (title.isEmpty()) return;
        const QByteArray gbk = ToGbk(title);
        // A title of 10 bytes gets 11 spaces for centre 16 and 3 for centre 8; a title too long to
        // be centred starts at the left edge.
        bytes_ += QByteArray(std::max<qsizetype>(0, centre - gbk.size() / 2), ' ') + gbk + '\n';
    }
    QByteArray bytes_;
};

// One line's quantity, sale price and amount under its name: 9 spaces, then 7 bytes each for the
// quantity and the price and 1 + 7 for the amount; a figure longer than its column takes the room
// it needs from the indent, and an amount that still does not fit goes on a line of its own, right
// aligned, so that no digit is ever dropped.
QByteArray LineFigures(double quantity, Money price, Money amount)
{
    // The quantity reserves one byte more than its length, as no space follows its column; the
    // price is always followed by one.
    const QByteArray qty = ToGbk(QuantityText(quantity)), dj = ToGbk(SaleMoney2(price)), zje = ToGbk(SaleMoney2(amount));
    const QByteArray figures = LeftStrEx(qty, std::max<int>(7, qty.size() + 1)) + LeftStrEx(dj, std::max<int>(7, dj.size())) + ' ' +
                               LeftStrEx(zje, std::max<int>(7, zje.size()));
    // Quantity 2, price 12.50 and amount 25.00 take 7 + 7 + 1 + 7 = 22 bytes and keep the full
    // indent of 9. With 123456.78 as both price and amount the figures take 26, and the indent
    // shrinks to 6 to end exactly at 32.
    if (figures.size() <= 32) return QByteArray(std::min<qsizetype>(9, 32 - figures.size()), ' ') + figures + '\n';
    // Reached above 32 bytes: quantity and price stay together on the first line, and the amount
    // is pushed to the right edge of the next.
    const QByteArray first = LeftStrEx(qty, std::max<int>(7, qty.size() + 1)) + dj;
    return QByteArray(std::max<qsizetype>(0, std::min<qsizetype>(9, 32 - first.size())), ' ') + first + '\n' +
           QByteArray(std::max<qsizetype>(0, 32 - zje.size()), ' ') + zje + '\n';
}

// Prints each line of the sale and adds up its quantities and amounts on the way. The cursor of
// `lines` is not used; rows are read by index.
void LinesBlock(TRawReceipt& r, const TClientDataSet& lines)
{
    r.Dashes();
    r.Line(QStringLiteral("品名/码  数量   单价    金额"));
    r.Dashes();
    double quantity = 0;
    Money amount;
    for (int i = 0; i < lines.RecordCount(); ++i) {
        const TReceiptRow l(lines, i);
        r.Line(l.Text("P_Name") + QLatin1Char('/') + l.Text("T_P_Tm"));
        // The cents the till charged: the screen's rule on the stored price, rate and quantity.
        const Money zhj = engine::pricing::tillSalePrice(l.Amount("dj"), l.Number("dzl"));
        // The total adds these already calculated amounts, so the printed lines add up to 金额合计.
        // The zje column of the query is not used here.
        const Money zje = engine::pricing::tillLineAmount(zhj, l.Number("sl"));
        r.Raw(LineFigures(l.Number("sl"), zhj, zje));
        quantity += l.Number("sl");
        amount += zje;
    }
    r.Dashes();
    r.Line(QStringLiteral("记录数:") + QString::number(lines.RecordCount()));
    r.Line(QStringLiteral("数量合计:") + QuantityText(quantity) + QStringLiteral("   金额合计:") + AmountText(amount));
}

// Lists how the sale was paid. The received amount and the change are printed even at zero; the
// other means appear only when they were used.
void PaymentBlock(TRawReceipt& r, const TReceiptRow& s, Money zl)
{
    auto paid = [&r](const QString& caption, Money m) {
        if (m != Money()) r.Line(caption + SaleMoney2(m));
    };
    r.Line(QStringLiteral("实收金额:") + SaleMoney2(s.Amount("ss_je")));
    paid(QStringLiteral("优惠金额:"), s.Amount("yh_je"));
    // The change is added back to show the cash handed over: FK_Xj 80 with zl 20 prints 100.00.
    // Without a cash part the line is left out, whatever the change.
    paid(QStringLiteral("现金支付:"), s.Amount("FK_Xj") != Money() ? s.Amount("FK_Xj") + zl : Money());
    paid(QStringLiteral("用储值卡:"), s.Amount("FK_czk"));
    paid(QStringLiteral("刷卡支付:"), s.Amount("FK_xyk"));
    paid(QStringLiteral("用代金券:"), s.Amount("FK_djq"));
    r.Line(QStringLiteral("找零金额:") + SaleMoney2(zl));
    const struct {
        const char* field;
        const char* caption;
        const char* remark;
    } channels[] = {{"FK_Zfb", "支付宝付:", "订 单 号:"}, {"FK_Wx", "微信支付:", "订 单 号:"}, {"FK_Qt1", "其它一付:", "支付备注:"}, {"FK_Qt2", "其它二付:", "支付备注:"}};
    // A channel that was used prints two lines, its amount and the reference below it. The sale
    // has one ZfbWx_ID, so two channels on the same sale show the same text.
    for (const auto& c : channels) {
        if (s.Amount(c.field) == Money()) continue;
        r.Line(QString::fromUtf8(c.caption) + SaleMoney2(s.Amount(c.field)));
        r.Line(QString::fromUtf8(c.remark) + s.Text("ZfbWx_ID"));
    }
    paid(QStringLiteral("积分支付:"), s.Amount("FK_jf"));
    r.Dashes();
}

// Prints nothing for a sale without a member, or when the member's row was not found. The figures
// come from the member's record as read for this receipt, only 本次积分 from the sale itself.
void MemberBlock(TRawReceipt& r, const TSaleReceiptData& d, const TReceiptRow& s)
{
    if (s.Text("C_id").isEmpty() || d.member.RecordCount() == 0) return;
    const TReceiptRow m(d.member, 0);
    r.Line(QStringLiteral("会员卡号:") + m.Text("M_ID"));
    r.Line(QStringLiteral("会员姓名:") + m.Text("M_Name"));
    r.Line(QStringLiteral("会员类型:") + m.Text("M_Type"));
    r.Line(QStringLiteral("累计消费:") + m.Text("M_Consume"));
    r.Line(QStringLiteral("卡内余额:") + m.Text("M_Money"));
    r.Line(QStringLiteral("本次积分:") + s.Text("jf"));
    r.Line(QStringLiteral("当前积分:") + m.Text("M_Integral"));
    r.Dashes();
    // The table of remaining uses, with its heading, is dropped when the member has no items left.
    if (d.items.RecordCount() == 0) return;
    r.Line(QStringLiteral("项目名称            剩余次数"));
    for (int i = 0; i < d.items.RecordCount(); ++i) {
        const TReceiptRow item(d.items, i);
        // The name column is 24 bytes wide in GBK, room for twelve Chinese characters, with the
        // uses left after it.
        r.Raw(LeftStrEx(ToGbk(item.Text("p_name")), 24) + ToGbk(item.Text("sycs")) + '\n');
    }
    r.Dashes();
}

// A blank path gives no bytes without trying to open a file; an unreadable picture gives none
// either.
QByteArray PictureBytes(const QString& file) { return file.trimmed().isEmpty() ? QByteArray() : TPosPrintBmp(file).GetDocument(); }

// The receipt reads these columns by name, so one removed here would print as blank or zero
// without an error.
QString SaleRowSql(const QString& djid)
{
    return QStringLiteral(" select Personnel_Name,U_Name,ys_je,ss_je,yh_je,FK_Xj,FK_czk,FK_xyk,FK_djq,FK_jf,jf,C_id,FK_Zfb,FK_Wx,FK_Qt1,"
                          "FK_Qt2,ZfbWx_ID, Date_Time,W_Name,C_Name,InvoiceNO from PJ_CK where id=") +
           QuotedStr(djid);
}

// The products zhj and zje are for the template, which is bound to this set directly; the raw
// receipt works from dj, dzl and sl. The join drops a line whose product is not in PartBasic.
QString SaleLinesSql(const QString& djid)
{
    return QStringLiteral(" select StockChange.P_ID,P_Name,dj,dj*dzl as zhj,sl,dzl,dj*sl*dzl as zje,P_Member_Price,P_RetailPrice, "
                          "T_P_Unit,T_P_Tm,P_Type,P_Brand,StockChange.bz from StockChange,PartBasic where "
                          "StockChange.P_ID=PartBasic.P_ID and StockChange.id=") +
           QuotedStr(djid);
}

QString MemberRowSql(const QString& memberId)
{
    return QStringLiteral(" select M_ID,M_Name,M_Consume,M_Money,M_Integral,M_Tel,M_Address,M_Type from Member where M_ID=") +
           QuotedStr(memberId);
}

// Modes 1 and 2: the template with the lines, the member and the sale's figures, in the preview.
void PrintTemplate(const QString& baseName, const QString& djid, Money zl, const TSaleReceiptData& d)
{
    // The lines and the member are bound as whole sets, while the figures of the sale are passed
    // as named variables. These names are what a template refers to, so changing one here breaks
    // the templates that use it.
    TReportData r;
    r.Bind(QStringLiteral("DataSet1"), d.lines);
    r.Bind(QStringLiteral("DataSet2"), d.member);
    // Without the sale's row there are no figures to show, so no report is run.
    if (d.sale.RecordCount() == 0) return;
    const TReceiptRow s(d.sale, 0);
    r.SetVariable(QStringLiteral("单号"), djid);
    r.SetVariable(QStringLiteral("经办人"), s.Text("Personnel_Name"));
    r.SetVariable(QStringLiteral("收银员"), s.Text("U_Name"));
    r.SetVariable(QStringLiteral("单据日期"), s.Text("Date_Time"));
    r.SetVariable(QStringLiteral("仓库名称"), s.Text("W_Name"));
    r.SetVariable(QStringLiteral("找零金额"), SaleMoney2(zl));
    const std::pair<const char*, const char*> amounts[] = {
        {"实收金额", "ss_je"},   {"现金付款", "FK_Xj"},   {"储值卡付款", "FK_czk"}, {"信用卡付款", "FK_xyk"}, {"代金券付款", "FK_djq"},
        {"优惠金额", "yh_je"},   {"积分付款", "FK_jf"},   {"支付宝", "FK_Zfb"},     {"微信", "FK_Wx"},        {"其它1", "FK_Qt1"},
        {"其它2", "FK_Qt2"}};
    // Unlike the raw receipt, every means of payment is set, an unused one as 0.00, so the
    // template finds a value for each.
    for (const auto& [name, field] : amounts) r.SetVariable(QString::fromUtf8(name), SaleMoney2(s.Amount(field)));
    r.SetVariable(QStringLiteral("订单号"), s.Text("ZfbWx_ID"));
    // The member's variables are set only when a member was read.
    if (d.member.RecordCount() > 0) {
        const TReceiptRow m(d.member, 0);
        r.SetVariable(QStringLiteral("会员编号"), m.Text("M_ID"));
        r.SetVariable(QStringLiteral("会员姓名"), m.Text("M_Name"));
        r.SetVariable(QStringLiteral("会员类型"), m.Text("M_Type"));
        r.SetVariable(QStringLiteral("累计消费"), SaleMoney2(m.Amount("M_Consume")));
        r.SetVariable(QStringLiteral("卡内余额"), SaleMoney2(m.Amount("M_Money")));
        // Points are shown as whole numbers; a fraction is cut, not rounded, so 120.7 becomes 120.
        r.SetVariable(QStringLiteral("会员积分"), QString::number(static_cast<long long>(m.Number("M_Integral"))));
        r.SetVariable(QStringLiteral("本次积分"), QString::number(static_cast<long long>(s.Number("jf"))));
        r.SetVariable(QStringLiteral("联系电话"), m.Text("M_Tel"));
        r.SetVariable(QStringLiteral("联系地址"), m.Text("M_Address"));
    }
    // The report data is moved into the job and must not be used after this call.
    RunReport({ReportFile(baseName), std::move(r), true});
}

} // namespace

// A missing entry reads as 0. A number outside 0 to 3, such as 4 or -1, switches printing off
// instead of being cast to a mode that does not exist.
TReceiptMode ReceiptMode()
{
    const int mode = TillSetup().ReadInteger("F_xp", "RadioButton1", 0);
    return mode >= 0 && mode <= 3 ? static_cast<TReceiptMode>(mode) : TReceiptMode::None;
}

// Returns false as soon as one of the selects fails, so a receipt is not printed from half the
// data. The sale comes first because its C_id names the member to read.
bool ReadSaleReceipt(const QString& djid, TSaleReceiptData& d)
{
    TCursorGuard cursor;
    if (!Select_SQL(SaleRowSql(djid), d.sale) || !Select_SQL(SaleLinesSql(djid), d.lines)) return false;
    const QString member = d.sale.RecordCount() > 0 ? TReceiptRow(d.sale, 0).Text("C_id") : QString();
    // A sale without a member is complete at this point, and so is one whose row was not found;
    // the member and item sets are left untouched.
    if (member.isEmpty()) return true;
    return Select_SQL(MemberRowSql(member), d.member) &&
           Select_SQL(QStringLiteral("select p_name,kycs,sycs from M_JckjfMx,PartBasic where M_JckjfMx.P_id=PartBasic.P_id and M_ID=") +
                          QuotedStr(member) + QStringLiteral(" and sycs>0"),
                      d.items);
}

// The two picture paths are in the section xp, not in F_xp where the mode and printer name are.
TReceiptPictures ReadReceiptPictures()
{
    TIniFile ini = TillSetup();
    return {PictureBytes(ini.ReadString("xp", "AdvEdit11")), PictureBytes(ini.ReadString("xp", "AdvEdit12"))};
}

// Builds the bytes from its arguments alone: the pictures and the print time are passed in, so the
// same input gives the same receipt.
QByteArray SaleReceiptBytes(const QString& djid, const TSaleReceiptData& d, const TReceiptSettings& settings, Money zl,
                            const TReceiptPictures& pictures, const QDateTime& printTime)
{
    TRawReceipt r;
    // Placed before the copies, so the drawer gets one pulse however many are printed, and gets it
    // even when the sale's row is missing.
    if (settings.qx) r.Raw(kSaleDrawerPulse);
    if (d.sale.RecordCount() == 0) return r.bytes_;
    const TReceiptRow s(d.sale, 0);
    // At least one copy: a setting of 0 or less still prints the receipt once.
    for (int copy = 0; copy < std::max(1, settings.fs); ++copy) {
        r.Raw(pictures.top);
        r.Title(settings.bt1, 8);
        r.Title(settings.bt2, 16);
        r.Stars();
        r.Line(QStringLiteral("            零售销售 "));
        r.Stars();
        r.Line(QStringLiteral("单号:") + djid);
        r.Line(QStringLiteral("销售日期:") + s.Text("Date_Time"));
        r.Line(QStringLiteral("仓库名称:") + s.Text("W_Name"));
        LinesBlock(r, d.lines);
        PaymentBlock(r, s, zl);
        MemberBlock(r, d, s);
        r.Line(QStringLiteral("打印时间:") + printTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        r.Line(QStringLiteral("经办人:") + s.Text("Personnel_Name"));
        r.Line(QStringLiteral("收银员:") + s.Text("U_Name"));
        r.Dashes();
        // An empty closing line is left out altogether instead of printing a blank row.
        if (!settings.jz1.isEmpty()) r.Line(settings.jz1);
        if (!settings.jz2.isEmpty()) r.Line(settings.jz2);
        r.Raw(pictures.bottom);
        // Feeds the paper after each copy by the set number of lines; a negative number counts as
        // 0.
        r.Raw(QByteArray(std::max(0, settings.kh), '\n'));
    }
    return r.bytes_;
}

// The change is passed in because the stored sale is read without it. The mode is checked first,
// so with printing off the server is not asked for anything.
void PrintXP(const QString& djid, Money zl)
{
    const TReceiptMode mode = ReceiptMode();
    if (mode == TReceiptMode::None) return;
    TSaleReceiptData d;
    if (!ReadSaleReceipt(djid, d)) return;
    // Both template modes share one path and differ only in the template, POSXP or POSDJ. What
    // follows is the raw receipt.
    if (mode == TReceiptMode::Template76 || mode == TReceiptMode::Template) {
        PrintTemplate(mode == TReceiptMode::Template76 ? QStringLiteral("POSXP") : QStringLiteral("POSDJ"), djid, zl, d);
        return;
    }
    const TReceiptSettings settings = TReceiptSettings::Read(QStringLiteral("F_xp"));
    PrintReceiptBytes(settings, SaleReceiptBytes(djid, d, settings, zl, ReadReceiptPictures(), ReceiptNow()));
}

// Opens the drawer without a receipt, by sending the pulse as a print job of its own. The receipt
// mode and the qx setting are not consulted. With no printer name set, or a printer that cannot be
// opened, it returns without a message.
void Open_qx()
{
    const QString name = TillSetup().ReadString("F_xp", "Print_Name").trimmed();
    if (name.isEmpty()) return;
    QString error;
    auto printer = TRawPrinter::Open(name, QStringLiteral("POS_Print"), &error);
    if (!printer) return;
    printer->Write(kSaleDrawerPulse);
    printer->Close();
}

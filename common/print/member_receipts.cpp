/*
 * Composes the member top-up and counted-service receipts as GBK text with printer control bytes,
 * and sends them to the raw printer. Print_hycz and Print_hyjc read the settings and hand Send a
 * function that builds the receipt. TReceipt collects the pieces, and Receipt repeats the body for
 * each copy. The settings section, the clock and the style are process-wide state that callers can
 * replace; the functions returning bytes run the same builders without a printer.
 */
#include "common/print/member_receipts.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/print/report_renderer.h"
#include "common/settings/ini_file.h"
#include "common/ui/messages.h"
#include "platform/raw_print/gbk_text.h"
#include "platform/raw_print/raw_printer.h"

#include <vector>

namespace {

// Returns a reference to a function's static, so the setter can assign through it and it is ready
// at first use, whatever the start-up order.
QString& ChosenReceiptSection()
{
    static QString section = QStringLiteral("F_Print_Setup");
    return section;
}
// The length is given because the bytes contain a zero, at which a plain C string would end.
const QByteArray kDrawerPulse("\x1B\x70\x00\x3C\x3F", 5);
const QByteArray kDoubleSize("\x1B\x21\x30", 3);     // double height and width: top-up title
const QByteArray kDoubleHeight("\x1B\x21\x10", 3);   // double height: counted-service title
const QByteArray kNormalSize("\x1B\x21\x00", 3);

// Empty until a clock is set; ReceiptNow then takes the system time.
std::function<QDateTime()>& Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QString PrintTime() { return ReceiptNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString Yuan(TMoney amount) { return AmountText(amount) + QStringLiteral("元"); }

// The receipt as the pieces written one by one to the printer.
class TReceipt {
public:
    void Raw(const QByteArray& bytes) { pieces_.push_back(bytes); }
    void Line(const QString& text) { pieces_.push_back(ToGbk(text) + '\n'); }
    // For text already in GBK, which must not be converted a second time.
    void Line(const QByteArray& gbk) { pieces_.push_back(gbk + '\n'); }
    void Separator() { pieces_.push_back(QByteArray(32, '*') + '\n'); }
    void Feed(int lines) { for (int i = 0; i < lines; ++i) pieces_.push_back("\n"); }

    // The title block at the top of each copy: title 1 large and centred with blanks, title 2 centred.
    void Titles(const TReceiptSettings& s, const QByteArray& largeSize)
    {
        // An empty title takes no line at all, unlike the footer lines, which are printed even
        // when empty.
        if (!s.bt1.isEmpty()) {
            Raw(largeSize);
            // Half the length is taken off 8 blanks: 6 characters get 8 - 3 = 5. From 18
            // characters on the result would be negative, hence the floor of 0.
            Line(QString(std::max<qsizetype>(0, 8 - s.bt1.size() / 2), QLatin1Char(' ')) + s.bt1);
            // Without this the rest of the receipt would stay in the large size.
            Raw(kNormalSize);
        }
        if (!s.bt2.isEmpty()) Line(QString(std::max<qsizetype>(0, 16 - s.bt2.size() / 2), QLatin1Char(' ')) + s.bt2);
        Separator();
    }

    void Footer(const TPrint_Hycz& h, const TReceiptSettings& s)
    {
        Separator();
        Line(QStringLiteral("操作员：") + h.czy);
        // The time at which the receipt is built, while MemberBlock prints the document's own time
        // h.rq.
        Line(QStringLiteral("打印时间：") + PrintTime());
        Line(QStringLiteral("备注：") + h.bz);
        Separator();
        Line(s.jz1);
        Line(s.jz2);
    }

    const std::vector<QByteArray>& Pieces() const { return pieces_; }
    QByteArray Bytes() const
    {
        QByteArray all;
        for (const QByteArray& p : pieces_) all += p;
        return all;
    }

private:
    std::vector<QByteArray> pieces_;
};

void MemberBlock(TReceipt& r, const TPrint_Hycz& h, const QString& timeLabel)
{
    r.Line(timeLabel + h.rq);
    r.Line(QStringLiteral("会员编号：") + h.hykh);
    r.Line(QStringLiteral("会员名称：") + h.hymc);
    r.Line(QStringLiteral("卡内余额：") + Yuan(h.knje));
    r.Separator();
}

// Pulse first (once), then each copy followed by its blank lines.
TReceipt Receipt(const TReceiptSettings& s, const std::function<void(TReceipt&)>& body)
{
    TReceipt r;
    if (s.qx) r.Raw(kDrawerPulse);
    // The body runs anew for each copy. With fs 2 and kh 10 this gives body, 10 line feeds, body,
    // 10 line feeds; with fs 0 nothing but the pulse, if set, remains.
    for (int copy = 0; copy < s.fs; ++copy) {
        body(r);
        r.Feed(s.kh);
    }
    return r;
}

TReceipt TopUp(const TPrint_Hycz& h, const TReceiptSettings& s)
{
    return Receipt(s, [&](TReceipt& r) {
        r.Titles(s, kDoubleSize);
        r.Line(QStringLiteral("         会员充值"));
        r.Separator();
        MemberBlock(r, h, QStringLiteral("充值时间："));
        r.Line(QStringLiteral("交费金额：") + Yuan(h.czje));
        r.Line(QStringLiteral("赠送金额：") + Yuan(h.yhje));
        // Paid amount plus bonus: 100 paid and 20 given make 120.
        r.Line(QStringLiteral("实际存入：") + Yuan(h.czje + h.yhje));
        r.Line(QStringLiteral("付款方式：") + h.fkfs);
        r.Footer(h, s);
    });
}

void ItemLine(TReceipt& r, const QString& id, const QString& name, const QString& count)
{
    // Converted to GBK first, so that the widths 10 and 16 count bytes, of which a Chinese
    // character takes two.
    r.Line(LeftStrEx(ToGbk(id), 10) + LeftStrEx(ToGbk(name), 16) + ToGbk(count));
    r.Feed(1);
}

// The items of the counted-service document, read again for each copy. A refund lists the items the
// refund dialog handed over with their returned counts.
void Items(TReceipt& r, const TPrint_Hycz& h, bool refund)
{
    // A refund without handed-over items falls through to the query below.
    if (refund && !h.Tcs.empty()) {
        for (const TPrint_HyjcItem& item : h.Tcs) ItemLine(r, item.P_id, item.p_name, QString::number(item.Tcs));
        return;
    }
    TClientDataSet items;
    // If the query fails, the receipt still prints, only without item lines.
    if (!Select_SQL(QStringLiteral("select id, M_JckjfMx.P_id, p_name, P_Unit, kycs, sycs, jcbz from M_JckjfMx, PartBasic "
                                   "where M_JckjfMx.P_id = PartBasic.P_id and Jckjf_ID = %1").arg(QuotedStr(h.ID)), items))
        return;
    // On a refund the count stays blank, because kycs holds the usable count and not the returned
    // one.
    for (items.First(); !items.Eof(); items.Next())
        ItemLine(r, items.FieldByName(QStringLiteral("P_id")).AsString(), items.FieldByName(QStringLiteral("p_name")).AsString(),
                 refund ? QString() : items.FieldByName(QStringLiteral("kycs")).AsString());
}

TReceipt Service(const TPrint_Hycz& h, const TReceiptSettings& s)
{
    // One negative amount is enough to make it a refund; two zeros count as a payment. Both
    // amounts are printed with the sign they have.
    const bool refund = h.Ysje.raw() < 0 || h.Ssje.raw() < 0;
    return Receipt(s, [&](TReceipt& r) {
        r.Titles(s, kDoubleHeight);
        r.Line(refund ? QStringLiteral("         会员计次退费") : QStringLiteral("         会员计次交费"));
        r.Separator();
        MemberBlock(r, h, QStringLiteral("交费时间："));
        r.Line(refund ? QStringLiteral("商品编号  商品名称    退回次数") : QStringLiteral("商品编号  商品名称    可用次数"));
        Items(r, h, refund);
        r.Separator();
        r.Line((refund ? QStringLiteral("应退金额：") : QStringLiteral("应收金额：")) + Yuan(h.Ysje));
        r.Line((refund ? QStringLiteral("实退金额：") : QStringLiteral("实收金额：")) + Yuan(h.Ssje));
        // Payment by stored-value card overrides the method named in fkfs.
        r.Line(h.CzkFk ? QStringLiteral("付款方式：储值卡") : QStringLiteral("付款方式：") + h.fkfs);
        r.Footer(h, s);
    });
}

// Its handlers may be empty, so users test them before calling.
TReceiptStyle& Style()
{
    static TReceiptStyle style;
    return style;
}

// Sends the pieces; a printer that cannot be opened or written says so.
void Send(const TReceiptSettings& s, const std::function<TReceipt()>& build)
{
    const auto& failed = Style().printerFailed;
    // With no printer chosen only the handler is told; without one the call ends silently, whereas
    // failures to open or write then show a message.
    if (s.Print_Name.trimmed().isEmpty()) {
        if (failed) failed(s.Print_Name, QStringLiteral("没有选择小票打印机"));
        return;
    }
    QString error;
    auto printer = TRawPrinter::Open(s.Print_Name, QStringLiteral("POS_Print"), &error);
    if (!printer) {
        if (failed) failed(s.Print_Name, error);
        else InfoBox(QStringLiteral("小票打印机“%1”无法打开：%2").arg(s.Print_Name, error));
        return;
    }
    const auto writeFailed = [&] {
        if (failed) failed(s.Print_Name, printer->ErrorString());
        else InfoBox(QStringLiteral("小票打印失败（%1）：%2").arg(s.Print_Name, printer->ErrorString()));
    };
    // Built only once the printer is open, so a printer that cannot be opened costs no item query.
    const TReceipt receipt = build();
    for (const QByteArray& piece : receipt.Pieces()) {
        if (!printer->Write(piece)) {
            // Reported before Close, so the error text is read while it still belongs to the
            // write.
            writeFailed();
            printer->Close();
            return;
        }
    }
    // Closing can fail too, and is reported like a failed write.
    if (!printer->Close()) writeFailed();
}

} // namespace

QString ReceiptSettingsSection() { return ChosenReceiptSection(); }
void SetReceiptSettingsSection(const QString& section) { ChosenReceiptSection() = section; }
QDateTime ReceiptNow() { return Clock() ? Clock()() : QDateTime::currentDateTime(); }

TReceiptSettings TReceiptSettings::Read(const QString& section)
{
    TIniFile ini(QStringLiteral("SysSetup.ini"));
    TReceiptSettings s;
    s.Print_Name = ini.ReadString(section, QStringLiteral("Print_Name"));
    s.bt1 = ini.ReadString(section, QStringLiteral("bt1"));
    s.bt2 = ini.ReadString(section, QStringLiteral("bt2"));
    s.jz1 = ini.ReadString(section, QStringLiteral("jz1"));
    s.jz2 = ini.ReadString(section, QStringLiteral("jz2"));
    s.qx = ini.ReadBool(section, QStringLiteral("qx"), false);
    // A missing entry gives 10 blank lines and, below, one copy. Values are not range-checked
    // here; a negative one prints like 0.
    s.kh = ini.ReadInteger(section, QStringLiteral("kh"), 10);
    s.fs = ini.ReadInteger(section, QStringLiteral("fs"), 1);
    return s;
}

void TReceiptSettings::Write(const QString& section) const
{
    TIniFile ini(QStringLiteral("SysSetup.ini"));
    // Off, so that the values are saved together by UpdateFile, whose result is checked below.
    ini.setAutoSave(false);
    ini.WriteString(section, QStringLiteral("Print_Name"), Print_Name);
    ini.WriteString(section, QStringLiteral("bt1"), bt1);
    ini.WriteString(section, QStringLiteral("bt2"), bt2);
    ini.WriteString(section, QStringLiteral("jz1"), jz1);
    ini.WriteString(section, QStringLiteral("jz2"), jz2);
    ini.WriteBool(section, QStringLiteral("qx"), qx);
    ini.WriteInteger(section, QStringLiteral("kh"), kh);
    ini.WriteInteger(section, QStringLiteral("fs"), fs);
    // The text is UTF-8, as the settings dialog expects when it shows what().
    if (!ini.UpdateFile()) throw std::runtime_error(ini.ErrorString().toStdString());
}

void PrintReceiptBytes(const TReceiptSettings& settings, const QByteArray& bytes)
{
    // The bytes go out as one piece. Only the printer name of the settings counts here: pulse,
    // copies and blank lines must already be in the bytes.
    Send(settings, [&] {
        TReceipt r;
        r.Raw(bytes);
        return r;
    });
}

// An empty function brings the system time back.
void SetReceiptClockForTests(std::function<QDateTime()> now) { Clock() = std::move(now); }

// Gives the built-in layout even when a style replaces the printed top-up receipt.
QByteArray TopUpReceiptBytes(const TPrint_Hycz& hyxx, const TReceiptSettings& settings) { return TopUp(hyxx, settings).Bytes(); }
QByteArray ServiceReceiptBytes(const TPrint_Hycz& hyxx, const TReceiptSettings& settings) { return Service(hyxx, settings).Bytes(); }

void SetReceiptStyle(TReceiptStyle style) { Style() = std::move(style); }

void Print_hycz(const TPrint_Hycz& hyxx)
{
    const TReceiptSettings s = TReceiptSettings::Read();
    Send(s, [&] {
        // A style's topUp replaces the whole receipt, so it has to supply pulse, copies and blank
        // lines itself.
        if (!Style().topUp) return TopUp(hyxx, s);
        TReceipt r;
        r.Raw(Style().topUp(hyxx, s));
        return r;
    });
}

void Print_hyjc(const TPrint_Hycz& hyxx)
{
    const TReceiptSettings s = TReceiptSettings::Read();
    // The layout here is fixed; of the style only printerFailed applies.
    Send(s, [&] { return Service(hyxx, s); });
}
